/*
 * Keeps a texture's pixels in one CPU buffer, image after image with each image's mip levels in a
 * row, and sends them to the graphics device. InitTexture and TransferRead create the buffer, the
 * pixel functions and decoders change it, and UploadTexture copies it to the device. When the
 * device cannot take the size as it is, UploadTexture builds a stretched image for the main
 * texture ID and a padded one for the unscaled ID. Changes to the CPU copy stay there until an
 * upload such as Apply. That upload also frees the CPU copy when m_IsReadable is false, after
 * which functions that need pixels refuse to work. Loading threads only queue textures, and
 * UploadQueuedTextures uploads them later.
 */
#include "Runtime/textures/Texture2D.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/textures/BackBufferViewport.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/images/ImagePixelAccess.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/TextureQualityLimits.h"
#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/DXTBlockDecoder.h"
#include "Runtime/textures/images/ErrorImage.h"
#include "Runtime/textures/images/ImageDecodeDestination.h"
#include "Runtime/textures/images/JPEGCodec.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "Runtime/textures/images/ImageLayout.h"
#include "Runtime/textures/images/PVRTCDecoder.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {


// Values of 1 or less, zero and negatives included, give 1; 5 gives 8 and 8 stays 8. The early
// case keeps negatives out of the unsigned cast, where they would become huge.
int32_t NextPowerOfTwo(int32_t value)
{
    return value <= 1 ? 1 : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(value)));
}

// The sign test matters for the lowest int32_t value, whose unsigned form has exactly one bit set.
bool IsPowerOfTwoSize(int32_t value)
{
    return value > 0 && std::has_single_bit(static_cast<uint32_t>(value));
}

// The exponent of the next power of two of value.
int CeilLog2(int32_t value)
{
    // A power of two has a bit width one above its exponent: 5 rounds up to 8, whose bit width is
    // 4, so the result is 3.
    return std::bit_width(static_cast<uint32_t>(NextPowerOfTwo(value))) - 1;
}

// With a multiple of 4, 5 becomes 8 and 8 stays 8. A multiple of 1 or less returns the value
// unchanged, which also keeps zero out of the division.
int32_t RoundUp(int32_t value, int32_t multiple)
{
    return multiple <= 1 ? value : (value + multiple - 1) / multiple * multiple;
}

int32_t RowBytes(int32_t width, int32_t format)
{
    return static_cast<int32_t>(TextureFormatRowBytes(width, format));
}

// Bytes added after the images: one pixel for uncompressed formats.
int32_t ExtraPixelBytes(int32_t format)
{
    return IsCompressedTextureFormat(format) ? 0 : TextureFormatBytesPerPixel(format);
}

bool IsDXTFormat(int32_t format)
{
    return format == TextureFormat::DXT1 || format == TextureFormat::DXT3 || format == TextureFormat::DXT5;
}

// Decodes one compressed level into RGBA32 rows of destinationWidth pixels.
bool DecompressLevel(int32_t format, int32_t width, int32_t height, int32_t mipLevel, const uint8_t* source,
                     size_t sourceBytes, int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination)
{
    // Formats outside the DXT family go to the general block decoder; the loop below handles only
    // 4 by 4 DXT blocks.
    if (!IsDXTFormat(format))
        return DecompressBlockImage(format, width, height, mipLevel, source, sourceBytes, destinationWidth,
                                    destinationHeight, destination);
    const int32_t blockBytes = DXTBlockBytes(format);
    // A partly covered block is still stored whole, so a width of 5 takes 2 blocks.
    const int32_t blocksX = (width + 3) / 4;
    const int32_t blocksY = (height + 3) / 4;
    uint8_t pixels[16 * 4];
    for (int32_t by = 0; by < blocksY; ++by) {
        for (int32_t bx = 0; bx < blocksX; ++bx) {
            const size_t offset = (size_t(by) * size_t(blocksX) + size_t(bx)) * size_t(blockBytes);
            // Stops before reading past the end of the source. Blocks decoded so far stay in the
            // destination, so after false the caller must not use it as a full image.
            if (offset + size_t(blockBytes) > sourceBytes)
                return false;
            DecodeDXTBlock(format, source + offset, pixels);
            for (int32_t y = 0; y < 4; ++y) {
                const int32_t row = by * 4 + y;
                if (row >= destinationHeight)
                    break;
                // Crops blocks that reach over the right edge: with a destination 6 pixels wide,
                // the second block copies only 6 - 4 = 2 columns. The row test above does the same
                // for the bottom edge.
                const int32_t columns = std::min(4, destinationWidth - bx * 4);
                if (columns > 0)
                    std::memcpy(destination + (size_t(row) * size_t(destinationWidth) + size_t(bx) * 4) * 4,
                                pixels + y * 16, size_t(columns) * 4);
            }
        }
    }
    return true;
}

// The textures queued by loading threads, emptied by the main thread.
struct UploadQueue {
    // Guards the list below; loading threads append to it while another thread takes it over.
    std::mutex mutex;
    std::vector<Texture2D*> textures;
};

UploadQueue& TheUploadQueue()
{
    // A function-local static is built on first use, and the language makes that safe when several
    // threads arrive at once.
    static UploadQueue queue;
    return queue;
}

// One of the two images an upload sends: the readable copy itself, or a
// temporary of the device's size placed in the upload scratch.
struct UploadImage {
    // What the upload reads. It may point straight into a texture's own buffer, in which case
    // storage stays null and Level must not be called.
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    // Bytes of one image including its mip levels, and so also the distance from one image to the
    // next.
    int64_t imageSize = 0;
    // Every level is written in full, so the storage is not cleared first.
    uint8_t* storage = nullptr;

    // Lets the caller size the memory before Place is called. It must use the same size formula as
    // Place, or Level would point past the memory taken.
    static size_t Bytes(int32_t w, int32_t h, int32_t f, bool mipMaps, int32_t imageCount)
    {
        const int64_t size = mipMaps ? FullMipChainByteSize(w, h, f) : ImageByteSize(w, h, f);
        return size_t(size) * size_t(imageCount);
    }
    // Describes the image at memory the caller already holds; nothing is allocated or owned here.
    void Place(int32_t w, int32_t h, int32_t f, bool mipMaps, uint8_t* at)
    {
        width = w;
        height = h;
        format = f;
        imageSize = mipMaps ? FullMipChainByteSize(w, h, f) : ImageByteSize(w, h, f);
        storage = at;
        data = at;
    }
    // Start of one level: the whole images before it, then the levels of the same image that come
    // before it. Needs an earlier Place.
    uint8_t* Level(int imageIndex, int level)
    {
        return storage + size_t(imageSize) * size_t(imageIndex) +
               size_t(MipChainByteSize(width, height, format, level));
    }
};

