/*
 * Installs a console hook for the lifetime of an object and gathers the output in one static
 * string, which each new capture empties.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/core/logging/LogAssert.h"

// Collects what the engine logs to the console while alive.
class LogCapture {
public:
    LogCapture() { Text().clear(); SetConsoleLogHook(&Hook); }
    ~LogCapture() { SetConsoleLogHook(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    // Overlapping matches count separately: "aa" occurs twice in "aaa".
    static size_t Count(const std::string& needle)
    {
        size_t count = 0;
        for (size_t at = Text().find(needle); at != std::string::npos; at = Text().find(needle, at + 1))
            ++count;
        return count;
    }

private:
    static int Hook(int, const char* format, va_list args)
    {
        // A single message longer than 4095 characters is cut off here.
        char buffer[4096];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Text() += buffer;
        return 0;
    }
};
