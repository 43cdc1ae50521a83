#include "Runtime/network/NetworkWallClock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace {

std::atomic<NetworkWallClockSource> g_WallClockSource{nullptr};

}  // namespace

void SetNetworkWallClockSource(NetworkWallClockSource source) { g_WallClockSource.store(source); }

double NetworkWallClockSeconds()
{
    if (const NetworkWallClockSource source = g_WallClockSource.load())
        return source();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

int64_t NetworkWallClockTime() { return static_cast<int64_t>(std::floor(NetworkWallClockSeconds())); }
