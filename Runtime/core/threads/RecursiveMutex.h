#pragma once

#include "Platform/POSIX/PlatformMutex.h"

// The engine's recursive mutex. Lockable with std::lock_guard / std::unique_lock.
class RecursiveMutex {
public:
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    bool TryLock() { return m_Mutex.TryLock(); }
    // True when another thread holds the mutex (tries to lock it; on success
    // unlocks again and answers false).
    bool IsLockedElsewhere();

    // BasicLockable / Lockable spelling for the standard lock guards.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    PlatformMutex m_Mutex;
};
