#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Runtime/core/utility/CoreString.h"

// A buffered file. Paths follow the base-folder rule of FileSystem.h. One owner
// uses a file at a time; owners close before destroying it.
class StdioFile {
public:
    // Open modes: read; write (truncate); read and write an existing file; append.
    enum Mode : int { kReadMode = 0, kWriteMode = 1, kReadWriteMode = 2, kAppendMode = 3 };
    // Open options.
    enum Options : int { kSilent = 1, kRetryOpen = 2 };

    StdioFile() = default;
    ~StdioFile() = default;  // does not close
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    // Closes what was open, then opens. kRetryOpen tries 4 more times, 0.2 s
    // apart; kSilent suppresses the failure report. The position starts at 0,
    // or at the end of the file in append mode.
    bool Open(const CoreString& path, int mode, int options = 0);
    // False when the final flush or the close fails (a full disk, say), which
    // is also reported; true otherwise, also with nothing open. Forgets the
    // path either way.
    bool Close();

    // True when all bytes were written.
    bool Write(const void* data, size_t length);
    // Bytes read: fewer than asked at the end of the file, 0 on a stream error.
    size_t Read(void* buffer, size_t length);
    // As Write and Read, seeking to offset first when it is not the current
    // position. A failed seek, read or write leaves the position at -1.
    bool WriteAt(int32_t offset, const void* data, size_t length);
    size_t ReadAt(int32_t offset, void* buffer, size_t length);

    bool IsOpen() const { return m_File != nullptr; }
    int32_t GetPosition() const { return m_Position; }
    const CoreString& GetPath() const { return m_Path; }

private:
    bool OpenOnce(const CoreString& absolutePath, const char* modeText);
    bool SeekTo(int32_t offset);
    bool WriteData(const void* data, size_t length);
    size_t ReadData(void* buffer, size_t length, bool& failed);

    CoreString m_Path;
    FILE* m_File = nullptr;
    int32_t m_Position = 0;
};
