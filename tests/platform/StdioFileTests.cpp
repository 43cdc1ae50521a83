/*
 * These tests check StdioFile against real files, a pipe and a full device, following the position
 * and the reported errors through open, read, write and close. The fixture gives each test its own
 * temporary folder and resets the process-wide base folder afterwards. CapturedOutput collects the
 * messages, so a test creates it before the call that should log or stay silent. Two tests use a
 * second thread, because the file must appear late or the pipe needs a partner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/POSIX/StdioFile.h"
#include "TemporaryFolder.h"
#include "Platform/POSIX/PlatformThread.h"
#include "platform/CapturedOutput.h"

namespace {
class StdioFileTest : public testing::Test {
protected:
    // The base folder outlives a test, so it is cleared even for tests that never set it;
    // otherwise later relative paths would resolve into a deleted folder.
    void TearDown() override { ClearBaseFolder(); }

    CoreString PathOf(const char* name) const { return CoreString((m_Folder + "/" + name).c_str()); }

    // Fills the file with a repeating alphabet: byte 25 is 'z' and byte 26 is 'a' again. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void WriteBytes(const char* name, size_t count)
    {
        FILE* file = std::fopen(PathOf(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (size_t i = 0; i < count; ++i)
            std::fputc(static_cast<int>('a' + i % 26), file);
        std::fclose(file);
    }

    TemporaryFolder m_Temporary;
    // Refers to the path held by m_Temporary, so it must stay declared after it: members are
    // initialised in declaration order.
    const std::string& m_Folder = m_Temporary.Path();
};
}  // namespace

TEST_F(StdioFileTest, WritesReadsAndTracksThePosition)
{
    StdioFile file;
    ASSERT_TRUE(file.Open(PathOf("data.bin"), StdioFile::kWriteMode));
    EXPECT_EQ(file.GetPosition(), 0);
    ASSERT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(file.GetPosition(), 10);
    // Overwrites in place and continues from there: offset 2 plus two bytes leaves position 4, and
    // the file holds "01xy456789".
    ASSERT_TRUE(file.WriteAt(2, "xy", 2));
    EXPECT_EQ(file.GetPosition(), 4);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetPath().empty());

    ASSERT_TRUE(file.Open(PathOf("data.bin"), StdioFile::kReadMode));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "01xy");
    EXPECT_EQ(file.ReadAt(8, buffer, 16), 2u);  // short read at the end is not a failure
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(file.GetPosition(), 10);
    // Goes back from the end after a short read, so having reached the end must not block later
    // reads.
    EXPECT_EQ(file.ReadAt(6, buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "67");
    file.Close();
}

TEST_F(StdioFileTest, AppendModeStartsAtTheEndOfTheFile)
{
    WriteBytes("hundred.bin", 100);
    StdioFile file;
    ASSERT_TRUE(file.Open(PathOf("hundred.bin"), StdioFile::kAppendMode));
    // The position must be right before the first write. The C standard leaves the initial
    // position of an append stream to the implementation, so it cannot be taken for granted.
    EXPECT_EQ(file.GetPosition(), 100);
    ASSERT_TRUE(file.Write("!", 1));
    EXPECT_EQ(file.GetPosition(), 101);
    file.Close();
    // Measured after the close, when the buffered byte has reached the file: 100 + 1 = 101.
    EXPECT_EQ(FileSizeAtPath(PathOf("hundred.bin")), 101);
}

TEST_F(StdioFileTest, FailedOpenIsReportedUnlessSilent)
{
    const CoreString missing = PathOf("missing.bin");
    StdioFile file;
    {
        // Each block has its own capture, so the message expected here cannot leak into the silent
        // check below.
        CapturedOutput output;
        EXPECT_FALSE(file.Open(missing, StdioFile::kReadWriteMode));
        EXPECT_NE(output.Text().find(("Failed to open file at path: " + missing).c_str()), std::string::npos);
    }
    {
        CapturedOutput output;
        EXPECT_FALSE(file.Open(missing, StdioFile::kReadMode, StdioFile::kSilent));
        EXPECT_FALSE(file.Open(missing, 4, StdioFile::kSilent));  // no such mode
        EXPECT_EQ(output.Text(), "");
    }
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(StdioFileTest, RetryingOpenWaitsForAFileThatAppearsLater)
{
    const CoreString late = PathOf("late.bin");
    // Creates the file about 0.1 s after the start, so an open that tried only once would normally
    // find nothing.
    std::thread creator([&] {
        PlatformThread::Sleep(0.1);
        WriteBytes("late.bin", 3);
    });
    StdioFile file;
    const bool opened = file.Open(late, StdioFile::kReadMode, StdioFile::kRetryOpen | StdioFile::kSilent);
    // Joined before the result is checked, because destroying a thread that is still joinable ends
    // the program.
    creator.join();
    EXPECT_TRUE(opened);
    file.Close();
}

TEST_F(StdioFileTest, ClosedFileRefusesReadsAndWrites)
{
    StdioFile file;
    CapturedOutput output;
    char buffer[4];
    EXPECT_FALSE(file.Write("a", 1));
    EXPECT_FALSE(file.WriteAt(0, "a", 1));
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.ReadAt(0, buffer, 4), 0u);
    // Closing a file that was never opened counts as success.
    EXPECT_TRUE(file.Close());
    const std::string& text = output.Text();
    EXPECT_NE(text.find("Writing failed because the file was not opened"), std::string::npos);
    EXPECT_NE(text.find("Reading failed because the file was not opened"), std::string::npos);
}

// The bytes of a small write stay in the buffer until the close, so a full
// disk shows only there: the close, and a whole-file write, must say so.
TEST_F(StdioFileTest, AFailingFinalFlushFailsTheCloseAndTheWrite)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    StdioFile file;
    CapturedOutput output;
    ASSERT_TRUE(file.Open("/dev/full", StdioFile::kWriteMode));
    // /dev/full refuses data only when it is really written, so three buffered bytes are still
    // accepted here.
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_FALSE(file.Close());
    EXPECT_NE(output.Text().find("Closing file /dev/full"), std::string::npos);
    // Even a failed close leaves the object closed.
    EXPECT_FALSE(file.IsOpen());

    EXPECT_FALSE(WriteBufferToFile("abc", 3, "/dev/full"));
    // The same call on an ordinary file succeeds, so the failure above comes from the device and
    // not from the arguments.
    EXPECT_TRUE(WriteBufferToFile("abc", 3, PathOf("written.bin")));
}

// A pipe cannot seek: a read at the current position must not try to.
TEST_F(StdioFileTest, ReadAtTheCurrentPositionDoesNotSeek)
{
    const CoreString fifo = PathOf("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe waits for the other end, so writer and reader must open it on different
    // threads.
    std::thread writer([&] {
        FILE* end = std::fopen(fifo.c_str(), "wb");
        std::fputs("abcdefgh", end);
        std::fclose(end);
    });
    StdioFile file;
    ASSERT_TRUE(file.Open(fifo, StdioFile::kReadMode));
    char buffer[4] = {};
    EXPECT_EQ(file.ReadAt(0, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // The first read ended at 4, so this offset is already the current one and the next bytes "ef"
    // arrive without a seek.
    EXPECT_EQ(file.ReadAt(4, buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.ReadAt(0, buffer, 2), 0u);  // needs a seek, which fails
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
    writer.join();
}

TEST_F(StdioFileTest, RelativePathsOpenUnderTheBaseFolder)
{
    SetBaseFolder(CoreString(m_Folder.c_str()));
    StdioFile file;
    ASSERT_TRUE(file.Open("relative.bin", StdioFile::kWriteMode));
    // GetPath keeps the path as it was given; the base folder is applied only when opening, as the
    // check on disk shows.
    EXPECT_EQ(file.GetPath(), "relative.bin");
    file.Close();
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder + "/relative.bin"));
}
