#pragma once

#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/BlitSurface.h"

// BlitPixels' continuation when either layout holds half (64-bit, four
// binary16 channels) or float (128-bit, four binary32 channels) pixels.
// Converts between those layouts and the integer layouts over the top-left
// overlap, and scales by bilinear filtering (whichever scaling mode asks),
// which only float layouts support: other float scalings report an error and
// leave the destination as it was. Temporaries come from the engine's
// allocator and are freed before returning; when one cannot be had nothing is
// written. Layouts whose channel elements lie outside their pixel are not
// converted.
void BlitFloatPixels(const BlitSurface& destination, const BlitSurface& source, BlitScaleMode mode);
