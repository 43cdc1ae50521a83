/*
 * Copies pixels from CPU memory into OpenGL ES 3.0 textures, changing them first to a format GL
 * accepts where that is needed. The 2D and cube uploads measure the mip chain, refuse a source
 * that is too short, choose one path for the whole texture, create and bind the GL name, run that
 * path's level loop and replace the memory record. The rectangle and volume uploads make the same
 * tests but branch on them themselves. The level loops write to whichever texture is bound, so
 * PrepareTexture has to run before them. Nothing is kept here between calls; lasting state lives
 * in the native texture map, the accounting and GL.
 */
#include "Runtime/devices/gles/TextureUploadGLES30.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/TextureFormatTableGLES30.h"
#include "Runtime/devices/gles/TextureNamesGLES.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PVRTCDecoder.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

constexpr int32_t kUploadDim2D = 2;
constexpr int32_t kUploadDim3D = 3;
constexpr int32_t kUploadDimCube = 4;

enum class UploadPath { Plain, Compressed, Converted, Decompressed };

// Halves by shifting and stops at 1, so the short side of a non-square texture stays valid: for a
// 16 x 4 base, level 3 is 2 x 1, not 2 x 0.
int LevelSize(int size, int level) { return std::max(1, size >> level); }
// Next multiple of 4, the edge of a compression block: 5 gives 8, while 8 stays 8.
int RoundUp4(int size) { return (size + 3) & ~3; }

bool IsCompressedCode(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 41 && format <= 59);
}

bool NativelySupported(int32_t format)
{
    // The range test must come first, because the format is used directly as an index into the
    // capability table.
    return format >= 0 && format < GraphicsCaps::kTextureFormatCount &&
           GetGraphicsCaps().supportsTextureFormat[format];
}

void WarnDecompressing(int32_t format)
{
    ConsolePrint("WARNING: %s compressed texture format not supported, decompressing!\n",
                 TextureFormatFamilyName(format));
}

void WarnConverting(int32_t format)
{
    ConsolePrint("WARNING: no native support for texture format %d, converting to %d!\n", format,
                 TextureFormatTableGLES30(format).target);
}

// Picks the path of a 2D or cube upload, printing its warning.
UploadPath ChoosePath(int32_t format)
{
    // Support is tested before the table's kind, so a compressed format GL cannot take always ends
    // up on the decoder, whatever kind its row holds. Only one warning can be printed per call.
    if (IsCompressedCode(format) && !NativelySupported(format)) {
        WarnDecompressing(format);
        return UploadPath::Decompressed;
    }
    if (TextureFormatTableGLES30(format).kind == kTextureUploadConverted) {
        WarnConverting(format);
        return UploadPath::Converted;
    }
    return IsCompressedCode(format) ? UploadPath::Compressed : UploadPath::Plain;
}

int64_t UploadLevels(UploadPath path, uint32_t target, int32_t format, bool srgb, int width, int height, int levels,
                     const uint8_t* source)
{
    // The Plain path has no case of its own and is handled by the default. All four loops take the
    // same arguments; the converted one also needs the format that the table names as its target.
    switch (path) {
    case UploadPath::Compressed:
        return UploadCompressedLevelsGLES30(target, format, srgb, width, height, levels, source);
    case UploadPath::Converted:
        return UploadConvertedLevelsGLES30(target, format, srgb, width, height, levels, source,
                                           TextureFormatTableGLES30(format).target);
    case UploadPath::Decompressed:
        return UploadDecompressedLevelsGLES30(target, format, srgb, width, height, levels, source);
    default:
        return UploadPlainLevelsGLES30(target, format, srgb, width, height, levels, source);
    }
}

// Bytes of levels first .. first + count − 1 of a chain starting at width x
// height (times depth per level for volumes, depth halving too).
int64_t ChainBytes(int32_t format, int width, int height, int depth, int first, int count)
{
    // Used both for the full size of a chain and, with first 0 and count skip, for the offset of
    // the first level to keep. A 2D image passes depth 1, which LevelSize holds at 1. An 8 x 8 x 4
    // volume counts four 8 x 8 slices at level 0, two 4 x 4 slices at level 1 and one 2 x 2 slice
    // at level 2.
    int64_t total = 0;
    for (int level = first; level < first + count; ++level)
        total += ImageByteSize(LevelSize(width, level), LevelSize(height, level), format) * LevelSize(depth, level);
    return total;
}

