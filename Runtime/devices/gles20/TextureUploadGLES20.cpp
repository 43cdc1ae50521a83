/*
 * Moves texture images from memory into GL textures, converting any format the device cannot take.
 * Each upload first lets FinishBeforeReuploadGLES20 drain the queue if needed, checks the source
 * size, and has ChooseUploadFormatGLES20 pick the format from the table and the capabilities.
 * LevelPreparer then yields the pixels to send, and the whole-texture uploads pass them to
 * UploadLevel. Those uploads also replace the texture's memory record, which is removed after the
 * checks pass and written again once the levels are done. The once-per-frame finish flag is state
 * shared by all uploads.
 */
#include "Runtime/devices/gles20/TextureUploadGLES20.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/TextureNamesGLES.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PVRTCDecoder.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

constexpr int32_t kDimension2D = 2;
constexpr int32_t kDimensionCube = 4;
constexpr int32_t kFormatRGBA32 = 4;
constexpr int32_t kFormatBGRA32 = 14;
// Sizes the format table and bounds the codes in UsableDirectly and TextureFormatTableGLES20, so a
// new format code needs this raised along with its row.
constexpr int32_t kFormatCount = 60;

constexpr int32_t kSRGB = 0x8C40;
constexpr int32_t kSRGBAlpha = 0x8C42;
constexpr int32_t kSRGBDXT1 = 0x8C4C;
constexpr int32_t kSRGBAlphaDXT3 = 0x8C4E;
constexpr int32_t kSRGBAlphaDXT5 = 0x8C4F;
constexpr int32_t kATCRGB = 0x8C92;
constexpr int32_t kATCRGBAInterpolated = 0x87EE;

// Both -1 and 0 mean that GL has no such format, which is why the checks on internal formats test
// for greater than zero rather than for one special value.
const TextureFormatRowGLES20 kNoFormat = {-1, -1, -1, 0};

// Rows are indexed by format code. Codes that get no row of their own, 15 to 29, keep kNoFormat
// and so fall back to format 4.
std::vector<TextureFormatRowGLES20> BuildTable()
{
    std::vector<TextureFormatRowGLES20> rows(kFormatCount, kNoFormat);
    // Row 0 also answers for codes outside the table; its zero internal format keeps such codes
    // from being uploaded directly.
    rows[0] = {0, 0, 0, 0};
    rows[1] = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    rows[2] = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    rows[3] = {GL_RGB, kSRGB, GL_UNSIGNED_BYTE, 0};
    rows[4] = {GL_RGBA, kSRGBAlpha, GL_UNSIGNED_BYTE, 0};
    // This row has both a GL format and a fallback: it is sent as half floats if
    // supportsTextureFormat allows it, and otherwise blitted to format 4.
    rows[5] = {-1, -1, -1, 4};
    rows[6] = {GL_RGBA, kSRGBAlpha, GL_HALF_FLOAT_OES, 4};
    rows[7] = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    rows[8] = {-1, -1, -1, 3};
    rows[9] = {-1, -1, -1, 1};
    // Block-compressed rows carry no pixel type because glCompressedTexImage2D does not take one.
    rows[10] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, kSRGBDXT1, -1, 0};
    rows[11] = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kSRGBAlphaDXT3, -1, 0};
    rows[12] = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kSRGBAlphaDXT5, -1, 0};
    rows[13] = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    rows[14] = {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    // The PVRTC, ETC1 and ATC rows have no sRGB variant. Asking for one gives -1, and UploadLevel
    // then returns false instead of sending linear data.
    rows[30] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0};
    rows[31] = {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, 0};
    rows[32] = {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, 0};
    rows[33] = {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, 0};
    rows[34] = {GL_ETC1_RGB8_OES, -1, -1, 0};
    rows[35] = {kATCRGB, -1, -1, 0};
    rows[36] = {kATCRGBAInterpolated, -1, -1, 0};
    // With an internal format of 0 these codes are not usable directly, whatever the capabilities
    // say. Codes 38 to 59 are decoded on the CPU, while 37 does not count as compressed and is
    // blitted.
    for (int format = 37; format < kFormatCount; ++format)
        rows[format] = {0, 0, 0, 0};
    return rows;
}

