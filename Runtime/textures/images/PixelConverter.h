#pragma once

#include <cstdint>

#include "Runtime/textures/images/PixelFormatDesc.h"

// Where one channel's bits go: ((pixel >> right) << left) & mask.
struct ChannelShift {
    int32_t left = 0;
    int32_t right = 0;
    uint32_t mask = 0;

    uint32_t Apply(uint32_t pixel) const { return ((pixel >> right) << left) & mask; }
};

// The shift that moves source channel bits into a destination channel so that
// their top bits line up (narrowing drops low bits, widening leaves zeros),
// masked with destination & (source moved the same way). Empty when either
// mask is 0.
ChannelShift AlignChannel(uint32_t sourceMask, uint32_t destinationMask);

// What a converter does to each destination row.
enum PixelConverterKind : int32_t {
    kPixelConverterScale = 1,         // same layout, point sampling
    kPixelConverterConvert = 2,       // other layout, no scaling
    kPixelConverterConvertPoint = 3,  // other layout, point sampling
    kPixelConverterBilinear = 5,      // same layout, bilinear filtering
};

// One destination row's work. Positions are 16.16 fixed point held in 64
// bits, so that sizes beyond 32767 pixels do not overflow.
struct PixelRowJob {
    uint8_t* destination = nullptr;
    const uint8_t* source = nullptr;
    const uint8_t* nextSource = nullptr;  // the row below, bilinear only
    int32_t pixelCount = 0;
    uint64_t xStart = 0;
    uint64_t xStep = 0x10000;
    uint32_t yFraction = 0;  // low 16 bits of the source y position
};

struct PixelConverter;
using PixelRowFunction = void (*)(const PixelConverter& converter, const PixelRowJob& job);

// The per-blit conversion of one integer layout into another, built on the
// caller's stack. The channel shifts mean, by kind and destination:
// - conversion into a masked layout: source channel into destination channel;
// - conversion into a single-channel layout: red, green and blue align each
//   source colour channel to 8 bits, luminance places the 8-bit luminance into
//   the destination's blue mask, alpha is source into destination alpha;
// - bilinear: each channel of the layout aligned to 8 bits (and back).
struct PixelConverter {
    ChannelShift red;
    ChannelShift green;
    ChannelShift blue;
    ChannelShift alpha;
    ChannelShift luminance;
    uint32_t fill = 0;  // ORed into every converted pixel: opaque alpha when the source has none
    // The masked conversion regrouped for the row loops: the bits that stay
    // where they are, then the channel moves (equal moves merged).
    uint32_t keepMask = 0;
    ChannelShift moves[4];
    int32_t moveCount = 0;
    PixelFormatDesc destination;
    PixelFormatDesc source;
    int32_t kind = 0;
    PixelRowFunction row = nullptr;
    // Bilinear scaling of a layout that is not a standard one and whose
    // channels are whole bytes: ByteChannelMask of the layout, which the blit
    // scales with ScaleByteChannelsBilinear instead of row by row (same
    // results). 0 otherwise.
    uint32_t byteChannels = 0;
};

// Fills the converter for the given kind and picks its row function: the
// dedicated one of a pair of standard layouts (RGB 5-6-5, 24-bit B,G,R,
// ARGB 4-4-4-4, 32-bit B,G,R,A) or the general one by pixel sizes. Leaves the
// row function empty when either layout is not a 1- to 4-byte integer layout.
void BuildPixelConverter(PixelConverter& converter, const PixelFormatDesc& destination,
                         const PixelFormatDesc& source, int32_t kind);
