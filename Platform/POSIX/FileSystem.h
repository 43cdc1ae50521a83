#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/core/utility/CoreString.h"

// File-system operations on the platform. A path that is non-empty and begins
// with "/" is used as it is; any other path is taken relative to the base
// folder, which is set during start-up before other threads read paths.

void SetBaseFolder(const CoreString& path);
void ClearBaseFolder();
// The path as the platform sees it: absolute paths unchanged, others joined to
// the base folder.
CoreString AbsolutePath(const CoreString& path);

bool FileExists(const CoreString& path);       // a regular file is there
bool DirectoryExists(const CoreString& path);  // a directory is there
// False when a regular file is in the way; true when the directory exists or
// was created (0755). Parent folders are not created.
bool CreateDirectoryAt(const CoreString& path);
// Creates the directory and every missing one above it (0755). True when a
// directory is there afterwards; false, with errno set, when one cannot be
// made or something that is not a directory is in the way (ENOTDIR).
bool CreateDirectoriesAt(const CoreString& path);

// The reads below take regular files only: a folder, pipe or device at the
// path is opened without blocking, found not to be a file and refused.

// Size in bytes; 0 when there is no regular file or it cannot be opened.
int64_t FileSizeAtPath(const CoreString& path);
// True only when the file holds at least length bytes and exactly length were read.
bool ReadFileIntoBuffer(const CoreString& path, void* buffer, size_t length);
// The whole file; on failure false and an empty text.
bool ReadFileIntoString(const CoreString& path, CoreString& text);
// Size in bytes of the regular file at the path when it holds at most
// maxLength bytes and the path's last part is not a symbolic link; -1 otherwise.
int64_t BoundedFileSizeAtPath(const CoreString& path, size_t maxLength);
// The whole of such a file; on failure false and no bytes.
bool ReadBoundedFile(const CoreString& path, size_t maxLength, std::vector<uint8_t>& bytes);
// Creates or truncates the file and writes the bytes; true when all were written.
bool WriteBufferToFile(const void* data, size_t length, const CoreString& path);
// Writes the bytes to a temporary file beside the target ("<name>.XXXXXX.tmp",
// readable by its owner only), flushes it to the disk, renames it over the
// target and flushes the folder: a reader finds the old file or the whole new
// one, never part of it, and the file lands at the path itself (a symbolic
// link there is replaced, not followed). The folder must exist. False, with
// no temporary file left, when a step fails: creating the temporary, writing
// it, flushing it, closing it or renaming it; errno then holds that step's
// reason (EIO for a write that took no bytes without an error). The first
// write into a folder removes the temporaries left there (RemoveStaleTemporaryFiles).
bool WriteBufferToFileAtomically(const void* data, size_t length, const CoreString& path);
// Removes, from the folder itself, the temporary files of atomic writes that
// were cut short ("<name>.XXXXXX.tmp" regular files; links and folders are
// kept, nothing below is looked at). Done once per folder (however its path is
// spelled) in a process, before this process's first atomic write into it:
// any later temporary there may be one this process is still writing.
void RemoveStaleTemporaryFiles(const CoreString& folder);

// Adds the folder (as passed) joined with each entry's name. Skips ".", "..",
// hidden names (leading "."), "cvs" in any case, names ending in "~" and names
// ending in ".tmp" in any case. False when the folder cannot be opened.
bool ListDirectoryEntries(const CoreString& folder, std::set<CoreString>& entries);
// Removes a file, or a folder with everything below it. Symbolic links are
// removed, never followed. Stops at the first failure.
bool RemovePathRecursively(const CoreString& path);
bool RenamePath(const CoreString& from, const CoreString& to);
// A file is locked when it cannot be opened for reading or another holder has
// an exclusive lock on it; a folder when any listed entry below it is locked.
bool IsPathLocked(const CoreString& path);
