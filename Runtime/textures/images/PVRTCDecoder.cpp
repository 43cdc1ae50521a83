/*
 * Decodes PVRTC textures of 2 or 4 bits per pixel to 8-bit R, G, B, A, and hands ETC2 formats to
 * their own decoder. The entry point checks format and size, then DecodePVRTC visits the output
 * pixels in row order. For each pixel it blends two colours from the four surrounding blocks, then
 * mixes the two by a modulation weight. Those blocks are kept unpacked in a window that LoadWindow
 * refills when the pixel moves to another group, finding them through the twiddled block order.
 */
#include "Runtime/textures/images/PVRTCDecoder.h"

#include <algorithm>
#include <bit>

#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/BlockSource.h"
#include "Runtime/textures/images/ETC2Decoder.h"

namespace {

// Share of colour B in eighths: 0 gives colour A alone, 3 gives 5/8 A + 3/8 B, 8 gives colour B
// alone.
constexpr int kStandardWeights[4] = {0, 3, 5, 8};
// Values 1 and 2 both mean an even mix; DecodePVRTC tells them apart by giving value 2 zero alpha.
constexpr int kPunchThroughWeights[4] = {0, 4, 4, 8};

// One colour of a block: 5-bit red, green, blue and 4-bit alpha.
struct PVRTCColour {
    int r, g, b, a;
};

struct PVRTCBlockColours {
    PVRTCColour a;
    PVRTCColour b;
};

// The four blocks around a pixel (P, Q, R, S) with their modulation spread
// over an 8 x 16 window.
struct PVRTCWindow {
    PVRTCBlockColours colours[4];
    uint8_t values[8][16];
    uint8_t modes[8][16];
};

// Expands one 16-bit colour to 5-bit channels and 4-bit alpha. Bit 15 selects the opaque layout;
// otherwise the channels are narrower and three bits hold alpha. Missing low bits are filled from
// the top ones so that a full channel reaches 31.
PVRTCColour UnpackColour(uint32_t v, bool colourA)
{
    PVRTCColour c;
    if (v & 0x8000)
    {
        c.r = int(v >> 10) & 0x1F;
        c.g = int(v >> 5) & 0x1F;
        c.b = int(v) & 0x1F;
        c.a = 15;
        // Colour A has only four blue bits because its lowest bit is the mode flag: 11110 becomes
        // 11111.
        if (colourA)
            c.b |= c.b >> 4;
    }
    else
    {
        c.r = (int(v >> 7) & 0x1E) | (int(v >> 11) & 1);
        c.g = (int(v >> 3) & 0x1E) | (int(v >> 7) & 1);
        c.b = int(v << 1) & 0x1E;
        // Three alpha bits land in bits 1 to 3, so the highest value here is 14, while the opaque
        // layout gives 15.
        c.a = int(v >> 11) & 0x0E;
        // Colour A has three blue bits here and colour B four: 11100 | 00011 and 11110 | 00001
        // both give 31.
        c.b |= colourA ? c.b >> 3 : c.b >> 4;
    }
    return c;
}

PVRTCBlockColours UnpackPVRTCColours(uint32_t colourWord)
{
    // The low half is colour A with the mode flag cleared, the high half colour B.
    return {UnpackColour(colourWord & 0xFFFE, true), UnpackColour(colourWord >> 16, false)};
}

// Spreads one block's modulation over its place in the window.
void UnpackModulation(uint32_t modulation, uint32_t colourWord, bool twoBit, int column, int row, PVRTCWindow& w)
{
    const bool modeFlag = (colourWord & 1) != 0;
    const int top = 4 * row;
    if (!twoBit)
    {
        const int left = 4 * column;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                // Two bits per pixel in row order from the low end: r = 1, c = 2 is pixel 6, read
                // from bits 12 and 13.
                w.values[top + r][left + c] = uint8_t((modulation >> (2 * (4 * r + c))) & 3);
                w.modes[top + r][left + c] = modeFlag ? 1 : 0;
            }
        return;
    }
    const int left = 8 * column;
    int taken = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
        {
            uint8_t value = 0;
            if (modeFlag)
            {
                // The 32 bits are taken as sixteen 2-bit values for the pixels where r + c is
                // even, in scan order: row 0 takes the first four, and column 1 of row 1 takes
                // bits 8 and 9. The other pixels get 0 here and their weight from neighbours in
                // DecodePVRTC.
                if (((r + c) & 1) == 0)
                    value = uint8_t((modulation >> (2 * taken++)) & 3);
            }
            else
            {
                // One bit per pixel, widened to value 0 or 3 so that the weight table yields pure
                // colour A or pure colour B.
                value = (modulation >> (8 * r + c)) & 1 ? 3 : 0;
            }
            w.values[top + r][left + c] = value;
            w.modes[top + r][left + c] = modeFlag ? 1 : 0;
        }
}

