/*
 * Cooks a mesh's unscaled collision shapes through the physics interface, either on request or
 * ahead of time into streams. A bake leaves a stream that a later awake turns into a kit mesh,
 * while a request cooks straight from the mesh if the slot is still null. Every path looks up the
 * physics interface anew and copes with its absence. Staleness is only recorded here: requests
 * keep returning the mesh already held.
 */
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

void MeshCollisionCache::BakeOnLoadingThread(Mesh& mesh, int32_t usageFlags)
{
    IPhysics* physics = PhysicsInterface();
    if (physics == nullptr)
        return;
    // A stream still waiting for the awake is kept, so a second bake cannot overwrite its pointer.
    if ((usageFlags & kBakeTriangleOnLoad) != 0 && m_TriangleStream == nullptr)
        m_TriangleStream = physics->CookMeshToNewStream(mesh, false);
    if ((usageFlags & kBakeConvexOnLoad) != 0 && m_ConvexStream == nullptr)
        m_ConvexStream = physics->CookMeshToNewStream(mesh, true);
}

void MeshCollisionCache::OnAwake(int32_t mode)
{
    constexpr int32_t kLoadedFromFile = 1;
    constexpr int32_t kLoadedOnLoadingThread = 2;
    // Must run before the streams are turned into meshes, or mode 2 would mark the meshes made
    // just below as stale. Mode 3 skips this step and builds them; mode 0 does this step and
    // returns.
    if ((mode & kLoadedFromFile) == 0)
        Invalidate();
    if ((mode & kLoadedOnLoadingThread) == 0)
        return;
    IPhysics* physics = PhysicsInterface();
    if (physics == nullptr) {
        DeleteStreams();
        return;
    }
    if (m_TriangleStream != nullptr && m_Triangle == nullptr)
        m_Triangle = static_cast<NxTriangleMesh*>(physics->CreateKitMeshFromStream(false, *m_TriangleStream));
    if (m_ConvexStream != nullptr && m_Convex == nullptr)
        m_Convex = static_cast<NxConvexMesh*>(physics->CreateKitMeshFromStream(true, *m_ConvexStream));
    // Streams go even where no mesh came out of them; a slot left null is cooked from the mesh at
    // the next request.
    DeleteStreams();
}

void MeshCollisionCache::DeleteStreams()
{
    IPhysics* physics = PhysicsInterface();
    if (physics != nullptr) {
        if (m_TriangleStream != nullptr)
            physics->DeleteStream(m_TriangleStream);
        if (m_ConvexStream != nullptr)
            physics->DeleteStream(m_ConvexStream);
    }
    m_TriangleStream = nullptr;
    m_ConvexStream = nullptr;
}

// Can be called repeatedly, as the destructor may follow an explicit call: the fields are null
// after the first.
void MeshCollisionCache::Release()
{
    DeleteStreams();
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