bool IsCompressed(int32_t format)
{
    // Decides between a CPU decode and a plain blit when GL cannot take the format, so a block
    // format missing from these ranges would be handed to the blitter.
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

bool UsableDirectly(int32_t format)
{
    // The table lookup accepts any code, but supportsTextureFormat is a plain array, so the range
    // tests must stay ahead of the index into it.
    return TextureFormatTableGLES20(format).linearInternalFormat > 0 && format >= 0 && format < kFormatCount &&
           GetGraphicsCaps().supportsTextureFormat[format];
}

const char* DecompressWarning(int32_t format)
{
    if (format >= 30 && format <= 33)
        return "WARNING: PVRTC texture format is not supported, decompressing texture\n";
    if (format >= 10 && format <= 12)
        return "WARNING: DXT texture format is not supported, decompressing texture\n";
    if (format == 34)
        return "WARNING: ETC texture format is not supported, decompressing texture\n";
    if (format == 35 || format == 36)
        return "WARNING: ATC texture format is not supported, decompressing texture\n";
    // Codes 38 to 59 are compressed but have no message, so they are decoded without a warning.
    return nullptr;
}

bool IsSRGB(int32_t colorSpace)
{
    // Colour space codes 1 and 2 both select the sRGB column; every other value selects the linear
    // one.
    return colorSpace == 1 || colorSpace == 2;
}

int32_t InternalFormat(int32_t format, int32_t colorSpace)
{
    const TextureFormatRowGLES20& row = TextureFormatTableGLES20(format);
    return IsSRGB(colorSpace) ? row.srgbInternalFormat : row.linearInternalFormat;
}

int CeilDiv4(int size)
{
    // Rounds up to whole 4-pixel blocks: 4 gives 1, 5 gives 2, and a 1-pixel mip level still takes
    // a full block.
    return (size + 3) / 4;
}

const void* MemoryKey(TextureID tex)
{
    // The id is merely dressed as a pointer to serve as a unique key; it does not point at memory
    // and must not be dereferenced.
    return reinterpret_cast<const void*>(static_cast<intptr_t>(tex));
}

void RecordMemory(TextureID tex, int64_t bytes)
{
    // A negative size is raised to 0 first, because the cast to size_t would turn it into an
    // enormous allocation.
    GetAllocationManager().RegisterExternalAllocation(MemoryKey(tex), static_cast<size_t>(std::max<int64_t>(bytes, 0)),
                                                      nullptr, __FILE__, __LINE__);
}

// Bytes of `levels` levels of a chain starting at width x height, each
// halving down to 1.
int64_t ChainBytes(int32_t format, int width, int height, int levels)
{
    // Each side stops at 1 on its own. A chain of four levels from 8 x 2 is 8 x 2, 4 x 1, 2 x 1
    // and 1 x 1, or 23 pixels. A level count of zero or less gives 0 bytes.
    int64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        total += ImageByteSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return total;
}

// Turns one level (or rectangle) of the source into what GL is given: the
// source itself, a blit into the upload format, or a CPU decode into 32-bit
// RGBA. The scratch buffer is sized by the first level that needs it and
// reused for the smaller ones.
class LevelPreparer {
public:
    LevelPreparer(int32_t sourceFormat, const UploadFormatGLES20& upload) : m_Source(sourceFormat), m_Upload(upload) {}

    // The result is either the caller's source pointer or the scratch buffer. The scratch contents
    // last until the next call, so each level has to be handed to GL before the next is prepared.
    const uint8_t* Prepare(const uint8_t* source, int width, int height, int level, bool swapDXT)
    {
        if (m_Upload.decompress)
            return Decode(source, width, height, level, swapDXT);
        if (m_Source == m_Upload.format)
            return source;
        // Space is reserved before m_Scratch.data() is taken, since growing the vector can move
        // its storage.
        Reserve(ImageByteSize(width, height, m_Upload.format));
        // The image wrapper takes a mutable pointer, hence the cast; this image is passed as the
        // blit's source and `to` as its destination.
        const PixelImageRef from(width, height, static_cast<int32_t>(TextureFormatRowBytes(width, m_Source)),
                                 m_Source, const_cast<uint8_t*>(source));
        const PixelImageRef to(width, height, static_cast<int32_t>(TextureFormatRowBytes(width, m_Upload.format)),
                               m_Upload.format, m_Scratch.data());
        BlitImage(to, from, kBlitCopy);
        return m_Scratch.data();
    }

private:
    const uint8_t* Decode(const uint8_t* source, int width, int height, int level, bool swapDXT)
    {
        // Block formats decode in units of 4 x 4, so smaller levels still get room for one whole
        // block: a 2 x 1 level reserves 64 bytes although GL reads 8 of them.
        const int bufferWidth = std::max(width, 4);
        const int bufferHeight = std::max(height, 4);
        Reserve(int64_t(bufferWidth) * bufferHeight * 4);
        // Rows are written `width` pixels apart, as GL reads them.
        const size_t sourceBytes = static_cast<size_t>(ImageByteSize(width, height, m_Source));
        if (!DecompressBlockImage(m_Source, width, height, level, source, sourceBytes, width, height,
                                  m_Scratch.data())) {
            ErrorString(PrintfToString("Decompressing level %d failed!", level).c_str());
            // The buffer may still hold the previous, larger level, so it is cleared to upload
            // zeros rather than stale pixels.
            std::fill(m_Scratch.begin(), m_Scratch.end(), 0);
        }
        // Reverses the four bytes of each pixel, so 1, 2, 3, 4 becomes 4, 3, 2, 1. It applies to
        // DXT3 and DXT5 only when the caller asks: the 2D upload passes true, the cube upload
        // false.
        if (swapDXT && (m_Source == 11 || m_Source == 12)) {
            ConsolePrint("swapping DXT channels\n");
            uint8_t* pixel = m_Scratch.data();
            for (int64_t i = 0; i < int64_t(width) * height; ++i, pixel += 4) {
                std::swap(pixel[0], pixel[3]);
                std::swap(pixel[1], pixel[2]);
            }
        }
        return m_Scratch.data();
    }

    void Reserve(int64_t bytes)
    {
        // Adds the padding given by ImageBufferPadding on top of the image itself. The buffer
        // grows but does not shrink, and growing discards the old contents, which is harmless
        // because every level is written anew.
        const size_t needed = static_cast<size_t>(std::max<int64_t>(bytes, 0)) + ImageBufferPadding();
        if (m_Scratch.size() < needed)
            m_Scratch.assign(needed, 0);
    }

    int32_t m_Source;
    UploadFormatGLES20 m_Upload;
    std::vector<uint8_t> m_Scratch;
};

// Sends one prepared level to GL; false when the upload format has no GL
// internal format.
bool UploadLevel(GLenum target, int level, const UploadFormatGLES20& upload, int32_t colorSpace, int width,
                 int height, const uint8_t* data)
{
    if (upload.uploadCompressed) {
        // The byte count is worked out from the upload format and the level size rather than taken
        // from the source data.
        const CompressedSizeGLES20 size = CompressedImageSizeGLES20(upload.format, IsSRGB(colorSpace), width, height);
        if (size.internalFormat <= 0)
            return false;
        GL().glCompressedTexImage2D(target, level, static_cast<GLenum>(size.internalFormat), width, height, 0,
                                    size.bytes, data);
        return true;
    }
    const int32_t internal = InternalFormat(upload.format, colorSpace);
    if (internal <= 0)
        return false;
    // OpenGL ES 2.0 wants the internal format and the pixel format to be equal, so one table value
    // fills both arguments. BGRA is the exception: the texture is declared as RGBA while the
    // pixels are described as BGRA.
    const GLint internalArgument = upload.format == kFormatBGRA32 ? GL_RGBA : internal;
    GL().glTexImage2D(target, level, internalArgument, width, height, 0, static_cast<GLenum>(internal),
                      static_cast<GLenum>(TextureFormatTableGLES20(upload.format).pixelType), data);
    return true;
}

void ReportUnsupported(int32_t format)
{
    ErrorString(PrintfToString("Format not supported: %u!", static_cast<unsigned>(format)).c_str());
}

// Set by the first glFinish of a frame and cleared by EndFrameReuploadGLES20, so that many
// re-uploads in one frame cost a single stall.
bool s_FinishedThisFrame = false;

}  // namespace

