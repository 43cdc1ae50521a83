/*
 * Keeps the table from engine texture ids to Metal textures and covers their life: format mapping,
 * uploads, samplers, binding, render surfaces and read-back. Uploads reuse the registered texture
 * when size, format and level count still match, and otherwise create and register another one
 * before copying the levels in. Surfaces may register their texture under an id too, so that it
 * can be sampled like an uploaded one. Read-back ends the current encoder, waits for the GPU and
 * copies pixels out, after which FinishReadback has to run before drawing goes on.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Metal/MetalPlatform.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalClasses.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"
#include "Runtime/devices/metal/MetalTextures.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

using mtl::PixelFormat;

constexpr int kDimensionCube = 4;
// These numbers are the engine's texture formats as MetalTextureFormat lists them in its cases, so
// the two must stay in step.
constexpr int32_t kFormatRGBA32 = 4;
constexpr int32_t kFormatARGB32 = 5;
constexpr int32_t kFormatBGRA32 = 14;
constexpr int32_t kFormatRGBAHalf = 17;

// The range covers the four PVRTC cases of MetalTextureFormat, 30 to 33.
bool IsPVRTC(int32_t format)
{
    return format >= 30 && format <= 33;
}

// The map stores the address of a pooled entry as an integer. The pointer is good until EraseEntry
// returns the entry to the pool; an unknown id gives null.
MetalTextureEntry* EntryOf(TextureID tex)
{
    NativeTextureMap& map = GetNativeTextureMap();
    auto it = map.Find(tex);
    return it == map.end() ? nullptr : reinterpret_cast<MetalTextureEntry*>(it->value);
}

// The pointer must be null or name a texture that a shared reference already owns. The result is
// one more owner, so the texture lives at least as long as the entry or surface that keeps it.
mtl::TextureRef TextureOf(void* native)
{
    return native != nullptr ? static_cast<mtl::Texture*>(native)->shared_from_this() : nullptr;
}

// Counts the levels down to 1 x 1, led by the larger side: 256 x 64 gives 9, as 256 >> 8 is still
// 1 and 256 >> 9 is 0.
int MipCountFor(int width, int height)
{
    int count = 1;
    while ((width >> count) > 0 || (height >> count) > 0)
        ++count;
    return count;
}

// Uploads one image of a level (and slice, and depth offset), converted to
// the upload format first when it differs.
void MetalUploadImage(const uint8_t* data, int32_t sourceFormat, int width, int height, mtl::Texture& texture,
                      int32_t uploadFormat, int level, int slice, int depthOffset)
{
    PixelImage converted;
    if (uploadFormat != sourceFormat) {
        converted = PixelImage(width, height, uploadFormat);
        // The source rows are taken as tightly packed. The cast is there because the image
        // reference wants a writable pointer; the blit just reads from it.
        const PixelImageRef source(width, height, static_cast<int32_t>(TextureFormatRowBytes(width, sourceFormat)),
                                   sourceFormat, const_cast<uint8_t*>(data));
        if (converted.IsEmpty() || source.IsEmpty())
            return;
        BlitImage(converted, source, kBlitCopy);
        // From here the data points into the converted image, which therefore lives outside the
        // block, up to the end of the upload.
        data = converted.GetData();
    }
    // Metal expects zero for both the row and the image size of PVRTC data. The other compressed
    // formats pass zero for the row below but keep their image size.
    const bool pvrtc = IsPVRTC(uploadFormat);
    const size_t rowBytes = pvrtc ? 0 : static_cast<size_t>(TextureFormatRowBytes(width, uploadFormat));
    const size_t imageBytes = pvrtc ? 0 : static_cast<size_t>(ImageByteSize(width, height, uploadFormat));
    texture.replaceRegion({{0, 0, depthOffset}, {width, height, 1}}, level, slice, data,
                          IsCompressedTextureFormat(uploadFormat) ? 0 : rowBytes, imageBytes);
}

// True when textures can be described; otherwise the missing class is
// reported (once) and the texture is not made.
bool CanDescribeTextures()
{
    return HaveMetalClass(GetMetalClasses().textureDescriptor, "MTLTextureDescriptor");
}

// The memory of a texture made for uploads is accounted under the texture
// object: the level-0 image (3- and 4-byte formats alike) of each face or
// depth slice, a third more with mip levels.
void AccountTextureMemory(const mtl::TextureRef& texture, int width, int height, int32_t format, int levels,
                          int images)
{
    if (texture == nullptr)
        return;
    constexpr int32_t kFormatRGB24 = 3, kFormatRGB565Stored = 8;
    // Formats stored as RGBA8 are counted at four bytes a pixel, whatever the size of the source
    // data.
    const int32_t counted = format == kFormatRGB24 || format == kFormatRGB565Stored ? kFormatARGB32 : format;
    // The factor 1.33 stands for the sum 1 + 1/4 + 1/16 and so on of a full mip chain. A 256 x 256
    // texture at four bytes with mip levels counts as 262144 x 1.33, about 348651 bytes. The
    // texture's address is the key, so ForgetTextureMemory must be given the same object.
    const double bytes = static_cast<double>(ImageByteSize(width, height, counted)) * images * (levels > 1 ? 1.33 : 1.0);
    GetAllocationManager().RegisterExternalAllocation(texture.get(), static_cast<size_t>(std::max(bytes, 0.0)),
                                                      nullptr, __FILE__, __LINE__);
}

void ForgetTextureMemory(const mtl::TextureRef& texture)
{
    if (texture != nullptr)
        GetAllocationManager().UnregisterExternalAllocation(texture.get(), __FILE__, __LINE__);
}

mtl::TextureRef& PlaceholderTexture()
{
    // Returned by reference so that MetalSetPlaceholderTexture can fill it on first use. One
    // texture then serves all ids that ask for a placeholder.
    static mtl::TextureRef texture;
    return texture;
}

}  // namespace

// ---- Format mapping ----

PixelFormat MetalTextureFormat(int32_t format, bool sRGB, int32_t* uploadFormat)
{
    // Gives the Metal format, and through uploadFormat the engine format the pixels must have
    // before they are copied in. The two formats differ where Metal gets another layout than the
    // source has, and the upload methods convert when they see that.
    int32_t upload = format;
    PixelFormat result = PixelFormat::Invalid;
    auto pick = [sRGB](PixelFormat linear, PixelFormat srgb) { return sRGB ? srgb : linear; };
    switch (format) {
    case 1: result = PixelFormat::A8Unorm; break;
    case 2:
    // Format 2 shares the storage of format 13, so its pixels are rearranged before the upload
    // while those of 13 go in as they are.
    case 13: upload = 13, result = PixelFormat::ABGR4Unorm; break;
    case 3:
    case 4:
    case 5:
    // Four source formats end up as RGBA8. For format 3 this also means growing from three to four
    // bytes a pixel.
    case 8: upload = 4, result = pick(PixelFormat::RGBA8Unorm, PixelFormat::RGBA8Unorm_sRGB); break;
    case 6: result = PixelFormat::RGBA32Float; break;
    case 7: result = PixelFormat::B5G6R5Unorm; break;
    case 9: result = PixelFormat::R16Unorm; break;
    case 14: result = pick(PixelFormat::BGRA8Unorm, PixelFormat::BGRA8Unorm_sRGB); break;
    case 17: result = PixelFormat::RGBA16Float; break;
    case 30: result = pick(PixelFormat::PVRTC_RGB_2BPP, PixelFormat::PVRTC_RGB_2BPP_sRGB); break;
    case 31: result = pick(PixelFormat::PVRTC_RGBA_2BPP, PixelFormat::PVRTC_RGBA_2BPP_sRGB); break;
    case 32: result = pick(PixelFormat::PVRTC_RGB_4BPP, PixelFormat::PVRTC_RGB_4BPP_sRGB); break;
    case 33: result = pick(PixelFormat::PVRTC_RGBA_4BPP, PixelFormat::PVRTC_RGBA_4BPP_sRGB); break;
    case 41: result = PixelFormat::EAC_R11Unorm; break;
    case 42: result = PixelFormat::EAC_R11Snorm; break;
    case 43: result = PixelFormat::EAC_RG11Unorm; break;
    case 44: result = PixelFormat::EAC_RG11Snorm; break;
    case 45: result = pick(PixelFormat::ETC2_RGB8, PixelFormat::ETC2_RGB8_sRGB); break;
    case 46: result = pick(PixelFormat::ETC2_RGB8A1, PixelFormat::ETC2_RGB8A1_sRGB); break;
    case 47: result = pick(PixelFormat::EAC_RGBA8, PixelFormat::EAC_RGBA8_sRGB); break;
    // An unlisted format yields Invalid and leaves the upload format equal to the source format.
    default: break;
    }
    if (uploadFormat != nullptr)
        *uploadFormat = upload;
    return result;
}

// Render textures have a numbering of their own: 4 is B5G6R5 here but RGBA8 in MetalTextureFormat,
// so the two kinds of number must not be mixed. The sRGB flag matters for formats 0, 7, 16 and 20
// and is ignored for the rest.
PixelFormat MetalRenderTextureFormat(int32_t format, bool sRGB)
{
    switch (format) {
    case 0:
    case 20: return sRGB ? PixelFormat::BGRA8Unorm_sRGB : PixelFormat::BGRA8Unorm;
    case 2: return PixelFormat::RGBA16Float;
    case 4: return PixelFormat::B5G6R5Unorm;
    case 5: return PixelFormat::ABGR4Unorm;
    case 6: return PixelFormat::A1BGR5Unorm;
    case 7: return sRGB ? PixelFormat::RGBA8Unorm_sRGB : PixelFormat::RGBA8Unorm;
    case 8: return PixelFormat::RGB10A2Unorm;
    case 9: return PixelFormat::RG11B10Float;
    case 11: return PixelFormat::RGBA32Float;
    case 12: return PixelFormat::RG32Float;
    case 13: return PixelFormat::RG16Float;
    case 14: return PixelFormat::R32Float;
    case 15: return PixelFormat::R16Float;
    case 16: return sRGB ? PixelFormat::R8Unorm_sRGB : PixelFormat::R8Unorm;
    case 17: return PixelFormat::RGBA32Sint;
    case 18: return PixelFormat::RG32Sint;
    case 19: return PixelFormat::R32Sint;
    default: return PixelFormat::Invalid;
    }
}

// ---- Entries ----

void MetalRegisterTexture(TextureID tex, const mtl::TextureRef& texture)
{
    // A known id keeps its entry and just gets the new texture, so filter, wrap and anisotropy set
    // earlier survive a texture that is made anew.
    if (MetalTextureEntry* entry = EntryOf(tex)) {
        entry->texture = texture;
        return;
    }
    // The entry comes from the pool and belongs to the id from now on; EraseEntry gives it back.
    MetalTextureEntry* entry = GetMetalTextureEntryPool().Allocate();
    entry->texture = texture;
    GetNativeTextureMap().Insert(tex, reinterpret_cast<intptr_t>(entry));
}

MetalTextureEntry* MetalFindTextureEntry(TextureID tex)
{
    return EntryOf(tex);
}

void MetalSetPlaceholderTexture(TextureID tex)
{
    mtl::TextureRef& placeholder = PlaceholderTexture();
    // The texture is made on first use. If the device or the descriptor class is missing, the id
    // is left as it was and a later call tries again.
    if (placeholder == nullptr) {
        mtl::Device* device = SelectedMetalDevice();
        if (device == nullptr || !CanDescribeTextures())
            return;
        mtl::TextureDescriptor desc;
        desc.pixelFormat = PixelFormat::BGRA8Unorm;
        desc.width = desc.height = 4;
        placeholder = device->newTexture(desc);
    }
    MetalRegisterTexture(tex, placeholder);
    // The entry exists at this point because the line above has just registered it. The values
    // give linear filtering without blending between levels, and clamped edges.
    MetalTextureEntry* entry = EntryOf(tex);
    entry->filter = 1;
    entry->wrap = 1;
    entry->anisotropy = 1;
    entry->flags = 0;
}

void GfxDeviceMetal::RegisterTexture(TextureID tex, const mtl::TextureRef& texture)
{
    MetalRegisterTexture(tex, texture);
}

MetalTextureEntry* GfxDeviceMetal::FindEntry(TextureID tex)
{
    return EntryOf(tex);
}

void GfxDeviceMetal::EraseEntry(TextureID tex)
{
    MetalTextureEntry* entry = EntryOf(tex);
    if (entry == nullptr)
        return;
    // The id leaves the map before the entry goes back to the pool, so a lookup cannot return an
    // entry that is already free. Memory accounting is untouched; DeleteTexture deals with that
    // first.
    GetNativeTextureMap().Erase(tex);
    GetMetalTextureEntryPool().Free(entry);
}

// ---- Uploads ----

void GfxDeviceMetal::UploadTexture2D(TextureID tex, int32_t, const uint8_t* data, int, int width, int height,
                                     int32_t format, int mipCount, uint32_t, int skipMipLevels, int32_t,
                                     int32_t colorSpace)
{
    // The data holds the levels one after another, largest first and without gaps. Leading levels
    // are dropped by moving the pointer and the sizes together, and the rest goes to
    // MetalUploadTexture2D.
    if (data == nullptr || mipCount < 1)
        return;
    // The pointer must move before the sizes are halved, since the bytes to pass over are those of
    // the level being left.
    auto stepLevel = [&]() {
        data += ImageByteSize(width, height, format);
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
        --mipCount;
    };
    // At least one level is kept, and fewer are skipped if a side of the first remaining level
    // would be under 8. For 64 x 64 with 7 levels and a skip of 4, 64 >> 4 is 4, so the skip drops
    // to 3 and the upload starts at 8 x 8 with 4 levels.
    int skip = std::min(skipMipLevels, mipCount - 1);
    while (skip > 0 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    for (int i = 0; i < skip; ++i)
        stepLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // Levels beyond the device's limit are passed over as long as a smaller one follows. With a
    // limit of 4096, an 8192 image with 14 levels starts at 4096 with 13.
    while (mipCount > 1 && (width > maxSize || height > maxSize))
        stepLevel();
    // The last level is still too large, so a single fixed texel takes the texture's place and the
    // id remains usable.
    if (width > maxSize || height > maxSize) {
        static const uint8_t kTooLarge[4] = {0xFF, 0x80, 0x80, 0xFF};
        MetalUploadTexture2D(tex, kTooLarge, 1, 1, kFormatARGB32, 1, colorSpace);
        return;
    }
    MetalUploadTexture2D(tex, data, width, height, format, mipCount, colorSpace);
}

void GfxDeviceMetal::MetalUploadTexture2D(TextureID tex, const uint8_t* data, int width, int height, int32_t format,
                                          int levels, int32_t colorSpace)
{
    if (width <= 0 || height <= 0)
        return;
    int32_t uploadFormat = format;
    // A colorSpace of 1 selects the sRGB variant where the format has one. This takes part in the
    // comparison below, so a change of colour space also makes a new texture.
    const PixelFormat pixelFormat = MetalTextureFormat(format, colorSpace == 1, &uploadFormat);
    MetalTextureEntry* entry = FindEntry(tex);
    mtl::Texture* texture = entry != nullptr ? entry->texture.get() : nullptr;
    // A texture of another size, format or level count is made anew: its
    // levels could not take the new images.
    if (texture == nullptr || texture->width() != width || texture->height() != height ||
        texture->pixelFormat() != pixelFormat || texture->mipmapLevelCount() != levels ||
        texture->textureType() != mtl::TextureType::Type2D) {
        if (!CanDescribeTextures())
            return;
        mtl::TextureDescriptor desc;
        desc.pixelFormat = pixelFormat;
        desc.width = width;
        desc.height = height;
        desc.mipmapLevelCount = levels;
        mtl::TextureRef made = m_Device->newTexture(desc);
        // The old texture's accounting has to go before RegisterTexture replaces the reference in
        // the entry, because its address is the key.
        if (entry != nullptr)
            ForgetTextureMemory(entry->texture);
        AccountTextureMemory(made, width, height, format, levels, 1);
        RegisterTexture(tex, made);
        // The raw pointer stays valid because the entry, and made within this block, own the
        // texture. If creation failed it is null, and the loop below copies nothing.
        texture = made.get();
    }
    for (int level = 0; level < levels; ++level) {
        if (texture != nullptr)
            MetalUploadImage(data, format, width, height, *texture, uploadFormat, level, 0, 0);
        // The step is measured in the source format even when pixels are converted, because the
        // conversion writes to an image of its own and the caller's data keeps its layout.
        data += ImageByteSize(width, height, format);
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
}

// Replaces a rectangle of one level in a texture that already exists. It does not create one, so
// the full upload has to come first; without a texture or data the call does nothing.
void GfxDeviceMetal::UploadTextureSubData2D(TextureID tex, const uint8_t* data, int, int mipLevel, int x, int y,
                                            int width, int height, int32_t format, int32_t colorSpace)
{
    MetalTextureEntry* entry = FindEntry(tex);
    if (entry == nullptr || entry->texture == nullptr || data == nullptr)
        return;
    int32_t uploadFormat = format;
    // Called for the upload format alone. The pixels must be converted the same way as in the full
    // upload, or they would not fit the layout of the existing texture.
    MetalTextureFormat(format, colorSpace == 1, &uploadFormat);
    PixelImage converted;
    if (uploadFormat != format) {
        converted = PixelImage(width, height, uploadFormat);
        const PixelImageRef source(width, height, static_cast<int32_t>(TextureFormatRowBytes(width, format)), format,
                                   const_cast<uint8_t*>(data));
        if (converted.IsEmpty() || source.IsEmpty())
            return;
        BlitImage(converted, source, kBlitCopy);
        data = converted.GetData();
    }
    entry->texture->replaceRegion({{x, y, 0}, {width, height, 1}}, mipLevel, 0, data,
                                  static_cast<size_t>(TextureFormatRowBytes(width, uploadFormat)), 0);
}

void GfxDeviceMetal::UploadTextureCube(TextureID tex, const uint8_t* data, int, int faceDataSize, int edge,
                                       int32_t format, int mipCount, uint32_t, int32_t colorSpace)
{
    if (data == nullptr || edge <= 0)
        return;
    // Levels smaller than a compressed block are left out. With a block of 4 blockLevels becomes
    // 3, so a 256 cube with 9 levels keeps 9 - 3 + 1 = 7, down to 4 x 4. A block of 1 keeps them
    // all, and a chain shorter than blockLevels is cut to one level.
    const int block = format == 32 || format == 33 ? 16 : TextureFormatBlockSize(format);
    int blockLevels = 1;
    while ((block >> blockLevels) > 0)
        ++blockLevels;
    const int levels = mipCount < blockLevels ? 1 : mipCount - blockLevels + 1;
    int32_t uploadFormat = format;
    const PixelFormat pixelFormat = MetalTextureFormat(format, colorSpace == 1, &uploadFormat);
    MetalTextureEntry* entry = FindEntry(tex);
    // A shared reference is held here, so the old texture stays alive until its accounting has
    // been removed below.
    mtl::TextureRef texture = entry != nullptr ? entry->texture : nullptr;
    if (texture == nullptr || texture->width() != edge || texture->pixelFormat() != pixelFormat ||
        texture->mipmapLevelCount() != levels || texture->textureType() != mtl::TextureType::TypeCube) {
        if (!CanDescribeTextures())
            return;
        mtl::TextureDescriptor desc;
        desc.textureType = mtl::TextureType::TypeCube;
        desc.pixelFormat = pixelFormat;
        desc.width = desc.height = edge;
        desc.mipmapLevelCount = levels;
        // Must come before the assignment on the next line, which drops this reference to the old
        // texture.
        ForgetTextureMemory(texture);
        texture = m_Device->newTexture(desc);
        AccountTextureMemory(texture, edge, edge, format, levels, 6);
        RegisterTexture(tex, texture);
    }
    if (texture == nullptr)
        return;
    for (int face = 0; face < 6; ++face) {
        // Each face starts at a fixed distance from the first, so levels that were left out at the
        // end of one face do not shift the next.
        const uint8_t* level = data + static_cast<size_t>(face) * faceDataSize;
        int size = edge;
        for (int l = 0; l < levels; ++l) {
            MetalUploadImage(level, format, size, size, *texture, uploadFormat, l, face, 0);
            level += ImageByteSize(size, size, format);
            size = std::max(size >> 1, 1);
        }
    }
}

// Uploads a volume whose data runs level by level, and slice by slice within a level. It compares
// and replaces the texture as the other uploads do, with the depth as a further condition.
void GfxDeviceMetal::UploadTexture3D(TextureID tex, const uint8_t* data, int, int width, int height, int depth,
                                     int32_t format, int mipCount, uint32_t)
{
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || mipCount < 1)
        return;
    int32_t uploadFormat = format;
    // Volumes are created in the linear format, as no colour space is passed in.
    const PixelFormat pixelFormat = MetalTextureFormat(format, false, &uploadFormat);
    MetalTextureEntry* entry = FindEntry(tex);
    mtl::TextureRef texture = entry != nullptr ? entry->texture : nullptr;
    if (texture == nullptr || texture->width() != width || texture->height() != height ||
        texture->depth() != depth || texture->pixelFormat() != pixelFormat ||
        texture->mipmapLevelCount() != mipCount || texture->textureType() != mtl::TextureType::Type3D) {
        if (!CanDescribeTextures())
            return;
        mtl::TextureDescriptor desc;
        desc.textureType = mtl::TextureType::Type3D;
        desc.pixelFormat = pixelFormat;
        desc.width = width;
        desc.height = height;
        desc.depth = depth;
        desc.mipmapLevelCount = mipCount;
        ForgetTextureMemory(texture);
        texture = m_Device->newTexture(desc);
        // The depth is passed as the number of images, so the level-0 size is multiplied by the
        // slices.
        AccountTextureMemory(texture, width, height, format, mipCount, depth);
        RegisterTexture(tex, texture);
    }
    if (texture == nullptr)
        return;
    for (int level = 0; level < mipCount; ++level) {
        // The slice goes in as the z offset of the region, with array slice 0. The depth halves
        // with the other sides, so a depth of 4 uploads 4, 2 and then 1 slice.
        for (int z = 0; z < depth; ++z) {
            MetalUploadImage(data, format, width, height, *texture, uploadFormat, level, 0, z);
            data += ImageByteSize(width, height, format);
        }
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
        depth = std::max(depth >> 1, 1);
    }
}

void GfxDeviceMetal::DeleteTexture(TextureID tex)
{
    // The accounting needs the texture from the entry, so it is removed before the entry is
    // erased. An unknown id passes through both steps without effect.
    if (MetalTextureEntry* entry = FindEntry(tex))
        ForgetTextureMemory(entry->texture);
    EraseEntry(tex);
}

// Drops the entry without touching the memory accounting, because registering a native texture
// adds none.
void GfxDeviceMetal::UnregisterNativeTexture(TextureID tex)
{
    EraseEntry(tex);
}

void GfxDeviceMetal::SetTextureParams(TextureID tex, int32_t, int32_t filterMode, int32_t wrapMode, int anisoLevel,
                                      bool hasMipMap, int32_t)
{
    MetalTextureEntry* entry = FindEntry(tex);
    if (entry == nullptr)
        return;
    // The values are clamped to what the sampler lookup understands and to the width of a byte.
    // Anisotropy may be stored up to 255 here; MetalGetSamplerState limits it to 16.
    entry->filter = static_cast<uint8_t>(std::clamp(filterMode, 0, 2));
    entry->wrap = static_cast<uint8_t>(std::clamp(wrapMode, 0, 1));
    entry->anisotropy = static_cast<uint8_t>(std::clamp(anisoLevel, 0, 255));
    entry->flags = hasMipMap ? 1 : 0;
}

void GfxDeviceMetal::SetTextureName(TextureID tex, const char* name)
{
    MetalTextureEntry* entry = FindEntry(tex);
    if (entry != nullptr && entry->texture != nullptr && name != nullptr)
        entry->texture->setLabel(name);
}

intptr_t GfxDeviceMetal::GetNativeTexturePointer(TextureID tex)
{
    // The pointer is lent, not shared: the entry remains the owner, and the caller must not keep
    // the pointer beyond the entry's hold on the texture. Without an entry the result is 0.
    MetalTextureEntry* entry = FindEntry(tex);
    return entry != nullptr ? reinterpret_cast<intptr_t>(entry->texture.get()) : 0;
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID tex, intptr_t nativeTex)
{
    RegisterTexture(tex, TextureOf(reinterpret_cast<void*>(nativeTex)));
}

void GfxDeviceMetal::SetExternalTextureNative(TextureID tex, intptr_t nativeTex)
{
    // A zero pointer means that the external texture is gone, so the id is removed instead of
    // being registered with an empty texture.
    if (nativeTex != 0)
        RegisterNativeTexture(tex, nativeTex);
    else
        EraseEntry(tex);
}

void GfxDeviceMetal::RegisterNativeTextureThreadable(TextureID tex, intptr_t nativeTex)
{
    RegisterNativeTexture(tex, nativeTex);
}

intptr_t GfxDeviceMetal::CreateExternalTextureFromNative(intptr_t nativeTex)
{
    // The entry is not put in the map. The value returned is the entry's address in the form the
    // map stores, not the native texture pointer that came in.
    MetalTextureEntry* entry = GetMetalTextureEntryPool().Allocate();
    entry->texture = TextureOf(reinterpret_cast<void*>(nativeTex));
    return reinterpret_cast<intptr_t>(entry);
}

// ---- Samplers and binding ----

mtl::SamplerStateRef GfxDeviceMetal::MetalGetSamplerState(uint32_t samplerKey)
{
    auto found = m_Samplers.find(samplerKey);
    if (found != m_Samplers.end())
        return found->second;
    // Not cached: a later resolve that finds the class makes the sampler.
    if (!HaveMetalClass(GetMetalClasses().samplerDescriptor, "MTLSamplerDescriptor"))
        return nullptr;
    // Key 0x00040102, for example, gives filter 2, wrap 1 and anisotropy 4: linear within and
    // between levels, clamped edges, and up to 4 anisotropic samples.
    const int filter = samplerKey & 0xFF, wrap = samplerKey >> 8 & 0xFF, anisotropy = samplerKey >> 16 & 0xFF;
    mtl::SamplerDescriptor desc;
    desc.minFilter = desc.magFilter = filter == 0 ? mtl::SamplerFilter::Nearest : mtl::SamplerFilter::Linear;
    desc.mipFilter = filter == 2 ? mtl::SamplerFilter::Linear : mtl::SamplerFilter::Nearest;
    // Zero keeps the descriptor's default. Larger values are cut to 16, the highest Metal accepts.
    if (anisotropy != 0)
        desc.maxAnisotropy = std::min(anisotropy, 16);
    desc.rAddressMode = desc.sAddressMode = desc.tAddressMode =
        wrap == 0 ? mtl::SamplerAddress::Repeat : mtl::SamplerAddress::ClampToEdge;
    char label[48];
    std::snprintf(label, sizeof label, "Sampler_flt%i_wrap%i", filter, wrap);
    desc.label = label;
    mtl::SamplerStateRef sampler = m_Device->newSamplerState(desc);
    m_Samplers.emplace(samplerKey, sampler);
    return sampler;
}

// Binds a texture and its sampler to a stage, where 1 is the vertex stage and 2 the fragment
// stage. The binding is also recorded, which allows repeated calls to be skipped.
void GfxDeviceMetal::SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t, float)
{
    if (shaderType < 0 || shaderType >= kStages || unit < 0 || unit >= kUnits)
        return;
    if (m_BoundTextures[shaderType][unit] == tex)
        return;
    MetalTextureEntry* entry = FindEntry(tex);
    // An unknown id leaves the previous binding and its record in place.
    if (entry == nullptr)
        return;
    // Without a sampler the texture could not be read: it is not bound.
    mtl::SamplerStateRef sampler = MetalGetSamplerState(entry->SamplerKey());
    if (sampler == nullptr)
        return;
    MetalRenderContext& context = GetMetalRenderContext();
    if (context.encoderState == MetalRenderContext::kEncoderOpen) {
        if (shaderType == 2) {
            context.encoder->setFragmentTexture(entry->texture, unit);
            context.encoder->setFragmentSamplerState(sampler, samplerUnit);
        } else if (shaderType == 1) {
            context.encoder->setVertexTexture(entry->texture, unit);
            context.encoder->setVertexSamplerState(sampler, samplerUnit);
        }
    } else if (shaderType == 1 || shaderType == 2) {
        // Without an open encoder nothing can be bound yet. The flag marks that the records below
        // are ahead of the encoder.
        m_TexturesPending = true;
    }
    // Recorded last, after the ways out above, so a texture that could not be bound is not taken
    // for a bound one at the next call.
    m_BoundTextures[shaderType][unit] = tex;
    m_BoundSamplerUnits[shaderType][unit] = static_cast<int8_t>(samplerUnit);
}

// ---- Surfaces ----

RenderSurfaceMetal* MetalInitSurface(RenderSurfaceMetal* surface, bool isColor, int dimension, TextureID tex,
                                     PixelFormat format, uint32_t createFlags, int width, int height, int samples)
{
    if (surface == nullptr)
        surface = new RenderSurfaceMetal();
    surface->texture.reset();
    surface->auxTexture.reset();
    // Assigns the base part alone, which returns the common fields to their defaults. The two
    // texture references belong to the derived part and are released separately above.
    static_cast<RenderSurfaceBase&>(*surface) = RenderSurfaceBase();
    surface->textureID = tex;
    surface->width = width;
    surface->height = height;
    surface->samples = std::clamp(samples, 1, 4);
    surface->flags = createFlags;
    surface->isColor = isColor;
    // A surface without storage keeps that one flag and a single sample, whatever else was asked
    // for, and gets no texture.
    if ((createFlags & RenderSurfaceBase::kFlagNoStorage) != 0) {
        surface->flags = RenderSurfaceBase::kFlagNoStorage;
        surface->samples = 1;
        return surface;
    }
    mtl::Device* device = SelectedMetalDevice();
    if (device == nullptr || format == PixelFormat::Invalid || !CanDescribeTextures())
        return surface;
    mtl::TextureDescriptor desc;
    // The cube shape takes precedence over multisampling.
    desc.textureType = dimension == kDimensionCube ? mtl::TextureType::TypeCube
                       : surface->samples > 1      ? mtl::TextureType::Type2DMultisample
                                                   : mtl::TextureType::Type2D;
    desc.pixelFormat = format;
    desc.width = width;
    desc.height = height;
    // The flag asks for a full chain: a 512 x 512 surface gets 10 levels.
    desc.mipmapLevelCount = (createFlags & RenderSurfaceBase::kFlagMipLevels) != 0 ? MipCountFor(width, height) : 1;
    desc.sampleCount = surface->samples;
    surface->texture = device->newTexture(desc);
    // Registering makes the surface's texture available to SetTexture under its id. Surfaces
    // without an id are used as targets alone.
    if (surface->texture != nullptr && tex != kNoTextureID)
        MetalRegisterTexture(tex, surface->texture);
    return surface;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int,
                                                             int32_t dimension, int32_t format, uint32_t createFlags)
{
    const PixelFormat pixelFormat =
        MetalRenderTextureFormat(format, (createFlags & RenderSurfaceBase::kFlagSRGB) != 0);
    RenderSurfaceMetal* surface = MetalInitSurface(nullptr, true, dimension, tex, pixelFormat, createFlags, width,
                                                   height, samples);
    // A multisampled texture cannot be read directly, so a single-sample texture of equal size and
    // level count goes with it as auxTexture. Read-back and grabbing prefer that one when it
    // exists.
    if (surface->texture != nullptr && surface->samples > 1) {
        mtl::TextureDescriptor desc;
        desc.pixelFormat = pixelFormat;
        desc.width = width;
        desc.height = height;
        desc.mipmapLevelCount = surface->texture->mipmapLevelCount();
        surface->auxTexture = m_Device->newTexture(desc);
    }
    return surface;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                             int32_t dimension, int32_t depthFormat,
                                                             uint32_t createFlags)
{
    // A depth format of 0 turns into Invalid, for which MetalInitSurface makes no texture, so the
    // surface is returned without storage.
    const PixelFormat pixelFormat = depthFormat != 0 ? PixelFormat::Depth32Float : PixelFormat::Invalid;
    RenderSurfaceMetal* surface = MetalInitSurface(nullptr, false, dimension, tex, pixelFormat, createFlags, width,
                                                   height, samples);
    // Format 2 adds stencil in a texture of its own, with the type and sample count of the depth
    // texture. For depth surfaces auxTexture therefore means stencil, and MetalPrepareDraw takes
    // the stencil format from it.
    if (surface->texture != nullptr && depthFormat == 2) {
        mtl::TextureDescriptor desc;
        desc.textureType = surface->texture->textureType();
        desc.pixelFormat = PixelFormat::Stencil8;
        desc.width = width;
        desc.height = height;
        desc.sampleCount = surface->samples;
        surface->auxTexture = m_Device->newTexture(desc);
    }
    return surface;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    auto* surface = static_cast<RenderSurfaceMetal*>(handle);
    // Back buffer surfaces are left alone, and so is the caller's handle in that case.
    if (surface == nullptr || surface->isBackBuffer)
        return;
    // A surface that is still a target is forgotten there first.
    MetalRenderContext& context = GetMetalRenderContext();
    for (RenderSurfaceMetal*& color : context.targets.colors)
        if (color == surface) {
            // Encoding ends before the pointer is cleared, since the open encoder was set up for
            // this target. A cleared slot keeps later draws from reading a deleted record.
            MetalEndEncoding();
            color = nullptr;
        }
    if (context.targets.depth == surface) {
        MetalEndEncoding();
        context.targets.depth = nullptr;
    }
    if (surface->textureID != kNoTextureID)
        DeleteTexture(surface->textureID);
    delete surface;
    // The handle is passed by reference, so the caller cannot go on using the deleted record
    // through it.
    handle = nullptr;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    auto* from = static_cast<RenderSurfaceMetal*>(source);
    auto* to = static_cast<RenderSurfaceMetal*>(destination);
    if (from == nullptr || to == nullptr)
        return;
    // No pixels are copied. The destination shares the source's single-sample texture, and its id
    // is pointed at that texture too.
    to->texture = from->auxTexture;
    if (to->textureID != kNoTextureID)
        RegisterTexture(to->textureID, to->texture);
}

// ---- The host's surfaces ----

RenderSurfaceHandle GfxDeviceMetal::CreateSurfaceRecordMTL()
{
    return new RenderSurfaceMetal();
}

// The userData pointer is handed on as the auxiliary texture, so it must be null or a texture, not
// arbitrary data.
RenderSurfaceHandle GfxDeviceMetal::CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                          const MTLSurfaceDesc& desc)
{
    return MetalFillHostSurface(surface, true, texture, userData, desc);
}

RenderSurfaceHandle GfxDeviceMetal::CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                          const MTLSurfaceDesc& desc)
{
    return MetalFillHostSurface(surface, false, texture, userData, desc);
}

RenderSurfaceHandle GfxDeviceMetal::MetalFillHostSurface(RenderSurfaceHandle handle, bool isColor, void* texture,
                                                         void* auxTexture, const MTLSurfaceDesc& desc)
{
    // A record passed in is filled again and keeps its address; for a null handle a new one is
    // allocated. Both textures are held by shared reference, so the host may drop its own.
    auto* surface = static_cast<RenderSurfaceMetal*>(handle != nullptr ? handle : CreateSurfaceRecordMTL());
    FillRenderSurface(*surface, desc.width, desc.height, std::clamp(desc.samples, 1, 4), isColor);
    surface->texture = TextureOf(texture);
    surface->auxTexture = TextureOf(auxTexture);
    return surface;
}

void GfxDeviceMetal::DestroyRenderSurfaceMTL(RenderSurfaceHandle surface)
{
    GfxDevice::DestroyRenderSurfaceMTL(surface);
    // The handle is a copy here, so the caller's own variable is not cleared and must not be used
    // after the surface has been deleted.
    DestroyRenderSurface(surface);
}

void GfxDeviceMetal::SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    MetalSetBackbufferSurfaces(static_cast<RenderSurfaceMetal*>(color), static_cast<RenderSurfaceMetal*>(depth));
    // The size is read straight from the colour surface, so that surface must not be null.
    GetFrameStats().SetScreenParams(color->width, color->height, -1, -1, -1, std::max(color->samples, 0));
}

void GfxDeviceMetal::BlitLowerResolutionMTL(TextureID textureID, void* drawableTexture, int, int, int screenWidth,
                                            int screenHeight)
{
    // Registers the drawable's texture under the given id, then makes the back buffer the target,
    // sets the viewport to the screen size and clears the colour to transparent.
    RegisterNativeTexture(textureID, reinterpret_cast<intptr_t>(drawableTexture));
    MetalRenderContext& context = GetMetalRenderContext();
    RenderSurfaceHandle colors[1] = {&context.backbufferColor};
    SetRenderTargets(1, colors, &context.backbufferDepth, 0, 0);
    SetViewport(0, 0, screenWidth, screenHeight);
    const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Clear(kClearColor, transparent, 1.0f, 0);
}

// ---- Read-back ----

void GfxDeviceMetal::EndForReadback()
{
    MetalRenderContext& context = GetMetalRenderContext();
    for (RenderSurfaceMetal* surface : {context.targets.colors[0], context.targets.depth})
        if (surface != nullptr)
            surface->loadAction = surface->storeAction = 0;
    // Metal allows one open encoder per command buffer, and none when the buffer is committed, so
    // the render encoder has to end before a copy or a commit.
    if (context.encoder != nullptr) {
        context.encoder->endEncoding();
        context.encoder.reset();
    }
    RenderSurfaceMetal* color = context.targets.colors[0];
    constexpr uint32_t kAutoMips = RenderSurfaceBase::kFlagMipLevels | RenderSurfaceBase::kFlagGenerateMips;
    // Mip levels are generated when the surface has both flags, the one for having levels and the
    // one for filling them. One flag alone is not enough, hence the comparison with the whole
    // mask.
    if (color != nullptr && color->texture != nullptr && (color->flags & kAutoMips) == kAutoMips &&
        context.commandBuffer != nullptr)
        context.commandBuffer->blitCommandEncoder()->generateMipmapsForTexture(color->texture);
}

void GfxDeviceMetal::FinishReadback()
{
    MetalRenderContext& context = GetMetalRenderContext();
    // A committed command buffer takes no more commands, so a fresh one is fetched from the queue.
    // Without a queue the old one stays.
    if (mtl::CommandQueue* queue = MainDisplayCommandQueue())
        context.commandBuffer = queue->commandBuffer();
    // The targets are still set but no encoder is open. State is invalidated because a new encoder
    // starts without the pipeline, buffers and textures given to the previous one.
    context.encoderState = MetalRenderContext::kTargetsSet;
    InvalidateState();
}

// Copies a rectangle of a surface into pixels and reports the format and row size it used. The
// bottom is counted from the lower edge: on a surface 1080 high, a bottom of 100 and a height of
// 200 read from Metal row 780. The command buffer is committed even when the result is false, so
// FinishReadback must follow in both cases.
bool GfxDeviceMetal::MetalReadTarget(RenderSurfaceMetal& surface, int x, int bottom, int width, int height,
                                     std::vector<uint8_t>& pixels, int32_t& format, size_t& rowBytes)
{
    EndForReadback();
    MetalRenderContext& context = GetMetalRenderContext();
    if (context.commandBuffer != nullptr) {
        context.commandBuffer->commit();
        // The CPU may read the texture once the GPU has finished writing it, so the call blocks
        // until the work submitted here is done.
        context.commandBuffer->waitUntilCompleted();
    }
    // For a multisampled colour surface this is the single-sample texture, whose pixels can be
    // fetched.
    const mtl::TextureRef& texture = surface.auxTexture != nullptr ? surface.auxTexture : surface.texture;
    if (texture == nullptr || width <= 0 || height <= 0)
        return false;
    switch (texture->pixelFormat()) {
    case PixelFormat::RGBA16Float: format = kFormatRGBAHalf; break;
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB: format = kFormatRGBA32; break;
    // Other pixel formats are read as four-byte BGRA.
    default: format = kFormatBGRA32; break;
    }
    rowBytes = static_cast<size_t>(TextureFormatRowBytes(width, format));
    pixels.assign(rowBytes * height, 0);
    // The engine's origin is bottom-left, Metal's top-left.
    return texture->getBytes(pixels.data(), rowBytes, {{x, surface.height - bottom - height, 0}, {width, height, 1}},
                             0, 0);
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                   int destY)
{
    RenderSurfaceMetal* color = GetMetalRenderContext().targets.colors[0];
    std::vector<uint8_t> pixels;
    int32_t format = 0;
    size_t rowBytes = 0;
    const bool read = color != nullptr && MetalReadTarget(*color, left, bottom, width, height, pixels, format, rowBytes);
    if (read) {
        const PixelImageRef source(width, height, static_cast<int32_t>(rowBytes), format, pixels.data());
        // Rows arrive top first, while the engine's images start at the bottom, so they are turned
        // over in place before pasting.
        FlipImageY(source);
        PasteImage(image, destX, destY, source);
    }
    FinishReadback();
    // The result is true whether or not pixels were read, so it does not tell the caller if the
    // image changed.
    return true;
}

// Reads the back buffer, whatever target is current, into the caller's memory. The destination
// must have room for width x height x 4 bytes, as rows are written without padding.
bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    std::vector<uint8_t> pixels;
    int32_t format = 0;
    size_t rowBytes = 0;
    if (destination != nullptr &&
        MetalReadTarget(GetMetalRenderContext().backbufferColor, x, y, width, height, pixels, format, rowBytes)) {
        const PixelImageRef source(width, height, static_cast<int32_t>(rowBytes), format, pixels.data());
        FlipImageY(source);
        // The blit also converts: a back buffer read as BGRA leaves here as RGBA.
        BlitImage(PixelImageRef(width, height, width * 4, kFormatRGBA32, destination), source, kBlitCopy);
    }
    FinishReadback();
    return true;
}

// Copies part of the current colour target into another surface. Equal pixel formats are copied on
// the GPU; otherwise the pixels travel through the CPU, which waits for the GPU. Without an open
// encoder, a target or a destination texture nothing happens.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                           int height)
{
    MetalRenderContext& context = GetMetalRenderContext();
    auto* destination = static_cast<RenderSurfaceMetal*>(color);
    RenderSurfaceMetal* target = context.targets.colors[0];
    if (context.encoderState != MetalRenderContext::kEncoderOpen || destination == nullptr || target == nullptr ||
        destination->texture == nullptr)
        return;
    const mtl::TextureRef& source = target->auxTexture != nullptr ? target->auxTexture : target->texture;
    // A texture copy moves raw texels and cannot convert, hence the test for equal formats.
    if (source != nullptr && source->pixelFormat() == destination->texture->pixelFormat()) {
        EndForReadback();
        auto blit = context.commandBuffer->blitCommandEncoder();
        blit->copyFromTexture(source, 0, 0, {x, y, 0}, {width, height, 1}, destination->texture, 0, 0, {0, 0, 0});
        blit->endEncoding();
        // The command buffer has not been committed and can be used further, so FinishReadback is
        // not needed. Just the encoder is gone, which means that the state has to be sent again.
        context.encoderState = MetalRenderContext::kTargetsSet;
        InvalidateState();
        return;
    }
    std::vector<uint8_t> pixels;
    int32_t format = 0;
    size_t rowBytes = 0;
    if (MetalReadTarget(*target, x, y, width, height, pixels, format, rowBytes)) {
        // The region becomes 16-bit float RGBA, the grab texture's storage.
        PixelImage converted(width, height, kFormatRGBAHalf);
        BlitImage(converted, PixelImageRef(width, height, static_cast<int32_t>(rowBytes), format, pixels.data()),
                  kBlitCopy);
        // The converted pixels fit a 16-bit float RGBA texture and no other, so a destination in
        // another format is left unchanged.
        if (!converted.IsEmpty() && destination->texture->pixelFormat() == PixelFormat::RGBA16Float)
            destination->texture->replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, converted.GetData(),
                                                static_cast<size_t>(converted.GetRowBytes()),
                                                static_cast<size_t>(converted.GetRowBytes()) * height);
    }
    FinishReadback();
}

// ---- Surface records for the platform layer ----

TextureID MetalSurfaceTextureID(RenderSurfaceMetal* surface, const mtl::TextureRef& texture)
{
    // An existing surface gives its own id, even if that is kNoTextureID. A new id is created only
    // when there is a texture but no surface.
    TextureID id = kNoTextureID;
    if (surface != nullptr)
        id = surface->textureID;
    else if (texture != nullptr)
        id = CreateTextureID();
    // Registering also points an existing id at the texture passed in, so repeated calls can
    // follow a texture that changes.
    if (id != kNoTextureID && texture != nullptr)
        MetalRegisterTexture(id, texture);
    return id;
}

RenderSurfaceMetal* MetalCreateDummySurface(bool isColor, int width, int height)
{
    // The no-storage flag makes MetalInitSurface return before it looks for a device, so the
    // Invalid format does no harm. The result is a record with a size and no texture, and the
    // caller owns it.
    return MetalInitSurface(nullptr, isColor, 2, kNoTextureID, PixelFormat::Invalid, RenderSurfaceBase::kFlagNoStorage,
                            width, height, 1);
}

void MetalFreeSurface(RenderSurfaceMetal* surface)
{
    // Frees the record alone. Unlike DestroyRenderSurface it neither clears the surface from the
    // current targets nor deletes its texture id, so the caller must have seen to both.
    delete surface;
}
