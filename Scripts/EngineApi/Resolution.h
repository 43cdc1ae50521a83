#pragma once

#include <cstdint>

namespace OrvaneEngine {

// A display mode: width and height in pixels and the refresh rate in hertz,
// laid out like the screen manager's resolution record.
struct Resolution {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

}  // namespace OrvaneEngine
