#pragma once

#include <cstdint>

namespace OrvaneEngine {

// A display mode: width and height in pixels and the refresh rate in hertz,
// laid out like the screen manager's resolution record.
struct Resolution {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;

    int32_t get_width() const { return width; }
    void set_width(int32_t value) { width = value; }
    int32_t get_height() const { return height; }
    void set_height(int32_t value) { height = value; }
    int32_t get_refreshRate() const { return refreshRate; }
    void set_refreshRate(int32_t value) { refreshRate = value; }
};

}  // namespace OrvaneEngine
