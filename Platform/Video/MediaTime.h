#pragma once

#include <cstdint>

namespace media {

// A point or span of media time: value / timescale seconds. A timescale of
// 0 or less makes the time invalid (the answer for "no time", such as the
// duration of an item that has not loaded).
struct Time {
    int64_t value = 0;
    int32_t timescale = 0;

    static constexpr Time Zero() { return Time{0, 1}; }
    static constexpr Time Invalid() { return Time{0, 0}; }
    // The whole number of 1 / timescale steps nearest to seconds; invalid
    // for a timescale of 0 or less and for seconds that are not finite or
    // need more than 64 bits of steps.
    static Time FromSeconds(double seconds, int32_t timescale);

    bool IsValid() const { return timescale > 0; }
    // 0 for an invalid time.
    double Seconds() const;
};

// -1, 0 or 1 as a is before, at or after b, exactly (no rounding between
// timescales). Invalid times are equal to each other and before every valid
// one.
int Compare(const Time& a, const Time& b);

inline bool operator==(const Time& a, const Time& b) { return Compare(a, b) == 0; }
inline bool operator<(const Time& a, const Time& b) { return Compare(a, b) < 0; }
inline bool operator>(const Time& a, const Time& b) { return Compare(a, b) > 0; }
inline bool operator<=(const Time& a, const Time& b) { return Compare(a, b) <= 0; }
inline bool operator>=(const Time& a, const Time& b) { return Compare(a, b) >= 0; }

}  // namespace media
