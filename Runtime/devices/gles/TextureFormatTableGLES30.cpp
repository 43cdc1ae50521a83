/*
 * Answers how a texture format code is uploaded and with which GL enums, from a table filled at
 * compile time. Small helpers build one row for each kind of upload, and codes left unset stay all
 * zero, which reads as having no GL equivalent. The internal format lookup goes through the row
 * lookup, so both treat unknown codes alike.
 */
#include "Runtime/devices/gles/TextureFormatTableGLES30.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

namespace {

// Ordered from the smallest block to the largest; the table adds the index here to a base code.
constexpr uint32_t kAstc[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                               GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                               GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};

// The values are matched to the row's members by position, so their order must follow the struct.
constexpr TextureFormatRowGLES30 Plain(uint32_t linear, uint32_t srgb, uint32_t format, uint32_t type)
{
    return {kTextureUploadPlain, linear, srgb, format, type, 0};
}
// The GL fields stay 0, so a caller must go on to the target's row for them: code 5 leads to row 4
// and its GL_RGBA8.
constexpr TextureFormatRowGLES30 Converted(int32_t target) { return {kTextureUploadConverted, 0, 0, 0, 0, target}; }
// Pixel format and type stay 0 because glCompressedTexImage2D takes neither.
constexpr TextureFormatRowGLES30 Compressed(uint32_t linear, uint32_t srgb = 0)
{
    return {kTextureUploadCompressed, linear, srgb, 0, 0, 0};
}

struct Table {
    // The size must agree with the bound in TextureFormatTableGLES30. Row 0 must stay unset, as it
    // answers for codes out of range.
    TextureFormatRowGLES30 rows[60] = {};

    constexpr Table()
    {
        // Alpha here, and luminance-alpha in row 9, use unsized formats, for which ES requires the
        // internal format to equal the pixel format.
        rows[1] = Plain(GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE);
        rows[2] = Plain(GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rows[3] = Plain(GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
        rows[4] = Plain(GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
        rows[5] = Converted(4);
        rows[6] = Plain(GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT);
        rows[7] = Plain(GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        rows[8] = Converted(3);
        rows[9] = Plain(GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
        rows[10] = Compressed(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT);
        rows[11] = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT);
        rows[12] = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT);
        rows[13] = Plain(GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rows[30] = Compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG);
        rows[31] = Compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG);
        rows[32] = Compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG);
        rows[33] = Compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
        rows[34] = Compressed(GL_COMPRESSED_RGB8_ETC2);
        rows[35] = Compressed(GL_ATC_RGB_AMD);
        rows[36] = Compressed(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD);
        rows[37] = Plain(GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
        rows[41] = Compressed(GL_COMPRESSED_R11_EAC);
        rows[42] = Compressed(GL_COMPRESSED_SIGNED_R11_EAC);
        rows[43] = Compressed(GL_COMPRESSED_RG11_EAC);
        rows[44] = Compressed(GL_COMPRESSED_SIGNED_RG11_EAC);
        rows[45] = Compressed(GL_COMPRESSED_RGB8_ETC2);
        rows[46] = Compressed(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2);
        rows[47] = Compressed(GL_COMPRESSED_RGBA8_ETC2_EAC);
        // Codes 48 to 53 and 54 to 59 get the same six formats: index 2 puts the 6x6 block in rows
        // 50 and 56. No sRGB format is given, so the colour space does not change them.
        for (int i = 0; i < 6; ++i) {
            rows[48 + i] = Compressed(kAstc[i]);
            rows[54 + i] = Compressed(kAstc[i]);
        }
    }
};

// Being constant data, it is ready before any dynamic initialisation, and references to its rows
// stay valid throughout the run.
constexpr Table kTable;

}  // namespace

const TextureFormatRowGLES30& TextureFormatTableGLES30(int32_t format)
{
    // 59 reads its own row, while -1 and 60 read row 0.
    return kTable.rows[format >= 0 && format < 60 ? format : 0];
}

uint32_t TextureInternalFormatGLES30(int32_t format, int32_t colorSpace)
{
    const TextureFormatRowGLES30& row = TextureFormatTableGLES30(format);
    const bool srgb = colorSpace == 1 || colorSpace == 2;
    // Code 4 in colour space 1 gives GL_SRGB8_ALPHA8, but code 7 has no sRGB format and gives
    // GL_RGB565 in any colour space. Empty and converted rows give 0.
    return srgb && row.srgbInternalFormat != 0 ? row.srgbInternalFormat : row.linearInternalFormat;
}
