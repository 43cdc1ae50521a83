#pragma once

#include <atomic>
#include <cstdint>

// The lock of the object registry (the instance-id map and the run-time id
// counter). Recursive: the holding thread may take it again and must release
// it as often. Lockable with std::lock_guard.
//
// Nearly every hold is the main thread's, around one object made or
// destroyed, while most of the time no other thread uses the registry at all.
// The lock is biased towards its home thread, the thread that turns the bias
// on (the main thread, as the engine library loads): while no other thread
// has joined, the home thread enters by marking itself inside, with no atomic
// read-modify-write and no fence. Any other thread joins the first time it
// takes the lock and stays joined until it ends: joining raises the count of
// other threads, has every thread of the process pass a full memory barrier
// (so the home thread either sees the count or is seen inside) and waits for
// the home thread to step out. From then on every thread, the home one
// included, takes the inner lock: spinning briefly, then sleeping until the
// holder releases it. Where the process-wide barrier is not available the
// bias stays off and every hold takes the inner lock.
//
// One instance per process (the registry's); a thread joins at most one.
class ObjectRegistryLock {
public:
    constexpr ObjectRegistryLock() = default;
    ObjectRegistryLock(const ObjectRegistryLock&) = delete;
    ObjectRegistryLock& operator=(const ObjectRegistryLock&) = delete;

    // Makes the calling thread the home thread and turns the bias on when the
    // process-wide barrier is available. Called once, before any other thread
    // can take the lock.
    void EnableBias();

    void lock()
    {
        if (CurrentThreadToken() != m_HomeToken)
        {
            LockOnOtherThread();
            return;
        }
        if (m_HomeDepth++ != 0)
            return;
        m_HomeInside.store(true, std::memory_order_relaxed);
        // A joining thread's process-wide barrier orders this store before the
        // load below; the compiler must not reorder them either.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        m_HomeTookInnerLock = m_OtherThreads.load(std::memory_order_acquire) != 0;
        if (!m_HomeTookInnerLock)
            return;
        m_HomeInside.store(false, std::memory_order_release);
        TakeInnerLock();
    }

    void unlock()
    {
        if (CurrentThreadToken() != m_HomeToken)
        {
            ReleaseInnerLock();
            return;
        }
        if (--m_HomeDepth != 0)
            return;
        if (m_HomeTookInnerLock)
            ReleaseInnerLock();
        else
            m_HomeInside.store(false, std::memory_order_release);
    }

    // Leaves the lock to the home thread alone again (the calling thread's
    // end does this); the caller must not hold it.
    void Leave();

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kHeldWithSleepers = 2;

    // A value unique to each running thread: the address of its own copy of
    // a thread-local byte (a single instruction to compute).
    static uintptr_t CurrentThreadToken() { return reinterpret_cast<uintptr_t>(&t_ThreadMarker); }
    __attribute__((tls_model("initial-exec"))) static constinit thread_local char t_ThreadMarker;

    void LockOnOtherThread();
    void Join();
    void TakeInnerLock();
    void ReleaseInnerLock();
    // Spins, then sleeps, until the inner lock is taken for the calling thread.
    void WaitForInnerLock();

    // The inner lock: free, held, or held while a thread may be sleeping on it.
    std::atomic<uint32_t> m_State{kFree};
    // The inner lock holder's token, 0 while free; written by the holder.
    std::atomic<uintptr_t> m_Owner{0};
    // How often the holder has taken the inner lock; only the holder touches it.
    uint32_t m_InnerDepth = 0;

    // Threads other than the home one that joined, plus one while the bias is off.
    std::atomic<uint32_t> m_OtherThreads{1};
    // The home thread's token once the bias is on (never changed again); 0 before.
    uintptr_t m_HomeToken = 0;
    // Set while the home thread holds the lock without the inner lock.
    std::atomic<bool> m_HomeInside{false};
    // The home thread's own state; only it touches these.
    uint32_t m_HomeDepth = 0;
    bool m_HomeTookInnerLock = false;
};
