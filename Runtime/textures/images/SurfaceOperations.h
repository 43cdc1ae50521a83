#pragma once

#include <cstdint>

#include "Runtime/textures/images/BlitSurface.h"

// In-place operations on a BlitSurface that complete the blit engine: filling
// with one colour, reversing the row order and pasting a smaller image at an
// offset. Callers own the surfaces; any thread.

struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Which parts of a pixel ClearSurface writes.
enum ClearSurfaceFlags : int32_t {
    kClearColour = 1,  // the colour channels (the luminance of a single-channel layout)
    kClearAlpha = 2,
};

// Sets the flagged channels of every pixel to colour, a 0xAARRGGBB word whose
// channels are aligned into the layout's (top bits lined up). A
// single-channel layout takes the colour's luminance. Half and float layouts
// are refused with "Clearing float images not supported in player", the
// pixels kept.
void ClearSurface(const BlitSurface& surface, uint32_t colour, int32_t flags);
// Reverses the order of the rows; a one-row image is unchanged, the middle
// row of an odd height stays. Integer layouts wider than 4 bytes and layouts
// that are neither integer, half nor float are left unchanged.
void FlipSurfaceY(const BlitSurface& surface);
// Copies (converting, without scaling) source into destination with its
// first pixel at (x, y); only the overlap is written, and nothing when there
// is none.
void PasteSurface(const BlitSurface& destination, int32_t x, int32_t y, const BlitSurface& source);
// True, with their intersection in result, when the two rectangles overlap.
// Computed in 64 bits, so no position or size overflows.
bool IntersectPixelRects(const PixelRect& a, const PixelRect& b, PixelRect& result);
