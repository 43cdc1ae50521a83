#include "Scripts/AudioToolkit/RealTimeClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace AudioToolkit {

namespace {

// Local time of day since the epoch: UTC plus the zone's offset, in
// 100-nanosecond ticks.
double SystemWallClock()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const long long ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(sinceEpoch).count();
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<double>(ticks) * 1e-7 + static_cast<double>(local.tm_gmtoff);
}

RealTimeClock::WallClock s_WallClock = &SystemWallClock;

double LaunchTime()
{
    static const double launch = s_WallClock();
    return launch;
}

}  // namespace

double RealTimeClock::get_Now()
{
    LaunchTime();
    return s_WallClock();
}

double RealTimeClock::get_timeSinceLaunch()
{
    const double launch = LaunchTime();
    return s_WallClock() - launch;
}

double RealTimeClock::StepDelta(double previous, double now, double maximumDelta)
{
    if (previous < 0.0)
        return 0.0;
    const double delta = now - previous;
    // A step back (the clock was set back) or forward beyond the limit is a
    // jump: no time passes. NaN readings count as a jump too.
    if (!(delta >= 0.0) || delta > static_cast<double>(maximumDelta) + 0.01)
        return 0.0;
    return delta;
}

void RealTimeClock::SetWallClock(WallClock clock)
{
    LaunchTime();
    s_WallClock = clock != nullptr ? clock : &SystemWallClock;
}

}  // namespace AudioToolkit
