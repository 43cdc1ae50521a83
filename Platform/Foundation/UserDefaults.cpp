/*
 * Keeps typed values in a map in memory and saves them as one checksummed binary file. The
 * constructor loads the file; setters and removals change the map under a mutex and mark it
 * changed, and Synchronize writes it out if marked. Encode and Decode must agree byte for byte on
 * the layout below. A file that cannot be read or decoded is moved aside, or, failing that, blocks
 * saving so that it is not overwritten.
 */
#include "Platform/Foundation/UserDefaults.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/Hash.h"
#include "Runtime/core/utility/StringUtility.h"

namespace {

// File layout (little-endian):
//   "ORVPREFS", uint32 version, uint64 entry count,
//   per entry: uint64 key length, key bytes, uint8 kind, then
//     kind 0: int64; kind 1: the 8 bytes of a double; kind 2: uint64 length, bytes;
//   uint32 checksum (ComputeHash32 of everything before it).
constexpr char kSignature[8] = {'O', 'R', 'V', 'P', 'R', 'E', 'F', 'S'};
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kChecksumSeed = 0x7072656Bu;
// Signature, version and count take 8 + 4 + 8 = 20 bytes, so an empty store makes a file of 24
// with its checksum.
constexpr size_t kHeaderSize = sizeof(kSignature) + 4 + 8;
constexpr size_t kChecksumSize = 4;
// Key length, empty key, kind, the smallest value (8 bytes).
constexpr size_t kSmallestEntrySize = 8 + 1 + 8;

// Writes the lowest byte first whatever the host's byte order: 0x0102 in 2 bytes becomes 02 01.
void AppendUnsigned(std::string& out, uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void AppendBytes(std::string& out, std::string_view bytes)
{
    AppendUnsigned(out, bytes.size(), 8);
    out.append(bytes.data(), bytes.size());
}

// Reads the image front to back; any read past the end fails the whole decode.
class ImageReader {
public:
    explicit ImageReader(std::string_view bytes) : m_Bytes(bytes) {}

    // Cannot wrap below zero, because reads check their length before moving the position.
    size_t Remaining() const { return m_Bytes.size() - m_Position; }

    bool ReadUnsigned(uint64_t& value, int byteCount)
    {
        if (Remaining() < static_cast<size_t>(byteCount))
            return false;
        value = 0;
        // The cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
        // spread its sign over the higher bits.
        for (int i = 0; i < byteCount; ++i)
            value |= static_cast<uint64_t>(static_cast<uint8_t>(m_Bytes[m_Position + i])) << (8 * i);
        m_Position += static_cast<size_t>(byteCount);
        return true;
    }

    bool ReadBytes(std::string& out)
    {
        uint64_t length = 0;
        // The length is compared with what remains rather than added to the position, so a huge
        // stored length cannot overflow the sum.
        if (!ReadUnsigned(length, 8) || length > Remaining())
            return false;
        out.assign(m_Bytes.data() + m_Position, static_cast<size_t>(length));
        m_Position += static_cast<size_t>(length);
        return true;
    }

    // The kind byte is the variant index Encode wrote, so reordering the alternatives would change
    // the meaning of existing files.
    bool ReadValue(UserDefaults::Value& value)
    {
        uint64_t kind = 0;
        uint64_t raw = 0;
        if (!ReadUnsigned(kind, 1))
            return false;
        switch (kind)
        {
            case UserDefaults::kInteger:
                if (!ReadUnsigned(raw, 8))
                    return false;
                value = static_cast<int64_t>(raw);
                return true;
            case UserDefaults::kReal: {
                if (!ReadUnsigned(raw, 8))
                    return false;
                double real = 0.0;
                // Copies the bit pattern, so the double comes back exactly as saved.
                std::memcpy(&real, &raw, sizeof(real));
                value = real;
                return true;
            }
            case UserDefaults::kText: {
                std::string text;
                if (!ReadBytes(text))
                    return false;
                value = std::move(text);
                return true;
            }
            default:
                return false;
        }
    }

private:
    std::string_view m_Bytes;
    size_t m_Position = 0;
};

// Missing is kept apart from failed because only a failure makes Load move the file aside and
// warn.
enum class ReadResult { kRead, kMissing, kFailed };

// Reads a regular file of at most UserDefaults::kMaxFileBytes. Anything else
// at the path (a folder, a device, a pipe, a larger file) fails without
// reading: opening does not wait for a pipe's writer, and the type and size
// are those of the opened file itself.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // ENOTDIR means a parent in the path is no folder, so no such file can exist either.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
    struct stat info;
    // A negative size is refused first, since the cast to unsigned would make it huge.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > UserDefaults::kMaxFileBytes)
    {
        ::close(fd);
        return ReadResult::kFailed;
    }
    bytes.clear();
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;)
    {
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        // The limit is checked again while reading, as the file may have grown since fstat. The
        // error test comes first, so a negative count is never cast.
        if (count < 0 || bytes.size() + static_cast<size_t>(count) > UserDefaults::kMaxFileBytes)
        {
            ::close(fd);
            return ReadResult::kFailed;
        }
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return ReadResult::kRead;
}

// Moves a file that could not be read out of the store's way, beside it as
// "<name>.unreadable-<UTC date and time>[-n]". The new name, or "" when it
// could not be moved.
std::string MoveAside(const std::string& path)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".unreadable-" + stamp;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        struct stat info;
        // rename would replace an existing file, so a taken name is skipped; lstat also counts a
        // dangling link as taken. Attempts run from the bare name through "-1" to "-99".
        if (::lstat(aside.c_str(), &info) == 0)
            continue;
        if (::rename(path.c_str(), aside.c_str()) == 0)
            return aside;
        return {};
    }
    return {};
}

