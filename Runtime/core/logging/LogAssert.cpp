#include "Runtime/core/logging/LogAssert.h"

#include <atomic>
#include <cstdio>

#include "Runtime/core/threads/MainThread.h"

// Nothing on the path from ReportLogEntry to the console takes heap memory
// unless a stack-trace hook is installed: the out-of-memory report goes
// through here while memory is exhausted.

namespace {
constexpr int kDefaultLongTextPiece = 1023;
// Console texts ("message\n" + console trace) up to this size are built on
// the stack; longer ones are printed from their parts.
constexpr size_t kConsoleTextBufferSize = 4096;

constexpr const char* kEntryFormat = "%s \n(Filename: %s Line: %li)\n\n";
constexpr const char* kEntryFormatWithError = "%s \n(Error: %li Filename: %s Line: %li)\n\n";
constexpr const char* kSplitEntryFormat = "%s\n%s \n(Filename: %s Line: %li)\n\n";
constexpr const char* kSplitEntryFormatWithError = "%s\n%s \n(Error: %li Filename: %s Line: %li)\n\n";

// Installed at start-up on the main thread; atomics only so that threads
// which log concurrently read a whole pointer.
std::atomic<ConsoleLogHook> s_ConsoleHook{nullptr};
std::atomic<ScriptLogCallback> s_ScriptLogCallback{nullptr};
std::atomic<bool> s_ScriptLogCallbackAnyThread{false};
std::atomic<StackTraceHook> s_StackTraceHook{nullptr};

thread_local bool t_InsideDispatch = false;

// Sets this thread's re-entry flag for the lifetime of the guard.
class DispatchReentryGuard {
public:
    DispatchReentryGuard() { t_InsideDispatch = true; }
    ~DispatchReentryGuard() { t_InsideDispatch = false; }
    DispatchReentryGuard(const DispatchReentryGuard&) = delete;
    DispatchReentryGuard& operator=(const DispatchReentryGuard&) = delete;
};

// Entries that report a problem go to standard error, log entries to
// standard output.
FILE* EntryStream(LogType type) { return type == LogType::Log ? stdout : stderr; }

// The error, assert and warning levels go to standard error, the others to
// standard output.
FILE* LevelStream(int level) { return level >= 0 && level < kConsoleLevelLog ? stderr : stdout; }

// The console hook sees the text first; the stream gets it unless the hook
// returns 0.
int ConsoleWriteV(int level, FILE* stream, const char* format, va_list args)
{
    if (ConsoleLogHook hook = s_ConsoleHook.load(std::memory_order_relaxed)) {
        va_list hookArgs;
        va_copy(hookArgs, args);
        const int keep = hook(level, format, hookArgs);
        va_end(hookArgs);
        if (keep == 0)
            return 0;
    }
    if (stream == nullptr)
        return 0;
    const int written = std::vfprintf(stream, format, args);
    std::fflush(stream);
    return written;
}

__attribute__((format(printf, 3, 4))) void ConsolePrintAtLevel(int level, FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleWriteV(level, stream, format, args);
    va_end(args);
}

void PrintEntryToConsole(int level, FILE* stream, const char* message, const char* consoleTrace, int errorNumber,
                         const char* file, int line)
{
    const long errorValue = errorNumber;
    const long lineValue = line;
    char consoleText[kConsoleTextBufferSize];
    const int length = std::snprintf(consoleText, sizeof(consoleText), "%s\n%s", message, consoleTrace);
    if (length >= 0 && static_cast<size_t>(length) < sizeof(consoleText)) {
        if (errorNumber != 0)
            ConsolePrintAtLevel(level, stream, kEntryFormatWithError, consoleText, errorValue, file, lineValue);
        else
            ConsolePrintAtLevel(level, stream, kEntryFormat, consoleText, file, lineValue);
        return;
    }
    // Same bytes, with message and trace passed apart.
    if (errorNumber != 0)
        ConsolePrintAtLevel(level, stream, kSplitEntryFormatWithError, message, consoleTrace, errorValue, file,
                            lineValue);
    else
        ConsolePrintAtLevel(level, stream, kSplitEntryFormat, message, consoleTrace, file, lineValue);
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

const char* SkipLineBreaks(const char* p)
{
    while (IsLineBreak(*p))
        ++p;
    return p;
}
}  // namespace

LogType LogTypeForMode(int mode)
{
    if (mode & 0x20000)
        return LogType::Exception;
    if (mode & 0x102951)
        return LogType::Error;
    if (mode & 0x2)
        return LogType::Assert;
    if (mode & 0x1280)
        return LogType::Warning;
    return LogType::Log;
}

int ConsoleLevelForMode(int mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x2)
        return 1;
    return 0;
}