const TextureFormatRowGLES20& TextureFormatTableGLES20(int32_t format)
{
    // Built on the first call and unchanged afterwards, so the returned reference stays valid for
    // the life of the program.
    static const std::vector<TextureFormatRowGLES20> table = BuildTable();
    return format >= 0 && format < kFormatCount ? table[static_cast<size_t>(format)] : table[0];
}

UploadFormatGLES20 ChooseUploadFormatGLES20(int32_t format)
{
    // Starts from the assumption that GL takes the format unchanged. Format 34 without ETC1
    // support turns into format 4 with decompress set, while format 8 turns into format 3 with
    // both flags false, which LevelPreparer treats as a blit.
    UploadFormatGLES20 result = {format, IsCompressed(format), false};
    if (UsableDirectly(format))
        return result;
    if (result.uploadCompressed) {
        result.uploadCompressed = false;
        result.decompress = true;
        if (const char* warning = DecompressWarning(format))
            ConsolePrint("%s", warning);
    }
    const int32_t fallback = TextureFormatTableGLES20(format).fallback;
    // A fallback of 0 in the table stands for format 4, so rows without a special substitute need
    // no entry.
    result.format = fallback > 0 ? fallback : kFormatRGBA32;
    return result;
}

CompressedSizeGLES20 CompressedImageSizeGLES20(int32_t format, bool srgb, int width, int height)
{
    const TextureFormatRowGLES20& row = TextureFormatTableGLES20(format);
    const int32_t internal = srgb ? row.srgbInternalFormat : row.linearInternalFormat;
    // Partial blocks count as whole ones: a 10 x 6 level is 3 x 2 = 6 blocks, giving 48 bytes at 8
    // bytes a block or 96 at 16.
    const int blocks = CeilDiv4(width) * CeilDiv4(height);
    switch (format) {
    case 10:
    case 34:
    case 35:
        return {internal, 8 * blocks};
    case 11:
    case 12:
    case 36:
        return {internal, 16 * blocks};
    case 30:
    case 31:
        // PVRTC at 2 bits per pixel has a minimum size of 16 x 8, so a 4 x 4 level still takes 16
        // * 8 * 2 / 8 = 32 bytes.
        return {internal, (std::max(height, 8) * std::max(width, 16) * 2 + 7) / 8};
    case 32:
    case 33:
        // At 4 bits per pixel the minimum is 8 x 8, which again comes to 32 bytes for the smallest
        // levels.
        return {internal, (std::max(height, 8) * std::max(width, 8) * 4 + 7) / 8};
    default:
        // A zero internal format makes UploadLevel return false before it calls GL.
        return {0, 0};
    }
}

