#include "Platform/PhysicsKit/NxTriangleMeshShape.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "Platform/PhysicsKit/NxTriangleMesh.h"

namespace {

// Every shape gets a Bullet shape of its own over the mesh's shared tree.
std::unique_ptr<btCollisionShape> MakeInstance(NxTriangleMesh& mesh)
{
    return std::make_unique<btScaledBvhTriangleMeshShape>(&mesh.bulletShape(), btVector3(1, 1, 1));
}

}  // namespace

NxTriangleMeshShape::NxTriangleMeshShape(NxActor& actor, const NxTriangleMeshShapeDesc& desc)
    : NxShape(actor, desc, MakeInstance(*desc.meshData)), m_Mesh(*desc.meshData), m_MeshFlags(desc.meshFlags)
{
    m_Mesh.addReference();
}

NxTriangleMeshShape::~NxTriangleMeshShape() { m_Mesh.removeReference(); }
