#include <gtest/gtest.h>

#include <thread>

#include "Runtime/core/threads/WakeableSleep.h"

// The sleeps below are an hour long: a wake that did not end one would keep
// the test waiting until it is stopped, never pass it by luck.
namespace {
constexpr double kHour = 3600.0;
}

TEST(WakeableSleep, AWakeEndsASleepInProgressOrTheNextOne)
{
    WakeableSleep sleep;
    bool woken = false;
    std::thread sleeper([&] { woken = sleep.Sleep(kHour); });
    sleep.Wake();  // before or during the sleeper's sleep: either way it ends it
    sleeper.join();
    EXPECT_TRUE(woken);

    sleep.Wake();
    EXPECT_TRUE(sleep.Sleep(kHour)) << "a wake made while nobody sleeps is kept";
    EXPECT_FALSE(sleep.Sleep(0.0)) << "and taken by one sleep only";
}

TEST(WakeableSleep, WithoutAWakeTheSleepLastsItsPeriod)
{
    WakeableSleep sleep;
    EXPECT_FALSE(sleep.Sleep(0.001));
    EXPECT_FALSE(sleep.Sleep(-1.0));
    sleep.Wake();
    EXPECT_TRUE(sleep.Sleep(-1.0)) << "a period of 0 or less still takes a pending wake";
}

// Wakes from other threads, each answered before the next: none is lost
// between the sleeper's sleeps, so every sleep ends (the test ends at all).
TEST(WakeableSleep, EveryRoundOfWakesEndsASleep)
{
    constexpr int kRounds = 200;
    WakeableSleep sleep;
    WakeableSleep answered;
    std::thread sleeper([&] {
        for (int round = 0; round < kRounds; ++round) {
            sleep.Sleep(kHour);
            answered.Wake();
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        std::thread waker([&] { sleep.Wake(); });
        answered.Sleep(kHour);
        waker.join();
    }
    sleeper.join();
}
