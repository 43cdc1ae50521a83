#pragma once

#include <cstdint>
#include <span>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Effects {

// One batch mesh of the point-grid caches (QuadMeshes, TriangleMeshes), in
// which each shape stands for one point of a width x height grid: every
// corner sits at the point (in -1..1), with its corner coordinates in the
// first texture set and the point's grid position in the second.
class PointBatch {
public:
    // A new mesh with hide flags 4, and arrays for `corners` corners and
    // `indexCount` indices.
    PointBatch(intptr_t corners, intptr_t indexCount);

    // Writes corners first.. for grid point `point`, one per corner coordinate.
    void WriteCorners(int32_t first, int32_t point, int32_t width, int32_t height,
                      std::span<const OrvaneEngine::Vector2> cornerCoordinates);
    void SetIndex(int32_t i, int32_t corner) { (*m_Indices)[static_cast<uintptr_t>(i)] = corner; }
    // Hands the arrays to the mesh (vertices, triangles, then both texture
    // sets) and answers it.
    OrvaneEngine::Mesh* Finish();

    // Whether the cache's array is there and holds no destroyed or missing mesh.
    static bool AllAlive(const Array<OrvaneEngine::Mesh*>* meshes);
    // How many meshes of at most perMesh shapes hold `total` of them.
    static intptr_t MeshCount(int32_t total, int32_t perMesh);

private:
    OrvaneEngine::Mesh* m_Mesh;
    Array<OrvaneEngine::Vector3>* m_Vertices;
    Array<OrvaneEngine::Vector2>* m_Uvs;
    Array<OrvaneEngine::Vector2>* m_Uvs2;
    Array<int32_t>* m_Indices;
};

}  // namespace Effects
