#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Runtime/canvas/CanvasElement.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/shading/PropertyBlock.h"

class Mesh;

// One draw list of a canvas: a mesh of up to 65535 vertices ("BatchedMesh",
// hide flags 13, made anew at each rebuild) holding one sub-mesh per run,
// and what each run draws with. A run that stands for a nested canvas has
// no material; the canvas draws that nested canvas in its place. Main thread.
class CanvasBatch {
public:
    static constexpr int kMaxVertices = 65535;

    struct Run {
        int material = 0;
        std::unique_ptr<PropertyBlock> properties;  // "_MainTex", when the texture resolves
        bool nestedCanvas = false;
    };

    CanvasBatch() = default;
    ~CanvasBatch() { Clear(); }
    CanvasBatch(const CanvasBatch&) = delete;
    CanvasBatch& operator=(const CanvasBatch&) = delete;
    CanvasBatch(CanvasBatch&& other) noexcept;
    CanvasBatch& operator=(CanvasBatch&&) = delete;

    // Destroys the mesh and forgets the runs.
    void Clear();

    Mesh* GetMesh() const { return m_Mesh; }
    int GetRunCount() const { return static_cast<int>(m_Runs.size()); }
    const Run& GetRun(int run) const { return m_Runs[run]; }
    // The run has geometry to draw: its sub-mesh exists (a refused batch
    // lists runs whose sub-meshes were never made).
    bool HasSubMesh(int run) const;
    // The local bounds of the mesh; a zero box at the origin without one.
    AABB GetMeshBounds() const;

    // Draws the run's sub-mesh with every "ALWAYS" pass of its material that
    // sets up; nothing for a dead material or a run without a sub-mesh.
    void DrawRun(int run) const;

private:
    friend class CanvasBatchBuilder;
    friend void BuildCanvasBatches(const CanvasElement*, int, std::map<int, CanvasBatch>&, float);

    Mesh* m_Mesh = nullptr;
    std::vector<Run> m_Runs;
};

using CanvasBatches = std::map<int, CanvasBatch>;

// The draw depth of every element: -1 when it is not drawn (no vertices or
// no material, and not a nested canvas); otherwise the highest depth of the
// earlier drawn elements whose rects it overlaps (touching counts), plus one
// for those of another material or texture. Earlier elements are looked at
// only where they share a cell of a grid over the canvas with the element
// (and those covering many cells always), so elements far apart cost far
// less than a test of every pair.
void ComputeCanvasDepths(const CanvasElement* elements, int count, int* depths);

// Rebuilds every batch from the elements: depths, sort by depth, material,
// texture and order, runs of equal material and texture, cut into batches
// of at most 65535 vertices. Batches left over from earlier rebuilds stay in
// the map with no runs. A batch above the limit logs "Canvas element
// contains more than 65535 vertices. This is not supported" and keeps an
// empty mesh. Vertex alpha is scaled by the canvas alpha in 1/255 steps.
void BuildCanvasBatches(const CanvasElement* elements, int count, CanvasBatches& batches, float canvasAlpha);
