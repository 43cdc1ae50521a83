#pragma once

#include <cstdint>

// The index strips of a terrain patch: a 17 x 17 vertex grid, vertex
// V(i, j) = 17 i + j, with i along the heightmap x axis and j along its y axis.
// The edge mask has one bit per patch edge (1: i = 0, 2: i = 16, 4: j = 16,
// 8: j = 0); a set bit keeps the whole edge, a clear bit stitches it to a
// coarser neighbour using only the even vertices along it.
//
// The strip of each of the 16 masks is built on first request and kept until
// the runtime cleanup; every patch shares them. Main thread only.

constexpr int kPatchVerticesPerSide = 17;
constexpr int kPatchTriangleListCapacity = 1734;

// The cached triangle strip of the mask taken modulo 16 (built on the first
// request); count receives its length. Not to be freed. When the strip could
// not be built it is empty (count 0).
const uint16_t* GetPatchIndexStrip(unsigned edgeMask, unsigned& count);

// The triangle list of one mask, in a new array of kPatchTriangleListCapacity
// entries (the caller frees it with delete[]); count receives its length.
int* BuildPatchTriangleList(int edgeMask, unsigned& count);

// Runtime init and cleanup of the strip cache (registered by the cache itself).
void InitializePatchIndexStrips();
void CleanupPatchIndexStrips();
