#pragma once

#include <cstdint>

// How the OpenGL ES 3.0 device uploads each texture format code (0 to 59).
enum TextureUploadKindGLES30 : uint32_t {
    kTextureUploadNone = 0,       // no GL equivalent
    kTextureUploadPlain = 1,      // glTexImage2D as it is
    kTextureUploadConverted = 2,  // blitted to `target` first
    kTextureUploadCompressed = 3, // glCompressedTexImage2D
};

struct TextureFormatRowGLES30 {
    uint32_t kind;
    uint32_t linearInternalFormat;
    uint32_t srgbInternalFormat;  // 0: none, the linear one is used
    uint32_t pixelFormat;
    uint32_t pixelType;
    int32_t target;  // the format code a converted format becomes
};

// The row of a format code; codes outside 0 to 59 read as the empty row 0.
const TextureFormatRowGLES30& TextureFormatTableGLES30(int32_t format);

// The internal format of an upload: the sRGB one when the colour space is 1
// or 2 and the format has one, else the linear one.
uint32_t TextureInternalFormatGLES30(int32_t format, int32_t colorSpace);
