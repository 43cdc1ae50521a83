#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Effects {

// A process-wide cache of batch meshes in which every triangle stands for one
// point of a totalWidth x totalHeight grid, for a shader to expand: all three
// corners sit at the point (in -1..1), with corner coordinates (0,0), (1,0),
// (0,1) in the first texture set and the point's grid position in the second.
// Each mesh holds at most kTrianglesPerMesh triangles. The cache is rebuilt
// when the grid's point count changes or one of its meshes was destroyed.
class TriangleMeshes : public OrvaneEngine::ScriptBehaviour {
public:
    using MeshArray = Array<OrvaneEngine::Mesh*>;

    // 65000 / 3: at most 64998 vertices and indices per mesh.
    static constexpr int32_t kTrianglesPerMesh = 21666;

    static MeshArray* meshes;
    static int32_t currentTriangles;

    // An array without destroyed or missing meshes is cached.
    static bool HasMeshes();
    // Destroys the cached meshes and drops the array.
    static void Cleanup();
    // The cached meshes for the grid, built when the point count differs.
    static MeshArray* GetMeshes(int32_t totalWidth, int32_t totalHeight);
    // One batch of triangleCount points starting at firstTriangle.
    static OrvaneEngine::Mesh* GetMesh(int32_t triangleCount, int32_t firstTriangle, int32_t totalWidth,
                                       int32_t totalHeight);
    void Main() {}
};

}  // namespace Effects
