#include "Platform/Video/MediaTime.h"

#include <cmath>

namespace media {

Time Time::FromSeconds(double seconds, int32_t timescale)
{
    const double steps = seconds * timescale;
    // Beyond 64 bits of steps there is no such time.
    if (timescale <= 0 || !std::isfinite(steps) || std::fabs(steps) >= 9.2e18)
        return Invalid();
    return Time{static_cast<int64_t>(std::llround(steps)), timescale};
}

double Time::Seconds() const
{
    return IsValid() ? static_cast<double>(value) / timescale : 0.0;
}

int Compare(const Time& a, const Time& b)
{
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid() ? 0 : (a.IsValid() ? 1 : -1);
    // Both timescales are positive: cross-multiplied in 128 bits, exact.
    const __int128 left = static_cast<__int128>(a.value) * b.timescale;
    const __int128 right = static_cast<__int128>(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace media
