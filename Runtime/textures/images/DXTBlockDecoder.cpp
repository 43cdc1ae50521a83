/*
 * Unpacks one 4x4 DXT block into 16 RGBA pixels. DecodeColours fills all four bytes of each pixel
 * from two RGB565 endpoints and 2-bit indices. In the 16-byte formats the colours sit in the
 * second 8 bytes, and an alpha decoder then replaces each fourth byte from the first 8.
 */
#include "Runtime/textures/images/DXTBlockDecoder.h"

#include "Runtime/textures/TextureFormat.h"

namespace {

struct DXTColour {
    int r, g, b;
};

// Repeating the top bits reaches both ends of the range: 31 becomes 248 | 7 = 255, and 0 stays 0.
DXTColour Widen565(uint32_t c)
{
    const int r = int(c >> 11) & 31;
    const int g = int(c >> 5) & 63;
    const int b = int(c) & 31;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

uint32_t ReadLE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// The colour half of a block; fourColours forces the four-colour mode (DXT3, DXT5).
void DecodeColours(const uint8_t* block, bool fourColours, uint8_t* rgba)
{
    const uint32_t c0 = ReadLE16(block);
    const uint32_t c1 = ReadLE16(block + 2);
    const DXTColour a = Widen565(c0);
    const DXTColour b = Widen565(c1);
    uint8_t palette[4][4] = {
        {uint8_t(a.r), uint8_t(a.g), uint8_t(a.b), 255},
        {uint8_t(b.r), uint8_t(b.g), uint8_t(b.b), 255},
    };
    // The packed 16-bit values are compared, not the widened colours, so equal endpoints in DXT1
    // take the other branch, where index 3 is transparent.
    if (fourColours || c0 > c1)
    {
        palette[2][0] = uint8_t((2 * a.r + b.r) / 3);
        palette[2][1] = uint8_t((2 * a.g + b.g) / 3);
        palette[2][2] = uint8_t((2 * a.b + b.b) / 3);
        palette[2][3] = 255;
        palette[3][0] = uint8_t((a.r + 2 * b.r) / 3);
        palette[3][1] = uint8_t((a.g + 2 * b.g) / 3);
        palette[3][2] = uint8_t((a.b + 2 * b.b) / 3);
        palette[3][3] = 255;
    }
    else
    {
        palette[2][0] = uint8_t((a.r + b.r) / 2);
        palette[2][1] = uint8_t((a.g + b.g) / 2);
        palette[2][2] = uint8_t((a.b + b.b) / 2);
        palette[2][3] = 255;
        // palette[3] stays transparent black.
    }
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                             uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t* colour = palette[(indices >> (2 * i)) & 3];
        for (int c = 0; c < 4; ++c)
            rgba[4 * i + c] = colour[c];
    }
}

void DecodeExplicitAlpha(const uint8_t* block, uint8_t* rgba)
{
    for (int i = 0; i < 16; ++i)
    {
        // The low nibble is the earlier pixel; times 17 maps 15 to 255 and 8 to 136.
        const int nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
        rgba[4 * i + 3] = uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t* rgba)
{
    const int a0 = block[0];
    const int a1 = block[1];
    int palette[8] = {a0, a1};
    // With a0 = 255 and a1 = 0, entry 2 is 6 * 255 / 7 = 218.
    if (a0 > a1)
    {
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit indices need 48 bits, hence the 64-bit word.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        rgba[4 * i + 3] = uint8_t(palette[(indices >> (3 * i)) & 7]);
}

}  // namespace

int32_t DXTBlockBytes(int32_t format) { return format == TextureFormat::DXT1 ? 8 : 16; }

void DecodeDXTBlock(int32_t format, const uint8_t* block, uint8_t* rgba)
{
    if (format == TextureFormat::DXT1)
    {
        DecodeColours(block, false, rgba);
        return;
    }
    // Colours go first: they write alpha 255, which would overwrite decoded alpha.
    DecodeColours(block + 8, true, rgba);
    if (format == TextureFormat::DXT3)
        DecodeExplicitAlpha(block, rgba);
    else
        DecodeInterpolatedAlpha(block, rgba);
}
