/*
 * Turns ETC2 blocks into RGBA pixels. DecodeImage walks the blocks, reads each through the
 * BlockSource, decodes it into small 4x4 buffers and copies out the pixels that fit the
 * destination. DecodeETC2Block picks the mode from bit 33 and from overflow in the differential
 * base colours, then hands the word to the decoder of that mode. In RGBA8 the alpha comes from a
 * separate 64-bit block. No state is kept between blocks.
 */
#include "Runtime/textures/images/ETC2Decoder.h"

#include <algorithm>

#include "Runtime/textures/TextureFormat.h"

namespace {

// A row is picked by a sub-block's 3-bit table number; the columns are the small and the large
// modifier. Signs are not stored, as the high index bit gives them.
constexpr int kModifierTable[8][2] = {{2, 8},   {5, 17},  {9, 29},  {13, 42},
                                      {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kDistanceTable[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

struct ETC2Colour {
    int r, g, b;
};

int Clamp255(int v) { return std::clamp(v, 0, 255); }
// Both ends are inclusive: Bits(word, 39, 37) shifts by 37 and masks with 7. The field must be
// narrower than 64 bits, or the mask's shift would be undefined.
int Bits(uint64_t word, int high, int low) { return int((word >> low) & ((uint64_t(1) << (high - low + 1)) - 1)); }
// The Extend functions widen a field to 8 bits by repeating its top bits, so the largest value
// always gives 255: 15 becomes 0xFF here, and 31, 63 and 127 do the same below.
int Extend4(int v) { return v << 4 | v; }
int Extend5(int v) { return v << 3 | v >> 2; }
int Extend6(int v) { return v << 2 | v >> 4; }
int Extend7(int v) { return v << 1 | v >> 6; }
// Three-bit two's complement: 0 to 3 stay, 4 to 7 become -4 to -1.
int Signed3(int v) { return v >= 4 ? v - 8 : v; }

ETC2Colour Offset(const ETC2Colour& c, int d) { return {Clamp255(c.r + d), Clamp255(c.g + d), Clamp255(c.b + d)}; }

// The 2-bit index of pixel (x, y): pixels run down the columns, the low bits
// in bits 0-15 and the high bits in bits 16-31.
int PixelIndex(uint64_t word, int x, int y)
{
    // Pixel (1, 2) has i = 6, so its index is made of bits 6 and 22.
    const int i = x * 4 + y;
    return int((word >> i) & 1) | int((word >> (i + 16)) & 1) << 1;
}

void Store(uint8_t* rgbOut, int x, int y, const ETC2Colour& c)
{
    // Output runs along rows although the indices run down columns; x and y are swapped here
    // relative to PixelIndex.
    uint8_t* p = rgbOut + 3 * (y * 4 + x);
    p[0] = uint8_t(c.r);
    p[1] = uint8_t(c.g);
    p[2] = uint8_t(c.b);
}

// Individual and differential modes: two sub-blocks with a base colour and a
// modifier table each.
void DecodeSubBlocks(uint64_t word, const ETC2Colour& base1, const ETC2Colour& base2, uint8_t* rgbOut, uint8_t* alphaOut,
                     bool punchThrough, bool opaque)
{
    // With flip set the halves are the top and bottom two rows, otherwise the left and right two
    // columns.
    const bool flip = (word >> 32) & 1;
    const int table1 = Bits(word, 39, 37);
    const int table2 = Bits(word, 36, 34);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool second = flip ? y >= 2 : x >= 2;
            const int table = second ? table2 : table1;
            const ETC2Colour& base = second ? base2 : base1;
            const int index = PixelIndex(word, x, y);
            // Index 0 adds the small modifier, 1 adds the large, 2 subtracts the small and 3
            // subtracts the large.
            int modifier = index & 1 ? kModifierTable[table][1] : kModifierTable[table][0];
            if (index & 2)
                modifier = -modifier;
            bool transparent = false;
            if (punchThrough && !opaque)
            {
                // Without the opaque bit the small modifiers are 0 and index 2 is transparent.
                if ((index & 1) == 0)
                    modifier = 0;
                transparent = index == 2;
            }
            Store(rgbOut, x, y, transparent ? ETC2Colour{0, 0, 0} : Offset(base, modifier));
            if (alphaOut != nullptr)
                alphaOut[y * 4 + x] = transparent ? 0 : 255;
        }
}

// T and H modes: four paint colours chosen by the pixel index.
void DecodePaintColours(uint64_t word, const ETC2Colour* paint, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough,
                        bool opaque)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = PixelIndex(word, x, y);
            const bool transparent = punchThrough && !opaque && index == 2;
            Store(rgbOut, x, y, transparent ? ETC2Colour{0, 0, 0} : paint[index]);
            if (alphaOut != nullptr)
                alphaOut[y * 4 + x] = transparent ? 0 : 255;
        }
}

void DecodeTMode(uint64_t word, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough, bool opaque)
{
    // Red is split around bit 58, and bits 63 to 61 are skipped. Those bits belong to the red base
    // and delta that had to overflow to select this mode, so they carry no colour.
    const ETC2Colour c1{Extend4(Bits(word, 60, 59) << 2 | Bits(word, 57, 56)), Extend4(Bits(word, 55, 52)),
                 Extend4(Bits(word, 51, 48))};
    const ETC2Colour c2{Extend4(Bits(word, 47, 44)), Extend4(Bits(word, 43, 40)), Extend4(Bits(word, 39, 36))};
    // Bit 33 lies between the two parts of the distance index and is left out because it is the
    // differential or opaque flag.
    const int d = kDistanceTable[Bits(word, 35, 34) << 1 | Bits(word, 32, 32)];
    // The order is fixed by the pixel index: 2 must be plain c2, the entry that punch-through
    // blocks without the opaque bit replace with transparent black.
    const ETC2Colour paint[4] = {c1, Offset(c2, d), c2, Offset(c2, -d)};
    DecodePaintColours(word, paint, rgbOut, alphaOut, punchThrough, opaque);
}

void DecodeHMode(uint64_t word, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough, bool opaque)
{
    const int r1 = Bits(word, 62, 59);
    // Green and blue are split for the same reason as red in T mode: bits 55 to 53 and bit 50 are
    // used up in making the green sum overflow.
    const int g1 = Bits(word, 58, 56) << 1 | Bits(word, 52, 52);
    const int b1 = Bits(word, 51, 51) << 3 | Bits(word, 49, 47);
    const int r2 = Bits(word, 46, 43);
    const int g2 = Bits(word, 42, 39);
    const int b2 = Bits(word, 38, 35);
    // The order of the two colours supplies the lowest bit of the distance index. They are
    // compared as packed 4-bit channels, before widening; equal colours give 1.
    const int order = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1 : 0;
    const int d = kDistanceTable[Bits(word, 34, 34) << 2 | Bits(word, 32, 32) << 1 | order];
    const ETC2Colour c1{Extend4(r1), Extend4(g1), Extend4(b1)};
    const ETC2Colour c2{Extend4(r2), Extend4(g2), Extend4(b2)};
    const ETC2Colour paint[4] = {Offset(c1, d), Offset(c1, -d), Offset(c2, d), Offset(c2, -d)};
    DecodePaintColours(word, paint, rgbOut, alphaOut, punchThrough, opaque);
}

void DecodePlanarMode(uint64_t word, uint8_t* rgbOut, uint8_t* alphaOut)
{
    // The three colours are the plane's values at (0, 0), (4, 0) and (0, 4). The last two points
    // lie just outside the block, so no pixel shows h or v exactly unless the colours agree.
    const ETC2Colour o{Extend6(Bits(word, 62, 57)), Extend7(Bits(word, 56, 56) << 6 | Bits(word, 54, 49)),
                Extend6(Bits(word, 48, 48) << 5 | Bits(word, 44, 43) << 3 | Bits(word, 41, 39))};
    const ETC2Colour h{Extend6(Bits(word, 38, 34) << 1 | Bits(word, 32, 32)), Extend7(Bits(word, 31, 25)),
                Extend6(Bits(word, 24, 19))};
    const ETC2Colour v{Extend6(Bits(word, 18, 13)), Extend7(Bits(word, 12, 6)), Extend6(Bits(word, 5, 0))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The + 2 rounds the division by 4. With o = 0 and h = 255, pixel (3, 0) is (765 + 2)
            // >> 2 = 191. Clamping is needed because x and y add up: with v = 255 too, pixel (3,
            // 3) reaches 383.
            Store(rgbOut, x, y,
                  {Clamp255((x * (h.r - o.r) + y * (v.r - o.r) + 4 * o.r + 2) >> 2),
                   Clamp255((x * (h.g - o.g) + y * (v.g - o.g) + 4 * o.g + 2) >> 2),
                   Clamp255((x * (h.b - o.b) + y * (v.b - o.b) + 4 * o.b + 2) >> 2)});
            // Planar blocks are opaque even in punch-through images, so the opaque flag is not
            // passed in.
            if (alphaOut != nullptr)
                alphaOut[y * 4 + x] = 255;
        }
}

// The first byte lands in bits 63 to 56 whatever the byte order of the machine, which the bit
// positions used by the decoders rely on.
uint64_t ReadBigEndian(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | bytes[i];
    return word;
}

enum class ETC2Kind { RGB, PunchThrough, EACAlpha };

void DecodeImage(ETC2Kind kind, uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                 int32_t destinationWidth, int32_t destinationHeight)
{
    // Widening to 64 bits before adding 3 avoids overflow for widths near the int32_t limit. A
    // width of 5 gives 2 blocks; zero or negative gives none.
    const int64_t blocksAcross = (int64_t(std::max(width, 0)) + 3) / 4;
    const int64_t blocksDown = (int64_t(std::max(height, 0)) + 3) / 4;
    const int64_t blockBytes = kind == ETC2Kind::EACAlpha ? 16 : 8;
    for (int64_t by = 0; by < blocksDown && by * 4 < destinationHeight; ++by)
        for (int64_t bx = 0; bx < blocksAcross && bx * 4 < destinationWidth; ++bx)
        {
            uint8_t bytes[16];
            // The offset uses the source's block count, not the destination's, so a narrower
            // destination still finds its rows. With width 10 there are 3 blocks across, and
            // 16-byte block (1, 2) starts at (2 * 3 + 1) * 16 = 112.
            source.Read(uint64_t((by * blocksAcross + bx) * blockBytes), bytes, size_t(blockBytes));
            uint8_t rgb[48];
            uint8_t alpha[16];
            if (kind == ETC2Kind::EACAlpha)
            {
                DecodeEACAlphaBlock(ReadBigEndian(bytes), alpha);
                // Passing null for alpha keeps the colour decoder from writing over the EAC
                // values.
                DecodeETC2Block(ReadBigEndian(bytes + 8), rgb, nullptr, false);
            }
            else
            {
                DecodeETC2Block(ReadBigEndian(bytes), rgb, alpha, kind == ETC2Kind::PunchThrough);
            }
            for (int y = 0; y < 4; ++y)
            {
                const int64_t py = by * 4 + y;
                // Edge blocks are decoded whole and cropped here, so the destination size need not
                // be a multiple of 4.
                if (py >= destinationHeight)
                    break;
                for (int x = 0; x < 4; ++x)
                {
                    const int64_t px = bx * 4 + x;
                    if (px >= destinationWidth)
                        break;
                    uint8_t* out = destination + (py * destinationWidth + px) * 4;
                    out[0] = rgb[3 * (y * 4 + x)];
                    out[1] = rgb[3 * (y * 4 + x) + 1];
                    out[2] = rgb[3 * (y * 4 + x) + 2];
                    out[3] = kind == ETC2Kind::RGB ? 255 : alpha[y * 4 + x];
                }
            }
        }
}

}  // namespace

