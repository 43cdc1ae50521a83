#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"

// Records what reaches the console (swallowing it) and the log entries passed
// to the script log callback, for the duration of the object.
class LogCapture {
public:
    struct Entry {
        std::string message;
        LogType type;
    };

    LogCapture()
    {
        Console().clear();
        Entries().clear();
        SetConsoleLogHook(&OnConsole);
        SetScriptLogCallback(&OnLogEntry, true);
    }
    ~LogCapture()
    {
        SetConsoleLogHook(nullptr);
        SetScriptLogCallback(nullptr, false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every console print, in order.
    static std::vector<std::string>& Console()
    {
        static std::vector<std::string> prints;
        return prints;
    }
    static std::vector<Entry>& Entries()
    {
        static std::vector<Entry> entries;
        return entries;
    }

private:
    static int OnConsole(int, const char* format, va_list args)
    {
        static char buffer[65536];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Console().emplace_back(buffer);
        return 0;
    }
    static void OnLogEntry(const char* message, const char*, LogType type) { Entries().push_back({message, type}); }
};
