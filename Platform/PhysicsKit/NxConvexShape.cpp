/*
 * Places a shared convex mesh on an actor as a Bullet hull and answers mass queries from the
 * figures the mesh computed when it was read. The shape holds a counted reference to the mesh for
 * its whole life.
 */
#include "Platform/PhysicsKit/NxConvexShape.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "Platform/PhysicsKit/NxConvexMesh.h"

namespace {

std::unique_ptr<btCollisionShape> MakeHull(const NxConvexMesh& mesh)
{
    // Bullet copies the points, stepping by the size of NxVec3 from the first x.
    auto hull = std::make_unique<btConvexHullShape>(&mesh.getVertices()->x, static_cast<int>(mesh.getNbVertices()),
                                                    static_cast<int>(sizeof(NxVec3)));
    // Bullet's default margin would otherwise pad the hull beyond its cooked points.
    hull->setMargin(0.0f);
    return hull;
}

}  // namespace

// meshData is dereferenced before the body runs, so it must not be null.
NxConvexShape::NxConvexShape(NxActor& actor, const NxConvexShapeDesc& desc)
    : NxShape(actor, desc, MakeHull(*desc.meshData)), m_Mesh(*desc.meshData), m_MeshFlags(desc.meshFlags)
{
    m_Mesh.addReference();
}

NxConvexShape::~NxConvexShape() { m_Mesh.removeReference(); }

float NxConvexShape::volume() const { return m_Mesh.volume(); }

NxVec3 NxConvexShape::inertiaForMass(float mass) const
{
    const NxMat33& unit = m_Mesh.unitInertia();
    // Only the diagonal; inertiaTensorForMass also carries the products of inertia.
    return {unit.m[0][0] * mass, unit.m[1][1] * mass, unit.m[2][2] * mass};
}

NxVec3 NxConvexShape::massCentre() const { return m_Mesh.centre(); }

NxMat33 NxConvexShape::inertiaTensorForMass(float mass) const
{
    NxMat33 tensor = m_Mesh.unitInertia();
    for (auto& row : tensor.m)
        for (float& value : row)
            value *= mass;
    return tensor;
}
