#include "Platform/Metal/MetalTexture.h"

#include <algorithm>
#include <cstring>

namespace mtl {

namespace {

struct FormatInfo {
    int pixelBytes;   // 0: block format
    int blockBytes;   // bytes of a 4x4 block
    int minWidth;     // PVRTC minimum size
    int minHeight;
    int bitsPerPixel; // PVRTC
};

FormatInfo Info(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Invalid: return {0, 0, 0, 0, 0};
    case PixelFormat::A8Unorm:
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Unorm_sRGB:
    case PixelFormat::Stencil8: return {1, 0, 0, 0, 0};
    case PixelFormat::R16Unorm:
    case PixelFormat::R16Float:
    case PixelFormat::B5G6R5Unorm:
    case PixelFormat::A1BGR5Unorm:
    case PixelFormat::ABGR4Unorm: return {2, 0, 0, 0, 0};
    case PixelFormat::R32Float:
    case PixelFormat::R32Sint:
    case PixelFormat::RG16Float:
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB:
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::BGRA8Unorm_sRGB:
    case PixelFormat::RGB10A2Unorm:
    case PixelFormat::RG11B10Float:
    case PixelFormat::Depth32Float: return {4, 0, 0, 0, 0};
    case PixelFormat::RG32Float:
    case PixelFormat::RG32Sint:
    case PixelFormat::RGBA16Float: return {8, 0, 0, 0, 0};
    case PixelFormat::RGBA32Float:
    case PixelFormat::RGBA32Sint: return {16, 0, 0, 0, 0};
    case PixelFormat::PVRTC_RGB_2BPP:
    case PixelFormat::PVRTC_RGB_2BPP_sRGB:
    case PixelFormat::PVRTC_RGBA_2BPP:
    case PixelFormat::PVRTC_RGBA_2BPP_sRGB: return {0, 0, 16, 8, 2};
    case PixelFormat::PVRTC_RGB_4BPP:
    case PixelFormat::PVRTC_RGB_4BPP_sRGB:
    case PixelFormat::PVRTC_RGBA_4BPP:
    case PixelFormat::PVRTC_RGBA_4BPP_sRGB: return {0, 0, 8, 8, 4};
    case PixelFormat::EAC_R11Unorm:
    case PixelFormat::EAC_R11Snorm:
    case PixelFormat::ETC2_RGB8:
    case PixelFormat::ETC2_RGB8_sRGB:
    case PixelFormat::ETC2_RGB8A1:
    case PixelFormat::ETC2_RGB8A1_sRGB: return {0, 8, 0, 0, 0};
    case PixelFormat::EAC_RG11Unorm:
    case PixelFormat::EAC_RG11Snorm:
    case PixelFormat::EAC_RGBA8:
    case PixelFormat::EAC_RGBA8_sRGB: return {0, 16, 0, 0, 0};
    }
    return {0, 0, 0, 0, 0};
}

bool IsUnorm8(PixelFormat format)
{
    switch (format) {
    case PixelFormat::A8Unorm:
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Unorm_sRGB:
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB:
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::BGRA8Unorm_sRGB: return true;
    default: return false;
    }
}

}  // namespace

size_t ImageBytes(PixelFormat format, int width, int height)
{
    const FormatInfo info = Info(format);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (info.pixelBytes != 0)
        return static_cast<size_t>(info.pixelBytes) * width * height;
    if (info.blockBytes != 0)
        return static_cast<size_t>(info.blockBytes) * ((width + 3) / 4) * ((height + 3) / 4);
    if (info.bitsPerPixel != 0)
        return static_cast<size_t>(std::max(width, info.minWidth)) * std::max(height, info.minHeight) *
               info.bitsPerPixel / 8;
    return 0;
}

size_t RowBytes(PixelFormat format, int width)
{
    return static_cast<size_t>(Info(format).pixelBytes) * std::max(width, 1);
}

Texture::Texture(const TextureDescriptor& desc) : m_Desc(desc)
{
    m_Desc.mipmapLevelCount = std::max(m_Desc.mipmapLevelCount, 1);
    m_Images.resize(static_cast<size_t>(sliceCount()) * m_Desc.mipmapLevelCount);
    for (int slice = 0; slice < sliceCount(); ++slice)
        for (int level = 0; level < m_Desc.mipmapLevelCount; ++level)
            Image(level, slice).assign(
                ImageBytes(m_Desc.pixelFormat, LevelWidth(level), LevelHeight(level)) * LevelDepth(level), 0);
}

int Texture::sliceCount() const
{
    return m_Desc.textureType == TextureType::TypeCube ? 6 : std::max(m_Desc.arrayLength, 1);
}

int Texture::LevelWidth(int level) const { return std::max(m_Desc.width >> level, 1); }
int Texture::LevelHeight(int level) const { return std::max(m_Desc.height >> level, 1); }
int Texture::LevelDepth(int level) const
{
    return m_Desc.textureType == TextureType::Type3D ? std::max(m_Desc.depth >> level, 1) : 1;
}

