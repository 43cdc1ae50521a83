/*
 * Hashes a byte buffer by mixing whole blocks, then the left-over bytes, then a final round of
 * shifts and multiplications. The 32-bit form mixes the length in last, which lets Hash32Builder
 * produce the same result without knowing it in advance; the 64-bit form puts the length into its
 * starting value.
 */
#include "Runtime/core/utility/Hash.h"

#include <cstring>

namespace {
constexpr uint32_t kMultiplier32 = 0x5bd1e995u;
constexpr int kShift32 = 24;
constexpr uint64_t kMultiplier64 = 0xc6a4a7935bd1e995ull;
constexpr int kShift64 = 47;

template <class T>
T LoadNative(const unsigned char* bytes)
{
    // Copying the bytes allows any alignment, which a cast pointer would not.
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

void Mix32(uint32_t& hash, uint32_t block)
{
    // These steps must stay the same as Hash32Builder::Add, or the two 32-bit results drift apart.
    block *= kMultiplier32;
    block ^= block >> kShift32;
    block *= kMultiplier32;
    hash *= kMultiplier32;
    hash ^= block;
}
}  // namespace

uint32_t ComputeHash32(const void* data, size_t length, uint32_t seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t hash = seed;
    size_t remaining = length;
    for (; remaining >= 4; remaining -= 4, bytes += 4)
        Mix32(hash, LoadNative<uint32_t>(bytes));

    uint32_t tail = 0;
    // A length of 7 leaves 3 bytes after one block; they fill bits 16-23, 8-15 and 0-7 by falling
    // through.
    switch (remaining) {
    case 3:
        tail ^= static_cast<uint32_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= static_cast<uint32_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= bytes[0];
        break;
    default:
        break;
    }
    // Mixed in even when no bytes are left and the tail is 0; Hash32Builder::Finish does the same
    // with Add(0).
    Mix32(hash, tail);
    Mix32(hash, static_cast<uint32_t>(length));

    hash ^= hash >> 13;
    hash *= kMultiplier32;
    hash ^= hash >> 15;
    return hash;
}

uint64_t ComputeHash64(const void* data, size_t length, uint64_t seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = seed ^ (static_cast<uint64_t>(length) * kMultiplier64);
    size_t remaining = length;
    for (; remaining >= 8; remaining -= 8, bytes += 8) {
        uint64_t block = LoadNative<uint64_t>(bytes);
        block *= kMultiplier64;
        block ^= block >> kShift64;
        block *= kMultiplier64;
        hash ^= block;
        hash *= kMultiplier64;
    }

    // Unlike the 32-bit form, a length that is a multiple of 8 adds no step here. Otherwise every
    // case falls through to the single multiplication in case 1.
    switch (remaining) {
    case 7:
        hash ^= static_cast<uint64_t>(bytes[6]) << 48;
        [[fallthrough]];
    case 6:
        hash ^= static_cast<uint64_t>(bytes[5]) << 40;
        [[fallthrough]];
    case 5:
        hash ^= static_cast<uint64_t>(bytes[4]) << 32;
        [[fallthrough]];
    case 4:
        hash ^= static_cast<uint64_t>(bytes[3]) << 24;
        [[fallthrough]];
    case 3:
        hash ^= static_cast<uint64_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        hash ^= static_cast<uint64_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        hash ^= static_cast<uint64_t>(bytes[0]);
        hash *= kMultiplier64;
        break;
    default:
        break;
    }

    hash ^= hash >> kShift64;
    hash *= kMultiplier64;
    hash ^= hash >> kShift64;
    return hash;
}
