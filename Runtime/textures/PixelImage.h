#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An owning image of 8-bit pixels, rows stored bottom-up (as the graphics
// device reads them back) and tightly packed. Formats: RGBA32 (4 bytes a
// pixel) and RGB24 (3 bytes). Any thread; one thread at a time.
class PixelImage {
public:
    enum class Format { RGBA32, RGB24 };

    PixelImage() = default;
    ~PixelImage();
    PixelImage(PixelImage&& other) noexcept;
    PixelImage& operator=(PixelImage&& other) noexcept;
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Replaces the contents with an uninitialised image (keeping the memory
    // when the byte size is unchanged). Refuses (false, the
    // image left empty) sizes that are not positive or whose byte size
    // overflows, and memory that cannot be had.
    bool Create(int width, int height, Format format);
    // This image in another format into destination (alpha dropped or set to
    // 255); false when it is empty or destination cannot be created.
    bool ConvertTo(Format format, PixelImage& destination) const;
    // The image as PNG (top row first, 8 bits a channel, RGB or RGBA by
    // format) appended to bytes; false for an empty image or when encoding fails.
    bool EncodeToPNG(std::vector<uint8_t>& bytes) const;

    bool IsEmpty() const { return m_Data == nullptr; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    Format GetFormat() const { return m_Format; }
    static size_t BytesPerPixel(Format format) { return format == Format::RGBA32 ? 4u : 3u; }
    size_t GetRowBytes() const { return static_cast<size_t>(m_Width) * BytesPerPixel(m_Format); }
    size_t GetByteSize() const { return GetRowBytes() * static_cast<size_t>(m_Height); }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    // The first byte of pixel (x, y), y counted from the bottom row.
    uint8_t* PixelAt(int x, int y) { return m_Data + PixelOffset(x, y); }
    const uint8_t* PixelAt(int x, int y) const { return m_Data + PixelOffset(x, y); }

    // Frees the pixels; the image is empty afterwards.
    void Release();

private:
    size_t PixelOffset(int x, int y) const
    {
        return static_cast<size_t>(y) * GetRowBytes() + static_cast<size_t>(x) * BytesPerPixel(m_Format);
    }

    uint8_t* m_Data = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    Format m_Format = Format::RGBA32;
};
