#pragma once

#include "Platform/PhysicsKit/NxShape.h"

class NxHeightField;
class btConcaveShape;

// A shared height field placed on an actor. Each grid cell is two triangles
// split along the diagonal from sample (row, column) to (row + 1, column + 1).
// Bullet centres its height-field shape on the grid; the shape moves it back
// so that the grid starts at the shape's origin.
class NxHeightFieldShape final : public NxShape {
public:
    NxHeightFieldShape(NxActor& actor, const NxHeightFieldShapeDesc& desc);
    ~NxHeightFieldShape() override;

    NxHeightField& getHeightField() const { return m_Field; }
    float getHeightScale() const { return m_HeightScale; }
    float getRowScale() const { return m_RowScale; }
    float getColumnScale() const { return m_ColumnScale; }
    uint16_t getMaterialIndexHighBits() const { return m_MaterialIndexHighBits; }
    uint16_t getHoleMaterial() const { return m_HoleMaterial; }
    uint32_t getMeshFlags() const { return m_MeshFlags; }

    float volume() const override { return 0.0f; }
    NxVec3 inertiaForMass(float) const override { return {}; }

    // Inside the kit: the triangles of the grid, and where they stand in the world.
    const btConcaveShape& bulletGrid() const;
    btTransform bulletGridWorldTransform() const;
    // The field was rebuilt: the shape takes its new grid.
    void heightFieldChanged();

private:
    NxHeightField& m_Field;
    float m_HeightScale;
    float m_RowScale;
    float m_ColumnScale;
    uint16_t m_MaterialIndexHighBits;
    uint16_t m_HoleMaterial;
    uint32_t m_MeshFlags;
};
