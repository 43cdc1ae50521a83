#pragma once

#include <pthread.h>

// One POSIX mutex with the recursive attribute: the owning thread may lock it
// again and must unlock it as often. Takes no heap memory.
class PlatformMutex {
public:
    PlatformMutex();
    ~PlatformMutex();
    PlatformMutex(const PlatformMutex&) = delete;
    PlatformMutex& operator=(const PlatformMutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();  // true when the mutex was acquired

private:
    pthread_mutex_t m_Mutex;
};
