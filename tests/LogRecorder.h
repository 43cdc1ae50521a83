#pragma once

#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"

// One entry that reached the engine log: its text, mode bits and context object.
struct LoggedEntry {
    std::string message;
    int mode = 0;
    InstanceID context = 0;
};

// Records every log entry while alive.
class LogRecorder {
public:
    LogRecorder() { Entries().clear(); SetStackTraceHook(&Hook); }
    ~LogRecorder() { SetStackTraceHook(nullptr); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    static std::vector<LoggedEntry>& Entries()
    {
        static std::vector<LoggedEntry> entries;
        return entries;
    }

private:
    static void Hook(const char* message, CoreString&, CoreString&, int, CoreString&, int&, int mode,
                     InstanceID instanceID)
    {
        Entries().push_back({message, mode, instanceID});
    }
};
