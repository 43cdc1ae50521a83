#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace WebFileTests {

// Bytes that do not repeat, so an LZMA body has something to do.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed;
    for (uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

}  // namespace WebFileTests
