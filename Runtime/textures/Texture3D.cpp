/*
 * Keeps a power-of-two volume texture as one CPU buffer, with the mip levels stored one after
 * another from the largest, and uploads that buffer to the device. InitTexture or TransferRead
 * creates the buffer, SetPixels and RebuildMipMap change it, and Upload, reached through Apply or
 * OnAwake, sends it. The CPU copy stays after an upload, so the pixels can be edited and sent
 * again. m_Uploaded records whether a device texture exists under the texture id; replacing the
 * buffer deletes that texture, which makes the next upload a full one.
 */
#include "Runtime/textures/Texture3D.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/ImageLayout.h"
#include "Runtime/textures/images/ImagePixelAccess.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {


// Zero passes, so an empty side is not an error here. The sign test must come before the cast: the
// lowest int would turn into 0x80000000, which has a single bit set.
bool IsPowerOfTwoOrZero(int value)
{
    return value == 0 || (value > 0 && std::has_single_bit(static_cast<uint32_t>(value)));
}

// InitTexture and TransferRead share this test, so a format refused from code is refused from a
// file too.
bool IsVolumeFormat(int32_t format)
{
    return format <= 9 && IsValidTextureFormat(format);
}

uint8_t* AllocateVolume(int64_t bytes)
{
    return static_cast<uint8_t*>(AllocateWithLabel(size_t(bytes), kTextureDataAlignment, MemoryLabel::Texture,
                                                   kAllocateOptionNone, __FILE__, __LINE__));
}

}  // namespace

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D()
{
    // Runs while the members are intact, since deleting the device texture needs m_Uploaded and
    // the texture id. If the resources were released earlier, m_Uploaded is already false and no
    // second delete is issued.
    Texture3D::ReleaseMainThreadResources();
    FreeImageData();
}

ClassID Texture3D::GetClassID() const
{
    return ClassIDs::Texture3D;
}

bool Texture3D::ReleaseMainThreadResources()
{
    UnloadFromDevice(true);
    return Texture::ReleaseMainThreadResources();
}

void Texture3D::Reset()
{
    Texture::Reset();
    MutableSettings() = GLTextureSettings();
}

// Leaves m_DataSize as it was, so m_ImageData, not the size, tells whether there are pixels. The
// label must match the one AllocateVolume uses.
void Texture3D::FreeImageData()
{
    if (m_ImageData != nullptr)
        FreeWithLabel(m_ImageData, MemoryLabel::Texture);
    m_ImageData = nullptr;
}

int Texture3D::GetMipCount() const
{
    return m_MipMap ? CalculateMipCount(m_Width, m_Height, m_Depth) : 1;
}

// Sums the levels, halving each side down to at least 1. At 4 bytes per pixel, a 4 x 2 x 1 texture
// with three levels takes 32 + 8 + 4 = 44 bytes. A zero side counts as 1. It reads no size from
// the members, so a caller can test values before storing them; -1 means too large.
int64_t Texture3D::ComputeDataSize(int width, int height, int depth, int32_t format, bool mipMap) const
{
    const int levels = mipMap ? CalculateMipCount(width, height, depth) : 1;
    const int64_t pixelBytes = TextureFormatBytesPerPixel(format);
    int64_t total = 0;
    for (int i = 0; i < levels; ++i)
        total += pixelBytes * std::max(width >> i, 1) * std::max(height >> i, 1) * std::max(depth >> i, 1);
    // The buffer carries one extra pixel and its size is kept in 31 bits.
    if (total + pixelBytes > std::numeric_limits<int32_t>::max())
        return -1;
    return total;
}

