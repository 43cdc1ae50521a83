/*
 * Gathers the indices of several meshes that share one vertex buffer into a single 16-bit index
 * list and draws them with one call. Begin clears the totals, each AddMesh either appends a whole
 * mesh or refuses it, and End draws, adds to the frame statistics and closes the batch.
 */
#include "Runtime/devices/StaticBatcher.h"

#include <algorithm>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/BatchIndices.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/VBO.h"

int64_t BatchTicksSince(double startSeconds)
{
    // Seconds become nanoseconds: 0.002 s gives about 2000000.
    return static_cast<int64_t>((MonotonicSecondsSinceStart() - startSeconds) * 1e9);
}

StaticBatcher::StaticBatcher() = default;
StaticBatcher::~StaticBatcher() = default;

void StaticBatcher::Begin(const ChannelAssigns& channels, GfxPrimitiveType topology)
{
    // Allocated on first use and kept for later batches.
    if (m_Indices == nullptr)
        m_Indices = std::make_unique<uint16_t[]>(kMaxIndices);
    m_StartTime = MonotonicSecondsSinceStart();
    m_Channels = channels;
    m_Written = 0;
    m_VertexTotal = 0;
    m_MeshCount = 0;
    // Starts at the largest value so that the first mesh's firstVertex replaces it.
    m_MinVertex = UINT32_MAX;
    m_MaxVertex = 0;
    m_Topology = topology;
    m_Active = true;
}

bool StaticBatcher::AddMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                            uint32_t firstIndexByte, uint32_t indexCount)
{
    if (!m_Active) {
        ErrorString("Static batch mesh added outside a static batch");
        return false;
    }
    // The offset arrives in bytes: 12 bytes is index 6. The 64-bit type keeps the sum in the range
    // check below from wrapping.
    const uint64_t first = firstIndexByte / sizeof(uint16_t);
    if (indexCount > 0 && (indices.indices == nullptr || first + indexCount > indices.count)) {
        ErrorString("Static batch mesh indices lie outside its index buffer");
        return false;
    }
    const uint32_t added = BatchAppendedIndexCount(BatchIndexLayout::KeepTopology, m_Topology, m_Written, indexCount);
    // m_Written never exceeds kMaxIndices, so the subtraction cannot wrap, whereas adding the two
    // counts might. All checks come before the totals change, so a refused mesh leaves the batch
    // as it was.
    if (added > kMaxIndices - m_Written) {
        ErrorString("Static batch is full: the mesh's indices do not fit and it is left out");
        return false;
    }
    m_VertexTotal += vertexCount;
    m_MinVertex = std::min(m_MinVertex, firstVertex);
    // The upper bound is one past the last vertex: first 100 with count 50 gives 150.
    m_MaxVertex = std::max(m_MaxVertex, firstVertex + vertexCount);
    if (indexCount > 0)
        m_Written += AppendBatchIndices(BatchIndexLayout::KeepTopology, m_Indices.get(), m_Written, m_Topology,
                                        indices.indices + first, indexCount, 0);
    ++m_MeshCount;
    return true;
}

void StaticBatcher::End(GfxDevice& device, VBO& vbo, const Matrix4x4f& matrix, TransformType type)
{
    if (!m_Active)
        return;
    device.SetWorldMatrixAndType(matrix, type);
    // A batch whose meshes were all refused has no vertex range to draw.
    if (m_Written > 0)
        vbo.DrawCustomIndexed(m_Channels, m_Indices.get(), m_Written, m_Topology, m_MinVertex, m_MaxVertex,
                              m_VertexTotal);
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.batches += 1;
    stats.batchedDrawCalls += m_MeshCount;
    stats.batchedTriangles += BatchPrimitiveCount(m_Topology, static_cast<int>(m_Written));
    stats.batchedVertices += static_cast<int32_t>(m_VertexTotal);
    // The time runs from Begin, so it covers gathering the meshes as well as the draw call.
    stats.batchTime += BatchTicksSince(m_StartTime);
    m_Active = false;
}
