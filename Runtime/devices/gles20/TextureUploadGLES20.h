#pragma once

#include <cstdint>

#include "Runtime/devices/TextureID.h"
#include "Runtime/devices/gles/TextureUploadHostGLES.h"

// Texture uploads of the OpenGL ES 2.0 device. A format GL takes as it is
// (a positive internal format in the table and supportsTextureFormat set)
// is uploaded directly; any other is uploaded as its fallback format: a
// plain format blitted to it (2, 5 and 6 become 4, 8 becomes 3, 9 becomes
// 1), a block-compressed one decoded on the CPU to 32-bit RGBA, with one
// warning line per upload naming the family. A level the decoder cannot
// decode reports "Decompressing level %d failed!" and is uploaded
// zero-filled; decoded DXT3 and DXT5 levels have the bytes of each pixel
// reversed ("swapping DXT channels").
//
// Source data is checked against its size first: a chain (or six faces)
// longer than the source reports an error and uploads nothing. Each upload
// replaces the texture's entry in the graphics-memory accounting (keyed by
// the texture id) with the bytes of every source level. The texture is bound
// on unit 0 through the host, so that the device's unit cache stays right.
// Every operation runs on the thread that owns the GL context and leaves
// GL_UNPACK_ALIGNMENT at 1.

struct TextureFormatRowGLES20 {
    int32_t linearInternalFormat;  // 0 or -1: no GL format
    int32_t srgbInternalFormat;
    int32_t pixelType;
    int32_t fallback;  // the format uploaded instead; 0: format 4
};

// The row of a format code; codes outside 0 to 59 read as row 0.
const TextureFormatRowGLES20& TextureFormatTableGLES20(int32_t format);

// The format an upload of `format` sends to GL, whether that is a compressed
// upload and whether the source is decoded first. Prints the family's
// warning when a compressed format is decoded.
struct UploadFormatGLES20 {
    int32_t format;
    bool uploadCompressed;
    bool decompress;
};
UploadFormatGLES20 ChooseUploadFormatGLES20(int32_t format);

// The internal format and byte size glCompressedTexImage2D takes for a
// level; an internal format of 0 or less for formats outside the list.
struct CompressedSizeGLES20 {
    int32_t internalFormat;
    int32_t bytes;
};
CompressedSizeGLES20 CompressedImageSizeGLES20(int32_t format, bool srgb, int width, int height);

// mipCount levels of width x height of GL_TEXTURE_2D. The first
// skipMipLevels (at most mipCount - 1) and every level wider or taller than
// maxTextureSize are passed over; the next level becomes GL level 0. A
// dimension other than 2 reports "Incorrect texture dimension! (dimension =
// %d)" and changes nothing. Returns the bytes recorded, -1 when nothing was
// uploaded or recorded.
int64_t UploadTexture2DGLES20(TextureUploadHostGLES& host, TextureID tex, int32_t dimension,
                              const uint8_t* source, int64_t sourceSize, int width, int height, int32_t format,
                              int mipCount, int skipMipLevels, int32_t colorSpace);
// Six faces of `size` x `size` with mipCount levels each, face f starting at
// f x faceDataSize.
int64_t UploadTextureCubeGLES20(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                int64_t sourceSize, int faceDataSize, int size, int32_t format, int mipCount,
                                int32_t colorSpace);
// Replaces a rectangle of one level; an id that has no GL texture, or a
// source shorter than the rectangle, is left alone.
void UploadTextureSubData2DGLES20(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                  int64_t sourceSize, int mipLevel, int x, int y, int width, int height,
                                  int32_t format, int32_t colorSpace);
// Removes the texture's memory record.
void ForgetTextureMemoryGLES20(TextureID tex);

// Once per frame at most, on GPUs that need it, the GL queue is finished
// before a texture that already exists is uploaded again; the frame's end
// allows the next.
void FinishBeforeReuploadGLES20(TextureID tex);
void EndFrameReuploadGLES20();