void PrepareTexture(TextureUploadHostGLES& host, TextureID tex, int32_t dimension)
{
    // The host binds the name it finds in the native texture map, so the name has to exist before
    // the bind.
    FindOrCreateGLTextureName(tex);
    host.BindTextureForUpload(tex, dimension);
    // Source rows are packed without padding. With GL's default alignment of 4, a row of five
    // 3-byte pixels would be read as 16 bytes instead of 15, and each later row would start
    // further off.
    GL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// The id is only dressed up as a pointer to serve as an accounting key; it is not an address and
// must not be dereferenced.
const void* MemoryKey(TextureID tex) { return reinterpret_cast<const void*>(static_cast<intptr_t>(tex)); }

void ReplaceMemoryRecord(TextureID tex, int64_t bytes)
{
    AllocationManager& accounting = GetAllocationManager();
    // The old entry goes first, so uploading the same texture again replaces its size instead of
    // adding a second one under the same key.
    accounting.UnregisterExternalAllocation(MemoryKey(tex), __FILE__, __LINE__);
    accounting.RegisterExternalAllocation(MemoryKey(tex), static_cast<size_t>(std::max<int64_t>(bytes, 0)), nullptr,
                                          __FILE__, __LINE__);
}

// A zero-filled scratch buffer of `bytes` (plus the blit engine's padding).
std::vector<uint8_t> Scratch(int64_t bytes)
{
    // A negative size is clamped to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    return std::vector<uint8_t>(static_cast<size_t>(std::max<int64_t>(bytes, 0)) + ImageBufferPadding(), 0);
}

void BlitInto(uint8_t* destination, int32_t targetFormat, const uint8_t* source, int32_t format, int width,
              int height)
{
    // Both images are described with tightly packed rows, each in its own format's row size. The
    // const_cast is there because PixelImageRef takes a mutable pointer for either role; the
    // source is passed as the second image, the one copied from.
    const PixelImageRef from(width, height, static_cast<int32_t>(TextureFormatRowBytes(width, format)), format,
                             const_cast<uint8_t*>(source));
    const PixelImageRef to(width, height, static_cast<int32_t>(TextureFormatRowBytes(width, targetFormat)),
                           targetFormat, destination);
    BlitImage(to, from, kBlitCopy);
}

// Decodes one level (or rectangle) into `buffer`, rows width x 4 bytes
// apart; false when the decoder does not take it.
bool Decode(int32_t format, int width, int height, int level, const uint8_t* source, uint8_t* buffer)
{
    const int64_t bytes = ImageByteSize(width, height, format);
    return DecompressBlockImage(format, width, height, level, source, static_cast<size_t>(bytes), width, height,
                                buffer);
}

}  // namespace

int64_t UploadPlainLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height, int levels,
                                const uint8_t* source)
{
    const TextureFormatRowGLES30& row = TextureFormatTableGLES30(format);
    const uint32_t internal = TextureInternalFormatGLES30(format, srgb ? 1 : 0);
    int64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        // Callers that skip levels pass the already reduced size as the base, so the loop numbers
        // GL levels from 0 and knows nothing of the skip.
        const int w = LevelSize(width, level), h = LevelSize(height, level);
        GL().glTexImage2D(target, level, static_cast<GLint>(internal), w, h, 0, row.pixelFormat, row.pixelType,
                          source);
        const int64_t bytes = ImageByteSize(w, h, format);
        // Levels lie back to back in the source, so each level's byte size is also the step to the
        // next one. An error in that size would shift every smaller level.
        source += bytes;
        total += bytes;
    }
    return total;
}

int64_t UploadCompressedLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height, int levels,
                                     const uint8_t* source)
{
    const uint32_t internal = TextureInternalFormatGLES30(format, srgb ? 1 : 0);
    int64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        const int w = LevelSize(width, level), h = LevelSize(height, level);
        const int64_t bytes = ImageByteSize(w, h, format);
        // GL raises an error and stores nothing when the byte count differs from what it computes
        // for this format and size, so the same value serves the call, the step and the total.
        GL().glCompressedTexImage2D(target, level, internal, w, h, 0, static_cast<GLsizei>(bytes), source);
        source += bytes;
        total += bytes;
    }
    return total;
}

int64_t UploadConvertedLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height, int levels,
                                    const uint8_t* source, int32_t targetFormat)
{
    const TextureFormatRowGLES30& row = TextureFormatTableGLES30(targetFormat);
    const uint32_t internal = TextureInternalFormatGLES30(targetFormat, srgb ? 1 : 0);
    // Sized for level 0 and reused for the rest, since later levels are never larger.
    std::vector<uint8_t> buffer = Scratch(ImageByteSize(width, height, targetFormat));
    int64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        const int w = LevelSize(width, level), h = LevelSize(height, level);
        BlitInto(buffer.data(), targetFormat, source, format, w, h);
        GL().glTexImage2D(target, level, static_cast<GLint>(internal), w, h, 0, row.pixelFormat, row.pixelType,
                          buffer.data());
        // Two measures run side by side: the source advances by the size in its own format, while
        // the total counts the converted pixels that GL receives.
        source += ImageByteSize(w, h, format);
        total += TextureFormatRowBytes(w, targetFormat) * h;
    }
    return total;
}

