/*
 * Checks that a recursive mutex tells its own holder apart from other threads, first with nested
 * locks on one thread and then with a second thread that keeps the lock until signalled.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/threads/Semaphore.h"

TEST(RecursiveMutex, IsLockedElsewhereOnlyWhenAnotherThreadHoldsIt)
{
    RecursiveMutex mutex;
    EXPECT_FALSE(mutex.IsLockedElsewhere());
    mutex.Lock();
    mutex.Lock();
    EXPECT_FALSE(mutex.IsLockedElsewhere());
    mutex.Unlock();
    mutex.Unlock();

    Semaphore held;
    Semaphore release;
    std::thread holder([&] {
        mutex.Lock();
        held.Signal();
        release.WaitForSignal();
        mutex.Unlock();
    });
    // Without this wait the checks could run before the other thread has locked the mutex.
    held.WaitForSignal();
    EXPECT_TRUE(mutex.IsLockedElsewhere());
    EXPECT_FALSE(mutex.TryLock());
    release.Signal();
    holder.join();
    EXPECT_FALSE(mutex.IsLockedElsewhere());
}