// Temporary file beside the target, flushed, then renamed over it.
bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path target(path);
    std::error_code error;
    // A failure here is not reported separately: without the folder, the write below fails and its
    // result says so.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    return WriteBufferToFileAtomically(bytes.data(), bytes.size(), CoreString(path.c_str(), path.size()));
}

std::string StandardFilePath()
{
    // An empty result means no documents folder; the store then works in memory and Synchronize
    // refuses to save.
    const CoreString folder = GetDocumentsFolder();
    if (folder.empty())
        return {};
    std::string path(folder.c_str(), folder.size());
    if (path.back() != '/')
        path += '/';
    return path + UserDefaults::kStandardFileName;
}

}  // namespace

UserDefaults::UserDefaults(std::string filePath) : m_FilePath(std::move(filePath)) { Load(); }

UserDefaults& UserDefaults::Standard()
{
    // Built on first use, so the file is read then, and one instance serves the whole process.
    static UserDefaults standard(StandardFilePath());
    return standard;
}

// Runs from the constructor, before another thread can know the object, so it takes no lock.
void UserDefaults::Load()
{
    if (m_FilePath.empty())
        return;
    std::string bytes;
    const ReadResult result = ReadWholeFile(m_FilePath, bytes);
    // No file is the normal first start: empty, without a warning, and free to save later.
    if (result == ReadResult::kMissing)
        return;
    if (result == ReadResult::kRead && Decode(bytes, m_Values))
        return;
    m_Values.clear();
    // The file may hold values a later version or a repaired disk can still
    // read: it is never overwritten. Moved aside, the store starts afresh;
    // where it cannot be moved, the store keeps its values in memory only.
    const std::string aside = MoveAside(m_FilePath);
    // Set only when the file could not be moved; from then on Synchronize will not write over it.
    m_KeepFile = aside.empty();
    const std::string where = m_KeepFile ? "it is left in place and the preferences will not be saved"
                                         : "it was kept as '" + aside + "'";
    WarningString(PrintfToString("The preferences file '%s' could not be read and was ignored: starting with no "
                                 "preferences (%s).",
                                 m_FilePath.c_str(), where.c_str())
                      .c_str());
}

// Writes the entries in the map's order. The caller must hold the mutex if the map is shared. One
// entry with key "a" and an integer takes 8 + 1 + 1 + 8 = 18 bytes, giving a file of 42.
std::string UserDefaults::Encode(const ValueMap& values)
{
    std::string out(kSignature, sizeof(kSignature));
    AppendUnsigned(out, kFormatVersion, 4);
    AppendUnsigned(out, values.size(), 8);
    for (const auto& [key, value] : values)
    {
        AppendBytes(out, key);
        AppendUnsigned(out, value.index(), 1);
        if (const int64_t* integer = std::get_if<int64_t>(&value))
            AppendUnsigned(out, static_cast<uint64_t>(*integer), 8);
        else if (const double* real = std::get_if<double>(&value))
        {
            uint64_t raw = 0;
            std::memcpy(&raw, real, sizeof(raw));
            AppendUnsigned(out, raw, 8);
        }
        else
            AppendBytes(out, std::get<std::string>(value));
    }
    // Covers all bytes so far, so it must be appended last.
    AppendUnsigned(out, ComputeHash32(out.data(), out.size(), kChecksumSeed), 4);
    return out;
}

