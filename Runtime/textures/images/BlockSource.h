#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The compressed bytes of one texture level as the block decoders read them:
// a block that lies (partly) beyond the level's byte count reads its missing
// bytes as zero, so a short level never makes a decoder read past it.
struct BlockSource {
    const uint8_t* bytes;
    size_t size;

    // Copies count bytes from offset into out, zeros past the end.
    void Read(uint64_t offset, uint8_t* out, size_t count) const
    {
        size_t available = 0;
        if (bytes != nullptr && offset < size)
            available = size - size_t(offset) < count ? size - size_t(offset) : count;
        if (available > 0)
            std::memcpy(out, bytes + offset, available);
        std::memset(out + available, 0, count - available);
    }
};
