#pragma once

#include <cstddef>
#include <pthread.h>

class Thread;

// The POSIX half of a core Thread: the thread handle, the scheduling priority
// the thread had right after creation, and the processor number asked for at
// start (kept; threads are not bound to processors on this platform). The
// owning Thread supplies its requested priority and its name at each call.
class PlatformThread {
public:
    PlatformThread() = default;
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Starts a thread running Thread::RunThreadWrapper(owner). A stack size of 0
    // takes the platform default. Records the new thread's priority as its
    // default and applies the owner's priority when it is not normal (2).
    // Returns 0, or the error of the creation or of the priority change.
    int Create(Thread* owner, size_t stackSize, int processor);

    // Maps the owner's requested priority onto the thread's scheduling policy
    // and sets it when it differs from the current one. Returns 0 or the error
    // of the platform's refusal.
    int UpdatePriority(const Thread* owner);

    // Waits for the thread to end and releases the handle. A thread that was
    // never started is left alone; a thread joining itself is reported.
    void Join(const Thread* owner);

    bool IsStarted() const;

    // Requested priority (0 lowest, 1 below normal, 2 normal, 4 highest) to a
    // platform priority: 4 the maximum, 2 the default, 1 half-way from the
    // minimum to the default (rounded down), anything else the minimum.
    static int MapPriority(int requested, int minimum, int maximum, int defaultPriority);

    static pthread_t CurrentThreadId();
    // Whole seconds plus the fraction to the microsecond.
    static void Sleep(double seconds);

private:
    pthread_t m_Thread{};
    int m_DefaultPriority = 0;
    int m_Processor = -1;
};