void FinishBeforeReuploadGLES20(TextureID tex)
{
    // A texture with no GL name yet has not been drawn with, so there is nothing to wait for.
    // Returning here leaves the flag clear, and a later re-upload in the same frame can still
    // finish the queue.
    if (!GetGraphicsCaps().finishBeforeTextureReupload || s_FinishedThisFrame || GLTextureNameOf(tex) == 0)
        return;
    GL().glFinish();
    s_FinishedThisFrame = true;
}

void EndFrameReuploadGLES20()
{
    if (GetGraphicsCaps().finishBeforeTextureReupload)
        s_FinishedThisFrame = false;
}

void ForgetTextureMemoryGLES20(TextureID tex)
{
    GetAllocationManager().UnregisterExternalAllocation(MemoryKey(tex), __FILE__, __LINE__);
}

int64_t UploadTexture2DGLES20(TextureUploadHostGLES& host, TextureID tex, int32_t dimension,
                              const uint8_t* source, int64_t sourceSize, int width, int height, int32_t format,
                              int mipCount, int skipMipLevels, int32_t colorSpace)
{
    FinishBeforeReuploadGLES20(tex);
    if (dimension != kDimension2D) {
        ErrorString(PrintfToString("Incorrect texture dimension! (dimension = %d)", dimension).c_str());
        return -1;
    }
    // The whole chain is required even when levels will be skipped, because the loop below steps
    // through the skipped levels to reach the later ones.
    if (!TextureSourceHolds(source, sourceSize, ChainBytes(format, width, height, mipCount)))
        return -1;
    const UploadFormatGLES20 upload = ChooseUploadFormatGLES20(format);
    // Done after the checks, so a rejected upload keeps the texture's existing memory record.
    ForgetTextureMemoryGLES20(tex);
    FindOrCreateGLTextureName(tex);
    host.BindTextureForUpload(tex, kDimension2D);
    // Source rows are tightly packed. With GL's default alignment of 4, a 3-pixel RGB row of 9
    // bytes would be read as if it took 12.
    GL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int maxLevel = mipCount - 1;
    if (GetGraphicsCaps().hasMipMaxLevel)
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, maxLevel);
    // Must come before the clamp below: with no levels maxLevel is -1, and std::clamp is undefined
    // when the upper bound is below the lower one.
    if (mipCount < 1) {
        RecordMemory(tex, 0);
        return 0;
    }
    const int skip = std::clamp(skipMipLevels, 0, maxLevel);
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    LevelPreparer preparer(format, upload);
    // Counts levels dropped for size so that the rest still start at GL level 0. With a 4096 base,
    // a limit of 2048 and no skip, level 0 is dropped and level 1 goes to 1 - 0 - 1 = 0.
    int tooLarge = 0;
    int w = width, h = height;
    int64_t total = 0;
    for (int level = 0; level <= maxLevel; ++level) {
        if (level >= skip) {
            if (w > maxSize || h > maxSize) {
                ++tooLarge;
            } else {
                const uint8_t* data = preparer.Prepare(source, w, h, level, true);
                // Failure depends on the upload format and colour space, not on the level, so it
                // shows at the first level sent and no partial chain is left behind.
                if (!UploadLevel(GL_TEXTURE_2D, level - skip - tooLarge, upload, colorSpace, w, h, data)) {
                    ReportUnsupported(upload.format);
                    return -1;
                }
            }
        }
        // Measured in the source format, not the upload format, because it also moves the source
        // pointer. It runs for passed-over levels too, so the recorded total covers the full
        // source chain.
        const int64_t bytes = ImageByteSize(w, h, format);
        source += bytes;
        total += bytes;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    RecordMemory(tex, total);
    return total;
}