// Every check and the allocation come before the first change of state, so a false return leaves
// the old texture, its pixels and its device copy in place.
bool Texture3D::InitTexture(int width, int height, int depth, int32_t format, bool mipMap)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth)) {
        ErrorString("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!IsVolumeFormat(format)) {
        ErrorString("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    // Negative sides were already refused by the power-of-two test. Capping the sides before
    // calling ComputeDataSize keeps its shifts and 64-bit products within range.
    const int64_t size = static_cast<uint32_t>(width) > uint32_t(kMaxTexture3DSize) || height < 0 ||
                                 height > kMaxTexture3DSize || depth < 0 || depth > kMaxTexture3DSize
                             ? -1
                             : ComputeDataSize(width, height, depth, format, mipMap);
    if (size < 0) {
        ErrorString("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    // The extra pixel is allocated and filled but not counted in m_DataSize, so it is neither
    // uploaded nor written to a file.
    const int64_t bytes = size + TextureFormatBytesPerPixel(format);
    uint8_t* data = AllocateVolume(bytes);
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(bytes));
    FreeImageData();
    // Clears m_Uploaded, so the next Upload passes the full-upload flag for the new size and
    // format.
    UnloadFromDevice(true);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipMap = mipMap;
    m_ImageData = data;
    m_DataSize = static_cast<uint32_t>(size);
    SetTexelSize(width > 0 ? 1.0f / float(width) : 1.0f, height > 0 ? 1.0f / float(height) : 1.0f);
    return true;
}

// Changes only the CPU copy; the device sees the colours after Apply. Apply with updateMipmaps set
// rebuilds the chain, so colours written to the smaller levels survive only when it is false.
void Texture3D::SetPixels(int colourCount, const ColorRGBA* colours, int mipLevel)
{
    if (colourCount == 0 || colours == nullptr)
        return;
    if (m_ImageData == nullptr) {
        ErrorString("Texture has no data", GetInstanceID());
        return;
    }
    if (mipLevel < 0 || mipLevel >= GetMipCount()) {
        ErrorString("Invalid mip level", GetInstanceID());
        return;
    }
    // Skips the larger levels with the same rounding as ComputeDataSize; the two must agree, or
    // the write lands in the wrong level.
    int64_t offset = 0;
    const int64_t pixelBytes = TextureFormatBytesPerPixel(m_Format);
    for (int i = 0; i < mipLevel; ++i)
        offset += pixelBytes * std::max(m_Width >> i, 1) * std::max(m_Height >> i, 1) * std::max(m_Depth >> i, 1);
    const int32_t w = std::max(m_Width >> mipLevel, 1);
    // Depth slices lie one after another, so a level is treated as one tall image. Level 1 of a 4
    // x 4 x 4 texture is 2 x 2 x 2 and is written as 2 wide and 4 high, starting 64 pixels into
    // the buffer.
    const int32_t h = std::max(m_Height >> mipLevel, 1) * std::max(m_Depth >> mipLevel, 1);
    SetImagePixelBlock(m_ImageData + offset, w, h, m_Format, 0, 0, w, h, colourCount, colours);
}

void Texture3D::RebuildMipMap()
{
    if (!m_MipMap || m_ImageData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format)) {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    BuildMipChain(m_ImageData, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    Upload(false);
}

// Does nothing without a device, 3D texture support or pixels, and m_Uploaded then keeps its
// value, so a later call can still make the first upload.
void Texture3D::Upload(bool forceFullUpload)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().has3DTextures || m_ImageData == nullptr)
        return;
    // The last argument is 1 for a forced upload or when no device texture exists yet, and 0 when
    // an existing one is updated.
    device->UploadTexture3D(GetTextureID(), m_ImageData, static_cast<int>(m_DataSize), m_Width, m_Height, m_Depth,
                            m_Format, GetMipCount(), forceFullUpload || !m_Uploaded ? 1u : 0u);
    AddTextureIDMapEntry(GetTextureID(), this);
    ApplySettings();
    m_Uploaded = true;
}

// The argument is ignored. The flag is cleared even when there is no current device.
void Texture3D::UnloadFromDevice(bool)
{
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = CurrentGfxDevice())
        device->DeleteTexture(GetTextureID());
    m_Uploaded = false;
}

void Texture3D::OnAwake(int32_t mode)
{
    Texture::OnAwake(mode);
    // The mask is zero for modes 0 and 4 alone. Other modes go on to Upload, which makes its own
    // check for pixels.
    if ((mode & ~4) == 0 && m_ImageData == nullptr)
        return;
    Upload(false);
}

// Copies only the first depth slice of level 0, scaled bilinearly to the target image; the image
// index is ignored.
bool Texture3D::CopyToImage(const PixelImageRef& image, int) const
{
    if (m_ImageData == nullptr || m_Width == 0 || m_Height == 0)
        return false;
    const PixelImageRef slice(m_Width, m_Height, static_cast<int32_t>(TextureFormatRowBytes(m_Width, m_Format)),
                              m_Format, m_ImageData);
    BlitImage(image, slice, kBlitBilinear);
    return true;
}

// ---- Serialized form ----

template <class TransferT>
void Texture3D::TransferHeader(TransferT& transfer, GLTextureSettings& settings)
{
    uint32_t format = static_cast<uint32_t>(m_Format);
    transfer.Transfer(m_Width, "m_Width", kMetaNotEditable);
    transfer.Transfer(m_Height, "m_Height", kMetaNotEditable);
    transfer.Transfer(m_Depth, "m_Depth", kMetaNotEditable);
    transfer.Transfer(format, "m_Format", kMetaNotEditable);
    transfer.Transfer(m_MipMap, "m_MipMap", kMetaNotEditable);
    transfer.AlignTo4();
    transfer.Transfer(m_DataSize, "m_DataSize", kMetaNotEditable);
    transfer.Transfer(settings, "m_TextureSettings");
    m_Format = static_cast<int32_t>(format);
}

void Texture3D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    GLTextureSettings settings = GetSettings();
    TransferHeader(transfer, settings);
    transfer.TypelessSize("image data", 0);
    transfer.TypelessBytes();
}

