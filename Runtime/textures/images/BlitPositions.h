#pragma once

#include <algorithm>
#include <cstdint>

// 16.16 fixed-point sampling positions along one axis of a scaling blit:
// sample i lies at start + i x step. Computed in 64 bits, so any int32 size
// fits.
struct BlitPositions {
    int64_t start;
    int64_t step;
};

// Point sampling: the centre of each destination pixel's source span.
inline BlitPositions PointBlitPositions(int64_t sourceSize, int64_t destinationSize)
{
    const int64_t step = (sourceSize << 16) / destinationSize;
    return {step >> 1, step};
}

// Bilinear filtering: centres when shrinking; when growing, the first and the
// last destination pixels sit on the first and (within the truncated step) the
// last source pixels.
inline BlitPositions BilinearBlitPositions(int64_t sourceSize, int64_t destinationSize)
{
    if (destinationSize < sourceSize)
    {
        const int64_t step = (sourceSize << 16) / destinationSize;
        return {(step >> 1) - 0x8000, step};
    }
    return {0, ((sourceSize << 16) - 0x10000) / std::max<int64_t>(destinationSize - 1, 1)};
}