// The temporaries of the uploads made on this thread, kept from one upload
// to the next: a run of uploads (a texture updated every frame, a loading
// batch) then does not take fresh pages from the system and give them back
// each time. Emptying the upload queue gives the memory back.
struct UploadScratch {
    std::unique_ptr<uint8_t[]> block;
    size_t size = 0;

    // Returns at least the given number of bytes, with no promise about their content. The pointer
    // holds until a larger Take or a Release on the same thread, since both free the block.
    uint8_t* Take(size_t bytes)
    {
        if (bytes > size) {
            block.reset();
            block.reset(new uint8_t[bytes]);
            size = bytes;
        }
        return block.get();
    }
    // The size goes back to zero with the block, so that the next Take allocates again instead of
    // handing out null.
    void Release()
    {
        block.reset();
        size = 0;
    }
};

// Each thread has its own block, so uploads need no lock for it, and Release affects only the
// thread that calls it.
thread_local UploadScratch t_UploadScratch;

// Decodes into the texture's own level 0, re-creating its storage when the
// decoded size or format differs.
class TextureDecodeDestination : public ImageDecodeDestination {
public:
    explicit TextureDecodeDestination(Texture2D& texture) : m_Texture(texture) {}
    // Gives the decoder a view over the texture's own memory, so decoding needs no second copy. An
    // empty reference reports failure, either because the storage could not be made or because its
    // format has no addressable pixels.
    PixelImageRef PrepareImage(int32_t width, int32_t height, int32_t format) override
    {
        const bool same = m_Texture.GetDataWidth() == width && m_Texture.GetDataHeight() == height &&
                          m_Texture.GetTextureFormat() == format && m_Texture.GetImageData() != nullptr;
        // The mipmap choice survives the re-creation. Only level 0 is handed out for decoding;
        // LoadEncodedImage rebuilds the lower levels afterwards.
        const int32_t options = m_Texture.HasMipMap() ? kTextureOptionMipMaps : 0;
        if (!same && !m_Texture.InitTexture(width, height, format, options, 1))
            return PixelImageRef();
        PixelImageRef level;
        if (!m_Texture.ExtractImage(level, 0, 0))
            return PixelImageRef();
        return level;
    }

private:
    Texture2D& m_Texture;
};

}  // namespace

bool HasNPOTSupport(bool hasMipMaps)
{
    // Level 0 means no support, 1 means support without mipmaps only, and 2 means support with
    // mipmaps too.
    const int32_t level = GetGraphicsCaps().npotSupport;
    return hasMipMaps ? level == 2 : level > 0;
}

int GetDeviceSize(int size, bool hasMipMaps, int32_t format)
{
    // The block edge comes first, then the power of two. With a block edge of 4, a size of 50
    // becomes 52 where other sizes are supported, and 64 where they are not.
    const int32_t rounded = RoundUp(size, TextureFormatBlockEdge(format));
    return HasNPOTSupport(hasMipMaps) ? rounded : NextPowerOfTwo(rounded);
}

// The second ID is taken at construction but gets a surface only when an upload finds that the
// device size differs from the texture's size.
Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_UnscaledTextureID(NewDeviceTextureID())
{
}

Texture2D::~Texture2D()
{
    // ReleaseMainThreadResources, in full: the base's destructor then finds
    // nothing left to release. A texture with nothing uploaded has no
    // surface to delete.
    if (m_Uploaded || m_UnscaledUploaded)
        Texture2D::UnloadFromDevice(true);
    ReleaseTextureIDs(m_UnscaledTextureID);
    FreeBuffer(m_ImageData);
}

ClassID Texture2D::GetClassID() const
{
    return ClassIDs::Texture2D;
}

bool Texture2D::ReleaseMainThreadResources()
{
    // The surfaces are deleted while their IDs are still held, because the deletion names them by
    // ID. The CPU copy stays until the destructor.
    UnloadFromDevice(true);
    ReleaseTextureIDs(m_UnscaledTextureID);
    return true;
}

void Texture2D::Reset()
{
    Texture::Reset();
    MutableSettings() = GLTextureSettings();
}

// ---- Storage ----

MemoryLabel Texture2D::ImageDataLabel() const
{
    // Allocation and freeing both ask for this label, so a buffer is returned under the label it
    // was taken with. The object's own label must therefore not change while a buffer exists.
    return GetMemoryLabel() == MemoryLabel::TextureCache ? MemoryLabel::TextureCache : MemoryLabel::Texture;
}

uint8_t* Texture2D::AllocateImageData(int64_t bytes) const
{
    return static_cast<uint8_t*>(AllocateWithLabel(size_t(bytes), kTextureDataAlignment, ImageDataLabel(),
                                                   kAllocateOptionNone, __FILE__, __LINE__));
}

// Leaves m_ImageData as it is, so a caller that lives on must clear or replace the pointer itself.
void Texture2D::FreeBuffer(uint8_t* data) const
{
    if (data != nullptr)
        FreeWithLabel(data, ImageDataLabel());
}

// Width, height, format and mipmap flag remain, so the texture still knows its shape without its
// pixels. The image size becomes zero, which is why a caller that needs it must set it afterwards.
void Texture2D::FreeImageData()
{
    FreeBuffer(m_ImageData);
    m_ImageData = nullptr;
    m_CompleteImageSize = 0;
}

// Reads m_Width, m_Height and m_MipMap, so these must be set first.
void Texture2D::UpdatePowerOfTwo()
{
    m_PowerOfTwo = IsPowerOfTwoSize(m_Width) && IsPowerOfTwoSize(m_Height);
    // At support level 1, a texture of another size without mipmaps is accepted only with wrap
    // mode 1, so the stored setting itself is overwritten.
    if (!m_PowerOfTwo && !m_MipMap && GetGraphicsCaps().npotSupport == 1)
        MutableSettings().m_WrapMode = 1;
}

