#include "Runtime/sound/BaseVideoTexture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/sound/VideoTextureRegistry.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

constexpr uint32_t kVideoFillValue = 255;

// The side rounded up to a power of two; sides beyond the largest int power
// of two stay as they are.
int PowerOfTwoVideoSide(int size)
{
    if (size > (1 << 30))
        return size;
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(size, 1))));
}

// Video size + 1, limited to the texture size (without overflowing).
int PaddedVideoSide(int videoSize, int textureSize)
{
    return static_cast<int>(std::min<int64_t>(int64_t(videoSize) + 1, textureSize));
}

// The bytes of width x height pixels, 0 (with the overflow reported) when
// the sum or product leaves size_t.
size_t VideoPixelBytes(size_t width, size_t height, size_t extraRows)
{
    constexpr size_t kMax = std::numeric_limits<size_t>::max();
    if (height > kMax - extraRows) {
        ErrorString("integer overflow in addition");
        return 0;
    }
    const size_t rows = height + extraRows;
    if (width != 0 && rows > kMax / width / 4) {
        ErrorString("integer overflow in multiplication");
        return 0;
    }
    return width * rows * 4;
}

void FillVideoPixels(uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        std::memcpy(pixels + i * 4, &kVideoFillValue, 4);
}

uint8_t* AllocateVideoPixels(size_t bytes)
{
    return static_cast<uint8_t*>(AllocateWithLabel(bytes, kTextureDataAlignment, MemoryLabel::Texture,
                                                   kAllocateOptionNone, __FILE__, __LINE__));
}

}  // namespace

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    VideoTextureRegistry::Add(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    FreeImageBuffer();
    VideoTextureRegistry::Remove(this);
}

size_t BaseVideoTexture::GetMemoryFootprint() const
{
    return static_cast<size_t>(m_TextureWidth) * static_cast<size_t>(m_TextureHeight) * 4;
}

bool BaseVideoTexture::CopyToImage(const PixelImageRef& image, int /*imageIndex*/) const
{
    return ExtractImage(image);
}

bool BaseVideoTexture::ExtractImage(const PixelImageRef& image) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    const PixelImageRef source(m_VideoWidth, m_VideoHeight, m_PaddedWidth * 4, GetBufferTextureFormat(), m_ImageBuffer);
    BlitImage(image, source, kBlitCopy);
    return true;
}

void BaseVideoTexture::SetTextureAndPaddedSize(int width, int height)
{
    m_TextureWidth = m_PaddedWidth = width;
    m_TextureHeight = m_PaddedHeight = height;
}

void BaseVideoTexture::FreeImageBuffer()
{
    if (m_ImageBlock != nullptr)
        FreeWithLabel(m_ImageBlock, MemoryLabel::Texture);
    m_ImageBlock = m_ImageBuffer = nullptr;
}

uint8_t* BaseVideoTexture::AllocateImageBuffer(int width, int height)
{
    FreeImageBuffer();
    const size_t bytes = VideoPixelBytes(static_cast<size_t>(std::max(width, 0)), static_cast<size_t>(std::max(height, 0)), 0);
    if (bytes == 0)
        return nullptr;
    m_ImageBlock = m_ImageBuffer = AllocateVideoPixels(bytes);
    return m_ImageBuffer;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_VideoWidth = width;
    m_VideoHeight = height;
    const bool npot = HasNPOTSupport(false);
    m_TextureWidth = npot ? width : PowerOfTwoVideoSide(width);
    m_TextureHeight = npot ? height : PowerOfTwoVideoSide(height);
    m_PaddedWidth = PaddedVideoSide(width, m_TextureWidth);
    m_PaddedHeight = PaddedVideoSide(height, m_TextureHeight);
    if (m_CPUUploadMode) {
        FreeImageBuffer();
        const size_t paddedWidth = static_cast<size_t>(m_PaddedWidth);
        const size_t bytes = VideoPixelBytes(paddedWidth, static_cast<size_t>(m_PaddedHeight), 1);
        if (bytes == 0)
            return;
        m_ImageBlock = AllocateVideoPixels(bytes);
        m_ImageBuffer = m_ImageBlock + paddedWidth * 4;
        FillVideoPixels(m_ImageBuffer, paddedWidth * static_cast<size_t>(m_PaddedHeight));
    }
    CreateGfxTexture(true);
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    FreeImageBuffer();
}