void SetStackTraceHook(StackTraceHook hook) { s_StackTraceHook.store(hook, std::memory_order_relaxed); }

void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread)
{
    s_ScriptLogCallbackAnyThread.store(anyThread, std::memory_order_relaxed);
    s_ScriptLogCallback.store(callback, std::memory_order_relaxed);
}

void SetConsoleLogHook(ConsoleLogHook hook) { s_ConsoleHook.store(hook, std::memory_order_relaxed); }

ConsoleLogHook GetConsoleLogHook() { return s_ConsoleHook.load(std::memory_order_relaxed); }

void ReportLogEntry(const char* message, int errorNumber, const char* file, int line, int mode,
                    InstanceID instanceID, int identifier)
{
    StackTraceHook hook = s_StackTraceHook.load(std::memory_order_relaxed);
    if (hook == nullptr) {
        DispatchLogEntry(message, "", "", errorNumber, file, line, mode, instanceID, identifier);
        return;
    }
    CoreString scriptTrace;
    CoreString consoleTrace;
    CoreString fileText(file);
    int hookLine = line;
    hook(message, scriptTrace, consoleTrace, errorNumber, fileText, hookLine, mode, instanceID);
    DispatchLogEntry(message, scriptTrace.c_str(), consoleTrace.c_str(), errorNumber, fileText.c_str(), hookLine,
                     mode, instanceID, identifier);
}

void DispatchLogEntry(const char* message, const char* scriptTrace, const char* consoleTrace, int errorNumber,
                      const char* file, int line, int mode, InstanceID, int)
{
    const LogType type = LogTypeForMode(mode);
    if (t_InsideDispatch)
        return;
    DispatchReentryGuard guard;

    ScriptLogCallback callback = s_ScriptLogCallback.load(std::memory_order_relaxed);
    if (callback != nullptr &&
        (s_ScriptLogCallbackAnyThread.load(std::memory_order_relaxed) || CurrentThreadIsMainThread()))
        callback(message, scriptTrace, type);

    PrintEntryToConsole(ConsoleLevelForMode(mode), EntryStream(type), message, consoleTrace, errorNumber, file, line);
}

int ConsolePrintV(int level, const char* format, va_list args)
{
    return ConsoleWriteV(level, LevelStream(level), format, args);
}

void ConsolePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrintV(kConsoleLevelPlain, format, args);
    va_end(args);
}

void PrintLongText(const char* text, int maxPieceLength)
{
    const size_t limit = static_cast<size_t>(maxPieceLength > 0 ? maxPieceLength : kDefaultLongTextPiece);
    CoreString piece;
    const char* p = SkipLineBreaks(text);
    while (*p != '\0') {
        const char* end = p;
        while (*end != '\0' && !IsLineBreak(*end) && static_cast<size_t>(end - p) < limit)
            ++end;
        piece.assign(p, end);
        ConsolePrint("%s\n", piece.c_str());
        // A line cut at the limit continues at the cut; a break right after
        // the cut is skipped like any other, so no empty piece is printed.
        p = SkipLineBreaks(end);
    }
}
