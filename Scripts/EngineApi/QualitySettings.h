#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ColorSpace.h"

namespace OrvaneEngine {

// The project's graphics quality levels. Changing the level keeps it within
// the levels that exist, remembers it for the next start and applies it
// (expensive changes such as anti-aliasing only when asked). All static.
class QualitySettings {
public:
    // The index of the current level.
    static int32_t GetQualityLevel();
    // One level up or down; at the highest (lowest) level the level stays and
    // is applied again.
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);
    // The current level's shadow distance; negative distances count as 0.
    static void set_shadowDistance(float value);
    static ColorSpace get_activeColorSpace();
};

}  // namespace OrvaneEngine
