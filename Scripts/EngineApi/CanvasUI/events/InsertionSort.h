#pragma once

#include <cmath>
#include <cstdint>

namespace OrvaneEngine::CanvasUI {

// The three-way comparison of two floats the hit orderings use: the smaller
// first, a NaN before every number, two NaNs equal.
inline int32_t CompareFloats(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    const bool aIsNaN = std::isnan(a);
    if (aIsNaN == std::isnan(b))
        return 0;
    return aIsNaN ? -1 : 1;
}

// Sorts items[0, count) by a three-way comparison (negative: the first
// argument sorts first). Every loop is bounded by indices, so a comparison
// that is no strict weak order (priorities that compare in a cycle) leaves
// the items in some order without reading or writing outside the range; a
// consistent comparison gives its order, equal items keeping their places.
// Meant for the short lists of ray-cast hits.
template <class E, class Compare>
void InsertionSort(E* items, int32_t count, Compare compare)
{
    for (int32_t next = 1; next < count; ++next)
    {
        E moving = items[next];
        int32_t place = next;
        while (place > 0 && compare(moving, items[place - 1]) < 0)
        {
            items[place] = items[place - 1];
            --place;
        }
        items[place] = moving;
    }
}

}  // namespace OrvaneEngine::CanvasUI