// Blends bilinearly with xw and yw from 0 to 3, which scales the result by 16, then expands it to
// 8 bits. Colour 31 gives 496, halved to 248, plus 7 = 255; alpha 15 gives 240 + 15 = 255.
int Interpolate4bpp(int p, int q, int r, int s, int xw, int yw, bool alpha)
{
    const int top = 4 * p + xw * (q - p);
    const int bottom = 4 * r + xw * (s - r);
    int v = 4 * top + yw * (bottom - top);
    if (alpha)
        return v + (v >> 4);
    v >>= 1;
    return v + (v >> 5);
}

// As Interpolate4bpp, but xw runs from 0 to 7 across the wider block, so the scale is 32 and one
// more bit is shifted out: colour 31 gives 992, then 248 + 7 = 255.
int Interpolate2bpp(int p, int q, int r, int s, int xw, int yw, bool alpha)
{
    const int top = 8 * p + xw * (q - p);
    const int bottom = 8 * r + xw * (s - r);
    int v = 4 * top + yw * (bottom - top);
    if (alpha)
    {
        v >>= 1;
        return v + (v >> 4);
    }
    v >>= 2;
    return v + (v >> 5);
}

PVRTCColour InterpolateColour(const PVRTCWindow& w, bool second, bool twoBit, int xw, int yw)
{
    const PVRTCColour& p = second ? w.colours[0].b : w.colours[0].a;
    const PVRTCColour& q = second ? w.colours[1].b : w.colours[1].a;
    const PVRTCColour& r = second ? w.colours[2].b : w.colours[2].a;
    const PVRTCColour& s = second ? w.colours[3].b : w.colours[3].a;
    auto blend = twoBit ? &Interpolate2bpp : &Interpolate4bpp;
    return {blend(p.r, q.r, r.r, s.r, xw, yw, false), blend(p.g, q.g, r.g, s.g, xw, yw, false),
            blend(p.b, q.b, r.b, s.b, xw, yw, false), blend(p.a, q.a, r.a, s.a, xw, yw, true)};
}

// Unpacks blocks P (bx0, by0), Q (bx1, by0), R (bx0, by1) and S (bx1, by1)
// into the window, each only when its address differs from the one there.
void LoadWindow(const BlockSource& source, uint32_t bx0, uint32_t by0, uint32_t xBlocks, uint32_t yBlocks,
                bool twoBit, PVRTCWindow& window, uint64_t* addresses)
{
    // The block after the last one wraps to the first. The mask works because both block counts
    // are powers of two.
    const uint32_t bx1 = (bx0 + 1) & (xBlocks - 1);
    const uint32_t by1 = (by0 + 1) & (yBlocks - 1);
    const uint32_t columns[4] = {bx0, bx1, bx0, bx1};
    const uint32_t rows[4] = {by0, by0, by1, by1};
    for (int i = 0; i < 4; ++i)
    {
        // The two twiddled parts occupy separate bits, so their sum is the block index; each block
        // takes 8 bytes.
        const uint64_t address =
            (PVRTCTwiddleY(rows[i], xBlocks, yBlocks) + PVRTCTwiddleX(columns[i], xBlocks, yBlocks)) * 8;
        if (address == addresses[i])
            continue;
        uint8_t block[8];
        source.Read(address, block, 8);
        const uint32_t modulation =
            uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 24;
        const uint32_t colourWord =
            uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
        window.colours[i] = UnpackPVRTCColours(colourWord);
        // Slot i has its column in bit 0 and its row in bit 1: slot 2 is R, on the left of the
        // lower row.
        UnpackModulation(modulation, colourWord, twoBit, i & 1, i >> 1, window);
        addresses[i] = address;
    }
}

