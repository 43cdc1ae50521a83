#pragma once

#include <cstdint>

#include "Runtime/textures/images/BlitSurface.h"
#include "Runtime/textures/images/PixelFormatDesc.h"

// Bilinear scaling of an integer layout whose filtered channels each fill one
// whole byte of a 1- to 4-byte pixel (RGBA32, RGB24, Alpha8 and the like),
// with the general bilinear rule of the blit engine: 16-bit weights, two
// truncating stages, per channel
//   top    = (a x (0x10000 - fx) + b x fx) >> 16   on the source row,
//   bottom = the same on the next row,
//   value  = (top x (0x10000 - fy) + bottom x fy) >> 16,
// computed as a + floor((b - a) x f / 0x10000), which is the same number.
//
// The destination is written in strips of columns: the source columns and
// weights of a strip are worked out once, and each source row is filtered
// across once and kept while the destination rows that lie next to it are
// blended from it. Bytes outside every channel come out 0. Allocates nothing;
// both surfaces must hold the same layout.

// Bit k set when byte k of the pixel is a filtered channel, or 0 when some
// channel the bilinear rule filters (the single-channel layouts' luminance and
// alpha, the others' four channels) is not a whole byte, or the layout is not
// an integer layout of 1 to 4 bytes.
uint32_t ByteChannelMask(const PixelFormatDesc& layout);

// Scales source into destination; channelBytes comes from ByteChannelMask of
// their layout and must not be 0.
void ScaleByteChannelsBilinear(const BlitSurface& destination, const BlitSurface& source, uint32_t channelBytes);
