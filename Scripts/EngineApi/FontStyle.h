#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The style a dynamic font renders its glyphs in; the text engine takes the
// number unchanged.
enum class FontStyle : int32_t {
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

}  // namespace OrvaneEngine