bool IsPowerOfTwo(int32_t v) { return v > 0 && std::has_single_bit(uint32_t(v)); }

void DecodePVRTC(bool twoBit, int32_t width, int32_t height, const BlockSource& source, int32_t destinationWidth,
                 int32_t destinationHeight, uint8_t* destination)
{
    // Both counts stay powers of two, since the caller admits only such sizes and the minimum is
    // 2; the wrap masks depend on it.
    const uint32_t xBlocks = uint32_t(std::max(width / (twoBit ? 8 : 4), 2));
    const uint32_t yBlocks = uint32_t(std::max(height / 4, 2));
    // Only the overlap of image and destination is written. Rows still advance by the full
    // destination width, and pixels outside the overlap are left alone.
    const int32_t outWidth = std::min(width, destinationWidth);
    const int32_t outHeight = std::min(height, destinationHeight);
    PVRTCWindow window;
    // The window's block addresses; the window moves when (bx0, by0) does.
    uint64_t addresses[4] = {~0ull, ~0ull, ~0ull, ~0ull};
    // Values that no block coordinate reaches, so the first pixel loads the window.
    uint32_t windowX = ~0u, windowY = ~0u;
    for (int32_t y = 0; y < outHeight; ++y)
    {
        // Block colours apply at block centres, so positions shift by half a block and wrap at the
        // edge.
        const uint32_t by0 = uint32_t((y - 2) & (height - 1)) / 4;
        const int windowRow = ((y - 2) & 3) + 2;
        const int yw = windowRow - 2;
        uint8_t* out = destination + int64_t(y) * destinationWidth * 4;
        for (int32_t x = 0; x < outWidth; ++x, out += 4)
        {
            uint32_t bx0;
            int windowColumn, xw;
            if (twoBit)
            {
                bx0 = uint32_t((x - 4) & (width - 1)) / 8;
                windowColumn = ((x - 4) & 7) + 4;
                xw = windowColumn - 4;
            }
            else
            {
                // At width 16, x = 0 becomes 14, hence block 3, the last one. The window column is
                // 4, the first column of block Q, and xw is 2, halfway between the two centres.
                bx0 = uint32_t((x - 2) & (width - 1)) / 4;
                windowColumn = ((x - 2) & 3) + 2;
                xw = windowColumn - 2;
            }
            if (bx0 != windowX || by0 != windowY)
            {
                LoadWindow(source, bx0, by0, xBlocks, yBlocks, twoBit, window, addresses);
                windowX = bx0;
                windowY = by0;
            }

            const PVRTCColour a = InterpolateColour(window, false, twoBit, xw, yw);
            const PVRTCColour b = InterpolateColour(window, true, twoBit, xw, yw);
            const int value = window.values[windowRow][windowColumn];
            const int mode = window.modes[windowRow][windowColumn];
            int weight;
            bool transparent = false;
            if (!twoBit)
            {
                weight = mode == 0 ? kStandardWeights[value] : kPunchThroughWeights[value];
                transparent = mode != 0 && value == 2;
            }
            else if (mode != 0 && ((x + y) & 1) != 0)
            {
                // A pixel without a stored value takes the rounded mean of its four neighbours'
                // weights: 0, 3, 5 and 8 give (16 + 2) / 4 = 4. Rows run from 2 to 5 and columns
                // from 4 to 11, so the neighbours stay inside the window even across block
                // borders.
                weight = (kStandardWeights[window.values[windowRow - 1][windowColumn]] +
                          kStandardWeights[window.values[windowRow + 1][windowColumn]] +
                          kStandardWeights[window.values[windowRow][windowColumn - 1]] +
                          kStandardWeights[window.values[windowRow][windowColumn + 1]] + 2) /
                         4;
            }
            else
            {
                weight = kStandardWeights[value];
            }
            // Weights are eighths and the result is rounded down: from 0 to 255 at weight 3, 765
            // >> 3 = 95.
            out[0] = uint8_t((a.r * 8 + (b.r - a.r) * weight) >> 3);
            out[1] = uint8_t((a.g * 8 + (b.g - a.g) * weight) >> 3);
            out[2] = uint8_t((a.b * 8 + (b.b - a.b) * weight) >> 3);
            out[3] = transparent ? 0 : uint8_t((a.a * 8 + (b.a - a.a) * weight) >> 3);
        }
    }
}

