#pragma once

#include <cstdint>

namespace OrvaneEngine::SocialPlatforms {

// The ranks a leaderboard load asks for: `count` ranks from `from` (the
// first rank is 1).
struct SocialRange {
    int32_t from;
    int32_t count;
};

}  // namespace OrvaneEngine::SocialPlatforms