int64_t UploadTextureCubeGLES20(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                int64_t sourceSize, int faceDataSize, int size, int32_t format, int mipCount,
                                int32_t colorSpace)
{
    FinishBeforeReuploadGLES20(tex);
    const int64_t faceBytes = ChainBytes(format, size, size, mipCount);
    // The last face needs just its own chain, not a full stride: with a stride of 100 and a chain
    // of 84 bytes, 584 bytes are enough. A negative stride is refused because the faces would
    // start before the source.
    if (faceDataSize < 0 || !TextureSourceHolds(source, sourceSize, 5 * int64_t(faceDataSize) + faceBytes))
        return -1;
    const UploadFormatGLES20 upload = ChooseUploadFormatGLES20(format);
    ForgetTextureMemoryGLES20(tex);
    FindOrCreateGLTextureName(tex);
    host.BindTextureForUpload(tex, kDimensionCube);
    GL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One preparer serves all six faces, so the scratch buffer sized by the first face's largest
    // level is reused for the others.
    LevelPreparer preparer(format, upload);
    int64_t total = 0;
    for (int face = 0; face < 6 && mipCount >= 1; ++face) {
        const uint8_t* data = source + int64_t(face) * faceDataSize;
        // The six cube face targets are consecutive GL values beginning at positive X, so the
        // faces in the source must follow that same order.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
        int m = size;
        for (int level = 0; level < mipCount; ++level) {
            UploadLevel(target, level, upload, colorSpace, m, m, preparer.Prepare(data, m, m, level, false));
            const int64_t bytes = ImageByteSize(m, m, format);
            data += bytes;
            total += bytes;
            m = std::max(m / 2, 1);
        }
    }
    RecordMemory(tex, total);
    return total;
}

void UploadTextureSubData2DGLES20(TextureUploadHostGLES& host, TextureID tex, const uint8_t* source,
                                  int64_t sourceSize, int mipLevel, int x, int y, int width, int height,
                                  int32_t format, int32_t colorSpace)
{
    FinishBeforeReuploadGLES20(tex);
    // glTexSubImage2D replaces part of existing storage, so an id without a GL texture has nothing
    // to update and none is created here.
    if (GLTextureNameOf(tex) == 0 || !TextureSourceHolds(source, sourceSize, ImageByteSize(width, height, format)))
        return;
    UploadFormatGLES20 upload = ChooseUploadFormatGLES20(format);
    // A rectangle is blitted, never decoded: compressed data GL does not
    // take has no rectangle to send.
    if (upload.decompress) {
        ReportUnsupported(format);
        return;
    }
    host.BindTextureForUpload(tex, kDimension2D);
    GL().glActiveTexture(GL_TEXTURE0);
    GL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    LevelPreparer preparer(format, upload);
    // Reaching this point means the data is passed through or blitted to the fallback format, so
    // the pixel layout sent is described by the upload format's row, not the source format's.
    const uint8_t* data = preparer.Prepare(source, width, height, mipLevel, false);
    const TextureFormatRowGLES20& row = TextureFormatTableGLES20(upload.format);
    GL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height,
                         static_cast<GLenum>(InternalFormat(upload.format, colorSpace)),
                         static_cast<GLenum>(row.pixelType), data);
}