// Bits i with 2^i < the shorter axis's block count.
int InterleavedBits(uint32_t xBlocks, uint32_t yBlocks)
{
    const uint32_t m = std::min(xBlocks, yBlocks);
    int k = 0;
    // Stops at the base-2 logarithm for a power of two: 8 x 4 blocks give k = 2. The limit of 31
    // keeps the shift within 32 bits.
    while (k < 31 && (1u << k) < m)
        ++k;
    return k;
}

}  // namespace

// Puts the low k bits of the row in the even positions; PVRTCTwiddleX fills the odd ones. Bits
// left over on the longer axis go above both. With 8 x 4 blocks, row 3 gives 5 and column 5 gives
// 2 + 16 = 18, so that block has index 23.
uint64_t PVRTCTwiddleY(uint32_t by, uint32_t xBlocks, uint32_t yBlocks)
{
    const int k = InterleavedBits(xBlocks, yBlocks);
    uint64_t result = 0;
    for (int i = 0; i < k; ++i)
        result |= uint64_t((by >> i) & 1) << (2 * i);
    // For equal counts the leftover is zero, so only a taller image adds anything here.
    if (yBlocks >= xBlocks)
        result += uint64_t(by >> k) << (2 * k);
    return result;
}

uint64_t PVRTCTwiddleX(uint32_t bx, uint32_t xBlocks, uint32_t yBlocks)
{
    const int k = InterleavedBits(xBlocks, yBlocks);
    uint64_t result = 0;
    for (int i = 0; i < k; ++i)
        result |= uint64_t((bx >> i) & 1) << (2 * i + 1);
    if (yBlocks < xBlocks)
        result += uint64_t(bx >> k) << (2 * k);
    return result;
}

bool DecompressPVRTCImage(int32_t format, int32_t width, int32_t height, const uint8_t* source, size_t sourceBytes,
                          int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination)
{
    const BlockSource blocks{source, sourceBytes};
    switch (format)
    {
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGBA2:
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4:
        // The wrap masks of DecodePVRTC and LoadWindow work only for powers of two.
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
            return false;
        // A null destination turns the call into a check of format and size. The comparison picks
        // the 2-bit decoder and relies on both 2-bit formats being numbered below the 4-bit ones.
        // Beyond that the format is not passed on, so RGB and RGBA variants decode alike, alpha
        // included.
        if (destination != nullptr)
            DecodePVRTC(format <= TextureFormat::PVRTC_RGBA2, width, height, blocks, destinationWidth,
                        destinationHeight, destination);
        return true;
    case TextureFormat::ETC2_RGB4:
    case TextureFormat::ETC2_RGBA1:
    case TextureFormat::ETC2_RGBA8:
        if (width < 0 || height < 0)
            return false;
        if (destination != nullptr)
            DecodeETC2Image(format, destination, blocks, width, height, destinationWidth, destinationHeight);
        return true;
    default:
        return false;
    }
}

// Forwards to DecompressPVRTCImage; the unnamed fourth argument is ignored.
bool DecompressBlockImage(int32_t format, int32_t width, int32_t height, int32_t, const uint8_t* source,
                          size_t sourceBytes, int32_t destinationWidth, int32_t destinationHeight,
                          uint8_t* destination)
{
    return DecompressPVRTCImage(format, width, height, source, sourceBytes, destinationWidth, destinationHeight,
                                destination);
}
