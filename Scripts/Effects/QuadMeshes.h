#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Effects {

// A process-wide cache of batch meshes in which every quad stands for one
// point of a width x height grid, for a shader to expand into a sprite: all
// four corners sit at the point (in -1..1), with corner coordinates (0,0),
// (1,0), (0,1), (1,1) in the first texture set and the point's grid position
// in the second. Each mesh holds at most kQuadsPerMesh quads. The cache is
// rebuilt when the grid's point count changes or one of its meshes was
// destroyed; the depth-of-field effect's bokeh sprites draw with it.
class QuadMeshes : public OrvaneEngine::ScriptBehaviour {
public:
    using MeshArray = Array<OrvaneEngine::Mesh*>;

    // 65000 / 6: at most 64998 indices per mesh.
    static constexpr int32_t kQuadsPerMesh = 10833;

    static MeshArray* meshes;
    static int32_t currentQuads;

    void Start() {}
    // An array without destroyed or missing meshes is cached.
    static bool HasMeshes();
    // Destroys the cached meshes and drops the array.
    static void Cleanup();
    // The cached meshes for the grid, built when the point count differs.
    static MeshArray* GetMeshes(int32_t width, int32_t height);
    // One batch of `quads` points starting at firstQuad.
    static OrvaneEngine::Mesh* GetMesh(int32_t quads, int32_t firstQuad, int32_t width, int32_t height);
    void Main() {}
};

}  // namespace Effects
