#pragma once

#include <atomic>
#include <cstddef>

#include "Platform/POSIX/PlatformThread.h"
#include "Runtime/core/threads/MainThread.h"

// An engine thread. Start runs the entry function with the user data on a new
// platform thread; the entry may poll IsQuitSignaled to learn that Join(true)
// is waiting for it. A joined thread may be started again.
class Thread {
public:
    using EntryFunction = void* (*)(void* userData);

    // Requested scheduling priorities.
    enum Priority : int { kLowPriority = 0, kBelowNormalPriority = 1, kNormalPriority = 2, kHighPriority = 4 };

    Thread() = default;
    ~Thread() = default;  // the platform handle is released by Join
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0 takes the platform default; processor is kept, not applied.
    void Start(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Raises the quit flag first when signalQuit is set and the thread runs,
    // then waits for the thread to end.
    void Join(bool signalQuit = true);
    // Stores and applies a new priority; only while running, and only when it
    // differs from the stored one.
    void ChangePriority(int priority);

    bool IsRunning() const { return m_Running.load(); }
    bool IsQuitSignaled() const { return m_Quit.load(); }
    int GetPriority() const { return m_Priority; }
    // The name is used in messages only; it may be null.
    const char* GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }

    static void SleepSeconds(double seconds);
    static ThreadId CurrentThreadId();

    // What every started thread runs, with its Thread as the argument.
    static void* RunThreadWrapper(void* thread);

private:
    PlatformThread m_Platform;
    void* m_UserData = nullptr;
    EntryFunction m_Entry = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Quit{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};