// Checks signature, checksum, version and count before reading entries. The output map is touched
// only on success, so a damaged file never leaves half its values behind.
bool UserDefaults::Decode(std::string_view bytes, ValueMap& values)
{
    if (bytes.size() < kHeaderSize + kChecksumSize || std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0)
        return false;
    const std::string_view body = bytes.substr(0, bytes.size() - kChecksumSize);
    ImageReader checksumReader(bytes.substr(body.size()));
    uint64_t storedChecksum = 0;
    // The size check above guarantees these 4 bytes, so the result needs no test.
    checksumReader.ReadUnsigned(storedChecksum, 4);
    if (storedChecksum != ComputeHash32(body.data(), body.size(), kChecksumSeed))
        return false;

    ImageReader reader(body.substr(sizeof(kSignature)));
    uint64_t version = 0;
    uint64_t count = 0;
    // Bounds the count by the smallest entry of 17 bytes: with 40 bytes left, at most 2 entries
    // can follow. Dividing avoids the overflow that multiplying a huge count could cause.
    if (!reader.ReadUnsigned(version, 4) || version != kFormatVersion || !reader.ReadUnsigned(count, 8) ||
        count > reader.Remaining() / kSmallestEntrySize)
        return false;

    ValueMap decoded;
    for (uint64_t i = 0; i < count; ++i)
    {
        std::string key;
        Value value;
        // emplace reports a key already present, so a file with duplicate keys is rejected as
        // damaged.
        if (!reader.ReadBytes(key) || !reader.ReadValue(value) ||
            !decoded.emplace(std::move(key), std::move(value)).second)
            return false;
    }
    // Bytes left after the last entry mean the count and contents disagree.
    if (reader.Remaining() != 0)
        return false;
    values = std::move(decoded);
    return true;
}

// The setters all end here. An existing value is replaced even if its type differs, and the store
// counts as changed even if the value is equal.
void UserDefaults::Store(std::string_view key, Value value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(key);
    if (found != m_Values.end())
        found->second = std::move(value);
    else
        m_Values.emplace(std::string(key), std::move(value));
    m_Changed = true;
}

void UserDefaults::SetInteger(std::string_view key, int64_t value) { Store(key, value); }

void UserDefaults::SetReal(std::string_view key, double value) { Store(key, value); }

void UserDefaults::SetText(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

std::optional<UserDefaults::Value> UserDefaults::Find(std::string_view key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(key);
    if (found == m_Values.end())
        return std::nullopt;
    // Returns a copy, so the caller needs no lock and later changes do not affect it.
    return found->second;
}

bool UserDefaults::Contains(std::string_view key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.find(key) != m_Values.end();
}

void UserDefaults::Remove(std::string_view key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(key);
    // Removing an absent key leaves the store unmarked, sparing a needless write.
    if (found == m_Values.end())
        return;
    m_Values.erase(found);
    m_Changed = true;
}

void UserDefaults::RemoveAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Values.empty())
        return;
    // The file keeps its old values until the next Synchronize replaces them with an empty store.
    m_Values.clear();
    m_Changed = true;
}

size_t UserDefaults::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.size();
}

// Holds the mutex through the write, so the file shows one consistent state and other threads'
// calls wait meanwhile.
bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Nothing to save counts as success, even without a file path.
    if (!m_Changed)
        return true;
    if (m_FilePath.empty())
    {
        WarningString("The preferences could not be saved: no documents folder is known.");
        return false;
    }
    if (m_KeepFile)
    {
        WarningString(PrintfToString("The preferences could not be saved to '%s': the file there could not be read "
                                     "and is kept.",
                                     m_FilePath.c_str())
                          .c_str());
        return false;
    }
    if (!WriteFileAtomically(m_FilePath, Encode(m_Values)))
    {
        WarningString(PrintfToString("The preferences could not be saved to '%s': %s", m_FilePath.c_str(),
                                     std::strerror(errno))
                          .c_str());
        return false;
    }
    // Cleared only after a successful write; the failures above leave it set, so a later call
    // tries again.
    m_Changed = false;
    return true;
}