// Width, height, format and mipmap flag must be current. A 100 pixel width that has to become a
// power of two gives a device width of 128 and a texel width of 1/128. A zero size gets a texel
// size of 1 rather than a division by zero.
void Texture2D::UpdateDeviceSize()
{
    m_DeviceWidth = GetDeviceSize(m_Width, m_MipMap, m_TextureFormat);
    m_DeviceHeight = GetDeviceSize(m_Height, m_MipMap, m_TextureFormat);
    SetTexelSize(m_DeviceWidth > 0 ? 1.0f / float(m_DeviceWidth) : 1.0f,
                 m_DeviceHeight > 0 ? 1.0f / float(m_DeviceHeight) : 1.0f);
}

bool Texture2D::InitTexture(int width, int height, int32_t format, int32_t options, int imageCount,
                            intptr_t nativeTexture)
{
    // The unsigned cast turns negative sizes into very large ones, so one comparison rejects both
    // kinds. Zero passes.
    if (static_cast<uint32_t>(width) > uint32_t(kMaxTextureDimension) ||
        static_cast<uint32_t>(height) > uint32_t(kMaxTextureDimension)) {
        ErrorString("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format)) {
        ErrorString("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mipMaps = (options & kTextureOptionMipMaps) != 0;
    const int64_t imageSize = mipMaps ? FullMipChainByteSize(width, height, format) : ImageByteSize(width, height, format);
    // Computed in 64 bits so that the limit test below sees the true total: 3 images of
    // 800,000,000 bytes make 2,400,000,000, which would not fit in an int32_t. The test also
    // leaves room for the extra pixel.
    const int64_t total = int64_t(imageCount) * imageSize;
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    if (imageCount < 1 || total > kLimit || total + TextureFormatBytesPerPixel(format) > kLimit)
        return false;

    uint8_t* data = nullptr;
    // A native texture gets no CPU buffer, so m_ImageData ends up null and functions that need
    // pixels will refuse this texture.
    if (nativeTexture != 0) {
        if (GfxDevice* device = CurrentRealGfxDevice())
            device->RegisterNativeTexture(GetTextureID(), device->CreateExternalTextureFromNative(nativeTexture));
    } else {
        const int64_t bytes = total + ExtraPixelBytes(format);
        // The new buffer is taken before the old one is freed, so a failure here leaves the
        // texture with its former pixels and fields.
        data = AllocateImageData(bytes);
        if (data == nullptr)
            return false;
        // The new pixels are a filler pattern, not black; the caller has to write them before they
        // are shown.
        std::memset(data, 0xCD, size_t(bytes));
    }
    // With the keep option the caller has taken the previous buffer.
    if ((options & kTextureOptionKeepPreviousStorage) == 0) {
        // Must run before the fields below are set: FreeImageData frees whatever m_ImageData
        // points to and zeroes m_CompleteImageSize. Unloading also clears the uploaded flags, so
        // the next upload is marked as a first one.
        FreeImageData();
        UnloadFromDevice(true);
    }
    m_TextureDimension = 2;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    // The size of a single image with its levels, not of the whole buffer, which holds
    // m_ImageCount times as much.
    m_CompleteImageSize = static_cast<int32_t>(imageSize);
    m_ImageData = data;
    m_MipMap = mipMaps;
    m_InitOptions = options;
    m_ImageCount = imageCount;
    // Both updates work from the fields assigned just above, so they have to stay last.
    UpdatePowerOfTwo();
    UpdateDeviceSize();
    return true;
}

void Texture2D::RebuildMipMap()
{
    // A texture without pixels or without mipmaps is left alone silently; only a compressed one is
    // reported.
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat)) {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Every image has its own chain, built in place from its level 0. Anything written by hand
    // into the lower levels is lost.
    for (int i = 0; i < m_ImageCount; ++i)
        BuildMipChain(m_ImageData + size_t(i) * size_t(m_CompleteImageSize), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::UpdateImageData()
{
    // The levels are rebuilt first because the upload may free the CPU copy they are built from.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataKeepMips()
{
    // Sends the lower levels as they stand, so levels filled in by the caller survive.
    UploadTexture(false);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // The flags are set before the upload because UploadTexture looks at m_IsReadable at its end
    // to decide whether to free the pixels. m_Unreloadable then keeps an ordinary unload from
    // deleting the surface, which could not be filled again.
    if (makeNoLongerReadable) {
        m_IsReadable = false;
        m_Unreloadable = true;
    }
    // Compressed textures take the other path even when mipmaps are asked for, since RebuildMipMap
    // would only report an error for them.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataKeepMips();
}

// Counts the levels held in the CPU buffer. GetMipCount uses the device size instead, and the two
// can differ when that size was rounded up, so offsets into m_ImageData must rely on this one.
int Texture2D::CountMipLevels() const
{
    return m_MipMap ? CalculateMipCount(m_Width, m_Height, 1) : 1;
}

int Texture2D::GetMipCount() const
{
    return m_MipMap ? CalculateMipCount(m_DeviceWidth, m_DeviceHeight, 1) : 1;
}

bool Texture2D::CanUseNPOTSize() const
{
    return GetGraphicsCaps().npotSupport != 0 && HasNPOTSupport(HasMipMap());
}

// Without a separate unscaled surface the main texture already has the original size, so its ID is
// the answer.
TextureID Texture2D::GetUnscaledTextureID() const
{
    return m_UnscaledUploaded ? m_UnscaledTextureID : GetTextureID();
}

// Gives a view, not a copy: writing through it changes the texture, and it must not be used after
// the buffer is freed or replaced. Compressed data is refused because it has no rows of single
// pixels.
bool Texture2D::ExtractImage(PixelImageRef& out, int imageIndex, int mipLevel) const
{
    if (m_ImageData == nullptr || IsCompressedTextureFormat(m_TextureFormat))
        return false;
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= CountMipLevels())
        return false;
    // Each level halves the size but never falls below one pixel: level 3 of a 16 by 4 image is 2
    // by 1.
    const int32_t width = std::max(m_Width >> mipLevel, 1);
    const int32_t height = std::max(m_Height >> mipLevel, 1);
    const int64_t offset =
        MipChainByteSize(m_Width, m_Height, m_TextureFormat, mipLevel) + int64_t(imageIndex) * m_CompleteImageSize;
    out = PixelImageRef(width, height, RowBytes(width, m_TextureFormat), m_TextureFormat, m_ImageData + offset);
    return true;
}

bool Texture2D::CopyToImage(const PixelImageRef& image, int imageIndex) const
{
    return CopyToImage(image, true, imageIndex);
}

bool Texture2D::CopyToImage(const PixelImageRef& image, bool scale, int imageIndex) const
{
    // Picks the mip level closest to the target size, decompresses it if needed, then stretches it
    // or copies it with padded edges.
    if (m_ImageData == nullptr) {
        ErrorString("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount || image.IsEmpty())
        return false;
    // Compares exponents of the rounded-up sizes, and the axis that shrinks more decides: from 256
    // by 256 to 64 by 64 this is 8 - 6 = 2, the level that is exactly 64 by 64. A larger target
    // gives level 0.
    int level = std::max({0, CeilLog2(m_Width) - CeilLog2(image.GetWidth()),
                          CeilLog2(m_Height) - CeilLog2(image.GetHeight())});
    // A texture without mipmaps has only level 0, which the blit then has to shrink by itself.
    level = std::min(level, CountMipLevels() - 1);
    const int32_t width = std::max(m_Width >> level, 1);
    const int32_t height = std::max(m_Height >> level, 1);
    const uint8_t* levelData = m_ImageData + size_t(imageIndex) * size_t(m_CompleteImageSize) +
                               size_t(MipChainByteSize(m_Width, m_Height, m_TextureFormat, level));

    PixelImage decompressed;
    PixelImageRef source;
    if (IsCompressedTextureFormat(m_TextureFormat)) {
        // Blocks decode whole, so a 6 by 6 level is decoded into 8 by 8 pixels and then cut back
        // to 6 by 6, which keeps the filling of the last blocks out of the result.
        const int32_t paddedWidth = RoundUp(width, 4);
        const int32_t paddedHeight = RoundUp(height, 4);
        decompressed.Reinitialize(paddedWidth, paddedHeight, TextureFormat::RGBA32, true);
        if (!DecompressLevel(m_TextureFormat, width, height, level, levelData,
                             size_t(ImageByteSize(width, height, m_TextureFormat)), paddedWidth, paddedHeight,
                             decompressed.GetData()))
            return false;
        source = decompressed.SubRect(0, 0, width, height);
    } else {
        // The reference type takes a mutable pointer, but the view serves only as the source of
        // the blits below.
        source = PixelImageRef(width, height, RowBytes(width, m_TextureFormat), m_TextureFormat,
                               const_cast<uint8_t*>(levelData));
    }
    // Scaling fills the whole target. The plain copy keeps the pixels at their own size, and the
    // edges beyond width and height are handled separately.
    if (scale) {
        BlitImage(image, source, kBlitBilinear);
    } else {
        BlitImage(image, source, kBlitCopy);
        PadImageEdges(image, width, height);
    }
    return true;
}

// ---- Upload ----

void Texture2D::UploadTexture(bool forceFullUpload)
{
    // An empty texture has nothing to upload and nothing to report.
    if (m_Width == 0 || m_Height == 0)
        return;
    if (m_ImageData == nullptr) {
        ErrorString("No Texture memory available to upload", GetInstanceID());
        return;
    }
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;

    // With this lightmap format no stretched image is made: the padded one goes up under the main
    // ID, and the unscaled ID is not uploaded.
    const bool alwaysPadded = GetLightmapFormat() == 6;
    UploadImage scaled;
    UploadImage padded;
    const int32_t edge = TextureFormatBlockEdge(m_TextureFormat);
    // All three conditions must hold: whole blocks on both axes, and either power-of-two sides or
    // a device that accepts other sizes for this mipmap setting.
    if (m_Width % edge == 0 && m_Height % edge == 0 && (m_PowerOfTwo || CanUseNPOTSize())) {
        // The device takes the texture as it is: straight from the readable copy.
        scaled.data = padded.data = m_ImageData;
        scaled.width = padded.width = m_Width;
        scaled.height = padded.height = m_Height;
        scaled.format = padded.format = m_TextureFormat;
        scaled.imageSize = padded.imageSize = m_CompleteImageSize;
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    } else {
        const int32_t deviceWidth = GetDeviceSize(m_Width, m_MipMap, m_TextureFormat);
        const int32_t deviceHeight = GetDeviceSize(m_Height, m_MipMap, m_TextureFormat);
        const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
        // Stretching needs single pixels, so a compressed texture is stretched as RGBA32. The
        // padded image keeps the compressed format, because its blocks can be copied without
        // decoding.
        const int32_t scaledFormat = compressed ? TextureFormat::RGBA32 : m_TextureFormat;
        // Both images in one block, the padded one on a 16-byte boundary.
        const size_t scaledBytes =
            alwaysPadded ? 0
                         : (UploadImage::Bytes(deviceWidth, deviceHeight, scaledFormat, m_MipMap, m_ImageCount) + 15) &
                               ~size_t(15);
        const size_t paddedBytes = UploadImage::Bytes(deviceWidth, deviceHeight, m_TextureFormat, m_MipMap, m_ImageCount);
        // One Take covers both images: a second, larger one would free the block that the first
        // pointer refers to.
        uint8_t* scratch = t_UploadScratch.Take(scaledBytes + paddedBytes);
        if (!alwaysPadded)
            scaled.Place(deviceWidth, deviceHeight, scaledFormat, m_MipMap, scratch);
        padded.Place(deviceWidth, deviceHeight, m_TextureFormat, m_MipMap, scratch + scaledBytes);
        // Rounding the size up can give the device more levels than the CPU copy has, so both
        // counts are needed.
        const int deviceLevels = m_MipMap ? CalculateMipCount(deviceWidth, deviceHeight, 1) : 1;
        const int sourceLevels = CountMipLevels();
        for (int i = 0; i < m_ImageCount; ++i) {
            for (int j = 0; j < deviceLevels; ++j) {
                const int32_t w = std::max(deviceWidth >> j, 1);
                const int32_t h = std::max(deviceHeight >> j, 1);
                // A level that cannot be converted goes up black rather than uncleared.
                if (!alwaysPadded &&
                    !CopyToImage(PixelImageRef(w, h, RowBytes(w, scaled.format), scaled.format, scaled.Level(i, j)),
                                 true, i))
                    std::memset(scaled.Level(i, j), 0, size_t(ImageByteSize(w, h, scaled.format)));
                if (compressed) {
                    // Device levels beyond the last stored one reuse that last one: with 3 source
                    // levels, device levels 2, 3 and 4 all read level 2.
                    const int source = std::min(j, sourceLevels - 1);
                    const uint8_t* sourceLevel = m_ImageData + size_t(i) * size_t(m_CompleteImageSize) +
                                                 size_t(MipChainByteSize(m_Width, m_Height, m_TextureFormat, source));
                    CopyBlockImageRows(m_TextureFormat, sourceLevel, std::max(m_Width >> source, 1),
                                       std::max(m_Height >> source, 1), padded.Level(i, j), w, h, true);
                } else {
                    if (!CopyToImage(PixelImageRef(w, h, RowBytes(w, m_TextureFormat), m_TextureFormat,
                                                   padded.Level(i, j)),
                                     false, i))
                        std::memset(padded.Level(i, j), 0, size_t(ImageByteSize(w, h, m_TextureFormat)));
                }
            }
        }
        if (alwaysPadded) {
            // The device size follows the image really sent, so the level count and texel size
            // used for the upload belong to it.
            m_DeviceWidth = padded.width;
            m_DeviceHeight = padded.height;
            SetTexelSize(1.0f / float(padded.width), 1.0f / float(padded.height));
        }
    }
    const UploadImage& main = alwaysPadded ? padded : scaled;

    const int mipCount = GetMipCount();
    // Leaves at least one level to upload: a limit of 3 on a texture with 2 levels skips 1, and a
    // texture with one level skips none.
    const int skip = std::max(0, std::min(GetMasterTextureLimit(), mipCount - 1));
    // This goes into the second bit of the upload flags. The first bit is set for a forced upload
    // or when the ID has no uploaded surface yet, so the uploaded flags may change only after each
    // call.
    const uint32_t deviceFlag = (m_InitOptions & kTextureOptionDeviceFlag) != 0 ? 2u : 0u;
    const int32_t colorSpace = GetActiveTextureColorSpace();

    device->UploadTexture2D(GetTextureID(), GetDimension(), main.data, static_cast<int>(main.imageSize), main.width,
                            main.height, main.format, mipCount, (forceFullUpload || !m_Uploaded ? 1u : 0u) | deviceFlag,
                            skip, GetLightmapFormat(), colorSpace);
    AddTextureIDMapEntry(GetTextureID(), this);
    TextureSettingsApply(GetSettings(), GetTextureID(), GetDimension(), m_MipMap, colorSpace);
    m_Uploaded = true;

    // The second surface is needed only when rounding changed the size. For a 100 by 60 texture
    // sent as 128 by 64, the main ID holds it stretched and this one holds it unstretched with
    // padding.
    if ((m_Width != m_DeviceWidth || m_Height != m_DeviceHeight) && !alwaysPadded) {
        device->UploadTexture2D(m_UnscaledTextureID, GetDimension(), padded.data, static_cast<int>(padded.imageSize),
                                padded.width, padded.height, padded.format, mipCount,
                                (forceFullUpload || !m_UnscaledUploaded ? 1u : 0u) | deviceFlag, skip,
                                GetLightmapFormat(), colorSpace);
        m_UnscaledUploaded = true;
        AddTextureIDMapEntry(m_UnscaledTextureID, this);
        TextureSettingsApply(GetSettings(), m_UnscaledTextureID, GetDimension(), m_MipMap, colorSpace);
    }
    // Has to be the last step: without conversion, both images point straight into this buffer.
    if (!m_IsReadable)
        FreeImageData();
}

void Texture2D::ApplySettings()
{
    const int32_t colorSpace = GetActiveTextureColorSpace();
    TextureSettingsApply(GetSettings(), GetTextureID(), GetDimension(), HasMipMap(), colorSpace);
    // The unscaled surface has its own sampler state on the device, so it must receive each change
    // too.
    if (m_UnscaledUploaded)
        TextureSettingsApply(GetSettings(), m_UnscaledTextureID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

void Texture2D::UnloadFromDevice(bool forceUnloadAll)
{
    // The pixels of such a texture cannot be read back from disk, so only a forced unload, as on
    // destruction or re-creation, removes its surface.
    if (m_Unreloadable && !forceUnloadAll)
        return;
    // Nothing uploaded: no device to ask.
    if (m_Uploaded || m_UnscaledUploaded)
    {
        GfxDevice* device = CurrentGfxDevice();
        // Without a device there is nothing to delete, but the flags below are cleared all the
        // same.
        if (device != nullptr && m_Uploaded)
            device->DeleteTexture(GetTextureID());
        if (device != nullptr && m_UnscaledUploaded)
            device->DeleteTexture(m_UnscaledTextureID);
    }
    // Cleared flags make the next upload a full one.
    m_Uploaded = false;
    m_UnscaledUploaded = false;
}

void Texture2D::UploadToDevice()
{
    // An ordinary unload leaves these textures on the device, so there is nothing to restore.
    if (m_Unreloadable)
        return;
    // A readable texture that has no pixels also goes this way; UploadTexture then reports it
    // instead of the file being read again.
    if (m_ImageData != nullptr || m_IsReadable) {
        UploadTexture(true);
        return;
    }
    // The CPU copy was dropped after the last upload: read it again, keeping
    // the sampler settings changed since the file was read.
    const GLTextureSettings settings = GetSettings();
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->ReloadObjectFromDisk(this);
    // Reading the object replaced its settings with those from the file, so the saved ones are put
    // back before they are applied to the device.
    MutableSettings() = settings;
    ApplySettings();
}

void Texture2D::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    // For modes 0 and 4, a texture without pixels ends quietly here, before UploadTexture would
    // report the missing memory.
    if ((mode & ~4) == 0 && m_ImageData == nullptr)
        return;
    // With this bit set, a texture that is already on the device, for instance through
    // UploadQueuedTextures, is not sent twice.
    if ((mode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(false);
}

Texture2D* CreateTexture2DObject(int32_t awakeMode, MemoryLabel label)
{
    auto* texture = static_cast<Texture2D*>(
        Object::CreateByClassID(ClassIDs::Texture2D, 0, label, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    // The defaults are put in place first, so that waking the object already works with valid
    // sampler settings.
    texture->Reset();
    texture->OnAwake(awakeMode);
    return texture;
}

void Texture2D::OnAwakeThreaded()
{
    // Only a pointer is queued, so the texture must stay alive until UploadQueuedTextures has
    // handled it.
    UploadQueue& queue = TheUploadQueue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.textures.push_back(this);
    }
    // The lock's scope has ended, so the queue stays open to other threads during the sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool Texture2D::LoadEncodedImage(const uint8_t* bytes, size_t size, bool, bool markNonReadable)
{
    TextureDecodeDestination destination(*this);
    // JPEG is tried first, and PNG only if that fails. Null input counts as a failed decode and
    // never reaches the decoders.
    bool decoded = bytes != nullptr && (DecodeJPEGImage(bytes, size, destination) || DecodePNGImage(bytes, size, destination));
    if (!decoded) {
        // Shown in place of the image, so that a caller that ignores the
        // answer still sees that it failed.
        if (InitTexture(kErrorImageSize, kErrorImageSize, TextureFormat::RGB24, 0, 1))
            std::memcpy(m_ImageData, kErrorImagePixels.data(), kErrorImagePixels.size());
    }
    // As in Apply, the flags come before the upload, which frees the pixels of a texture that is
    // not readable.
    if (markNonReadable) {
        m_IsReadable = false;
        m_Unreloadable = true;
    }
    // Runs after a failure as well, so the error image reaches the device while the result still
    // says false.
    UpdateImageData();
    return decoded;
}

void Texture2D::UploadQueuedTextures()
{
    UploadQueue& queue = TheUploadQueue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    std::vector<Texture2D*> textures;
    // Swapping takes the whole list in one step, so textures queued from here on wait for the next
    // call.
    textures.swap(queue.textures);
    int64_t bytes = 0;
    // Adds one image per texture, whatever its image count.
    for (const Texture2D* texture : textures)
        bytes += texture->m_CompleteImageSize;
    // A large batch keeps the loading threads waiting until it is on the device.
    if (bytes <= kUploadQueueUnlockedBytes)
        lock.unlock();
    // A texture without pixels is passed over silently instead of being reported by UploadTexture.
    for (Texture2D* texture : textures)
        if (texture->m_ImageData != nullptr)
            texture->UploadTexture(false);
    t_UploadScratch.Release();
}

// ---- Serialized form ----

template <class TransferT>
void Texture2D::TransferHeader(TransferT& transfer, GLTextureSettings& settings, int32_t& lightmapFormat,
                               int32_t& colorSpace)
{
    // The order of these calls is the order of the serialized data. Type tree, writing and reading
    // share this one function so that they agree; moving a field changes the layout for all three.
    transfer.Transfer(m_Width, "m_Width", kMetaNotEditable);
    transfer.Transfer(m_Height, "m_Height", kMetaNotEditable);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", kMetaNotEditable);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", kMetaHideInDisplay);
    transfer.Transfer(m_MipMap, "m_MipMap", kMetaNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kMetaNotEditable);
    // Brings the position back to a multiple of 4 after the flags, before the next integer.
    transfer.AlignTo4();
    transfer.Transfer(m_ImageCount, "m_ImageCount", kMetaNotEditable);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaHideInDisplay);
    // These last three live in the base class, so they pass through the caller's variables;
    // TransferRead has to store them back itself.
    transfer.Transfer(settings, "m_TextureSettings");
    transfer.Transfer(lightmapFormat, "m_LightmapFormat");
    transfer.Transfer(colorSpace, "m_ColorSpace");
}

void Texture2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    // Copies are enough here, since describing the layout changes nothing in the texture.
    GLTextureSettings settings = GetSettings();
    int32_t lightmapFormat = GetLightmapFormat();
    int32_t colorSpace = GetStoredColorSpace();
    TransferHeader(transfer, settings, lightmapFormat, colorSpace);
    transfer.TypelessSize("image data", 0);
    transfer.TypelessBytes();
}

void Texture2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    GLTextureSettings settings = GetSettings();
    int32_t lightmapFormat = GetLightmapFormat();
    int32_t colorSpace = GetStoredColorSpace();
    TransferHeader(transfer, settings, lightmapFormat, colorSpace);
    // Without a CPU copy the size written is zero, which ValidateReadData accepts together with a
    // zero image size. The extra pixel after the images is not part of the stored data.
    const uint32_t bytes = m_ImageData != nullptr ? uint32_t(int64_t(m_ImageCount) * m_CompleteImageSize) : 0;
    transfer.TypelessSize(bytes);
    transfer.TypelessBytes(bytes, m_ImageData);
}

void Texture2D::TransferRead(BinaryReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    GLTextureSettings settings;
    int32_t lightmapFormat = 0;
    int32_t colorSpace = 0;
    // The header has to be read first, because the byte count that follows is checked against its
    // sizes and format.
    TransferHeader(transfer, settings, lightmapFormat, colorSpace);
    MutableSettings() = settings;
    SetLightmapFormatRaw(lightmapFormat);
    SetStoredColorSpace(colorSpace);

    const uint32_t count = transfer.ReadElementCount(1);
    // The old pixels go; the size just read stays.
    FreeBuffer(m_ImageData);
    m_ImageData = nullptr;
    // The surface on the device belongs to the old pixels, so it goes even if the texture is
    // marked as unreloadable.
    UnloadFromDevice(true);
    // A cubemap needs its six faces; any other class read here needs at least one image.
    const bool valid = ValidateReadData(count, GetClassID() == ClassIDs::Cubemap ? 6 : 1);
    const int32_t extra = valid ? ExtraPixelBytes(m_TextureFormat) : 0;
    uint8_t* data = valid && count > 0 ? AllocateImageData(int64_t(count) + extra) : nullptr;
    // The stored data ends at count, so the extra pixel is cleared here instead of being left
    // undefined.
    if (data != nullptr && extra > 0)
        std::memset(data + count, 0, size_t(extra));
    transfer.TypelessBytes(count, data);
    m_ImageData = data;
    if (!valid) {
        // A rejected texture becomes an empty one, and with a zero width UploadTexture returns at
        // once instead of working on sizes that do not match the data.
        m_Width = m_Height = 0;
        m_CompleteImageSize = 0;
        m_ImageCount = 0;
        m_MipMap = false;
    } else {
        // Keeps the rule of FreeImageData: no pixels means an image size of zero.
        m_CompleteImageSize = data != nullptr ? m_CompleteImageSize : 0;
    }
    UpdateDeviceSize();
    UpdatePowerOfTwo();
}

bool Texture2D::ValidateReadData(int64_t byteCount, int32_t requiredImageCount)
{
    // The order of the checks matters. Format and dimensions are tested before the size formulas
    // use them, and the case without pixels comes before the image checks it would fail. A 4 by 4
    // RGBA32 texture without mipmaps needs at least 64 bytes per image; with 2 images of 64 bytes,
    // the byte count must be exactly 128.
    const char* fault = nullptr;
    if (!IsValidTextureFormat(m_TextureFormat))
        fault = "has an invalid format";
    else if (static_cast<uint32_t>(m_Width) > uint32_t(kMaxTextureDimension) ||
             static_cast<uint32_t>(m_Height) > uint32_t(kMaxTextureDimension))
        fault = "has an out of range width / height";
    else if (byteCount == 0 && (m_ImageCount == 0 || m_CompleteImageSize == 0))
        return true;  // no pixels stored: an empty texture, or one whose copy was dropped
    else if (m_ImageCount < requiredImageCount)
        fault = "has too few images";
    else if (m_CompleteImageSize < (m_MipMap ? FullMipChainByteSize(m_Width, m_Height, m_TextureFormat)
                                             : ImageByteSize(m_Width, m_Height, m_TextureFormat)))
        fault = "has an image size smaller than its pixels";
    else if (byteCount != int64_t(m_ImageCount) * m_CompleteImageSize)
        fault = "has an image data size that does not match its images";
    if (fault == nullptr)
        return true;
    ErrorString(("Texture '" + std::string(GetName()) + "' " + fault + "; its pixels were dropped.").c_str(),
                GetInstanceID());
    return false;
}

void DeclareTexture2DClass()
{
    // The parent class is declared before the record that names it.
    Object::DeclareBaseClass(ClassIDs::Texture);
    Object::AddClassRecord(ClassIDs::Texture2D, ClassIDs::Texture, "Texture2D", sizeof(Texture2D),
                           &ProduceObject<Texture2D>, false);
}

// ---- Pixel access ----

namespace {

// "<message> <last valid index>" for an image index outside the texture.
bool CheckPixelImageIndex(int imageIndex, int imageCount, const char* message, InstanceID context)
{
    if (imageIndex >= 0 && imageIndex < imageCount)
        return true;
    ErrorString(PrintfToString("%s%d", message, imageCount - 1).c_str(), context);
    return false;
}

// The size of the current render target: the active render texture's, else
// the device's current colour target, else the back buffer's window.
void CurrentReadTargetSize(GfxDevice& device, int& width, int& height)
{
    if (const RenderTexture* rt = ActiveRenderTexture()) {
        width = rt->GetWidth();
        height = rt->GetHeight();
        return;
    }
    width = device.GetCurrentTargetWidth();
    height = device.GetCurrentTargetHeight();
    if (width <= 0 || height <= 0) {
        const ViewportRect window = GetBackBufferViewport();
        // ReadPixels has already moved its rectangle by the window's origin, so the limit is the
        // window's far edge: an origin of 10 and a width of 100 allow x up to 110.
        width = window.x + window.width;
        height = window.y + window.height;
    }
}

bool ReadsAlpha8(const GfxDevice& device)
{
    const GfxRenderer renderer = device.GetRenderer();
    // Reading back into an Alpha8 texture is offered on these renderers only; ReadPixels rejects
    // it on the others.
    return renderer == GfxRenderer::OpenGLES20 || renderer == GfxRenderer::OpenGLES30 ||
           renderer == GfxRenderer::Metal;
}

}  // namespace

namespace {
bool g_ScreenReadAllowed = true;
}

bool ScreenReadAllowed() { return g_ScreenReadAllowed; }
void SetScreenReadAllowed(bool allowed) { g_ScreenReadAllowed = allowed; }

bool Texture2D::CheckReadable() const
{
    // The pixels decide, not the flag: a texture marked as not readable still passes until an
    // upload has freed its copy. The flag only selects the message.
    if (m_ImageData != nullptr)
        return true;
    const char* format = m_IsReadable ? "Texture '%s' has no data"
                                      : "Texture '%s' is not readable, the texture memory can not be accessed from "
                                        "scripts. You can make the texture readable in the Texture Import Settings.";
    ErrorString(PrintfToString(format, GetName()).c_str(), GetInstanceID());
    return false;
}

// Changes the CPU copy alone; the device and the lower mip levels follow with a later Apply.
// Coordinates outside the image are left to SetImagePixel, which is told whether the wrap mode is
// other than 0.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBA& colour)
{
    if (!CheckReadable())
        return;
    // Written per texel by scripts: the checks' reports stay off the way.
    if (imageIndex < 0 || imageIndex >= m_ImageCount) [[unlikely]] {
        CheckPixelImageIndex(imageIndex, m_ImageCount, "SetPixel called on an undefined image (valid values are 0 - ",
                             GetInstanceID());
        return;
    }
    if (IsCompressedTextureFormat(m_TextureFormat)) [[unlikely]] {
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", GetInstanceID());
        return;
    }
    // The top level of the image starts the image: no mip chain to measure.
    SetImagePixel(m_ImageData + int64_t(imageIndex) * m_CompleteImageSize, m_Width, m_Height, m_TextureFormat, x, y,
                  GetWrapMode() != 0, colour);
}

// Samples level 0 of the image and answers opaque white when there are no pixels or the index is
// out of range.
ColorRGBA Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    const ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckReadable())
        return white;
    if (!CheckPixelImageIndex(imageIndex, m_ImageCount,
                              "GetPixelBilinear called on an undefined image (valid values are 0 - ", GetInstanceID()))
        return white;
    return GetImagePixelBilinear(m_ImageData + int64_t(imageIndex) * m_CompleteImageSize, m_Width, m_Height,
                                 m_TextureFormat, GetWrapMode() != 0, u, v);
}

bool Texture2D::GetPixelBlock(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA* colours,
                              int imageIndex) const
{
    // An empty block succeeds before any other check, even on a texture without pixels.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckReadable())
        return false;
    if (mipLevel < 0 || mipLevel >= CountMipLevels()) {
        ErrorString("Invalid mip level", GetInstanceID());
        return false;
    }
    if (!CheckPixelImageIndex(imageIndex, m_ImageCount, "GetPixels called on an undefined image (valid values are 0 - ",
                              GetInstanceID()))
        return false;
    // Skips the earlier images, then the larger levels of this one; the level's own width and
    // height must go with this pointer.
    const uint8_t* level = m_ImageData + int64_t(imageIndex) * m_CompleteImageSize +
                           MipChainByteSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    return GetImagePixelBlock(level, std::max(m_Width >> mipLevel, 1), std::max(m_Height >> mipLevel, 1),
                              m_TextureFormat, x, y, blockWidth, blockHeight, colours);
}

// Writes the given level of image 0 as tightly packed rows, and the caller must provide room for
// all of its pixels.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* destination) const
{
    PixelImageRef level;
    if (ExtractImage(level, 0, mipLevel)) {
        PixelImageRef target(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, TextureFormat::RGBA32,
                             destination);
        BlitImage(target, level, kBlitCopy);
        return true;
    }
    if (m_ImageData == nullptr || !IsCompressedTextureFormat(m_TextureFormat) || mipLevel < 0 ||
        mipLevel >= CountMipLevels())
        return false;
    const int32_t block = TextureFormatBlockSize(m_TextureFormat);
    // A compressed level is never treated as smaller than one block: with a block size of 4, a 1
    // by 1 level writes 4 by 4 pixels, so the destination must hold 16.
    const int32_t width = std::max(m_Width >> mipLevel, block);
    const int32_t height = std::max(m_Height >> mipLevel, block);
    const int64_t offset = MipChainByteSize(m_Width, m_Height, m_TextureFormat, mipLevel);
    const uint8_t* source = m_ImageData + offset;
    // What is left of image 0 from this level on; the decoder gets it as its limit, so it does not
    // run into the next image.
    const size_t sourceBytes = static_cast<size_t>(m_CompleteImageSize - offset);
    auto* bytes = reinterpret_cast<uint8_t*>(destination);
    if (width % block == 0 && height % block == 0)
        return DecompressBlockImage(m_TextureFormat, width, height, mipLevel, source, sourceBytes, width, height,
                                    bytes);
    // Sizes that end inside a block are decoded to whole blocks in a temporary: 6 by 6 with a
    // block size of 4 goes through 8 by 8. Decoding straight into the caller's memory would write
    // past its end.
    const int32_t paddedWidth = (width + block - 1) / block * block;
    const int32_t paddedHeight = (height + block - 1) / block * block;
    PixelImage padded(paddedWidth, paddedHeight, TextureFormat::RGBA32);
    if (padded.IsEmpty() || !DecompressBlockImage(m_TextureFormat, paddedWidth, paddedHeight, mipLevel, source,
                                                  sourceBytes, paddedWidth, paddedHeight, padded.GetData()))
        return false;
    BlitImage(PixelImageRef(width, height, width * 4, TextureFormat::RGBA32, bytes), padded, kBlitCopy);
    return true;
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flipY,
                           bool recalculateMipMaps)
{
    // Copies part of the current render target into level 0 of the CPU copy. Nothing is uploaded
    // here, so the result shows on the device only after an Apply.
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight()) {
        ErrorString("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0) {
        ErrorString("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    GfxDevice* device = CurrentGfxDevice();
    RenderTexture* active = ActiveRenderTexture();
    // This is only a report; the call goes on, and a missing device ends it further down.
    if (active == nullptr && (device == nullptr || !device->IsInsideFrame()))
        ErrorString("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                    GetInstanceID());
    if (imageIndex < 0 || imageIndex >= m_ImageCount) {
        ErrorString(PrintfToString("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                                   m_ImageCount - 1)
                        .c_str(),
                    GetInstanceID());
        return;
    }
    const bool formatReadable = m_TextureFormat == TextureFormat::RGB24 || m_TextureFormat == TextureFormat::ARGB32 ||
                                (m_TextureFormat == TextureFormat::Alpha8 && device != nullptr && ReadsAlpha8(*device));
    if (!formatReadable) {
        ErrorString("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    PixelImageRef level;
    if (!ExtractImage(level, imageIndex, 0)) {
        ErrorString("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    if (device == nullptr)
        return;
    // Without a render texture the coordinates are relative to the back buffer's window, so they
    // are moved by its origin before any clipping.
    if (active == nullptr) {
        const ViewportRect window = GetBackBufferViewport();
        x = static_cast<int>(static_cast<float>(x) + static_cast<float>(window.x));
        y = static_cast<int>(static_cast<float>(y) + static_cast<float>(window.y));
    }
    // Cuts off what lies before the target's edge: x = -5 with a width of 20 becomes x = 0 with a
    // width of 15.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // Limits the rectangle to the texture, so that the readback cannot write past a row or the
    // last line.
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    // The source rectangle stays inside the render target, and an empty
    // rectangle reads nothing.
    int targetWidth = 0;
    int targetHeight = 0;
    CurrentReadTargetSize(*device, targetWidth, targetHeight);
    width = std::min(width, targetWidth - x);
    height = std::min(height, targetHeight - y);
    // Clipping can leave negative sizes as well as zero; both mean there is nothing to read.
    if (width <= 0 || height <= 0)
        return;
    // The view refers to the texture's own memory, so the readback lands there directly.
    ImageReference image(level);
    device->ReadbackImage(image, x, y, width, height, destX, destY);
    // Flips only the rectangle just read; the pixels around it stay as they were.
    if (flipY)
        FlipImageY(level.SubRect(destX, destY, width, height));
    if (recalculateMipMaps && m_MipMap)
        RebuildMipMap();
}

bool Texture2D::EncodeTo(LabeledArray<uint8_t>& output, int kind, int quality) const
{
    // Encodes level 0 of image 0. Kind 0 is PNG and kind 1 is JPG, the only one that uses the
    // quality; another kind leaves encoded false and ends in the error below.
    if (IsCompressedTextureFormat(m_TextureFormat)) {
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", GetInstanceID());
        return false;
    }
    PixelImageRef level;
    if (!ExtractImage(level, 0, 0)) {
        ErrorString("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    bool encoded = false;
    if (kind == 0)
        encoded = EncodeImagePNG(level, output);
    else if (kind == 1)
        encoded = EncodeImageJPG(level, output, quality);
    if (!encoded) {
        ErrorString(PrintfToString("Failed to encode to %s", kind == 0 ? "PNG" : "JPG").c_str(), GetInstanceID());
        return false;
    }
    return true;
}

bool Texture2D::Resize(int width, int height, int32_t format, bool hasMipMap)
{
    // Goes by the flag, not by the presence of pixels, so a readable texture that is still empty
    // can be resized.
    if (!m_IsReadable) {
        ErrorString("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format)) {
        ErrorString("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    // The old pixels and the device surface are dropped, not scaled. On success the texture has
    // one image of filler pixels, which the caller must write and then upload.
    return InitTexture(width, height, format, hasMipMap ? kTextureOptionMipMaps : 0, 1);
}
