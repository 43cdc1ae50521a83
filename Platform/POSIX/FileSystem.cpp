#include "Platform/POSIX/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/POSIX/StdioFile.h"
#include "Runtime/core/files/PathUtility.h"

namespace {
// Kept in plain system memory: it may outlive the engine's allocators.
std::string& BaseFolder()
{
    static std::string folder;
    return folder;
}

bool StatPath(const CoreString& path, struct stat& info) { return ::stat(AbsolutePath(path).c_str(), &info) == 0; }

bool EndsWithIgnoringCase(const char* name, size_t length, const char* suffix, size_t suffixLength)
{
    return length >= suffixLength && strcasecmp(name + length - suffixLength, suffix) == 0;
}

bool IsListedEntry(const char* name)
{
    const size_t length = std::char_traits<char>::length(name);
    if (length == 0 || name[0] == '.')
        return false;
    if (strcasecmp(name, "cvs") == 0 || name[length - 1] == '~')
        return false;
    return !EndsWithIgnoringCase(name, length, ".tmp", 4);
}

bool RemoveEntryAt(int folderFd, const char* name);

// Removes everything inside the open folder; takes ownership of the descriptor.
bool RemoveFolderContents(int folderFd)
{
    DIR* folder = fdopendir(folderFd);
    if (folder == nullptr)
    {
        ::close(folderFd);
        return false;
    }
    bool removed = true;
    while (dirent* entry = readdir(folder))
    {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (!RemoveEntryAt(dirfd(folder), name))
        {
            removed = false;
            break;
        }
    }
    closedir(folder);
    return removed;
}

// Removes one entry of a folder, never following a symbolic link.
bool RemoveEntryAt(int folderFd, const char* name)
{
    struct stat info;
    if (fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlinkat(folderFd, name, 0) == 0;

    const int childFd = openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (childFd < 0 || !RemoveFolderContents(childFd))
        return false;
    return unlinkat(folderFd, name, AT_REMOVEDIR) == 0;
}

// Opens the regular file for reading; O_NONBLOCK keeps the open of a pipe or
// device from waiting for a writer, and the type is checked on what was
// opened. Its descriptor and size, or -1 when it is not a regular file.
int OpenRegularFile(const CoreString& path, int extraFlags, off_t& size)
{
    const int fd = ::open(AbsolutePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

// Reads exactly length bytes; false at an error or an early end of the file.
bool ReadAllFrom(int fd, void* buffer, size_t length)
{
    char* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length)
    {
        const ssize_t count = ::read(fd, bytes + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// A folder of the path, made unless it is there; a non-folder in the way
// fails with ENOTDIR.
bool MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    const int failure = errno;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
    {
        errno = failure;
        return false;
    }
    if (S_ISDIR(info.st_mode))
        return true;
    errno = ENOTDIR;
    return false;
}

bool IsFileLocked(const CoreString& absolutePath)
{
    const int fd = ::open(absolutePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}
}  // namespace

void SetBaseFolder(const CoreString& path) { BaseFolder().assign(path.data(), path.size()); }

void ClearBaseFolder() { BaseFolder().clear(); }

CoreString AbsolutePath(const CoreString& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    const std::string& base = BaseFolder();
    return JoinPath(CoreString(base.data(), base.size()), path);
}

bool FileExists(const CoreString& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const CoreString& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool CreateDirectoryAt(const CoreString& path)
{
    struct stat info;
    if (StatPath(path, info))
        return S_ISDIR(info.st_mode);
    return ::mkdir(AbsolutePath(path).c_str(), 0755) == 0;
}

bool CreateDirectoriesAt(const CoreString& path)
{
    const std::string full(AbsolutePath(path).c_str());
    if (full.empty())
    {
        errno = ENOENT;
        return false;
    }
    // Each folder from the top down; "/" and empty parts of "a//b" are skipped.
    for (size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1))
    {
        if (full[slash - 1] != '/' && !MakeFolder(full.substr(0, slash)))
            return false;
    }
    return MakeFolder(full);
}

int64_t FileSizeAtPath(const CoreString& path)
{
    off_t size = 0;
    const int fd = OpenRegularFile(path, 0, size);
    if (fd < 0)
        return 0;
    ::close(fd);
    return size;
}

bool ReadFileIntoBuffer(const CoreString& path, void* buffer, size_t length)
{
    off_t size = 0;
    const int fd = OpenRegularFile(path, 0, size);
    if (fd < 0)
        return false;
    const bool read = static_cast<uint64_t>(size) >= length && ReadAllFrom(fd, buffer, length);
    ::close(fd);
    return read;
}

bool ReadFileIntoString(const CoreString& path, CoreString& text)
{
    text.clear();
    off_t size = 0;
    const int fd = OpenRegularFile(path, 0, size);
    if (fd < 0)
        return false;
    text.resize(static_cast<size_t>(size));
    const bool read = ReadAllFrom(fd, text.data(), text.size());
    ::close(fd);
    if (!read)
        text.clear();
    return read;
}

int64_t BoundedFileSizeAtPath(const CoreString& path, size_t maxLength)
{
    off_t size = 0;
    const int fd = OpenRegularFile(path, O_NOFOLLOW, size);
    if (fd < 0)
        return -1;
    ::close(fd);
    return static_cast<uint64_t>(size) <= maxLength ? size : -1;
}

bool ReadBoundedFile(const CoreString& path, size_t maxLength, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    off_t size = 0;
    const int fd = OpenRegularFile(path, O_NOFOLLOW, size);
    if (fd < 0)
        return false;
    bool read = false;
    if (static_cast<uint64_t>(size) <= maxLength)
    {
        bytes.resize(static_cast<size_t>(size));
        read = ReadAllFrom(fd, bytes.data(), bytes.size());
    }
    ::close(fd);
    if (!read)
        bytes.clear();
    return read;
}

bool WriteBufferToFile(const void* data, size_t length, const CoreString& path)
{
    StdioFile file;
    if (!file.Open(path, StdioFile::kWriteMode, 0))
        return false;
    // Buffered bytes reach the file at the close: a write is only done once
    // the close succeeds.
    const bool written = file.Write(data, length);
    const bool closed = file.Close();
    return written && closed;
}

namespace {
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kTemporaryMark = ".XXXXXX";

bool WriteAllTo(int fd, const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < length)
    {
        const ssize_t count = ::write(fd, bytes + written, length - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            // A write that took nothing without an error is a short write.
            if (count == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// "<name>.XXXXXX.tmp", as mkstemps fills it in.
bool IsTemporaryName(std::string_view name)
{
    if (name.size() <= kTemporaryMark.size() + kTemporarySuffix.size() || !name.ends_with(kTemporarySuffix))
        return false;
    const std::string_view mark =
        name.substr(name.size() - kTemporarySuffix.size() - kTemporaryMark.size(), kTemporaryMark.size());
    return mark[0] == '.' && std::all_of(mark.begin() + 1, mark.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// The folder that holds the path's last part.
std::string ParentFolderOf(const CoreString& path)
{
    const std::string text(path.c_str());
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
}

// Unlinks the temporaries of the folder itself: regular files only (checked
// without following links), nothing below it.
void RemoveTemporaryFilesIn(const std::string& folder)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* directory = fdopendir(folderFd);
    if (directory == nullptr)
    {
        ::close(folderFd);
        return;
    }
    while (dirent* entry = readdir(directory))
    {
        struct stat info;
        if (IsTemporaryName(entry->d_name) &&
            fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(dirfd(directory), entry->d_name, 0);
    }
    closedir(directory);
}

// The folders (by their real paths) this process has cleaned of temporaries.
struct CleanedFolders
{
    std::mutex mutex;
    std::set<std::string> paths;
};

CleanedFolders& FoldersCleanedOfTemporaries()
{
    static CleanedFolders cleaned;
    return cleaned;
}

// A folder is cleaned under the lock, and an atomic write into it starts only
// after this returns: while it is cleaned, no temporary of this process is
// there, and it is never cleaned again. A missing folder is not marked.
void RemoveStaleTemporariesOnFirstUse(const std::string& folder)
{
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return;
    const std::string key(real);
    std::free(real);
    CleanedFolders& cleaned = FoldersCleanedOfTemporaries();
    std::lock_guard<std::mutex> lock(cleaned.mutex);
    if (cleaned.paths.insert(key).second)
        RemoveTemporaryFilesIn(key);
}
}  // namespace

bool WriteBufferToFileAtomically(const void* data, size_t length, const CoreString& path)
{
    const CoreString absolutePath = AbsolutePath(path);
    const std::string folder = ParentFolderOf(absolutePath);
    RemoveStaleTemporariesOnFirstUse(folder);
    const std::string target(absolutePath.c_str());
    std::string temporary = target;
    temporary.append(kTemporaryMark).append(kTemporarySuffix);
    // mkstemps creates a new file (never through a link), readable and
    // writable by its owner only.
    const int fd = ::mkstemps(temporary.data(), static_cast<int>(kTemporarySuffix.size()));
    if (fd < 0)
        return false;
    // The first step that fails gives the reason: later steps (the close
    // after a failed write, the unlink) must not overwrite its errno.
    int failure = WriteAllTo(fd, data, length) && ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure != 0)
    {
        ::unlink(temporary.c_str());
        errno = failure;
        return false;
    }
    // The rename itself is made durable; a folder that cannot be opened still
    // holds the new file.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

void RemoveStaleTemporaryFiles(const CoreString& folder)
{
    RemoveStaleTemporariesOnFirstUse(std::string(AbsolutePath(folder).c_str()));
}

bool ListDirectoryEntries(const CoreString& folder, std::set<CoreString>& entries)
{
    DIR* directory = opendir(AbsolutePath(folder).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        if (IsListedEntry(entry->d_name))
            entries.insert(JoinPath(folder, entry->d_name));
    }
    closedir(directory);
    return true;
}

bool RemovePathRecursively(const CoreString& path)
{
    const CoreString absolutePath = AbsolutePath(path);
    struct stat info;
    if (::lstat(absolutePath.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(absolutePath.c_str()) == 0;

    const int folderFd = ::open(absolutePath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0 || !RemoveFolderContents(folderFd))
        return false;
    return ::rmdir(absolutePath.c_str()) == 0;
}

bool RenamePath(const CoreString& from, const CoreString& to)
{
    return std::rename(AbsolutePath(from).c_str(), AbsolutePath(to).c_str()) == 0;
}

bool IsPathLocked(const CoreString& path)
{
    struct stat info;
    if (!StatPath(path, info))
        return false;
    if (S_ISREG(info.st_mode))
        return IsFileLocked(AbsolutePath(path));
    if (!S_ISDIR(info.st_mode))
        return false;

    std::set<CoreString> entries;
    ListDirectoryEntries(path, entries);
    for (const CoreString& entry : entries)
    {
        if (IsPathLocked(entry))
            return true;
    }
    return false;
}
