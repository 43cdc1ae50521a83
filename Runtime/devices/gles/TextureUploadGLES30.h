#pragma once

#include <cstdint>

#include "Runtime/devices/TextureID.h"
#include "Runtime/devices/gles/TextureUploadHostGLES.h"

// Texture uploads of the OpenGL ES 3.0 device. Each format takes one of four
// paths (TextureFormatTableGLES30): plain formats go to glTexImage2D as they
// are; formats 5 and 8 are blitted to 4 and 3 first ("WARNING: no native
// support for texture format %d, converting to %d!\n", printed on every
// upload); compressed formats go to glCompressedTexImage2D when
// GraphicsCaps::supportsTextureFormat says GL takes them, else they are
// decoded to RGBA8 on the CPU ("WARNING: %s compressed texture format not
// supported, decompressing!\n" with the family name). A level the decoder
// cannot decode reports "Decompressing level %d failed!" and is uploaded
// zero-filled.
//
// Source data is checked against its size first: a chain (or six faces, or
// a volume) longer than the source reports an error and uploads nothing.
// A full upload replaces the texture's entry in the graphics-memory
// accounting (keyed by the texture id) with the bytes handed to GL. Every
// operation runs on the thread that owns the GL context and leaves
// GL_UNPACK_ALIGNMENT at 1.

// ---- Level loops: (GL target, format, sRGB, base width, base height, level
// count, source) → bytes handed to GL. Level i is max(1, size >> i). ----
int64_t UploadPlainLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height, int levels,
                                const uint8_t* source);
int64_t UploadCompressedLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height, int levels,
                                     const uint8_t* source);
// Blits each level into a scratch buffer of the target format and uploads it
// with the target's GL formats.
int64_t UploadConvertedLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height, int levels,
                                    const uint8_t* source, int32_t targetFormat);
// Decodes each level to RGBA8 (GL_SRGB8_ALPHA8 when sRGB); counts the RGBA
// bytes of the level rounded up to whole 4x4 blocks.
int64_t UploadDecompressedLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height,
                                       int levels, const uint8_t* source);

// ---- The device's upload slots. The full uploads return the bytes handed
// to GL, -1 when the source was refused; a mip count below 1 counts as 1, a
// skip count is clamped to leave at least one level. ----

// mipCount levels of width x height; the first skipMipLevels are passed
// over and the rest become GL levels 0 .. mipCount − skip − 1 of
// GL_TEXTURE_2D (GL_TEXTURE_MAX_LEVEL set to the last). A texture id not yet
// in the native map gets a new GL name.
int64_t UploadTexture2DGLES30(TextureUploadHostGLES& host, TextureID tex, int32_t dimension, const uint8_t* source,
                              int64_t sourceSize, int width, int height, int32_t format, int mipCount,
                              int skipMipLevels, int32_t colorSpace);
// Replaces a rectangle of one level. Nothing happens for a texture id that
// was never uploaded (it has no storage) or a source shorter than the
// rectangle. The memory record and level limit stay.
void UploadTextureSubData2DGLES30(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                  int64_t sourceSize, int mipLevel, int x, int y, int width, int height,
                                  int32_t format);
// Six faces of `size` x `size` with mipCount levels each, face f starting at
// f × faceDataSize.
int64_t UploadTextureCubeGLES30(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                int64_t sourceSize, int faceDataSize, int size, int32_t format, int mipCount,
                                int32_t colorSpace);
// A volume of mipCount levels. Compressed formats are refused with
// "Compressed 3D textures are not supported!" (a record of 0 bytes).
int64_t UploadTexture3DGLES30(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                              int64_t sourceSize, int width, int height, int depth, int32_t format, int mipCount);
