#include "Runtime/core/threads/SemaphoreLock.h"

#include "Runtime/core/threads/CpuRelax.h"

namespace {
// The lock is held for short stretches: trying a while is much cheaper than
// sleeping on the semaphore and being woken.
constexpr int kSpinAttempts = 256;
}  // namespace

void SemaphoreLock::Lock()
{
    for (int attempt = 0; attempt < kSpinAttempts; ++attempt)
    {
        int32_t free = 0;
        if (m_Count.load(std::memory_order_relaxed) == 0 && m_Count.compare_exchange_weak(free, 1))
            return;
        CpuRelax();
    }
    if (m_Count.fetch_add(1) + 1 != 1)
        m_Semaphore.WaitForSignal();
}

void SemaphoreLock::Unlock()
{
    if (m_Count.fetch_sub(1) - 1 != 0)
        m_Semaphore.Signal();
}
