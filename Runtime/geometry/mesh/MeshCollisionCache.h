#pragma once

#include <cstdint>

class Mesh;
class NxConvexMesh;
class NxStream;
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
    // Streams baked on the loading thread and not yet turned into meshes are
    // deleted instead.
    void Release();

    // Usage-flag bits of the mesh that ask for cooking while loading.
    static constexpr int32_t kBakeConvexOnLoad = 2;
    static constexpr int32_t kBakeTriangleOnLoad = 4;
    // The mesh's threaded awake (loading thread, the mesh not yet visible to
    // the main thread): cooks the meshes `usageFlags` asks for into streams.
    void BakeOnLoadingThread(Mesh& mesh, int32_t usageFlags);
    // The first step of the mesh's awake: an awake not after loading (mode
    // bit 0 clear) marks a cache that holds anything stale; after a load on
    // the loading thread (bit 1) the baked streams become physics meshes.
    void OnAwake(int32_t mode);

private:
    void DeleteStreams();

    NxConvexMesh* m_Convex = nullptr;
    NxTriangleMesh* m_Triangle = nullptr;
    // Between the threaded awake and the awake: the cooked streams.
    NxStream* m_ConvexStream = nullptr;
    NxStream* m_TriangleStream = nullptr;
    bool m_Stale = false;
};
