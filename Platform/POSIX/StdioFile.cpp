/*
 * Wraps a stdio stream and keeps its own count of the stream position, so that reads and writes at
 * an offset can skip needless seeks. Open resolves the path against the base folder and sets the
 * position; Read and Write then move it on through the same ReadData and WriteData helpers that
 * ReadAt and WriteAt use after SeekTo. Calls that need an open stream check for it first and
 * report its absence, so the private helpers can take m_File as non-null.
 */
#include "Platform/POSIX/StdioFile.h"

#include "Platform/POSIX/FileSystem.h"
#include "Platform/POSIX/PlatformThread.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {
// Indexed by StdioFile::Mode, so the order here must match the values of that enum.
constexpr const char* kModeTexts[] = {"rb", "wb", "r+b", "ab"};
constexpr int kModeCount = 4;
constexpr int kOpenRetries = 4;
constexpr double kOpenRetryDelaySeconds = 0.2;

void ReportFileError(const char* text, int line) { ReportLogEntry(text, 0, "", line, kLogModeError, 0, 0); }
}  // namespace

bool StdioFile::Open(const CoreString& path, int mode, int options)
{
    Close();
    m_Path = path;

    bool opened = false;
    // A mode outside the table is not tried or retried; it goes straight to the failure report
    // below.
    if (mode >= 0 && mode < kModeCount)
    {
        const CoreString absolutePath = AbsolutePath(path);
        opened = OpenOnce(absolutePath, kModeTexts[mode]);
        // With kRetryOpen a file that stays unavailable costs five attempts and about 0.8 s of
        // blocking the calling thread.
        for (int retry = 0; !opened && (options & kRetryOpen) && retry < kOpenRetries; ++retry)
        {
            PlatformThread::Sleep(kOpenRetryDelaySeconds);
            opened = OpenOnce(absolutePath, kModeTexts[mode]);
        }
    }
    if (!opened)
    {
        if (!(options & kSilent))
            ReportFileError(("Failed to open file at path: " + path).c_str(), __LINE__);
        return false;
    }

    m_Position = 0;
    // Where an append stream stands before its first write is up to the C library, so it is moved
    // to the end explicitly before the position is read.
    if (mode == kAppendMode && std::fseek(m_File, 0, SEEK_END) == 0)
        m_Position = static_cast<int32_t>(std::ftell(m_File));
    return true;
}

bool StdioFile::OpenOnce(const CoreString& absolutePath, const char* modeText)
{
    m_File = std::fopen(absolutePath.c_str(), modeText);
    return m_File != nullptr;
}

bool StdioFile::Close()
{
    const bool closed = m_File == nullptr || std::fclose(m_File) == 0;
    if (!closed)
        ReportFileError(("Closing file " + m_Path).c_str(), __LINE__);
    // fclose ends the stream even when it reports an error, so the pointer must be dropped in both
    // cases.
    m_File = nullptr;
    m_Path.clear();
    return closed;
}

bool StdioFile::Write(const void* data, size_t length)
{
    if (m_File == nullptr)
    {
        ReportFileError("Writing failed because the file was not opened", __LINE__);
        return false;
    }
    return WriteData(data, length);
}

size_t StdioFile::Read(void* buffer, size_t length)
{
    if (m_File == nullptr)
    {
        ReportFileError("Reading failed because the file was not opened", __LINE__);
        return 0;
    }
    bool failed = false;
    return ReadData(buffer, length, failed);
}

bool StdioFile::WriteAt(int32_t offset, const void* data, size_t length)
{
    if (m_File == nullptr)
    {
        ReportFileError("Writing failed because the file was not opened", __LINE__);
        return false;
    }
    if (!SeekTo(offset) || !WriteData(data, length))
    {
        // After a failure the real stream position is uncertain. No offset from 0 upwards equals
        // -1, so the next access at such an offset seeks again.
        m_Position = -1;
        return false;
    }
    return true;
}

size_t StdioFile::ReadAt(int32_t offset, void* buffer, size_t length)
{
    if (m_File == nullptr)
    {
        ReportFileError("Reading failed because the file was not opened", __LINE__);
        return 0;
    }
    bool failed = !SeekTo(offset);
    const size_t count = failed ? 0 : ReadData(buffer, length, failed);
    if (failed)
    {
        m_Position = -1;
        return 0;
    }
    return count;
}

bool StdioFile::SeekTo(int32_t offset)
{
    // Consecutive reads need no seek: after ReadAt(0, buffer, 100) returns 100, a ReadAt at offset
    // 100 goes straight on from the buffered data.
    if (offset == m_Position)
        return true;
    if (std::fseek(m_File, offset, SEEK_SET) != 0)
        return false;
    m_Position = offset;
    return true;
}

bool StdioFile::WriteData(const void* data, size_t length)
{
    if (std::fwrite(data, 1, length, m_File) != length)
        return false;
    m_Position += static_cast<int32_t>(length);
    return true;
}

size_t StdioFile::ReadData(void* buffer, size_t length, bool& failed)
{
    const size_t count = std::fread(buffer, 1, length, m_File);
    // A short count alone may just be the end of the file: asking for 100 bytes with 40 left
    // returns 40 and moves the position by 40. ferror tells a real failure apart.
    if (count != length && std::ferror(m_File))
    {
        failed = true;
        return 0;
    }
    m_Position += static_cast<int32_t>(count);
    return count;
}
