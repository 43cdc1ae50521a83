#pragma once

#include "Platform/PhysicsKit/NxShape.h"

// A sphere of `radius` around the shape's origin.
class NxSphereShape final : public NxShape {
public:
    NxSphereShape(NxActor& actor, const NxSphereShapeDesc& desc);

    // Refused (error 1) when negative or not finite.
    void setRadius(float radius);
    float getRadius() const { return m_Radius; }

    float volume() const override;
    NxVec3 inertiaForMass(float mass) const override;

private:
    float m_Radius;
};
