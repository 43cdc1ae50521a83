#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Resolution.h"

namespace OrvaneEngine {

// The device's screen. All static.
class Screen {
public:
    // The screen's size in pixels and its refresh rate.
    static Resolution get_currentResolution();
    // The size of the render surface in pixels.
    static int32_t get_width();
    static int32_t get_height();
    // Dots per inch the screen reports; 0 when unknown.
    static float get_dpi();
    // -1 keeps the screen from dimming or sleeping while the game runs; any
    // other value lets the device's own idle timer act again.
    static void set_sleepTimeout(int32_t value);
};

}  // namespace OrvaneEngine
