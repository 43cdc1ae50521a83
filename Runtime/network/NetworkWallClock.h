#pragma once

#include <cstdint>

// The wall clock the multiplayer aids time their waits by: seconds since the
// epoch (time()). A test installs a source of its own to step it; null goes
// back to the system's clock.
using NetworkWallClockSource = double (*)();
void SetNetworkWallClockSource(NetworkWallClockSource source);
double NetworkWallClockSeconds();
// Whole seconds, as time() gives them.
int64_t NetworkWallClockTime();
