#include "Runtime/textures/images/ErrorImage.h"

namespace {

// The red pixels, one row of the picture a line, bottom row first.
constexpr const char* kShape[kErrorImageSize] = {
    "...XX...",
    "...XX...",
    "........",
    "...XX...",
    "....XX..",
    ".XX..XX.",
    ".XX..XX.",
    "..XXXX..",
};

constexpr std::array<uint8_t, kErrorImageSize * kErrorImageSize * 3> MakeErrorImage()
{
    std::array<uint8_t, kErrorImageSize * kErrorImageSize * 3> pixels{};
    for (int y = 0; y < kErrorImageSize; ++y)
        for (int x = 0; x < kErrorImageSize; ++x)
        {
            const bool red = kShape[y][x] == 'X';
            const size_t at = size_t(3 * (y * kErrorImageSize + x));
            pixels[at] = 0xFF;
            pixels[at + 1] = red ? 0x00 : 0xFF;
            pixels[at + 2] = red ? 0x00 : 0xFF;
        }
    return pixels;
}

}  // namespace

// Built at compile time: ready before any caller runs.
constinit const std::array<uint8_t, kErrorImageSize * kErrorImageSize * 3> kErrorImagePixels = MakeErrorImage();
