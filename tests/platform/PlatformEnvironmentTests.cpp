#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "Platform/System/PlatformEnvironment.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

// Points the standard output at another descriptor for the test's duration.
class StdoutRedirect {
public:
    explicit StdoutRedirect(int target)
    {
        std::fflush(stdout);
        m_Saved = dup(STDOUT_FILENO);
        dup2(target, STDOUT_FILENO);
    }
    ~StdoutRedirect()
    {
        std::fflush(stdout);
        dup2(m_Saved, STDOUT_FILENO);
        close(m_Saved);
    }

private:
    int m_Saved;
};

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(count));
    return text;
}

}  // namespace

TEST(PlatformEnvironment, PipedOutputIsAlsoSentToTheSystemLog)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    bool installed;
    {
        StdoutRedirect redirect(pipeEnds[1]);
        installed = InitAppLayer();
        // The hook returns 1: console text still reaches the standard output.
        ConsolePrint("after %s\n", "start-up");
    }
    close(pipeEnds[1]);
    const std::string written = ReadAll(pipeEnds[0]);
    close(pipeEnds[0]);

    EXPECT_TRUE(installed);
    EXPECT_EQ(written, "\nafter start-up\n");
}

TEST(PlatformEnvironment, OutputToAFileStaysOnTheConsoleOnly)
{
    char path[] = "/tmp/orvane-stdout-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    bool installed;
    {
        StdoutRedirect redirect(fd);
        installed = InitAppLayer();
    }
    lseek(fd, 0, SEEK_SET);
    const std::string written = ReadAll(fd);
    close(fd);
    unlink(path);

    EXPECT_FALSE(installed);
    EXPECT_EQ(written, "\n");
}

namespace {

// Calls the hook, then formats the same argument list again, as the console does.
std::string HookThenFormat(int* result, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    *result = LogToPlatformLog(3, format, args);
    char buffer[128];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

}  // namespace

TEST(PlatformEnvironment, SystemLogHookKeepsTheTextForTheConsole)
{
    int result = 0;
    EXPECT_EQ(HookThenFormat(&result, "%s=%d %s", "speed", 42, "km/h"), "speed=42 km/h");
    EXPECT_EQ(result, 1);
}
