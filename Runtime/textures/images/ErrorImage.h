#pragma once

#include <array>
#include <cstdint>

// The image shown in place of one that could not be decoded: 8 x 8 RGB24
// pixels (192 bytes, row 0 at the bottom), white with a red question mark.
constexpr int32_t kErrorImageSize = 8;
extern const std::array<uint8_t, kErrorImageSize * kErrorImageSize * 3> kErrorImagePixels;
