/*
 * Maps the engine's render-texture and depth format numbers to sized GL formats, and a sized GL
 * format to the pixel format and type that go with it in texture calls. Colour formats are found
 * by array position and pixel formats by a linear search, while depth numbers are answered
 * differently for textures and renderbuffers. Nothing is kept between calls. Only the framebuffer
 * query talks to GL, so it alone needs a current context.
 */
#include "Runtime/devices/gles/RenderSurfaceFormatsGLES30.h"

#include <iterator>

#include "Runtime/devices/gles/GLFunctions.h"

namespace {

// The position is the render-texture format number: 2 is GL_RGBA16F, 9 is GL_R11F_G11F_B10F. The 0
// entries hold the places of 1 and 3, so removing them would shift every later format.
constexpr GLenum kColorFormats[20] = {
    GL_RGBA8,  0,          GL_RGBA16F, 0,          GL_RGB565,  GL_RGBA4,  GL_RGB5_A1,
    GL_RGBA8,  GL_RGB10_A2, GL_R11F_G11F_B10F, GL_RGBA8, GL_RGBA32F, GL_RG32F, GL_RG16F,
    GL_R32F,   GL_R16F,    GL_R8,      GL_RGBA32I, GL_RG32I,   GL_R32I,
};

struct UnpackEntry {
    GLenum internalFormat;
    PixelFormatGLES30 pixel;
};

// One row per internal format, though GL accepts further types for some of them. Integer formats
// need the _INTEGER pixel formats, since GL rejects a mix of integer and non-integer. Packed types
// match the stored layout: a GL_RGB565 pixel is one 16-bit value, not three bytes.
constexpr UnpackEntry kUnpackFormats[] = {
    {GL_R8, {GL_RED, GL_UNSIGNED_BYTE}},
    {GL_R8_SNORM, {GL_RED, GL_BYTE}},
    {GL_R16F, {GL_RED, GL_HALF_FLOAT}},
    {GL_R32F, {GL_RED, GL_FLOAT}},
    {GL_R8UI, {GL_RED_INTEGER, GL_UNSIGNED_BYTE}},
    {GL_R8I, {GL_RED_INTEGER, GL_BYTE}},
    {GL_R16UI, {GL_RED_INTEGER, GL_UNSIGNED_SHORT}},
    {GL_R16I, {GL_RED_INTEGER, GL_SHORT}},
    {GL_R32UI, {GL_RED_INTEGER, GL_UNSIGNED_INT}},
    {GL_R32I, {GL_RED_INTEGER, GL_INT}},
    {GL_RG8, {GL_RG, GL_UNSIGNED_BYTE}},
    {GL_RG8_SNORM, {GL_RG, GL_BYTE}},
    {GL_RG16F, {GL_RG, GL_HALF_FLOAT}},
    {GL_RG32F, {GL_RG, GL_FLOAT}},
    {GL_RG8UI, {GL_RG_INTEGER, GL_UNSIGNED_BYTE}},
    {GL_RG8I, {GL_RG_INTEGER, GL_BYTE}},
    {GL_RG16UI, {GL_RG_INTEGER, GL_UNSIGNED_SHORT}},
    {GL_RG16I, {GL_RG_INTEGER, GL_SHORT}},
    {GL_RG32UI, {GL_RG_INTEGER, GL_UNSIGNED_INT}},
    {GL_RG32I, {GL_RG_INTEGER, GL_INT}},
    {GL_RGB8, {GL_RGB, GL_UNSIGNED_BYTE}},
    {GL_SRGB8, {GL_RGB, GL_UNSIGNED_BYTE}},
    {GL_RGB565, {GL_RGB, GL_UNSIGNED_SHORT_5_6_5}},
    {GL_RGB8_SNORM, {GL_RGB, GL_BYTE}},
    {GL_R11F_G11F_B10F, {GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV}},
    {GL_RGB9_E5, {GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV}},
    {GL_RGB16F, {GL_RGB, GL_HALF_FLOAT}},
    {GL_RGB32F, {GL_RGB, GL_FLOAT}},
    {GL_RGB8UI, {GL_RGB_INTEGER, GL_UNSIGNED_BYTE}},
    {GL_RGB8I, {GL_RGB_INTEGER, GL_BYTE}},
    {GL_RGB16UI, {GL_RGB_INTEGER, GL_UNSIGNED_SHORT}},
    {GL_RGB16I, {GL_RGB_INTEGER, GL_SHORT}},
    {GL_RGB32UI, {GL_RGB_INTEGER, GL_UNSIGNED_INT}},
    {GL_RGB32I, {GL_RGB_INTEGER, GL_INT}},
    {GL_RGBA8, {GL_RGBA, GL_UNSIGNED_BYTE}},
    {GL_SRGB8_ALPHA8, {GL_RGBA, GL_UNSIGNED_BYTE}},
    {GL_RGBA8_SNORM, {GL_RGBA, GL_BYTE}},
    {GL_RGB5_A1, {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}},
    {GL_RGBA4, {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}},
    {GL_RGB10_A2, {GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV}},
    {GL_RGBA16F, {GL_RGBA, GL_HALF_FLOAT}},
    {GL_RGBA32F, {GL_RGBA, GL_FLOAT}},
    {GL_RGBA8UI, {GL_RGBA_INTEGER, GL_UNSIGNED_BYTE}},
    {GL_RGBA8I, {GL_RGBA_INTEGER, GL_BYTE}},
    {GL_RGB10_A2UI, {GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV}},
    {GL_RGBA16UI, {GL_RGBA_INTEGER, GL_UNSIGNED_SHORT}},
    {GL_RGBA16I, {GL_RGBA_INTEGER, GL_SHORT}},
    {GL_RGBA32I, {GL_RGBA_INTEGER, GL_INT}},
    {GL_RGBA32UI, {GL_RGBA_INTEGER, GL_UNSIGNED_INT}},
    {GL_DEPTH_COMPONENT16, {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT}},
    {GL_DEPTH_COMPONENT24, {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}},
    {GL_DEPTH_COMPONENT32F, {GL_DEPTH_COMPONENT, GL_FLOAT}},
    {GL_DEPTH24_STENCIL8, {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}},
    {GL_DEPTH32F_STENCIL8, {GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV}},
};

}  // namespace

