/*
 * Answers questions about texture format codes: whether they are valid or compressed, and how many
 * bytes an image takes. The answers come from one table and from ranges of consecutive codes, so
 * they depend on the numeric order of the enum. ImageByteSize brings the helpers together: it
 * picks a block, packed-bit or per-pixel rule by format and calculates in saturating 64-bit
 * arithmetic. No state is kept between calls.
 */
#include "Runtime/textures/TextureFormat.h"

#include <algorithm>
#include <cstdint>

namespace {

// Guards the table lookup below; negative codes and Count itself are outside.
constexpr bool InTable(int32_t format)
{
    return format >= 0 && format < TextureFormat::Count;
}

// Indexed by format code, so a new code needs its entry at the same position. Zero marks
// compressed and unassigned codes alike.
constexpr int32_t kBytesPerPixel[TextureFormat::Count] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2,  // 0-9
    0, 0, 0, 2, 4, 0, 0, 8, 0, 0,   // 10-19
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 30-39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 40-49
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 50-59
};

// Leaves out PVRTC, ASTC and codes 38 to 40, so it is narrower than IsCompressedTextureFormat and
// cannot replace it.
constexpr bool IsFourByFourBlockFormat(int32_t format)
{
    return (format >= TextureFormat::DXT1 && format <= TextureFormat::DXT5) ||
           (format >= TextureFormat::ETC1_RGB4 && format <= TextureFormat::ATC_RGBA8) ||
           (format >= TextureFormat::EAC_R && format <= TextureFormat::ETC2_RGBA8);
}

// Footprint edge of an ASTC code of either group; 0 for any other code.
constexpr int64_t AstcFootprint(int32_t format)
{
    // Listed in the enum order of both groups; footprints are square, so one edge is enough. Code
    // 57 is entry 57 - 54 = 3, an edge of 8.
    constexpr int64_t kEdges[6] = {4, 5, 6, 8, 10, 12};
    if (format >= TextureFormat::ASTC_4x4 && format <= TextureFormat::ASTC_12x12)
        return kEdges[format - TextureFormat::ASTC_4x4];
    if (format >= TextureFormat::ASTC2_4x4 && format <= TextureFormat::ASTC2_12x12)
        return kEdges[format - TextureFormat::ASTC2_4x4];
    return 0;
}

// Rounds up, so a partly filled block counts whole: 30 pixels with edge 12 give 41 / 12 = 3
// blocks. In 64 bits the addition cannot overflow for any 32-bit size.
constexpr int64_t BlockCount(int64_t size, int64_t edge)
{
    return (size + edge - 1) / edge;
}

// a x b x c for non-negative factors; a product beyond int64 (possible only
// for sizes near 2^31 on both axes) reads as the largest int64, which no
// caller can take.
constexpr int64_t SaturatingProduct(int64_t a, int64_t b, int64_t c)
{
    // The casts need non-negative factors, because a negative one would turn into a huge unsigned
    // value; ImageByteSize turns negative sizes away first.
    const unsigned __int128 product = (unsigned __int128)a * (unsigned __int128)b * (unsigned __int128)c;
    return product > (unsigned __int128)INT64_MAX ? INT64_MAX : int64_t(product);
}

// Bits per pixel over a size clamped to a minimum area, rounded up to bytes.
constexpr int64_t PackedBits(int64_t bitsPerPixel, int64_t w, int64_t h, int64_t minW, int64_t minH)
{
    const int64_t bits = SaturatingProduct(bitsPerPixel, std::max(w, minW), std::max(h, minH));
    // The saturated value is passed on as it is, since adding 7 to it would overflow. A 4x4 image
    // in 4-bit PVRTC is clamped to 8x8, which makes 256 bits or 32 bytes.
    return bits == INT64_MAX ? INT64_MAX : (bits + 7) / 8;
}

}  // namespace

// Valid does not mean that an image has bytes: codes 38 to 40 pass here, yet ImageByteSize gives 0
// for them.
bool IsValidTextureFormat(int32_t format)
{
    return (format >= TextureFormat::Alpha8 && format <= TextureFormat::BGRA32) ||
           format == TextureFormat::RGBAHalf ||
           (format >= TextureFormat::PVRTC_RGB2 && format <= TextureFormat::ATC_RGBA8) ||
           (format >= TextureFormat::ReservedCompressed38 && format <= TextureFormat::ASTC2_12x12);
}

