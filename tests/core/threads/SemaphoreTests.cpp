#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/core/threads/Semaphore.h"
#include "Runtime/core/threads/SemaphoreLock.h"

TEST(Semaphore, HandsValuesFromOneThreadToAnother)
{
    Semaphore filled;
    Semaphore emptied;
    int slot = 0;  // plain: the semaphores order the accesses
    std::thread producer([&] {
        for (int i = 1; i <= 100; ++i)
        {
            slot = i;
            filled.Signal();
            emptied.WaitForSignal();
        }
    });
    int sum = 0;
    for (int i = 1; i <= 100; ++i)
    {
        filled.WaitForSignal();
        sum += slot;
        emptied.Signal();
    }
    producer.join();
    EXPECT_EQ(sum, 5050);
}

TEST(Semaphore, SignalsBeforeTheWaitAreKept)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();  // would block if a signal had been lost
    SUCCEED();
}

TEST(SemaphoreLock, ExcludesOtherThreads)
{
    SemaphoreLock lock;
    long counter = 0;  // plain: guarded by the lock only
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                std::lock_guard<SemaphoreLock> guard(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 6 * 20000);
}

// A holder that keeps the lock long enough makes the other thread sleep on the
// semaphore; the unlock must wake it.
TEST(SemaphoreLock, WaiterSleepsUntilTheHolderUnlocks)
{
    SemaphoreLock lock;
    std::atomic<bool> acquired{false};
    lock.Lock();
    std::thread waiter([&] {
        lock.Lock();
        acquired = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired.load());
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
}