GLenum GetColorFormatGLES30(int renderTextureFormat)
{
    // Numbers outside the table fall back to GL_RGBA8, but a 0 entry is returned as it is: -1 and
    // 20 give GL_RGBA8, 1 gives 0.
    if (renderTextureFormat < 0)
        return GL_RGBA8;
    if (renderTextureFormat >= static_cast<int>(std::size(kColorFormats)))
        return GL_RGBA8;
    return kColorFormats[renderTextureFormat];
}

GLenum GetDepthTextureFormatGLES30(int depthFormat)
{
    // These formats hold depth alone, so RenderSurfaceGLES30::HasStencil is false for a depth
    // texture made with them.
    switch (depthFormat) {
    case 1: return GL_DEPTH_COMPONENT16;
    case 2: return GL_DEPTH_COMPONENT24;
    default: return 0;
    }
}

GLenum GetDepthRenderbufferFormatGLES30(int depthFormat)
{
    // 16-bit and 24-bit requests share one packed format, so a depth renderbuffer brings 8 stencil
    // bits either way and takes 32 bits per sample even for format 1.
    switch (depthFormat) {
    case 0: return GL_STENCIL_INDEX8;
    case 1:
    case 2: return GL_DEPTH24_STENCIL8;
    default: return 0;
    }
}

PixelFormatGLES30 GetUnpackFormatAndTypeGLES30(GLenum internalFormat)
{
    for (const UnpackEntry& entry : kUnpackFormats)
        if (entry.internalFormat == internalFormat)
            return entry.pixel;
    // Also the answer for GL_STENCIL_INDEX8, which has no row; renderbuffer storage needs no pixel
    // format or type.
    return {0, 0};
}

GLenum GetCurrentFramebufferColorFormatGLES30()
{
    // Zeroed first, so a query that GL rejects leaves 0 bits and the search below finds nothing.
    GLint bits[4] = {};
    const GLenum names[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
    for (int i = 0; i < 4; ++i)
        GL().glGetIntegerv(names[i], &bits[i]);
    struct Entry {
        GLint r, g, b, a;
        GLenum format;
    };
    // All four channels must match exactly. Alpha alone separates GL_RGB8 from GL_RGBA8, and a
    // framebuffer with 10, 10, 10 and 2 bits matches no row and gives 0.
    constexpr Entry kEntries[] = {{4, 4, 4, 4, GL_RGBA4},
                                  {5, 5, 5, 1, GL_RGB5_A1},
                                  {5, 6, 5, 0, GL_RGB565},
                                  {8, 8, 8, 0, GL_RGB8},
                                  {8, 8, 8, 8, GL_RGBA8}};
    for (const Entry& entry : kEntries)
        if (bits[0] == entry.r && bits[1] == entry.g && bits[2] == entry.b && bits[3] == entry.a)
            return entry.format;
    return 0;
}