int64_t UploadDecompressedLevelsGLES30(uint32_t target, int32_t format, bool srgb, int width, int height,
                                       int levels, const uint8_t* source)
{
    const GLint internal = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    // Room for whole 4 x 4 blocks: a 5 x 5 level reserves 8 x 8 x 4 = 256 bytes although GL reads
    // only 5 x 5 x 4 = 100 of them.
    std::vector<uint8_t> buffer = Scratch(int64_t(RoundUp4(width)) * RoundUp4(height) * 4);
    int64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        const int w = LevelSize(width, level), h = LevelSize(height, level);
        // Rows are written w pixels apart so that GL reads them as they are.
        if (!Decode(format, w, h, level, source, buffer.data())) {
            ErrorString(PrintfToString("Decompressing level %d failed!", level).c_str());
            // The buffer may still hold the previous level or a half-decoded one, so it is cleared
            // before the upload. The loop then goes on, which keeps the mip chain complete and the
            // source position right for the next level.
            std::fill(buffer.begin(), buffer.end(), 0);
        }
        GL().glTexImage2D(target, level, internal, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
        source += ImageByteSize(w, h, format);
        // A 2 x 2 level is counted as 4 x 4 x 4 = 64 bytes, though its pixels take up 16.
        total += int64_t(RoundUp4(w)) * RoundUp4(h) * 4;
    }
    return total;
}

int64_t UploadTexture2DGLES30(TextureUploadHostGLES& host, TextureID tex, int32_t /*dimension*/,
                              const uint8_t* source, int64_t sourceSize, int width, int height, int32_t format,
                              int mipCount, int skipMipLevels, int32_t colorSpace)
{
    mipCount = std::max(mipCount, 1);
    // Depends on mipCount being at least 1 by now, as std::clamp needs its lower bound not above
    // its upper one. With 9 levels and a skip of 20 the result is 8, leaving one level.
    const int skip = std::clamp(skipMipLevels, 0, mipCount - 1);
    // The whole chain is measured, skipped levels included, because the kept levels lie behind
    // them. The test comes before any warning, GL call or accounting, so a refused source leaves
    // the texture as it was.
    if (!TextureSourceHolds(source, sourceSize, ChainBytes(format, width, height, 1, 0, mipCount)))
        return -1;
    const UploadPath path = ChoosePath(format);
    PrepareTexture(host, tex, kUploadDim2D);
    // A 256 x 128 image with 9 levels and a skip of 2 moves the source past levels 0 and 1, then
    // uploads 7 levels from a 64 x 32 base.
    source += ChainBytes(format, width, height, 1, 0, skip);
    const int levels = mipCount - skip;
    const int64_t bytes = UploadLevels(path, GL_TEXTURE_2D, format, colorSpace == 1 || colorSpace == 2,
                                       LevelSize(width, skip), LevelSize(height, skip), levels, source);
    // GL's default limit is far above the levels supplied. Without this, a chain that stops before
    // 1 x 1 would count as incomplete under a mipmapping filter. It acts on the texture bound by
    // PrepareTexture.
    GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    ReplaceMemoryRecord(tex, bytes);
    return bytes;
}

void UploadTextureSubData2DGLES30(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                  int64_t sourceSize, int mipLevel, int x, int y, int width, int height,
                                  int32_t format)
{
    NativeTextureMap& map = GetNativeTextureMap();
    // Has to be asked before PrepareTexture, which would create a name for an unknown id and leave
    // a texture without storage.
    if (map.Find(tex) == map.end() || width <= 0 || height <= 0)
        return;
    if (!TextureSourceHolds(source, sourceSize, ImageByteSize(width, height, format)))
        return;
    const TextureFormatRowGLES30& row = TextureFormatTableGLES30(format);
    const bool compressed = IsCompressedCode(format);
    const bool native = NativelySupported(format);
    if (compressed && !native)
        WarnDecompressing(format);
    else if (row.kind == kTextureUploadConverted)
        WarnConverting(format);
    PrepareTexture(host, tex, kUploadDim2D);
    if (compressed && native) {
        // The level number goes to GL unchanged, so it counts from the first level that was
        // actually uploaded, not from levels skipped by the full upload.
        GL().glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.linearInternalFormat,
                                       static_cast<GLsizei>(ImageByteSize(width, height, format)), source);
    } else if (compressed) {
        std::vector<uint8_t> buffer = Scratch(int64_t(RoundUp4(width)) * RoundUp4(height) * 4);
        if (!Decode(format, width, height, mipLevel, source, buffer.data())) {
            ErrorString("Decompressing texture data failed!");
            std::fill(buffer.begin(), buffer.end(), 0);
        }
        GL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    } else if (row.kind == kTextureUploadConverted) {
        // The texture's storage was created in the target format by the full upload, so the
        // rectangle is converted the same way and described with the target's pixel format and
        // type.
        const TextureFormatRowGLES30& target = TextureFormatTableGLES30(row.target);
        std::vector<uint8_t> buffer = Scratch(ImageByteSize(width, height, row.target));
        BlitInto(buffer.data(), row.target, source, format, width, height);
        GL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, target.pixelFormat, target.pixelType,
                             buffer.data());
    } else {
        GL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.pixelFormat, row.pixelType, source);
    }
}

