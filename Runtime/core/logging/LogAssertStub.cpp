// Temporary stand-in until the logging module lands.
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"

void ReportLogEntry(const char* message, int, const char* file, int line, int, InstanceID, int)
{
    std::printf("%s\n \n(Filename: %s Line: %i)\n\n", message, file, line);
}
int ConsolePrintV(int, const char* format, va_list args) { return std::vprintf(format, args); }
void ConsolePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}
void DispatchLogEntry(const char* message, const char*, const char*, int, const char* file, int line, int, InstanceID, int)
{
    std::printf("%s\n \n(Filename: %s Line: %i)\n\n", message, file, line);
}
LogType LogTypeForMode(int) { return LogType::Log; }
int ConsoleLevelForMode(int) { return 0; }
void SetStackTraceHook(StackTraceHook) {}
void SetScriptLogCallback(ScriptLogCallback, bool) {}
void SetConsoleLogHook(ConsoleLogHook) {}
void PrintLongText(const char* text, int) { std::printf("%s\n", text); }
