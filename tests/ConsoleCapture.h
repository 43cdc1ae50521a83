/*
 * Hooks the engine console for the lifetime of an object, formats each message and appends it to
 * one static string, which tests search by substring. A new capture empties that string; the
 * destructor sets the hook to null.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/core/logging/LogAssert.h"

// Collects (and swallows) what reaches the engine console while alive.
class ConsoleCapture {
public:
    ConsoleCapture() { Text().clear(); SetConsoleLogHook(&Hook); }
    ~ConsoleCapture() { SetConsoleLogHook(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }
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
        // Longer messages are cut to 4095 characters plus the terminator.
        char buffer[4096];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Text() += buffer;
        return 0;
    }
};
