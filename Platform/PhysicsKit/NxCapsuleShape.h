#pragma once

#include "Platform/PhysicsKit/NxShape.h"

// A capsule along the shape's y axis: a cylinder of `height` capped by half
// spheres of `radius`.
class NxCapsuleShape final : public NxShape {
public:
    NxCapsuleShape(NxActor& actor, const NxCapsuleShapeDesc& desc);

    void setRadius(float radius);
    float getRadius() const { return m_Radius; }
    void setHeight(float height);
    float getHeight() const { return m_Height; }
    // The descriptor's NxCapsuleShapeFlag bits.
    uint32_t getCapsuleFlags() const { return m_CapsuleFlags; }

    float volume() const override;
    NxVec3 inertiaForMass(float mass) const override;

private:
    float m_Radius;
    float m_Height;
    uint32_t m_CapsuleFlags;
};
