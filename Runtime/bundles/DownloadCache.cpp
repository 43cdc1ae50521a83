#include "Runtime/bundles/DownloadCache.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/BackupExclusion.h"
#include "Runtime/bundles/WebFile.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/devices/UniqueName.h"
#include "Runtime/player/PlayerSettings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCacheRoot = "OrvaneCache";
constexpr const char* kInfoName = "__info";
constexpr const char* kTempFolder = "Temp";
constexpr const char* kLockName = "__lock";
// Records are a few lines; anything longer is not one.
constexpr size_t kRecordLimit = size_t(1) << 20;

// The record's non-empty lines.
bool ReadRecordLines(const CoreString& folder, std::vector<std::string_view>& lines, std::vector<uint8_t>& bytes)
{
    if (!ReadBoundedFile(JoinPath(folder, kInfoName), kRecordLimit, bytes))
        return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// A whole line as a decimal number.
bool ParseNumber(std::string_view line, long long& value)
{
    const std::string text(line);
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() && *end == '\0';
}

bool WriteRecord(const CoreString& path, const std::string& text)
{
    const bool written = WriteBufferToFileAtomically(text.data(), text.size(), path);
    ExcludeFileFromBackup(path);
    return written;
}

}  // namespace

DownloadCache::~DownloadCache()
{
    StopScan();
}

void DownloadCache::StopScan()
{
    m_Ready = true;
    m_Quit = true;
    {
        std::unique_lock<std::mutex> lock(m_ScanMutex);
        m_ScanEnded.wait(lock, [this] { return !m_Scanning; });
    }
    m_Quit = false;
}

void DownloadCache::Open(const CoreString& folderName, bool startScan)
{
    StopScan();
    m_FolderName = folderName;
    m_ExpiryTime = CacheTimeNow() + m_ExpirationDelay;
    int64_t expiry = 0;
    if (ReadCacheInfo(EntryFolder("", false), &expiry, nullptr))
        m_ExpiryTime = expiry;
    if (!startScan) {
        m_Ready = true;
        return;
    }
    m_Ready = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_UsedBytes = 0;
        m_Index.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_ScanMutex);
        m_Scanning = true;
    }
    std::thread([this] {
        ScanThread();
        std::lock_guard<std::mutex> lock(m_ScanMutex);
        m_Scanning = false;
        m_ScanEnded.notify_all();
    }).detach();
}

void DownloadCache::ScanThread()
{
    std::set<CoreString> paths;
    ListDirectoryEntries(EntryFolder("", false), paths);
    for (const CoreString& path : paths) {
        if (m_Ready || m_Quit)
            break;
        if (DirectoryExists(path))
            AddEntry(path, FolderSize(path));
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    WriteCacheInfo(false);
    m_Ready = true;
}

CoreString DownloadCache::EntryName(const CoreString& url, int version) const
{
    CoreString key = PathLastComponent(url);
    const size_t query = key.find('?');
    if (query != CoreString::npos)
        key.resize(query);
    if (m_KeyOption) {
        if (const PlayerSettings* settings = PlayerSettingsIfLoaded())
            key += settings->absoluteURL;
    }
    if (version != 0)
        key += "@" + CoreString(std::to_string(version).c_str());
    return ComputeSHA1Hex(key.data(), key.size()).c_str();
}

CoreString DownloadCache::EntryFolder(const CoreString& name, bool create) const
{
    return CachePath(name.empty() ? m_FolderName : JoinPath(m_FolderName, name), create);
}

void DownloadCache::AddEntry(const CoreString& path, uint64_t size)
{
    int64_t time = 0;
    if (!ReadEntryInfo(path, &time, nullptr))
        time = 0;
    if (time > 0 && time < CacheTimeNow() - m_ExpirationDelay) {
        RemovePathRecursively(path);
        return;
    }
    const CoreString name = PathLastComponent(path);
    const size_t at = name.rfind('@');
    const int version = at == CoreString::npos ? 0 : std::atoi(name.c_str() + at + 1);
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_UsedBytes += size;
    m_Index.insert(CacheEntry{path, size, version, time});
}

void DownloadCache::TouchEntry(const CoreString& path, int64_t time)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (auto it = m_Index.begin(); it != m_Index.end(); ++it) {
        if (it->path != path)
            continue;
        CacheEntry entry = *it;
        m_Index.erase(it);
        entry.time = time;
        m_Index.insert(entry);
        return;
    }
}

bool DownloadCache::EnsureSpace(uint64_t bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    auto room = [this] { return m_MaximumBytes > m_UsedBytes ? m_MaximumBytes - m_UsedBytes : 0; };
    for (auto it = m_Index.begin(); it != m_Index.end() && room() < bytes;) {
        std::error_code error;
        const bool gone = !fs::exists(it->path.c_str(), error) && !error;
        if (gone || (!IsPathLocked(it->path) && RemovePathRecursively(it->path))) {
            m_UsedBytes -= std::min(m_UsedBytes, it->size);
            it = m_Index.erase(it);
        } else {
            ++it;
        }
    }
    return room() >= bytes;
}

void DownloadCache::WriteCacheInfo(bool renew)
{
    const CoreString folder = EntryFolder("", false);
    if (folder.empty() || !DirectoryExists(folder))
        return;
    if (renew)
        m_ExpiryTime = CacheTimeNow() + m_ExpirationDelay;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const int64_t leastRecent = m_Index.empty() ? 0 : m_Index.begin()->time;
    char text[96];
    std::snprintf(text, sizeof(text), "%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpiryTime.load()), 1,
                  static_cast<unsigned long long>(leastRecent));
    WriteRecord(JoinPath(folder, kInfoName), text);
}

