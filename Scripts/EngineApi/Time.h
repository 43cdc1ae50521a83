#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The engine clocks in seconds, as floats. Scaled times follow timeScale;
// unscaled ones do not.
class Time {
public:
    static float get_time();
    // Seconds since the last level finished loading.
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_fixedTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_maximumDeltaTime();
    static float get_smoothDeltaTime();
    static float get_timeScale();
    // 0 to 100; other values are refused with an error and change nothing.
    static void set_timeScale(float scale);
    static int32_t get_frameCount();
    // Real seconds since the program started, whatever the time scale.
    static float get_realtimeSinceStartup();
};

}  // namespace OrvaneEngine
