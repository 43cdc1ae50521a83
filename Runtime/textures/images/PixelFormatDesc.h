#pragma once

#include <cstdint>

// Kind bits of PixelFormatDesc::flags (above the 16 bits-per-pixel bits).
enum PixelFormatKind : uint32_t {
    kPixelFormatInteger = 0x80000000u,        // packed channels selected by bit masks
    kPixelFormatHalf = 0x40000000u,           // 16-bit half-float channels
    kPixelFormatFloat = 0x20000000u,          // 32-bit float channels
    kPixelFormatFromMasks = 0x10000000u,      // set by MakePixelFormatDesc
    kPixelFormatSingleChannel = 0x08000000u,  // one colour (luminance) channel, in blueMask
};

// Channel order of bitCounts and topBits.
enum PixelChannel : int { kPixelChannelBlue = 0, kPixelChannelGreen, kPixelChannelRed, kPixelChannelAlpha };

// One pixel layout. For integer layouts each mask selects its channel's bits
// in the pixel read as a little-endian integer (0: no such channel); in a
// single-channel layout blueMask holds the one colour channel. For half and
// float layouts each mask has one bit set, at the channel's element index.
struct PixelFormatDesc {
    uint32_t flags = 0;  // bits 0-15: bits per pixel; kind bits above
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint8_t bitCounts[4] = {};  // blue, green, red, alpha
    uint8_t topBits[4] = {};    // highest set bit of each mask (0xFF for none)

    int32_t BitsPerPixel() const { return int32_t(flags & 0xFFFF); }
    int32_t BytesPerPixel() const { return int32_t((flags >> 3) & 0x1FFF); }
    bool IsInteger() const { return (flags & kPixelFormatInteger) != 0; }
    bool IsHalf() const { return (flags & kPixelFormatHalf) != 0; }
    bool IsFloat() const { return (flags & kPixelFormatFloat) != 0; }
    bool IsSingleChannel() const { return (flags & kPixelFormatSingleChannel) != 0; }
};

// A layout from its four masks: flags = bits | kind | kPixelFormatFromMasks,
// counts and top bits filled by CountMaskBits.
PixelFormatDesc MakePixelFormatDesc(uint32_t bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                                    uint32_t alphaMask, uint32_t kind);
// top = index of the highest set bit, count = top - lowest set bit + 1; an
// empty mask gives count 0 and top 0xFF.
void CountMaskBits(uint32_t mask, uint8_t& count, uint8_t& top);
// Equal masks and equal flags words (counts and top bits are not compared).
bool PixelFormatDescEquals(const PixelFormatDesc& a, const PixelFormatDesc& b);
