/*
 * Turns a body arriving in order into files in a temporary folder, then publishes that folder as a
 * cache entry. TakeBody gathers bytes until the directory can be read, checks the space once and
 * from then on passes each block to WriteEntryFiles. MoveIntoCache checks, records, renames and
 * indexes, in that order, so the index never names a folder that is not in place. Failure and
 * abandonment both end in Discard, which may run repeatedly.
 */
#include "Runtime/bundles/DiskCacheEntryWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/BackupExclusion.h"
#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/bundles/WebFile.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

constexpr const char* kCannotWrite = "Couldn't write to cache file!";
constexpr const char* kCannotRemove = "Couldn't remove existing cached file.";

// Writes all the bytes at the offset; false on any failure.
bool WriteAt(int file, const uint8_t* bytes, size_t count, uint64_t offset)
{
    // pwrite may store fewer bytes than asked, so the rest is retried from the new offset. A
    // result of zero counts as failure, which keeps the loop from spinning.
    while (count > 0) {
        const ssize_t written = ::pwrite(file, bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<size_t>(written);
        offset += static_cast<uint64_t>(written);
    }
    return true;
}

CoreString EntryFolderOf(const std::string& url, int version)
{
    DownloadCache& cache = GetCachingManager().GetCache();
    return cache.EntryFolder(cache.EntryName(url.c_str(), version), false);
}

}  // namespace

