#pragma once

#include <cstdarg>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

// The engine's one logging entry and its console sink.
//
// ReportLogEntry classifies an entry by its mode bits, lets the stack-trace
// hook attach traces, hands it to the script log callback and prints it on the
// console as "<message>\n<console trace> \n(Filename: <file> Line: <line>)\n\n"
// (with "Error: <n> " before "Filename" when the error number is not 0):
// entries of type Log on standard output, all others (errors, asserts,
// warnings, exceptions) on standard error.
// Any thread may log. An entry raised while the same thread is already inside
// DispatchLogEntry (from the callback or the console hook) is dropped. Without
// a stack-trace hook nothing on this path takes heap memory.

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Mode bits used by the engine's call sites.
enum LogMode : int {
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeWarning = 0x200,
    kLogModeDontExtractStacktrace = 0x40000,
    kLogModeScriptLog = 0x4400,
    kLogModeScriptWarning = 0x4200,
    kLogModeScriptError = 0x4100,
    kLogModeScriptException = 0x20104,
};

// Console levels: 0 error, 1 assert, 2 warning, 3 log, 5 plain console output.
constexpr int kConsoleLevelLog = 3;
constexpr int kConsoleLevelPlain = 5;

using ConsoleLogHook = int (*)(int level, const char* format, va_list args);
using ScriptLogCallback = void (*)(const char* message, const char* stackTrace, LogType type);
using StackTraceHook = void (*)(const char* message, CoreString& scriptTrace, CoreString& consoleTrace,
                                int errorNumber, CoreString& file, int& line, int mode, InstanceID instanceID);

void ReportLogEntry(const char* message, int errorNumber, const char* file, int line, int mode,
                    InstanceID instanceID, int identifier);
void DispatchLogEntry(const char* message, const char* scriptTrace, const char* consoleTrace, int errorNumber,
                      const char* file, int line, int mode, InstanceID instanceID, int identifier);

LogType LogTypeForMode(int mode);
int ConsoleLevelForMode(int mode);

// Hooks are installed on the main thread; null removes them.
void SetStackTraceHook(StackTraceHook hook);
// The callback runs on the main thread only unless anyThread is set; entries
// of other threads then skip it but are still printed.
void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread);
// The hook sees every console text (level, format, arguments) first; when it
// returns 0 nothing is written to the console stream.
void SetConsoleLogHook(ConsoleLogHook hook);
// The hook set last, or null.
ConsoleLogHook GetConsoleLogHook();

// The console sink: standard error for the error, assert and warning levels,
// standard output for the others, flushed after each message (so the two
// keep their order where they share a file or pipe). Returns the characters
// written, 0 when nothing was.
int ConsolePrintV(int level, const char* format, va_list args);
// Plain console output at kConsoleLevelPlain.
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints a text line by line with ConsolePrint("%s\n"), cutting lines longer
// than maxPieceLength (-1: 1023 characters); empty lines are left out.
void PrintLongText(const char* text, int maxPieceLength = -1);

// Call-site helpers: file "" as the engine's call sites pass it, the caller's line
// (a default argument of __builtin_LINE() takes the line of the call).
inline void ErrorString(const char* message, InstanceID instanceID = 0, int line = __builtin_LINE())
{
    ReportLogEntry(message, 0, "", line, kLogModeError, instanceID, 0);
}
inline void WarningString(const char* message, InstanceID instanceID = 0, int line = __builtin_LINE())
{
    ReportLogEntry(message, 0, "", line, kLogModeWarning, instanceID, 0);
}
inline void LogString(const char* message, InstanceID instanceID = 0, int line = __builtin_LINE())
{
    ReportLogEntry(message, 0, "", line, kLogModeLog, instanceID, 0);
}
