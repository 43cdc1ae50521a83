/*
 * Declares the shape that ties a shared convex mesh to one actor and overrides the base shape's
 * mass queries with the mesh's own values.
 */
#pragma once

#include "Platform/PhysicsKit/NxShape.h"

class NxConvexMesh;

// A shared cooked convex hull placed on an actor.
class NxConvexShape final : public NxShape {
public:
    NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc);
    ~NxConvexShape() override;

    NxConvexMesh& getConvexMesh() const { return m_Mesh; }
    uint32_t getMeshFlags() const { return m_MeshFlags; }

    float volume() const override;
    NxVec3 inertiaForMass(float mass) const override;
    NxVec3 massCentre() const override;
    NxMat33 inertiaTensorForMass(float mass) const override;

private:
    // A reference, not ownership: the mesh must outlive the shape, which counts itself in and out.
    NxConvexMesh& m_Mesh;
    uint32_t m_MeshFlags;
};
