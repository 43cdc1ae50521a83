#pragma once

#include <cstddef>
#include <cstdint>

// The engine's two hash functions.
//
// ComputeHash32 is MurmurHash2A (the incremental form of the 32-bit
// MurmurHash2) and ComputeHash64 is MurmurHash64A. Whole blocks are read in
// the host's byte order, as the reference code does, so results are those of
// a little-endian host. Any alignment of `data` is accepted; `data` may be
// null when `length` is 0.
uint32_t ComputeHash32(const void* data, size_t length, uint32_t seed);
uint64_t ComputeHash64(const void* data, size_t length, uint64_t seed);

// ComputeHash32 fed one 32-bit word at a time (in the host's byte order):
// after the words of a buffer, Finish equals ComputeHash32 of that buffer.
// For loops that make the words as they go.
class Hash32Builder {
public:
    explicit Hash32Builder(uint32_t seed) : m_Hash(seed) {}

    void Add(uint32_t word)
    {
        word *= kMultiplier;
        word ^= word >> 24;
        word *= kMultiplier;
        m_Hash = (m_Hash * kMultiplier) ^ word;
        m_Length += 4;
    }
    // Inline, as Add: a key made of a few words would spend as long in the
    // call as in the mixing.
    uint32_t Finish() const
    {
        Hash32Builder tail = *this;
        tail.Add(0);  // no tail bytes
        tail.Add(m_Length);
        uint32_t hash = tail.m_Hash;
        hash ^= hash >> 13;
        hash *= kMultiplier;
        hash ^= hash >> 15;
        return hash;
    }

private:
    static constexpr uint32_t kMultiplier = 0x5bd1e995u;
    uint32_t m_Hash;
    uint32_t m_Length = 0;
};
