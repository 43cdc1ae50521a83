#pragma once

#include "Platform/System/MonotonicClock.h"

// The host's monotonic clock stepped by hand, installed for the life of the
// object (it starts at 100 seconds).
class ManualHostClock {
public:
    ManualHostClock()
    {
        Seconds() = 100.0;
        SetMonotonicClockSource(&Read);
    }
    ~ManualHostClock() { SetMonotonicClockSource(nullptr); }
    ManualHostClock(const ManualHostClock&) = delete;
    ManualHostClock& operator=(const ManualHostClock&) = delete;
    void Advance(double seconds) { Seconds() += seconds; }

private:
    static double& Seconds()
    {
        static double seconds = 0.0;
        return seconds;
    }
    static double Read() { return Seconds(); }
};
