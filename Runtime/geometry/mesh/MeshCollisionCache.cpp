#include "Runtime/geometry/mesh/MeshCollisionCache.h"

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/IPhysics.h"

namespace {

void* CookUnscaled(Mesh& mesh, bool convex)
{
    IPhysics* physics = PhysicsInterface();
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    identity.MakeIdentity();
    return physics->CreateKitMeshFromMesh(mesh, convex, identity, 0);
}

}  // namespace

NxTriangleMesh* MeshCollisionCache::TriangleMesh(Mesh& mesh)
{
    if (m_Triangle == nullptr)
        m_Triangle = static_cast<NxTriangleMesh*>(CookUnscaled(mesh, false));
    return m_Triangle;
}

NxConvexMesh* MeshCollisionCache::ConvexMesh(Mesh& mesh)
{
    if (m_Convex == nullptr)
        m_Convex = static_cast<NxConvexMesh*>(CookUnscaled(mesh, true));
    return m_Convex;
}

void MeshCollisionCache::Invalidate()
{
    if (m_Triangle != nullptr || m_Convex != nullptr)
        m_Stale = true;
}

void MeshCollisionCache::Release()
{
    if (m_Triangle == nullptr && m_Convex == nullptr)
        return;
    if (IPhysics* physics = PhysicsInterface()) {
        if (m_Triangle != nullptr)
            physics->ReleaseTriangleMesh(m_Triangle);
        if (m_Convex != nullptr)
            physics->ReleaseConvexMesh(m_Convex);
    }
    m_Triangle = nullptr;
    m_Convex = nullptr;
}
