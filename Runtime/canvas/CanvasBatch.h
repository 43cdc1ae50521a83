#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/core/math/AABB.h"

class Mesh;

// One batch of a canvas: a mesh with one sub-mesh per run. The batcher fills
// it; the canvas releases it when it leaves its managers.
struct CanvasBatch {
    Mesh* mesh = nullptr;
    int runCount = 0;
    // Per run: material instance id and whether the run stands for a nested
    // canvas.
    std::vector<int> runMaterials;
    std::vector<uint8_t> runIsNestedCanvas;

    // The local bounds of the mesh; a zero box at the origin without a mesh.
    AABB GetMeshBounds() const;
    // Destroys the mesh and empties the runs.
    void Release();
};

// Batches by batch index (from 0).
using CanvasBatchMap = std::map<int, CanvasBatch>;