// The overflow tests must run in the order red, green, blue, since a T block's green or blue bits
// may also overflow by chance. For example, red 31 with delta 1 gives 32 and selects T mode. Only
// when all three sums stay within 0 to 31 is the block really differential.
void DecodeETC2Block(uint64_t word, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough)
{
    const bool differential = (word >> 33) & 1;
    if (!punchThrough && !differential)
    {
        const ETC2Colour base1{Extend4(Bits(word, 63, 60)), Extend4(Bits(word, 55, 52)), Extend4(Bits(word, 47, 44))};
        const ETC2Colour base2{Extend4(Bits(word, 59, 56)), Extend4(Bits(word, 51, 48)), Extend4(Bits(word, 43, 40))};
        DecodeSubBlocks(word, base1, base2, rgbOut, alphaOut, false, true);
        return;
    }
    // With punch-through alpha the differential bit is the opaque bit and
    // every block is differential.
    const bool opaque = differential;
    const int r = Bits(word, 63, 59), g = Bits(word, 55, 51), b = Bits(word, 47, 43);
    const int r2 = r + Signed3(Bits(word, 58, 56));
    const int g2 = g + Signed3(Bits(word, 50, 48));
    const int b2 = b + Signed3(Bits(word, 42, 40));
    if (r2 < 0 || r2 > 31)
        DecodeTMode(word, rgbOut, alphaOut, punchThrough, opaque);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(word, rgbOut, alphaOut, punchThrough, opaque);
    else if (b2 < 0 || b2 > 31)
        DecodePlanarMode(word, rgbOut, alphaOut);
    else
        DecodeSubBlocks(word, {Extend5(r), Extend5(g), Extend5(b)}, {Extend5(r2), Extend5(g2), Extend5(b2)}, rgbOut,
                        alphaOut, punchThrough, opaque);
}