void BaseVideoTexture::CreateGfxTexture(bool upload)
{
    GfxDevice* device = CurrentGfxDevice();
    const int32_t format = GetBufferTextureFormat();
    const int32_t colorSpace = GetActiveTextureColorSpace();
    if (m_CPUUploadMode && device != nullptr) {
        const bool whole = m_TextureWidth == m_PaddedWidth && m_TextureHeight == m_PaddedHeight;
        if (whole && m_ImageBuffer != nullptr) {
            const size_t bytes = static_cast<size_t>(m_TextureWidth) * static_cast<size_t>(m_TextureHeight) * 4;
            device->UploadTexture2D(GetTextureID(), 2, m_ImageBuffer, static_cast<int>(bytes), m_TextureWidth,
                                    m_TextureHeight, format, 1, 0, 0, 0, colorSpace);
        } else {
            std::vector<uint8_t> block(static_cast<size_t>(m_TextureWidth) * static_cast<size_t>(m_TextureHeight) * 4);
            FillVideoPixels(block.data(), block.size() / 4);
            device->UploadTexture2D(GetTextureID(), 2, block.data(), static_cast<int>(block.size()), m_TextureWidth,
                                    m_TextureHeight, format, 1, 0, 0, 0, colorSpace);
            if (upload)
                UploadFrame();
        }
        m_UpdatedThisFrame = true;
    }
    ApplyVideoSamplerState();
    SetUVScale(m_TextureWidth > 0 ? float(m_VideoWidth) / float(m_TextureWidth) : 1.0f,
               m_TextureHeight > 0 ? float(m_VideoHeight) / float(m_TextureHeight) : 1.0f);
    NotifyUVScaleChanged();
}

void BaseVideoTexture::ApplyVideoSamplerState()
{
    GLTextureSettings settings;
    settings.m_FilterMode = 1;
    settings.m_Aniso = 1;
    settings.m_MipBias = 0.0f;
    settings.m_WrapMode = 1;
    TextureSettingsApply(settings, GetTextureID(), 2, false, GetActiveTextureColorSpace());
}

void BaseVideoTexture::UploadFrame()
{
    if (m_ImageBuffer == nullptr) {
        m_UpdatedThisFrame = !m_CPUUploadMode;
        return;
    }
    const size_t rowBytes = static_cast<size_t>(m_PaddedWidth) * 4;
    if (m_VideoHeight < m_PaddedHeight && m_PaddedHeight > 1 && m_VideoHeight > 0)
        std::memcpy(m_ImageBuffer + rowBytes * m_VideoHeight, m_ImageBuffer + rowBytes * (m_VideoHeight - 1), rowBytes);
    if (m_VideoWidth < m_PaddedWidth && m_PaddedWidth > 1 && m_VideoWidth > 0)
        for (int y = 0; y < m_PaddedHeight; ++y) {
            uint8_t* row = m_ImageBuffer + rowBytes * y;
            std::memcpy(row + m_VideoWidth * 4, row + (m_VideoWidth - 1) * 4, 4);
        }
    if (GfxDevice* device = CurrentGfxDevice())
        device->UploadTextureSubData2D(GetTextureID(), m_ImageBuffer, static_cast<int>(rowBytes * m_PaddedHeight), 0,
                                       0, 0, m_PaddedWidth, m_PaddedHeight, GetBufferTextureFormat(),
                                       GetActiveTextureColorSpace());
    m_UpdatedThisFrame = true;
}
