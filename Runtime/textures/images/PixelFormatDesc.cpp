/*
 * Builds pixel layouts from channel masks and compares them. MakePixelFormatDesc passes each mask
 * through CountMaskBits, so bit counts and top bits follow from the masks.
 */
#include "Runtime/textures/images/PixelFormatDesc.h"

#include <bit>

void CountMaskBits(uint32_t mask, uint8_t& count, uint8_t& top)
{
    // Zero must leave early: countl_zero(0) is 32, which would make highest -1.
    if (mask == 0)
    {
        count = 0;
        top = 0xFF;
        return;
    }
    // For 0x07E0 highest is 10 and lowest 5, so top is 10 and count 6. Gaps are counted too: 0x5
    // gives 3.
    const int highest = 31 - std::countl_zero(mask);
    const int lowest = std::countr_zero(mask);
    top = uint8_t(highest);
    count = uint8_t(highest - lowest + 1);
}

PixelFormatDesc MakePixelFormatDesc(uint32_t bits, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                                    uint32_t alphaMask, uint32_t kind)
{
    PixelFormatDesc desc;
    desc.flags = bits | kind | kPixelFormatFromMasks;
    desc.redMask = redMask;
    desc.greenMask = greenMask;
    desc.blueMask = blueMask;
    desc.alphaMask = alphaMask;
    CountMaskBits(blueMask, desc.bitCounts[kPixelChannelBlue], desc.topBits[kPixelChannelBlue]);
    CountMaskBits(greenMask, desc.bitCounts[kPixelChannelGreen], desc.topBits[kPixelChannelGreen]);
    CountMaskBits(redMask, desc.bitCounts[kPixelChannelRed], desc.topBits[kPixelChannelRed]);
    CountMaskBits(alphaMask, desc.bitCounts[kPixelChannelAlpha], desc.topBits[kPixelChannelAlpha]);
    return desc;
}

// The flags word includes kPixelFormatFromMasks, so a layout built without MakePixelFormatDesc
// differs from one built with it.
bool PixelFormatDescEquals(const PixelFormatDesc& a, const PixelFormatDesc& b)
{
    return a.flags == b.flags && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && a.alphaMask == b.alphaMask;
}
