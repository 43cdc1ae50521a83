#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/core/threads/Semaphore.h"

// A non-recursive lock: an atomic count of holders and waiters (0 when free)
// and a semaphore the waiters sleep on. Usable with std::lock_guard.
class SemaphoreLock {
public:
    void Lock();
    void Unlock();

    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::atomic<int32_t> m_Count{0};
    Semaphore m_Semaphore;
};
