#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxHeightFieldDesc.h"

class NxHeightFieldShape;

// A grid of height samples shared by the height-field shapes made from it.
// The field keeps its own copy of the samples. Made and released by
// NxPhysicsSDK; not released while a shape uses it. Rebuilding it from a new
// description keeps the handle and gives every shape on it the new grid.
class NxHeightField : public NxKitObject {
public:
    // The most samples a field holds (a 4097 x 4097 grid fits).
    static constexpr uint64_t kMaxSamples = uint64_t(1) << 25;

    // Null when the description is not valid.
    static NxHeightField* create(const NxHeightFieldDesc& desc);
    ~NxHeightField();
    NxHeightField(const NxHeightField&) = delete;
    NxHeightField& operator=(const NxHeightField&) = delete;

    // False (the field unchanged) when the description is not valid.
    bool loadFromDesc(const NxHeightFieldDesc& desc);

    uint32_t getNbRows() const { return m_Rows; }
    uint32_t getNbColumns() const { return m_Columns; }
    uint32_t getFormat() const { return m_Format; }
    // The stride of the samples as the field keeps them: always 4.
    uint32_t getSampleStride() const { return 4; }
    float getVerticalExtent() const { return m_VerticalExtent; }
    float getThickness() const { return m_Thickness; }
    float getConvexEdgeThreshold() const { return m_ConvexEdgeThreshold; }
    uint32_t getFlags() const { return m_Flags; }
    // Copies the samples, 4 bytes each, into the buffer as far as it holds
    // whole samples; the bytes written.
    uint32_t saveCells(void* destination, uint32_t destinationBytes) const;
    // The signed height of a sample, 0 outside the grid.
    int16_t getHeight(uint32_t row, uint32_t column) const;
    // The shapes made from the field.
    uint32_t getReferenceCount() const { return static_cast<uint32_t>(m_Shapes.size()); }

    // Inside the kit: the heights as Bullet reads them (column-major, so that
    // Bullet's first grid axis is the rows), and the largest height magnitude.
    const float* bulletHeights() const { return m_BulletHeights.data(); }
    float heightBound() const { return m_HeightBound; }
    void addShape(NxHeightFieldShape& shape);
    void removeShape(NxHeightFieldShape& shape);

private:
    NxHeightField() = default;
    void load(const NxHeightFieldDesc& desc);

    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
    uint32_t m_Format = 0;
    float m_VerticalExtent = 0.0f;
    float m_Thickness = 0.0f;
    float m_ConvexEdgeThreshold = 0.0f;
    uint32_t m_Flags = 0;
    std::vector<uint32_t> m_Samples;
    std::vector<float> m_BulletHeights;
    float m_HeightBound = 0.0f;
    std::vector<NxHeightFieldShape*> m_Shapes;
};