// Each alpha is base + modifier * multiplier, clamped. With base 100, multiplier 2 and table 0,
// index 3 gives 100 - 30 = 70 and index 7 gives 128. A multiplier of 0 makes the whole block equal
// to base.
void DecodeEACAlphaBlock(uint64_t word, uint8_t* alphaOut)
{
    const int base = Bits(word, 63, 56);
    const int multiplier = Bits(word, 55, 52);
    const int* modifiers = kEACModifiers[Bits(word, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            // Indices start at the top: pixel 0 uses bits 47 to 45 and pixel 15 bits 2 to 0, again
            // column by column.
            const int index = Bits(word, 47 - 3 * i, 45 - 3 * i);
            alphaOut[y * 4 + x] = uint8_t(Clamp255(base + modifiers[index] * multiplier));
        }
}

void DecodeETC2RGBImage(uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                        int32_t destinationWidth, int32_t destinationHeight)
{
    DecodeImage(ETC2Kind::RGB, destination, source, width, height, destinationWidth, destinationHeight);
}

void DecodeETC2RGBA1Image(uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                          int32_t destinationWidth, int32_t destinationHeight)
{
    DecodeImage(ETC2Kind::PunchThrough, destination, source, width, height, destinationWidth, destinationHeight);
}

void DecodeETC2RGBA8Image(uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                          int32_t destinationWidth, int32_t destinationHeight)
{
    DecodeImage(ETC2Kind::EACAlpha, destination, source, width, height, destinationWidth, destinationHeight);
}

void DecodeETC2Image(int32_t format, uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                     int32_t destinationWidth, int32_t destinationHeight)
{
    switch (format)
    {
    case TextureFormat::ETC2_RGB4:
        DecodeETC2RGBImage(destination, source, width, height, destinationWidth, destinationHeight);
        break;
    case TextureFormat::ETC2_RGBA1:
        DecodeETC2RGBA1Image(destination, source, width, height, destinationWidth, destinationHeight);
        break;
    case TextureFormat::ETC2_RGBA8:
        DecodeETC2RGBA8Image(destination, source, width, height, destinationWidth, destinationHeight);
        break;
    // The destination keeps its old contents, and no error is reported.
    default:
        break;
    }
}