void DownloadCache::SetMaximumBytes(uint64_t bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_MaximumBytes = bytes;
}

uint64_t DownloadCache::GetMaximumBytes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_MaximumBytes;
}

uint64_t DownloadCache::GetUsedBytes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_UsedBytes;
}

std::vector<CacheEntry> DownloadCache::GetEntries() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return std::vector<CacheEntry>(m_Index.begin(), m_Index.end());
}

void CachingManager::Initialize()
{
    m_Cache.reset();
    SetCache("Shared", uint64_t(INT64_MAX), false);
    CleanTempDownloadFolders();
    m_Enabled = true;
}

void CachingManager::SetCache(const CoreString& folderName, uint64_t maximumBytes, bool keyOption)
{
    m_Cache.reset();
    m_Cache = std::make_unique<DownloadCache>();
    m_Cache->SetMaximumBytes(maximumBytes);
    m_Cache->SetKeyOption(keyOption);
    m_Cache->Open(folderName, true);
}

CachingManager& GetCachingManager()
{
    // Never destroyed: download workers and the scanner may still use it
    // while the process exits.
    static CachingManager* manager = [] {
        auto* made = new CachingManager();
        made->Initialize();
        return made;
    }();
    return *manager;
}

CoreString CachePath(const CoreString& relative, bool create)
{
    const CoreString caches = GetCachesFolder();
    if (caches.empty())
        return CoreString();
    const CoreString root = JoinPath(caches, kCacheRoot);
    if (relative.empty() && !create)
        return root;
    const CoreString path = relative.empty() ? root : JoinPath(root, relative);
    if (create && !CreateDirectoryRecursive(path))
        return CoreString();
    return path;
}

bool ReadEntryInfo(const CoreString& folder, int64_t* time, std::vector<CoreString>* names)
{
    std::vector<uint8_t> bytes;
    std::vector<std::string_view> lines;
    if (!ReadRecordLines(folder, lines, bytes) || lines.size() < 3)
        return false;
    long long marker = 0;
    if (!ParseNumber(lines[0], marker) || marker >= 0)
        return false;
    long long stamp = 0;
    if (!ParseNumber(lines[1], stamp))
        stamp = 0;
    if (names != nullptr) {
        long long count = 0;
        if (lines.size() < 4 || !ParseNumber(lines[2], count) || count < 0 ||
            static_cast<unsigned long long>(count) > lines.size() - 3)
            return false;
        names->clear();
        for (long long i = 0; i < count; ++i)
            names->emplace_back(lines[3 + size_t(i)].data(), lines[3 + size_t(i)].size());
    }
    if (time != nullptr)
        *time = stamp;
    return true;
}

size_t WriteEntryInfo(const CoreString& folder, const std::vector<CoreString>& names, int64_t time)
{
    std::string text = "-1\n" + std::to_string(time) + "\n" + std::to_string(names.size()) + "\n";
    for (const CoreString& name : names) {
        text.append(name.data(), name.size());
        text += '\n';
    }
    return WriteRecord(JoinPath(folder, kInfoName), text) ? text.size() : 0;
}

size_t WriteEntryInfoNow(const CoreString& folder, const std::vector<CoreString>& names)
{
    return WriteEntryInfo(folder, names, CacheTimeNow());
}

bool ReadCacheInfo(const CoreString& folder, int64_t* expiry, int64_t* leastRecentTime)
{
    std::vector<uint8_t> bytes;
    std::vector<std::string_view> lines;
    if (!ReadRecordLines(folder, lines, bytes) || lines.empty())
        return false;
    long long first = 0;
    if (!ParseNumber(lines[0], first) || first < INT32_MIN || first > INT32_MAX)
        return false;
    long long third = 0;
    if (lines.size() > 1) {
        long long format = 0;
        if (!ParseNumber(lines[1], format) || format <= 0 || lines.size() < 3)
            return false;
        if (!ParseNumber(lines[2], third))
            third = 0;
    }
    if (expiry != nullptr)
        *expiry = first;
    if (leastRecentTime != nullptr)
        *leastRecentTime = third;
    return true;
}

CoreString NewTempDownloadFolder()
{
    return CachePath(JoinPath(kTempFolder, NewUniqueName().c_str()), true);
}

void CleanTempDownloadFolders()
{
    const CoreString temp = CachePath(kTempFolder, false);
    if (temp.empty() || !DirectoryExists(temp))
        return;
    std::set<CoreString> folders;
    ListDirectoryEntries(temp, folders);
    for (const CoreString& folder : folders) {
        if (!DirectoryExists(folder))
            continue;
        if (!FileExists(JoinPath(folder, kLockName)) || !IsPathLocked(folder))
            RemovePathRecursively(folder);
    }
}

uint32_t CRC32OfFiles(const CoreString& folder, const std::vector<CoreString>& names)
{
    constexpr size_t kPiece = 65536;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kPiece]);
    uint32_t crc = 0xFFFFFFFFu;
    for (const CoreString& name : names) {
        std::FILE* file = std::fopen(JoinPath(folder, name).c_str(), "rb");
        if (file == nullptr)
            continue;
        for (size_t read; (read = std::fread(buffer.get(), 1, kPiece, file)) > 0;)
            crc = CRC32Update(crc, buffer.get(), read);
        std::fclose(file);
    }
    return ~crc;
}

uint64_t FolderSize(const CoreString& path)
{
    std::error_code error;
    uint64_t total = 0;
    for (fs::recursive_directory_iterator it(path.c_str(), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            total += uint64_t(it->file_size(error));
    return total;
}

int64_t CacheTimeNow()
{
    return int64_t(std::time(nullptr));
}
