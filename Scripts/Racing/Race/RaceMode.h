#pragma once

#include <cstdint>

namespace Racing {

// The rules of a race: what the race manager does each frame.
enum class RaceMode : int32_t {
    // Rank by distance, race clock.
    Classic = 0,
    // Rank by distance, race clock.
    Standard = 10,
    // Race clock only: no positions are written.
    TimeTrial = 30,
    // Rank by distance, race clock, and the last racer is knocked out.
    Knockout = 40,
    // Rank by trap speeds, race clock.
    SpeedTrap = 60,
};

}  // namespace Racing