int64_t UploadTextureCubeGLES30(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                int64_t sourceSize, int faceDataSize, int size, int32_t format, int mipCount,
                                int32_t colorSpace)
{
    mipCount = std::max(mipCount, 1);
    const int64_t faceBytes = ChainBytes(format, size, size, 1, 0, mipCount);
    // faceDataSize is the distance between faces and may exceed the chain, leaving a gap after
    // each face. A smaller value would make faces overlap, so it is refused.
    if (faceDataSize < faceBytes) {
        ErrorString(PrintfToString("Cube map upload refused: a face holds %d bytes, its levels need %lld",
                                   faceDataSize, static_cast<long long>(faceBytes))
                        .c_str());
        return -1;
    }
    // Five full strides plus one bare chain, since the last face needs no gap after it: with a
    // stride of 100 and a chain of 84, 584 bytes are enough. Widening before the multiplication
    // avoids int overflow.
    if (!TextureSourceHolds(source, sourceSize, int64_t(faceDataSize) * 5 + faceBytes))
        return -1;
    // Chosen once for all six faces, so a warning appears once per cube.
    const UploadPath path = ChoosePath(format);
    PrepareTexture(host, tex, kUploadDimCube);
    int64_t total = 0;
    // The six face targets are consecutive GL constants in the order +X, -X, +Y, -Y, +Z, -Z, which
    // is also the order the faces must have in the source.
    for (int face = 0; face < 6; ++face)
        total += UploadLevels(path, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, format, colorSpace == 1 || colorSpace == 2,
                              size, size, mipCount, source + int64_t(face) * faceDataSize);
    GL().glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    ReplaceMemoryRecord(tex, total);
    return total;
}

int64_t UploadTexture3DGLES30(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                              int64_t sourceSize, int width, int height, int depth, int32_t format, int mipCount)
{
    mipCount = std::max(mipCount, 1);
    const TextureFormatRowGLES30& row = TextureFormatTableGLES30(format);
    const bool converted = row.kind == kTextureUploadConverted;
    if (converted)
        WarnConverting(format);
    // Compressed formats pass by the size test and reach the refusal below, so they report that
    // error and return 0 rather than -1.
    if (!IsCompressedCode(format) && !TextureSourceHolds(source, sourceSize, ChainBytes(format, width, height, depth, 0, mipCount)))
        return -1;
    PrepareTexture(host, tex, kUploadDim3D);
    if (IsCompressedCode(format)) {
        ErrorString("Compressed 3D textures are not supported!");
        // By this point the texture has a name and is bound, but gets no storage; the empty record
        // replaces any size noted earlier.
        ReplaceMemoryRecord(tex, 0);
        return 0;
    }
    const int32_t uploadFormat = converted ? row.target : format;
    const TextureFormatRowGLES30& upload = TextureFormatTableGLES30(uploadFormat);
    std::vector<uint8_t> buffer;
    // Holds all slices of level 0 at once, because glTexImage3D takes a level as one block.
    // Without conversion the buffer stays empty and GL reads the source itself.
    if (converted)
        buffer = Scratch(int64_t(depth) * height * TextureFormatRowBytes(width, uploadFormat));
    int64_t total = 0;
    for (int level = 0; level < mipCount; ++level) {
        const int w = LevelSize(width, level), h = LevelSize(height, level), d = LevelSize(depth, level);
        const int64_t sliceBytes = ImageByteSize(w, h, format);
        const uint8_t* pixels = source;
        if (converted) {
            const int64_t targetSlice = ImageByteSize(w, h, uploadFormat);
            // BlitInto handles flat images, so a level is converted slice by slice. Source and
            // result have different slice sizes, hence the two separate offsets.
            for (int slice = 0; slice < d; ++slice)
                BlitInto(buffer.data() + slice * targetSlice, uploadFormat, source + slice * sliceBytes, format, w, h);
            pixels = buffer.data();
        }
        // There is no colour space argument for volumes; they are stored with the linear internal
        // format.
        GL().glTexImage3D(GL_TEXTURE_3D, level, static_cast<GLint>(upload.linearInternalFormat), w, h, d, 0,
                          upload.pixelFormat, upload.pixelType, pixels);
        source += sliceBytes * d;
        total += ImageByteSize(w, h, uploadFormat) * d;
    }
    GL().glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    ReplaceMemoryRecord(tex, total);
    return total;
}