std::vector<uint8_t>& Texture::Image(int level, int slice)
{
    return m_Images[static_cast<size_t>(slice) * m_Desc.mipmapLevelCount + level];
}

const std::vector<uint8_t>& Texture::Image(int level, int slice) const
{
    return m_Images[static_cast<size_t>(slice) * m_Desc.mipmapLevelCount + level];
}

bool Texture::InRange(const Region& r, int level, int slice) const
{
    if (level < 0 || level >= m_Desc.mipmapLevelCount || slice < 0 || slice >= sliceCount())
        return false;
    return r.origin.x >= 0 && r.origin.y >= 0 && r.origin.z >= 0 && r.size.width >= 0 && r.size.height >= 0 &&
           r.origin.x + r.size.width <= LevelWidth(level) && r.origin.y + r.size.height <= LevelHeight(level) &&
           r.origin.z + std::max(r.size.depth, 1) <= LevelDepth(level);
}

bool Texture::replaceRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow,
                            size_t bytesPerImage)
{
    if (bytes == nullptr || !InRange(region, level, slice))
        return false;
    std::vector<uint8_t>& image = Image(level, slice);
    const size_t pixel = RowBytes(m_Desc.pixelFormat, 1) * (Info(m_Desc.pixelFormat).pixelBytes != 0 ? 1 : 0);
    if (pixel == 0) {
        // Block formats: the whole level image at once (bytesPerImage, when
        // given, bounds what is read).
        std::memcpy(image.data(), bytes, bytesPerImage != 0 ? std::min(bytesPerImage, image.size()) : image.size());
        return true;
    }
    const size_t levelRow = RowBytes(m_Desc.pixelFormat, LevelWidth(level));
    const size_t sliceBytes = levelRow * LevelHeight(level);
    const size_t rowCopy = pixel * region.size.width;
    if (bytesPerRow == 0)
        bytesPerRow = rowCopy;
    const auto* src = static_cast<const uint8_t*>(bytes);
    for (int z = 0; z < std::max(region.size.depth, 1); ++z)
        for (int y = 0; y < region.size.height; ++y)
            std::memcpy(image.data() + (region.origin.z + z) * sliceBytes + (region.origin.y + y) * levelRow +
                            region.origin.x * pixel,
                        src + (static_cast<size_t>(z) * region.size.height + y) * bytesPerRow, rowCopy);
    return true;
}

bool Texture::getBytes(void* bytes, size_t bytesPerRow, const Region& region, int level, int slice) const
{
    if (bytes == nullptr || !InRange(region, level, slice))
        return false;
    const size_t pixel = static_cast<size_t>(Info(m_Desc.pixelFormat).pixelBytes);
    if (pixel == 0)
        return false;
    const std::vector<uint8_t>& image = Image(level, slice);
    const size_t levelRow = RowBytes(m_Desc.pixelFormat, LevelWidth(level));
    auto* dst = static_cast<uint8_t*>(bytes);
    for (int y = 0; y < region.size.height; ++y)
        std::memcpy(dst + y * bytesPerRow, image.data() + (region.origin.y + y) * levelRow + region.origin.x * pixel,
                    pixel * region.size.width);
    return true;
}

void Texture::Fill(int level, int slice, const void* pixel, size_t pixelBytes)
{
    std::vector<uint8_t>& image = Image(level, slice);
    if (pixelBytes == 0)
        return;
    for (size_t at = 0; at + pixelBytes <= image.size(); at += pixelBytes)
        std::memcpy(image.data() + at, pixel, pixelBytes);
}

void Texture::GenerateMipmaps()
{
    const size_t pixel = static_cast<size_t>(Info(m_Desc.pixelFormat).pixelBytes);
    if (pixel == 0 || m_Desc.textureType == TextureType::Type3D)
        return;
    const bool average = IsUnorm8(m_Desc.pixelFormat);
    for (int slice = 0; slice < sliceCount(); ++slice) {
        for (int level = 1; level < m_Desc.mipmapLevelCount; ++level) {
            const std::vector<uint8_t>& src = Image(level - 1, slice);
            std::vector<uint8_t>& dst = Image(level, slice);
            const int sw = LevelWidth(level - 1), sh = LevelHeight(level - 1);
            const int dw = LevelWidth(level), dh = LevelHeight(level);
            for (int y = 0; y < dh; ++y) {
                for (int x = 0; x < dw; ++x) {
                    const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
                    const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
                    uint8_t* out = dst.data() + (static_cast<size_t>(y) * dw + x) * pixel;
                    auto at = [&](int sx, int sy) { return src.data() + (static_cast<size_t>(sy) * sw + sx) * pixel; };
                    if (!average) {
                        std::memcpy(out, at(x0, y0), pixel);
                        continue;
                    }
                    for (size_t c = 0; c < pixel; ++c)
                        out[c] = static_cast<uint8_t>((at(x0, y0)[c] + at(x1, y0)[c] + at(x0, y1)[c] + at(x1, y1)[c] + 2) / 4);
                }
            }
        }
    }
}

}  // namespace mtl
