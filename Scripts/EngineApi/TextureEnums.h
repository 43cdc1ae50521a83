#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The pixel format of a texture, passed to the engine as its number. Named
// here are the uncompressed formats.
enum class TextureFormat : int32_t {
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    RGBA4444 = 13,
    BGRA32 = 14,
};

// How a texture is sampled between texels.
enum class FilterMode : int32_t {
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

// What a texture shows outside its 0 to 1 coordinates.
enum class TextureWrapMode : int32_t {
    Repeat = 0,
    Clamp = 1,
};

// The colour conversion of a render texture's reads and writes; Default
// follows the project's colour space.
enum class RenderTextureReadWrite : int32_t {
    Default = 0,
};

}  // namespace OrvaneEngine
