#pragma once

#include <cstdarg>
#include <source_location>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

// The engine's one logging entry and its console sink.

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

void SetStackTraceHook(StackTraceHook hook);
void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread);
void SetConsoleLogHook(ConsoleLogHook hook);

int ConsolePrintV(int level, const char* format, va_list args);
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintLongText(const char* text, int maxPieceLength = -1);

// Call-site helpers: file "" as the engine's call sites pass it, the caller's line.
inline void ErrorString(const char* message, InstanceID instanceID = 0,
                        std::source_location where = std::source_location::current())
{
    ReportLogEntry(message, 0, "", static_cast<int>(where.line()), kLogModeError, instanceID, 0);
}
inline void WarningString(const char* message, InstanceID instanceID = 0,
                          std::source_location where = std::source_location::current())
{
    ReportLogEntry(message, 0, "", static_cast<int>(where.line()), kLogModeWarning, instanceID, 0);
}
inline void LogString(const char* message, InstanceID instanceID = 0,
                      std::source_location where = std::source_location::current())
{
    ReportLogEntry(message, 0, "", static_cast<int>(where.line()), kLogModeLog, instanceID, 0);
}
