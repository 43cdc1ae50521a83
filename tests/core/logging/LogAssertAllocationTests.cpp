#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/logging/LogAssert.h"

// The out-of-memory report logs while memory is exhausted, so the logging path
// must not touch the heap when no stack-trace hook is installed. This test
// executable interposes the C allocation functions to notice any heap use
// between StartWatching and StopWatching; the sanitizer builds bring their own
// allocator, which reports each allocation to a hook instead.

#if defined(ORVANE_SANITIZER_BUILD)
#include <sanitizer/allocator_interface.h>
#endif

namespace {
thread_local bool t_Watching = false;
thread_local bool t_HeapUsed = false;

void NoteHeapUse()
{
    if (t_Watching)
        t_HeapUsed = true;
}
}  // namespace

#if defined(ORVANE_SANITIZER_BUILD)
namespace {
void OnSanitizerMalloc(const volatile void*, size_t) { NoteHeapUse(); }
void OnSanitizerFree(const volatile void*) {}
const int g_HooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnSanitizerMalloc, OnSanitizerFree);
}  // namespace
#else
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void* __libc_memalign(size_t align, size_t size);
}

extern "C" {
void* malloc(size_t size)
{
    NoteHeapUse();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    NoteHeapUse();
    return __libc_calloc(count, size);
}
void* realloc(void* ptr, size_t size)
{
    NoteHeapUse();
    return __libc_realloc(ptr, size);
}
void* memalign(size_t align, size_t size)
{
    NoteHeapUse();
    return __libc_memalign(align, size);
}
void* aligned_alloc(size_t align, size_t size)
{
    NoteHeapUse();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, size_t align, size_t size)
{
    NoteHeapUse();
    void* p = __libc_memalign(align, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace {
void StartWatching()
{
    t_HeapUsed = false;
    t_Watching = true;
}
bool StopWatching()
{
    t_Watching = false;
    return t_HeapUsed;
}

char g_HookText[256];
int SilentHook(int, const char* format, va_list args)
{
    std::vsnprintf(g_HookText, sizeof(g_HookText), format, args);
    return 1;  // let the text through to the stream as well
}
int g_CallbackCalls = 0;
void CountingCallback(const char*, const char*, LogType) { ++g_CallbackCalls; }
}  // namespace

TEST(LogAssertAllocation, WatcherNoticesHeapUse)
{
#if defined(ORVANE_SANITIZER_BUILD)
    ASSERT_NE(g_HooksInstalled, 0);
#endif
    StartWatching();
    void* volatile p = std::malloc(32);
    EXPECT_TRUE(StopWatching());
    std::free(p);
}

TEST(LogAssertAllocation, LoggingWithoutStackTraceHookTakesNoHeapMemory)
{
    const std::string longMessage(20000, 'm');
    // Send the console (errors and warnings go to standard error) to
    // /dev/null; a stream's buffer is allocated by its first write: do that
    // on both before watching.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int savedErr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    ConsolePrint("warm-up\n");
    ReportLogEntry("warm-up", 0, "", 0, kLogModeWarning, 0, 0);
    SetConsoleLogHook(SilentHook);
    SetScriptLogCallback(CountingCallback, false);

    StartWatching();
    ReportLogEntry("Could not allocate memory: System out of memory!", 0, "", 1, kLogModeError, 0, 0);
    ReportLogEntry("with error number", 12, "file", 2, kLogModeWarning, 0, 0);
    ReportLogEntry(longMessage.c_str(), 0, "", 3, kLogModeLog, 0, 0);
    DispatchLogEntry("exception", "trace", "trace\n", 0, "", 4, kLogModeScriptException, 0, 0);
    ConsolePrint("plain %d\n", 5);
    const bool heapUsed = StopWatching();

    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    close(devNull);
    EXPECT_FALSE(heapUsed);
    EXPECT_EQ(g_CallbackCalls, 4);
    EXPECT_STREQ(g_HookText, "plain 5\n");
}
