/*
 * Describes a box shape whose size can change after creation, with volume and inertia computed
 * from the current half extents.
 */
#pragma once

#include "Platform/PhysicsKit/NxShape.h"

// A box given by its half extents.
class NxBoxShape final : public NxShape {
public:
    NxBoxShape(NxActor& actor, const NxBoxShapeDesc& desc);

    void setDimensions(const NxVec3& halfExtents);
    NxVec3 getDimensions() const { return m_Dimensions; }

    float volume() const override;
    NxVec3 inertiaForMass(float mass) const override;

private:
    NxVec3 m_Dimensions;
};