bool IsCompressedTextureFormat(int32_t format)
{
    return (format >= TextureFormat::DXT1 && format <= TextureFormat::DXT5) ||
           (format >= TextureFormat::PVRTC_RGB2 && format <= TextureFormat::ATC_RGBA8) ||
           (format >= TextureFormat::ReservedCompressed38 && format <= TextureFormat::ASTC2_12x12);
}

int32_t TextureFormatBytesPerPixel(int32_t format)
{
    return InTable(format) ? kBytesPerPixel[format] : 0;
}

int64_t TextureFormatRowBytes(int32_t width, int32_t format)
{
    return int64_t(width) * TextureFormatBytesPerPixel(format);
}

int32_t TextureFormatBlockEdge(int32_t format)
{
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

// One number serves both axes, so 2-bit PVRTC reports 16 although ImageByteSize clamps its height
// to 8.
int32_t TextureFormatBlockSize(int32_t format)
{
    switch (format)
    {
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGBA2:
        return 16;
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4:
        return 8;
    default:
        return IsFourByFourBlockFormat(format) ? 4 : 1;
    }
}

int64_t ImageByteSize(int32_t width, int32_t height, int32_t format)
{
    if (width < 0 || height < 0)
        return 0;
    const int64_t w = width;
    const int64_t h = height;
    switch (format)
    {
    case TextureFormat::DXT3:
    case TextureFormat::DXT5:
    case TextureFormat::ATC_RGBA8:
        // A 30x30 image has 8 x 8 blocks, so it takes 1024 bytes here and 512 in the 8-byte
        // formats below.
        return SaturatingProduct(BlockCount(w, 4), BlockCount(h, 4), 16);
    case TextureFormat::DXT1:
    case TextureFormat::ATC_RGB4:
        return SaturatingProduct(BlockCount(w, 4), BlockCount(h, 4), 8);
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGBA2:
        return PackedBits(2, w, h, 16, 8);
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4:
        return PackedBits(4, w, h, 8, 8);
    case TextureFormat::ETC1_RGB4:
    case TextureFormat::EAC_R:
    case TextureFormat::EAC_R_SIGNED:
    case TextureFormat::ETC2_RGB4:
    case TextureFormat::ETC2_RGBA1:
        return PackedBits(4, w, h, 4, 4);
    case TextureFormat::EAC_RG:
    case TextureFormat::EAC_RG_SIGNED:
    case TextureFormat::ETC2_RGBA8:
        return PackedBits(8, w, h, 4, 4);
    case TextureFormat::ReservedCompressed38:
    case TextureFormat::ReservedCompressed39:
    case TextureFormat::ReservedCompressed40:
        return 0;
    default:
        break;
    }
    // ASTC blocks take 16 bytes whatever their footprint: 100x100 with edge 8 is 13 x 13 blocks,
    // 2704 bytes. Edge 0 means another format and falls through.
    if (const int64_t edge = AstcFootprint(format))
        return SaturatingProduct(BlockCount(w, edge), BlockCount(h, edge), 16);
    // Codes without a pixel size multiply by 0, so unknown formats report 0 bytes.
    return SaturatingProduct(h, w, TextureFormatBytesPerPixel(format));
}

// The ranges do not overlap, so the order of the tests is free. ASTC codes and 38 to 40 end up as
// UNKNOWN.
const char* TextureFormatFamilyName(int32_t format)
{
    if (format >= TextureFormat::PVRTC_RGB2 && format <= TextureFormat::PVRTC_RGBA4)
        return "PVRTC";
    if (format >= TextureFormat::DXT1 && format <= TextureFormat::DXT5)
        return "DXT";
    if (format == TextureFormat::ETC1_RGB4)
        return "ETC1";
    if (format == TextureFormat::ATC_RGB4 || format == TextureFormat::ATC_RGBA8)
        return "ATC";
    if (format >= TextureFormat::ETC2_RGB4 && format <= TextureFormat::ETC2_RGBA8)
        return "ETC2";
    if (format >= TextureFormat::EAC_R && format <= TextureFormat::EAC_RG_SIGNED)
        return "EAC";
    return "UNKNOWN";
}

bool IsDepthRenderTextureFormat(int32_t renderTextureFormat)
{
    // These numbers are not TextureFormat codes; 1 there is Alpha8.
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool IsPointFilteredRenderTextureFormat(int32_t renderTextureFormat)
{
    // Includes both codes that IsDepthRenderTextureFormat accepts, so depth formats always count
    // as point filtered here.
    switch (renderTextureFormat)
    {
    case 1:
    case 2:
    case 3:
    case 13:
    case 15:
        return true;
    default:
        return false;
    }
}
