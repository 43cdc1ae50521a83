/*
 * Finds which of eight sides of a tile a point lies beyond, by combining four border tests into a
 * bit mask; height plays no part.
 */
#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

uint8_t TileSideOfPoint(const float* pt, const float* bmin, const float* bmax)
{
    constexpr uint8_t kXp = 1, kZp = 2, kXm = 4, kZm = 8;
    uint8_t outcode = 0;
    // The maximum border counts as outside, the minimum as inside.
    outcode |= (pt[0] >= bmax[0]) ? kXp : 0;
    outcode |= (pt[2] >= bmax[2]) ? kZp : 0;
    outcode |= (pt[0] < bmin[0]) ? kXm : 0;
    outcode |= (pt[2] < bmin[2]) ? kZm : 0;
    switch (outcode) {
        case kXp: return 0;
        case kXp | kZp: return 1;
        case kZp: return 2;
        case kXm | kZp: return 3;
        case kXm: return 4;
        case kXm | kZm: return 5;
        case kZm: return 6;
        case kXp | kZm: return 7;
        default: return kInsideTile;
    }
}

}  // namespace Navigation
