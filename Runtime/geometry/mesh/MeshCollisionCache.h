#pragma once

class Mesh;
class NxConvexMesh;
class NxTriangleMesh;

// A mesh's cooked physics meshes in its own space: at most one kit triangle
// mesh and one kit convex mesh, each cooked through the physics interface on
// first request and shared by every collider that uses the mesh unscaled.
// Once the mesh's geometry changes after one was cooked, the cache is stale
// for good: colliders then cook copies of their own, and the cached meshes
// stay only for the shapes already built on them. Main thread.
class MeshCollisionCache {
public:
    MeshCollisionCache() = default;
    // Releases what it holds.
    ~MeshCollisionCache() { Release(); }
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;

    // The cached mesh, cooked (identity matrix, no flags) when there is none;
    // null when cooking fails or physics is absent, and the next request
    // tries again.
    NxTriangleMesh* TriangleMesh(Mesh& mesh);
    NxConvexMesh* ConvexMesh(Mesh& mesh);
    // The mesh's positions or indices changed: stale when anything was cooked.
    void Invalidate();
    bool IsStale() const { return m_Stale; }
    // Both meshes back to physics; the fields become null (stale stays).
    void Release();

private:
    NxConvexMesh* m_Convex = nullptr;
    NxTriangleMesh* m_Triangle = nullptr;
    bool m_Stale = false;
};
