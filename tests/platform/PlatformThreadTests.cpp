#include <gtest/gtest.h>

#include "Platform/POSIX/PlatformThread.h"

TEST(PlatformThread, MapsRequestedPriorityOntoThePolicyRange)
{
    struct Case {
        int requested;
        int expected;
    };
    // Policy range 1..99, thread created at 10.
    const Case cases[] = {{4, 99}, {2, 10}, {1, 5}, {0, 1}, {3, 1}, {7, 1}, {-1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(PlatformThread::MapPriority(c.requested, 1, 99, 10), c.expected) << "requested " << c.requested;
}

TEST(PlatformThread, CurrentThreadIdIsTheCallingThread)
{
    EXPECT_NE(pthread_equal(PlatformThread::CurrentThreadId(), pthread_self()), 0);
}
