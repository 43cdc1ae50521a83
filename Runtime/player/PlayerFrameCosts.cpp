/*
 * Reads a steady clock, so changes to the system time cannot distort costs, and holds their shared
 * record.
 */
#include "Runtime/player/PlayerFrameCosts.h"

#include <chrono>

uint64_t PlayerFrameCosts::Now()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

PlayerFrameCosts& GetPlayerFrameCosts()
{
    static PlayerFrameCosts costs;
    return costs;
}
