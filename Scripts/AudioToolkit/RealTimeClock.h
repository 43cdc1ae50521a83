#pragma once

namespace AudioToolkit {

// Wall-clock time for fades and repeat intervals: it keeps running while the
// engine's frame time is scaled or frozen. The launch time is the first
// reading taken after the process started using the class.
class RealTimeClock {
public:
    // Reads the wall clock in seconds (by default the local time of day since
    // the epoch, at 100-nanosecond resolution).
    using WallClock = double (*)();

    // The local wall-clock time in seconds.
    static double get_Now();
    // get_Now() minus the launch time: a change of the system clock moves it
    // by the same amount.
    static double get_timeSinceLaunch();

    // The delta a real-time clock advances by when it reads `now` after
    // `previous`: 0 for the first reading (previous below 0), for a step
    // backwards (the system clock was set back) and for a jump of more than
    // maximumDelta + 0.01 s (a suspended application); otherwise now - previous.
    static double StepDelta(double previous, double now, double maximumDelta);

    // Replaces the wall clock (null restores the system one); the launch time
    // is kept. For tests that step the clock.
    static void SetWallClock(WallClock clock);
};

}  // namespace AudioToolkit
