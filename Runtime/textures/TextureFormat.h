#pragma once

#include <cstdint>

// Texture format codes: one small integer names the pixel layout of every
// texture, image and device upload (the script API's TextureFormat uses the
// same numbers). Codes 0 to 59 are defined; every code outside that range is
// invalid, uncompressed, 0 bytes a pixel and block edge 1.
//
// Uncompressed layouts are in memory order; 16-bit words are little-endian
// with bits numbered from the least significant.
namespace TextureFormat {
enum : int32_t {
    None = 0,
    Alpha8 = 1,          // one 8-bit alpha channel
    ARGB4444 = 2,        // 16-bit word: alpha 12-15, red 8-11, green 4-7, blue 0-3
    RGB24 = 3,           // bytes R, G, B
    RGBA32 = 4,          // bytes R, G, B, A
    ARGB32 = 5,          // bytes A, R, G, B
    ARGBFloat = 6,       // four 32-bit floats A, R, G, B
    RGB565 = 7,          // 16-bit word: red 11-15, green 5-10, blue 0-4
    BGR24 = 8,           // bytes B, G, R
    AlphaLum16 = 9,      // luminance byte, then alpha byte
    DXT1 = 10,           // 4x4 blocks of 8 bytes
    DXT3 = 11,           // 4x4 blocks of 16 bytes
    DXT5 = 12,           // 4x4 blocks of 16 bytes
    RGBA4444 = 13,       // 16-bit word: red 12-15, green 8-11, blue 4-7, alpha 0-3
    BGRA32 = 14,         // bytes B, G, R, A
    RGBAHalf = 17,       // four 16-bit half floats R, G, B, A
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC1_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    DeviceBGRA32 = 37,   // known only to the devices' upload tables: not valid here
    ReservedCompressed38 = 38,  // 38 to 40: compressed, no data on this platform
    ReservedCompressed39 = 39,
    ReservedCompressed40 = 40,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB4 = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_4x4 = 48,
    ASTC_5x5 = 49,
    ASTC_6x6 = 50,
    ASTC_8x8 = 51,
    ASTC_10x10 = 52,
    ASTC_12x12 = 53,
    // A second ASTC group, treated exactly like the first (54 + k as 48 + k).
    ASTC2_4x4 = 54,
    ASTC2_5x5 = 55,
    ASTC2_6x6 = 56,
    ASTC2_8x8 = 57,
    ASTC2_10x10 = 58,
    ASTC2_12x12 = 59,
    Count = 60,
};
}  // namespace TextureFormat

// Every function here is pure and may be called from any thread.

// A code a texture may be created with: 1 to 14, 17, 30 to 36, 38 to 59.
bool IsValidTextureFormat(int32_t format);
// A block-compressed code (no per-pixel access): 10 to 12, 30 to 36, 38 to 59.
bool IsCompressedTextureFormat(int32_t format);
// Bytes of one pixel; 0 for compressed, unassigned and out-of-range codes.
int32_t TextureFormatBytesPerPixel(int32_t format);
// width x bytes per pixel, in 64 bits so that no width overflows.
int64_t TextureFormatRowBytes(int32_t width, int32_t format);
// 4 for the 4x4 block formats uploaded in whole blocks (10 to 12, 34 to 36,
// 41 to 47); 1 for every other code, PVRTC and ASTC included.
int32_t TextureFormatBlockEdge(int32_t format);
// The smallest width or height a stored level occupies: 16 for 2-bit PVRTC,
// 8 for 4-bit PVRTC, 4 for the 4x4 block formats, 1 otherwise.
int32_t TextureFormatBlockSize(int32_t format);
// Bytes of one image of one mip level. Computed in 64 bits: callers that keep
// sizes or offsets in 32 bits must refuse totals that do not fit. A total
// beyond int64 (sizes near 2^31 on both axes) reads as INT64_MAX. Negative
// sizes give 0.
int64_t ImageByteSize(int32_t width, int32_t height, int32_t format);
// The spare bytes owning image buffers allocate after their pixels.
constexpr int32_t ImageBufferPadding() { return 16; }
// The family name the devices print for a compressed code: "PVRTC", "DXT",
// "ETC1", "ATC", "ETC2", "EAC", otherwise "UNKNOWN".
const char* TextureFormatFamilyName(int32_t format);

// Render-texture format codes (their own numbering): depth formats 1 and 3.
bool IsDepthRenderTextureFormat(int32_t renderTextureFormat);
// Render-texture formats switched to point filtering unless the device can
// filter them: 1, 2, 3, 13 and 15.
bool IsPointFilteredRenderTextureFormat(int32_t renderTextureFormat);
