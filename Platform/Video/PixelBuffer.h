#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

// A picture in memory: width x height pixels of 4 bytes in the order blue,
// green, red, alpha, the rows top first, each bytesPerRow bytes apart (at
// least width x 4). Shared by whoever holds it (std::shared_ptr stands for
// retain and release). The producer writes through MutableBytes before it
// hands the buffer on; readers lock it read-only around their reads.
class PixelBuffer {
public:
    // Null when a side is 0 or less, bytesPerRow (0: width x 4) is below
    // width x 4, or the size does not fit in memory sizes.
    static std::shared_ptr<PixelBuffer> Create(int width, int height, size_t bytesPerRow = 0);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    size_t BytesPerRow() const { return m_BytesPerRow; }
    size_t DataSize() const { return m_Bytes.size(); }

    // Read-only locks nest: each LockReadOnly is matched by an UnlockReadOnly
    // (an unlock without a lock answers false and changes nothing).
    bool LockReadOnly();
    bool UnlockReadOnly();
    bool IsLocked() const { return m_LockCount > 0; }
    // The first row while locked, else null.
    const uint8_t* BaseAddress() const { return m_LockCount > 0 ? m_Bytes.data() : nullptr; }

    // The producer's access (a camera frame being filled, a decoded picture).
    uint8_t* MutableBytes() { return m_Bytes.data(); }
    const uint8_t* Bytes() const { return m_Bytes.data(); }

    PixelBuffer(int width, int height, size_t bytesPerRow);

private:
    int m_Width;
    int m_Height;
    size_t m_BytesPerRow;
    int m_LockCount = 0;
    std::vector<uint8_t> m_Bytes;
};

using PixelBufferRef = std::shared_ptr<PixelBuffer>;

}  // namespace media
