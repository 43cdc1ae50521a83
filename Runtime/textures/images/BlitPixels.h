#pragma once

#include <array>
#include <cstdint>

#include "Runtime/textures/images/BlitSurface.h"

// The engine's software pixel mover: copies one image into another whose
// layout and size may differ, converting channels by their masks, deriving
// luminance, filling a missing alpha and scaling. Integer layouts are handled
// here without allocating; half and float layouts go on to BlitFloatPixels.
// Callers own the surfaces; any thread.

enum BlitScaleMode : int32_t {
    kBlitCopy = 0,      // no scaling: the top-left overlap, row by row
    kBlitPoint = 1,     // scale with point sampling when the sizes differ
    kBlitBilinear = 2,  // scale bilinearly when the sizes differ (point sampling between layouts)
};

// Writes destination's pixels from source's. Does nothing when either surface
// has no width, height or data; never writes outside min(widths) x
// min(heights) without scaling, or outside the destination with scaling.
void BlitPixels(const BlitSurface& destination, const BlitSurface& source, BlitScaleMode mode);

// The luminance weights of an 8-bit channel value i: trunc(i x 0.114),
// trunc(i x 0.587), trunc(i x 0.299) in single precision. A white pixel's
// luminance is 29 + 149 + 76 = 254.
struct LuminanceWeights {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t unused;
};
extern const std::array<LuminanceWeights, 256> LuminanceWeightTable;
