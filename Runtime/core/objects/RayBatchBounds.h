#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/Vector3f.h"

// Bounding-box helpers of the batched ray queries of the ray-cast service.

// One record of a ray batch: a 32-bit value, then the min and max corners of
// its box.
struct RayBatchBoxRecord {
    uint32_t value;
    Vector3f min;
    Vector3f max;
};

struct MinMaxBox {
    Vector3f min;
    Vector3f max;
};

struct CenterExtentBox {
    Vector3f center;
    Vector3f extent;
};

// The box enclosing all records; for none the inverted box (min +infinity,
// max -infinity on every axis).
MinMaxBox BoundsOfBoxRecords(const RayBatchBoxRecord* records, size_t count);

// Whether the record's box overlaps at least one of the boxes: on every axis
// the distance of the centres is at most the sum of the extents (touching
// boxes overlap).
bool BoxOverlapsAny(const RayBatchBoxRecord& record, const CenterExtentBox* boxes, size_t count);
