#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/BaseRenderer.h"

class ChannelAssigns;
class GfxDevice;
class Mesh;

// How the mesh batch drawing finds the mesh an instance's renderer draws
// (the mesh renderer's mesh for rendering). Null skips the instance.
using BatchMeshLookup = Mesh* (*)(BaseRenderer& renderer);

// One queued draw of the batch collector.
struct BatchInstance {
    Matrix4x4f matrix;                // world matrix of the draw
    BaseRenderer* renderer = nullptr;  // owner of the subset
    uint32_t subsetIndex = 0;         // material slot / sub-mesh
    uint32_t transformType = 0;       // TransformType handed to the device with the matrix
};

// Gathers consecutive draws that share the applied pass (the identity of its
// channel assignment) and the renderer kind, and hands each run to the kind's
// batch drawing: meshes (DrawMeshBatch), sprites
// (SpriteRenderer::RenderMultiple) and particle systems other than mesh mode
// (ParticleSystemRenderer::DrawBatch). A run of one is drawn through
// BaseRenderer::Draw. Draws that cannot batch (a pass that reads no
// positions, a device that binds extra position or normal streams, another
// renderer kind) are drawn at once. The owner calls Flush whenever it changes
// state the collector cannot see, and before its pass ends. Lives for one
// render loop or shadow-caster pass; main thread.
class BatchRenderer {
public:
    // meshFor: how mesh runs find their meshes (SharedMeshForBatch when null).
    explicit BatchRenderer(BatchMeshLookup meshFor = nullptr);
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // Flushes first when the channel assignment (by identity) or the renderer
    // kind changes; then queues the draw, or draws it now when it cannot be
    // batched.
    void Add(BaseRenderer* renderer, uint32_t subsetIndex, const ChannelAssigns* channels,
             const Matrix4x4f& matrix, uint32_t transformType);
    // Draws what is queued and forgets the current pass and kind.
    void Flush();

    size_t GetQueuedCount() const { return m_Instances.size(); }
    size_t GetCapacity() const { return m_Instances.capacity(); }

private:
    void DrawAlone(const BatchInstance& instance);
    bool CanBatch(const BaseRenderer& renderer) const;

    LabeledArray<BatchInstance> m_Instances;
    const ChannelAssigns* m_Channels = nullptr;
    BatchMeshLookup m_MeshFor;
    uint8_t m_Kind = 0;
};


// Draws a run of two or more mesh-renderer instances queued under one pass:
// consecutive instances statically batched into the same combined mesh are
// drawn as one static batch (up to 49152 indices); other consecutive
// instances with small batchable meshes (see CanDynamicBatchMesh) of the same
// transform type, topology, channel set and vertex buffer are merged into one
// dynamic batch (below 65536 vertices, up to 32000 indices) when the build
// settings allow dynamic batching; everything else is drawn alone with its
// world matrix. The first instance's renderer's own property values apply
// to the first draw and to every draw of a single instance. A sub-mesh index
// past the mesh's last sub-mesh draws the last one.
void DrawMeshBatch(GfxDevice& device, const BatchInstance* instances, size_t count, const ChannelAssigns& channels,
                   BatchMeshLookup meshFor);

// The default lookup: the mesh a MeshRenderer's mesh filter handed over;
// null for any other renderer.
Mesh* SharedMeshForBatch(BaseRenderer& renderer);

// A sub-mesh can join a dynamic batch when the mesh is not stream
// compressed, has indices, and the sub-mesh has at most 300 vertices and at
// most 900 vertex channels (vertices × channels the pass reads).
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t subMeshVertexCount, uint32_t channelMask);
