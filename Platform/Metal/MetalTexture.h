#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Metal/MetalTypes.h"

namespace mtl {

// A texture of the stand-in with real memory: one byte image per (slice,
// level), where a cube's slices are its faces and a 3D level holds all its
// depth slices one after another. A multisample texture keeps one sample's
// bytes (every sample alike), so a resolve is a copy.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    explicit Texture(const TextureDescriptor& desc);

    TextureType textureType() const { return m_Desc.textureType; }
    PixelFormat pixelFormat() const { return m_Desc.pixelFormat; }
    int width() const { return m_Desc.width; }
    int height() const { return m_Desc.height; }
    int depth() const { return m_Desc.depth; }
    int mipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
    int arrayLength() const { return m_Desc.arrayLength; }
    int sampleCount() const { return m_Desc.sampleCount; }
    // Faces of a cube, else the array length.
    int sliceCount() const;
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }

    // Size of a level (never below 1).
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    int LevelDepth(int level) const;

    // Writes the region of one level and slice from bytes laid out with
    // bytesPerRow (0: block formats, whole level written from the start).
    // A region outside the level, a level or slice out of range is refused.
    bool replaceRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    // Reads the region of one level and slice into bytes; false when out of range.
    bool getBytes(void* bytes, size_t bytesPerRow, const Region& region, int level, int slice) const;

    // The raw image of a level and slice (tests, blits, passes).
    std::vector<uint8_t>& Image(int level, int slice);
    const std::vector<uint8_t>& Image(int level, int slice) const;
    // Fills a whole level and slice with one pixel value.
    void Fill(int level, int slice, const void* pixel, size_t pixelBytes);
    // Builds every level from level 0 by 2x2 averaging (8-bit channels
    // averaged, other formats take the top-left texel).
    void GenerateMipmaps();

private:
    bool InRange(const Region& region, int level, int slice) const;

    TextureDescriptor m_Desc;
    std::string m_Label;
    std::vector<std::vector<uint8_t>> m_Images;  // slice * levels + level
};

}  // namespace mtl
