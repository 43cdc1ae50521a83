#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDeviceTypes.h"

class GfxDevice;
class Matrix4x4f;
class VBO;
struct IndexBufferData;

// A static batch: meshes that share one vertex buffer are drawn with one
// index list. Begin, any number of AddMesh, then End draws the batch with
// the buffer and adds it to the device's frame statistics. The index list
// (kMaxIndices 16-bit indices) is made on the first batch and kept until the
// batcher is destroyed. Main thread; batches do not nest.
class StaticBatcher {
public:
    static constexpr uint32_t kMaxIndices = 0x18000 / sizeof(uint16_t);

    StaticBatcher();
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    // Starts an empty batch drawn with these channels and topology.
    void Begin(const ChannelAssigns& channels, GfxPrimitiveType topology);
    // Adds a mesh: its vertices firstVertex .. firstVertex + vertexCount of
    // the shared buffer and indexCount indices from byte firstIndexByte of
    // `indices` (triangle strips stitched to the batch). Refuses, with an
    // error and nothing added, a mesh whose indices lie outside `indices`
    // or do not fit into the batch's remaining room.
    bool AddMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                 uint32_t firstIndexByte, uint32_t indexCount);
    // Sets the world matrix and type on the device, draws what the batch
    // holds from `vbo` with the vertex range of its meshes (nothing when it
    // holds no index), and adds to the
    // device's statistics: one batch, the meshes as draw calls, the
    // primitives of the indices, the vertex total and the time since Begin.
    void End(GfxDevice& device, VBO& vbo, const Matrix4x4f& matrix, TransformType type);

    bool IsActive() const { return m_Active; }
    uint32_t GetIndexCount() const { return m_Written; }
    const uint16_t* GetIndices() const { return m_Indices.get(); }

private:
    std::unique_ptr<uint16_t[]> m_Indices;
    uint32_t m_Written = 0;
    ChannelAssigns m_Channels;
    GfxPrimitiveType m_Topology = GfxPrimitiveType::Triangles;
    uint32_t m_MinVertex = UINT32_MAX;
    uint32_t m_MaxVertex = 0;
    uint32_t m_VertexTotal = 0;
    int m_MeshCount = 0;
    double m_StartTime = 0.0;
    bool m_Active = false;
};

// The frame-statistics time of a batch begun at `startSeconds`
// (MonotonicSecondsSinceStart): nanoseconds since then.
int64_t BatchTicksSince(double startSeconds);
