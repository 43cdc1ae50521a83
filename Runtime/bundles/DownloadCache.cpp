#include "Runtime/bundles/DownloadCache.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/BackupExclusion.h"
#include "Runtime/core/files/PathUtility.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCacheRoot = "OrvaneCache";
constexpr const char* kInfoName = "__info";

int64_t FolderBytes(const CoreString& folder)
{
    std::error_code error;
    int64_t total = 0;
    for (fs::recursive_directory_iterator it(folder.c_str(), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            total += int64_t(it->file_size(error));
    return total;
}

}  // namespace

CoreString DownloadCache::GetEntryFolder(const CoreString& name, bool create) const
{
    const CoreString caches = LibraryFolder();
    if (caches.empty())
        return CoreString();
    const CoreString folder = JoinPath(JoinPath(JoinPath(caches, kCacheRoot), m_Name), name);
    if (create && !CreateDirectoryRecursive(folder))
        return CoreString();
    return folder;
}

void DownloadCache::TouchEntry(const CoreString& folder, int64_t time)
{
    const int64_t bytes = FolderBytes(folder);
    std::lock_guard<std::mutex> lock(m_Lock);
    auto found = std::find_if(m_Index.begin(), m_Index.end(), [&](const Entry& e) { return e.folder == folder; });
    if (found != m_Index.end())
        m_Index.erase(found);
    m_Index.push_back(Entry{folder, time, bytes});
    std::stable_sort(m_Index.begin(), m_Index.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
}

bool DownloadCache::ReserveSpace(int64_t count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    int64_t used = 0;
    for (const Entry& entry : m_Index)
        used += entry.bytes;
    while (m_MaximumBytes - used < count && !m_Index.empty()) {
        const Entry oldest = m_Index.front();
        m_Index.erase(m_Index.begin());
        std::error_code error;
        if (fs::exists(oldest.folder.c_str(), error))
            RemoveCachePath(oldest.folder);
        used -= oldest.bytes;
    }
    return m_MaximumBytes - used >= count;
}

void DownloadCache::SetMaximumBytes(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_MaximumBytes = bytes;
}

int64_t DownloadCache::GetUsedBytes()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    int64_t used = 0;
    for (const Entry& entry : m_Index)
        used += entry.bytes;
    return used;
}

void DownloadCache::ClearIndex()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Index.clear();
}

DownloadCacheManager& GetDownloadCacheManager()
{
    static DownloadCacheManager manager;
    return manager;
}

bool ReadCacheEntryInfo(const CoreString& folder, int64_t* time, std::vector<CoreString>* files)
{
    if (files != nullptr)
        files->clear();
    FILE* file = std::fopen(JoinPath(folder, kInfoName).c_str(), "rb");
    if (file == nullptr)
        return false;
    char line[4096];
    long long marker = 0;
    long long stamp = 0;
    long long count = 0;
    bool valid = std::fgets(line, sizeof(line), file) != nullptr && std::sscanf(line, "%lld", &marker) == 1 &&
                 marker < 0 && std::fgets(line, sizeof(line), file) != nullptr &&
                 std::sscanf(line, "%lld", &stamp) == 1 && std::fgets(line, sizeof(line), file) != nullptr &&
                 std::sscanf(line, "%lld", &count) == 1 && count >= 0;
    for (long long i = 0; valid && i < count; ++i) {
        if (std::fgets(line, sizeof(line), file) == nullptr) {
            valid = false;
            break;
        }
        CoreString path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (files != nullptr)
            files->push_back(path);
    }
    std::fclose(file);
    if (!valid && files != nullptr)
        files->clear();
    if (valid && time != nullptr)
        *time = stamp;
    return valid;
}

size_t WriteCacheEntryInfo(const CoreString& folder, const std::vector<CoreString>& files, int64_t time)
{
    const CoreString path = JoinPath(folder, kInfoName);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    int written = std::fprintf(file, "-1\n%" PRId64 "\n%zu\n", time, files.size());
    for (const CoreString& entry : files)
        written += std::fprintf(file, "%s\n", entry.c_str());
    const bool ok = std::fclose(file) == 0 && written > 0;
    ExcludeFileFromBackup(path);
    return ok ? size_t(written) : 0;
}

size_t WriteCacheEntryInfoNow(const CoreString& folder, const std::vector<CoreString>& files)
{
    return WriteCacheEntryInfo(folder, files, CacheTimeNow());
}

int64_t CacheTimeNow()
{
    return int64_t(std::time(nullptr));
}

bool RemoveCachePath(const CoreString& path)
{
    std::error_code error;
    fs::remove_all(path.c_str(), error);
    return !error;
}
