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
