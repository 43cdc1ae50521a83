/*
 * Checks that the clock starts near zero, does not run backwards and can be swapped for an
 * installed source, whose removal must bring back the steady clock's own count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/System/MonotonicClock.h"

namespace {

double FixedReading() { return 42.5; }

TEST(MonotonicClock, CountsSecondsFromTheFirstReadingAndNeverGoesBack)
{
    const double first = MonotonicSecondsSinceStart();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double second = MonotonicSecondsSinceStart();
    EXPECT_GE(second - first, 0.015);
    EXPECT_GE(MonotonicSecondsSinceStart(), second);
}

TEST(MonotonicClock, AnInstalledSourceReplacesTheSteadyClockUntilRemoved)
{
    const double before = MonotonicSecondsSinceStart();
    SetMonotonicClockSource(&FixedReading);
    EXPECT_EQ(MonotonicSecondsSinceStart(), 42.5);
    SetMonotonicClockSource(nullptr);
    const double after = MonotonicSecondsSinceStart();
    EXPECT_GE(after, before);
    // A reading below 42.5 shows that the installed value did not become a new base.
    EXPECT_LT(after, 42.5);
}

}  // namespace