DiskCacheEntryWriter::DiskCacheEntryWriter(const std::string& url, int version) : m_URL(url), m_Version(version)
{
    GetCachingManager();
    m_TemporaryFolder = NewTempDownloadFolder();
    if (m_TemporaryFolder.empty())
        return;
    m_LockFile = ::open(JoinPath(m_TemporaryFolder, "__lock").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Without the lock the writer counts as not open, and WriteEntryFiles then refuses every
    // block.
    if (m_LockFile >= 0 && flock(m_LockFile, LOCK_EX | LOCK_NB) != 0)
        CloseLock();
}

DiskCacheEntryWriter::~DiskCacheEntryWriter()
{
    Discard();
}

void DiskCacheEntryWriter::Discard()
{
    CloseOutput();
    CloseLock();
    // After a successful move the files belong to the cache, so m_Moved keeps them from being
    // removed here.
    if (!m_Moved && !m_TemporaryFolder.empty() && DirectoryExists(m_TemporaryFolder))
        RemovePathRecursively(m_TemporaryFolder);
}

void DiskCacheEntryWriter::CloseOutput()
{
    if (m_Output >= 0)
        ::close(m_Output);
    m_Output = -1;
    // The name goes with the descriptor, because WriteEntryFiles compares names to tell whether an
    // entry's file is already open.
    m_OutputName.clear();
}

void DiskCacheEntryWriter::CloseLock()
{
    if (m_LockFile >= 0)
        ::close(m_LockFile);
    m_LockFile = -1;
}

std::vector<FileStream::DirectoryEntry> DiskCacheEntryWriter::Directory(FileStream& stream) const
{
    std::lock_guard<RecursiveMutex> guard(stream.GetLock());
    return stream.GetDirectory();
}

bool DiskCacheEntryWriter::TakeBody(FileStream& stream, const uint8_t* bytes, size_t length, uint64_t position,
                                    std::string& error)
{
    if (m_HaveDirectory)
        return WriteEntryFiles(Directory(stream), bytes, position, length, error);
    // The gathered bytes must be contiguous from the body's start, or the directory would be read
    // from shifted data.
    if (position != m_Prefix.size()) {
        error = "Invalid Orvane Web File (Can't read Directory).";
        return false;
    }
    m_Prefix.insert(m_Prefix.end(), bytes, bytes + length);
    if (!stream.ReadDirectoryFromBytes(m_Prefix.data(), m_Prefix.size())) {
        // An unreadable directory is an error only once the size limit or the whole body has been
        // reached; before that, more bytes may complete it.
        if (m_Prefix.size() < kWebFileDirectoryLimit && m_Prefix.size() < stream.GetExpectedSize())
            return true;
        error = "Invalid Orvane Web File (Can't read Directory).";
        return false;
    }
    m_HaveDirectory = true;
    if (!CheckSpace(stream.GetExpectedSize(), error))
        return false;
    std::vector<uint8_t> prefix;
    // The swap leaves m_Prefix empty, and the gathered bytes are freed on return. They begin at
    // body position 0 and may already hold file contents, so all of them are written.
    prefix.swap(m_Prefix);
    return WriteEntryFiles(Directory(stream), prefix.data(), 0, prefix.size(), error);
}

bool DiskCacheEntryWriter::CheckSpace(uint64_t bodySize, std::string& error)
{
    DownloadCache& cache = GetCachingManager().GetCache();
    const uint64_t maximum = cache.GetMaximumBytes();
    const uint64_t used = cache.GetUsedBytes();
    // Use may exceed the maximum: with 100 allowed and 120 used the room is 0, not a wrapped huge
    // number.
    const uint64_t room = maximum > used ? maximum - used : 0;
    if (room >= bodySize || cache.EnsureSpace(bodySize))
        return true;
    error = "Not enough space in cache to write file.";
    return false;
}

bool DiskCacheEntryWriter::WriteEntryFiles(const std::vector<FileStream::DirectoryEntry>& directory,
                                           const uint8_t* block, uint64_t position, size_t length,
                                           std::string& error)
{
    if (!IsOpen()) {
        error = kCannotWrite;
        return false;
    }
    const uint64_t blockEnd = position + length;
    bool deferred = true;
    std::vector<bool> done(directory.size(), false);
    // Each pass serves the entries the single open file allows and defers the others. A pass
    // without progress closes that file, so the next one can go on.
    while (deferred) {
        deferred = false;
        bool progress = false;
        for (size_t i = 0; i < directory.size(); ++i) {
            const FileStream::DirectoryEntry& entry = directory[i];
            // Entries after the block, or over before it (an empty one is made
            // by the block that reaches its place).
            if (done[i] || blockEnd < entry.start || position >= entry.end)
                continue;
            if (entry.name != m_OutputName) {
                // Another entry's file is open, so this one waits for a later pass.
                if (m_Output >= 0) {
                    deferred = true;
                    continue;
                }
                // The file is opened without truncation, since an entry reopened for a later block
                // must keep the bytes it already has.
                const CoreString path = JoinPath(m_TemporaryFolder, entry.name.c_str());
                if (entry.name.find('/') != std::string::npos)
                    CreateDirectoryRecursive(path.substr(0, path.rfind('/')));
                // The folder is new: a file found there is this download's own.
                m_Output = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                if (m_Output < 0) {
                    error = kCannotWrite;
                    // Marked done so that the loop can end; the other entries are still written,
                    // and the error text makes the call fail at the end.
                    done[i] = true;
                    continue;
                }
                m_OutputName = entry.name;
            }
            // Take entries [100, 300) and [300, 500) and a block of 200 bytes at 200. The first
            // entry gets 100 bytes at file offset 100 from the block's start and is closed; the
            // second gets the block's last 100 bytes at file offset 0 and stays open.
            const uint64_t fileOffset = position > entry.start ? position - entry.start : 0;
            const uint64_t blockOffset = entry.start > position ? entry.start - position : 0;
            const uint64_t count = std::min<uint64_t>(length - blockOffset, (entry.end - entry.start) - fileOffset);
            if (!WriteAt(m_Output, block + blockOffset, static_cast<size_t>(count), fileOffset)) {
                error = kCannotWrite;
                CloseOutput();
                return false;
            }
            m_BytesWritten += count;
            done[i] = true;
            progress = true;
            if (fileOffset + count >= entry.end - entry.start)
                CloseOutput();
        }
        // An entry left open that waits for later bytes gives way: files are
        // written at their offsets, so it is simply opened again later.
        if (deferred && !progress)
            CloseOutput();
    }
    // Success is judged by the text alone, so the caller must pass in an empty error.
    return error.empty();
}

bool DiskCacheEntryWriter::MoveIntoCache(const std::vector<FileStream::DirectoryEntry>& directory,
                                         uint32_t expectedCRC, std::string& error)
{
    if (MoveFolder(directory, expectedCRC, error))
        return true;
    Discard();
    return false;
}

bool DiskCacheEntryWriter::MoveFolder(const std::vector<FileStream::DirectoryEntry>& directory,
                                      uint32_t expectedCRC, std::string& error)
{
    // Closed first, as the files are read back below and their folder is about to move.
    CloseOutput();
    DownloadCache& cache = GetCachingManager().GetCache();
    cache.EntryFolder("", true);
    std::vector<CoreString> names;
    for (const FileStream::DirectoryEntry& entry : directory)
        names.emplace_back(entry.name.c_str());
    // An expected CRC of 0 means that no check was asked for.
    if (expectedCRC != 0) {
        const uint32_t computed = CRC32OfFiles(m_TemporaryFolder, names);
        if (computed != expectedCRC) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                          expectedCRC, computed);
            error = text;
            return false;
        }
    }
    // Written while the folder is still temporary, so the record and the files appear in the cache
    // together.
    const size_t recordLength = WriteEntryInfoNow(m_TemporaryFolder, names);
    if (recordLength == 0) {
        error = "Couldn't write cache header file.";
        return false;
    }
    m_BytesWritten += recordLength;
    const CoreString destination = EntryFolderOf(m_URL, m_Version);
    // An old entry has to go first, because a rename does not replace a folder that has files in
    // it.
    if (destination.empty() || (DirectoryExists(destination) && !RemovePathRecursively(destination))) {
        error = kCannotRemove;
        return false;
    }
    // The lock is held until just before the rename, and its file is deleted so that it does not
    // become part of the entry. IsOpen is false from here on.
    CloseLock();
    ::unlink(JoinPath(m_TemporaryFolder, "__lock").c_str());
    if (!RenamePath(m_TemporaryFolder, destination)) {
        error = "Couldn't move cache data into place.";
        return false;
    }
    // Set straight after the rename, so a later Discard leaves the entry alone.
    m_Moved = true;
    for (const CoreString& name : names)
        ExcludeFileFromBackup(JoinPath(destination, name));
    ConsolePrint("%s cached to %s\n", URLForDisplay(m_URL).c_str(), destination.c_str());
    cache.AddEntry(destination, m_BytesWritten);
    return true;
}

bool DiskCacheEntryWriter::RemoveExistingEntry(std::string& error)
{
    // The temporary folder goes first, then the entry under this key, even one stored by an
    // earlier download. Having no entry counts as success. After a completed move this call would
    // delete the new entry.
    Discard();
    const CoreString folder = EntryFolderOf(m_URL, m_Version);
    if (folder.empty() || !DirectoryExists(folder) || RemovePathRecursively(folder))
        return true;
    error = kCannotRemove;
    return false;
}
