/*
 * One flag under the mutex carries the wake: the predicate ignores spurious wake-ups, and Sleep
 * clears the flag, so several wakes before one sleep count once.
 */
#include "Runtime/core/threads/WakeableSleep.h"

#include <chrono>

bool WakeableSleep::Sleep(double seconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (seconds > 0.0)
        m_Signal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Woken; });
    const bool woken = m_Woken;
    m_Woken = false;
    return woken;
}

void WakeableSleep::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Woken = true;
    }
    m_Signal.notify_all();
}