void Texture3D::TransferWrite(BinaryWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    GLTextureSettings settings = GetSettings();
    // The header must announce zero bytes when there are no pixels, though m_DataSize may still
    // hold the old size. The member is swapped out for the header and put back straight after, so
    // writing leaves the object unchanged.
    uint32_t dataSize = m_ImageData != nullptr ? m_DataSize : 0;
    std::swap(dataSize, m_DataSize);
    TransferHeader(transfer, settings);
    std::swap(dataSize, m_DataSize);
    const uint32_t bytes = m_ImageData != nullptr ? m_DataSize : 0;
    transfer.TypelessSize(bytes);
    transfer.TypelessBytes(bytes, m_ImageData);
}

void Texture3D::TransferRead(BinaryReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    GLTextureSettings settings;
    TransferHeader(transfer, settings);
    MutableSettings() = settings;
    const uint32_t count = transfer.ReadElementCount(1);
    // The header has already overwritten the size and format, so the old pixels and device texture
    // no longer match the members and go before anything can fail.
    FreeImageData();
    UnloadFromDevice(true);

    const char* fault = nullptr;
    const bool sidesValid = IsPowerOfTwoOrZero(m_Width) && IsPowerOfTwoOrZero(m_Height) &&
                            IsPowerOfTwoOrZero(m_Depth) && m_Width <= kMaxTexture3DSize &&
                            m_Height <= kMaxTexture3DSize && m_Depth <= kMaxTexture3DSize;
    // The order matters: ComputeDataSize runs only once the format and sides are known to be
    // valid. The comparison is made in 64 bits, so its -1 for an oversized texture cannot equal a
    // stored unsigned size.
    if (!IsVolumeFormat(m_Format))
        fault = "has an invalid format";
    else if (!sidesValid)
        fault = "has an invalid width / height / depth";
    else if (int64_t(m_DataSize) != ComputeDataSize(m_Width, m_Height, m_Depth, m_Format, m_MipMap) ||
             count != m_DataSize)
        fault = "has a data size that does not match its size";
    uint8_t* data = nullptr;
    if (fault == nullptr && count > 0) {
        const int32_t extra = TextureFormatBytesPerPixel(m_Format);
        data = AllocateVolume(int64_t(count) + extra);
        // The file holds no bytes for the extra pixel, so it is zeroed here.
        if (data != nullptr)
            std::memset(data + count, 0, size_t(extra));
    }
    // Called after a fault too, with the stored count and a null buffer.
    transfer.TypelessBytes(count, data);
    m_ImageData = data;
    if (fault != nullptr) {
        ErrorString(("Texture3D '" + std::string(GetName()) + "' " + fault + "; its pixels were dropped.").c_str(),
                    GetInstanceID());
        // Leaves an empty texture whose header fields agree with each other. The format is
        // replaced only if it was itself invalid.
        m_Width = m_Height = m_Depth = 0;
        m_DataSize = 0;
        m_MipMap = false;
        if (!IsVolumeFormat(m_Format))
            m_Format = 5;
    }
    SetTexelSize(m_Width > 0 ? 1.0f / float(m_Width) : 1.0f, m_Height > 0 ? 1.0f / float(m_Height) : 1.0f);
}

void DeclareTexture3DClass()
{
    Object::DeclareBaseClass(ClassIDs::Texture);
    Object::AddClassRecord(ClassIDs::Texture3D, ClassIDs::Texture, "Texture3D", sizeof(Texture3D),
                           &ProduceObject<Texture3D>, false);
}
