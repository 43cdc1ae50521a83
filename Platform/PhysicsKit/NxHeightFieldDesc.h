#pragma once

#include <cstdint>

// NxHeightFieldDesc::format.
enum NxHeightFieldFormat : uint32_t {
    // 32 bits a sample: a signed 16-bit height in bits 0-15, the material of
    // the cell's first triangle in bits 16-22, the tessellation flag in bit
    // 23, the material of its second triangle in bits 24-30.
    NxHeightFieldS16TM = 1,
};

// A grid of height samples to build a height field from, handed over by
// pointer and stride. Sample (row, column) is at row * nbColumns + column;
// rows run along the shape's x axis, columns along its z axis.
struct NxHeightFieldDesc {
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    uint32_t format = NxHeightFieldS16TM;
    uint32_t sampleStride = 4;  // bytes from one sample to the next, at least 4
    const void* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;

    // At least 2 x 2 samples of the one format, within the kit's limit, and
    // finite values.
    bool isValid() const;
};
