#pragma once

#include <cstdint>

namespace OrvaneEngine {

// One line the text generator laid out: its first character and its height.
struct UILineInfo {
    int32_t startCharIdx = 0;
    int32_t height = 0;
};

}  // namespace OrvaneEngine
