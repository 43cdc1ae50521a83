#pragma once

#include <cstdint>

// The platform's monotonic clock: seconds since the first reading, as a double,
// from std::chrono::steady_clock. It never goes backwards and does not follow
// changes of the wall-clock time. Safe to call from any thread.
double MonotonicSecondsSinceStart();

// A replacement source of monotonic readings (seconds). While one is set every
// reading comes from it; null goes back to the steady clock. A host that drives
// time itself (a recorded session, a test) installs one before the clock is read.
using MonotonicClockSource = double (*)();
void SetMonotonicClockSource(MonotonicClockSource source);
// How many times the source has been set (or cleared) so far: a reader that
// keeps times of its own sees from it that the clock was swapped under it.
uint64_t MonotonicClockSourceChanges();
