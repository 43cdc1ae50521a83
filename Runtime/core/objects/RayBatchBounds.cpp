/*
 * Computes the box around a batch of records and tests one record's box against a list of boxes.
 * Records hold corners while the list holds centres and extents, so the test converts the record
 * once, before its loop.
 */
#include "Runtime/core/objects/RayBatchBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool Overlaps(const CenterExtentBox& a, const CenterExtentBox& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.center[axis] - b.center[axis]) > a.extent[axis] + b.extent[axis])
            return false;
    return true;
}

}  // namespace

MinMaxBox BoundsOfBoxRecords(const RayBatchBoxRecord* records, size_t count)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Starts inverted so that the first record's corners replace the infinities without a special
    // case.
    MinMaxBox bounds{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    for (size_t i = 0; i < count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            bounds.min[axis] = std::min(bounds.min[axis], records[i].min[axis]);
            bounds.max[axis] = std::max(bounds.max[axis], records[i].max[axis]);
        }
    }
    return bounds;
}

bool BoxOverlapsAny(const RayBatchBoxRecord& record, const CenterExtentBox* boxes, size_t count)
{
    CenterExtentBox box;
    for (int axis = 0; axis < 3; ++axis) {
        const float halfSize = (record.max[axis] - record.min[axis]) * 0.5f;
        box.center[axis] = record.min[axis] + halfSize;
        // Corners 2 and 6 give centre 4 and extent 2; swapped, the half size is -2, yet centre and
        // extent come out the same.
        box.extent[axis] = std::fabs(halfSize);
    }
    for (size_t i = 0; i < count; ++i)
        if (Overlaps(box, boxes[i]))
            return true;
    return false;
}
