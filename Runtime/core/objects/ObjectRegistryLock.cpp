#include "Runtime/core/objects/ObjectRegistryLock.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "Runtime/core/threads/CpuRelax.h"

namespace {

// Holds are short (a lookup, a registration, one destruction batch): a waiter
// spins about as long as a lookup takes before it sleeps or yields.
constexpr int kSpinsBeforeSleeping = 200;

bool RegisterProcessWideBarrier()
{
    const long supported = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    return supported >= 0 && (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
           syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// Every running thread of the process executes a full memory barrier before
// this returns.
void ProcessWideBarrier() { syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0); }

// The lock the calling thread joined; it leaves when the thread ends.
struct JoinedLock {
    ObjectRegistryLock* lock = nullptr;
    ~JoinedLock()
    {
        if (lock != nullptr)
            lock->Leave();
    }
};
thread_local JoinedLock t_Joined;

}  // namespace

__attribute__((tls_model("initial-exec"))) constinit thread_local char ObjectRegistryLock::t_ThreadMarker = 0;

void ObjectRegistryLock::EnableBias()
{
    if (m_HomeToken != 0 || !RegisterProcessWideBarrier())
        return;
    m_HomeToken = CurrentThreadToken();
    m_OtherThreads.fetch_sub(1, std::memory_order_release);
}

void ObjectRegistryLock::LockOnOtherThread()
{
    if (t_Joined.lock != this)
        Join();
    TakeInnerLock();
}

void ObjectRegistryLock::Join()
{
    t_Joined.lock = this;
    m_OtherThreads.fetch_add(1, std::memory_order_acq_rel);
    // Even when other threads have joined already, one of them may still be
    // on its way here: only a barrier of our own makes sure that the home
    // thread either sees the count or is seen inside. While the bias is off
    // there is no home thread.
    if (m_HomeToken != 0)
        ProcessWideBarrier();
    for (int spins = 0; m_HomeInside.load(std::memory_order_acquire); ++spins)
    {
        if (spins < kSpinsBeforeSleeping)
            CpuRelax();
        else
            std::this_thread::yield();
    }
}

void ObjectRegistryLock::Leave()
{
    t_Joined.lock = nullptr;
    m_OtherThreads.fetch_sub(1, std::memory_order_release);
}

void ObjectRegistryLock::TakeInnerLock()
{
    const uintptr_t self = CurrentThreadToken();
    // Only this thread ever stores its own token, so it reads it back only
    // while it holds the inner lock.
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
        ++m_InnerDepth;
        return;
    }
    uint32_t expected = kFree;
    if (!m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
        WaitForInnerLock();
    m_Owner.store(self, std::memory_order_relaxed);
    m_InnerDepth = 1;
}

void ObjectRegistryLock::ReleaseInnerLock()
{
    if (--m_InnerDepth != 0)
        return;
    m_Owner.store(0, std::memory_order_relaxed);
    if (m_State.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
        m_State.notify_one();
}

void ObjectRegistryLock::WaitForInnerLock()
{
    for (int i = 0; i < kSpinsBeforeSleeping; ++i)
    {
        CpuRelax();
        uint32_t expected = kFree;
        if (m_State.load(std::memory_order_relaxed) == kFree &&
            m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
    // From here on the state says a sleeper may be waiting, so the release
    // that frees the lock wakes one; a thread taking it this way keeps the
    // mark, as other sleepers may still be waiting.
    while (m_State.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
        m_State.wait(kHeldWithSleepers, std::memory_order_relaxed);
}
