#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/TransformBatchVertices.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDeviceTypes.h"

class DynamicVBO;
class GfxDevice;
class Matrix4x4f;
struct IndexBufferData;
struct VertexBufferData;

// The geometry of a sprite as the sprite renderer hands it to a dynamic
// batch: packed 20-byte vertices, a position (3 floats) and a texture
// coordinate (2 floats).
struct SpriteBatchGeometry {
    const void* vertices = nullptr;
};

// A dynamic batch: small meshes and sprites are transformed on the CPU into
// one chunk of the device's streaming buffer and drawn with one call. Begin
// takes the chunk, AddMesh and AddSprite fill it, End releases and draws it
// and adds the batch to the frame statistics. The vertices are written packed
// with the available channels among the six default ones (12, 12, 4, 8, 8,
// 16 bytes). Quads are written as triangles and line strips as line lists,
// since the streaming buffer draws neither. Main thread; batches do not
// nest.
class DynamicBatcher {
public:
    // Asks the buffer for a chunk of maxVertices vertices and the index room
    // of maxIndices (maxIndices / 4 × 6 for quads). When the buffer cannot
    // lend one the batch stays empty: appends are refused and End draws
    // nothing.
    void Begin(DynamicVBO& buffer, const ChannelAssigns& channels, uint32_t availableChannels, size_t maxVertices,
               size_t maxIndices, GfxPrimitiveType topology);
    // Appends a mesh: indexCount indices from byte firstIndexByte of
    // `indices`, rebased onto the batch, and its vertices first ..
    // first + count transformed by `matrix` (positions as points, normals and
    // tangent directions by its 3x3; colours and texture coordinates copied;
    // a channel the mesh lacks is written as zeros). Refuses, with an error
    // and nothing written, a mesh that lies outside its buffers or does not
    // fit the chunk's remaining room.
    bool AddMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                 uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte, uint32_t indexCount);
    // Appends a sprite: its vertices transformed by `matrix` (identity when
    // null) with the constant colour, and its indices rebased onto the batch.
    // The batch's channels must be position, colour and texture coordinate,
    // optionally with normal and tangent; anything else is refused.
    bool AddSprite(const Matrix4x4f* matrix, const SpriteBatchGeometry* sprite, uint32_t vertexCount,
                   const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color);
    // Appends a run of sprites as AddSprite would one by one, with the
    // channel and room checks made once for the run: a run that does not fit
    // the chunk's remaining room, or a sprite without geometry, refuses the
    // whole run (an error, nothing written).
    bool AddSprites(const BatchSpriteSource* sprites, size_t count);
    // Releases the chunk with what was written, sets the identity world
    // matrix with `type` and draws the chunk, then adds to the device's
    // statistics: one batch, the appends as draw calls, the primitives drawn,
    // the vertex total and the time since Begin.
    void End(GfxDevice& device, DynamicVBO& buffer, TransformType type);

    bool IsActive() const { return m_Active; }
    bool HasChunk() const { return m_HasChunk; }
    uint32_t GetVertexCount() const { return m_VertexTotal; }
    uint32_t GetIndexCount() const { return m_IndexTotal; }
    uint32_t GetIndexCapacity() const { return m_IndexCapacity; }
    uint32_t GetStride() const { return m_Stride; }

private:
    bool HasRoom(uint32_t vertexCount, uint32_t indexCount) const;
    void Advance(uint32_t vertexCount, uint32_t indexCount);

    ChannelAssigns m_Channels;
    uint32_t m_Available = 0;
    uint32_t m_Stride = 0;
    uint32_t m_VertexCapacity = 0;
    uint32_t m_IndexCapacity = 0;
    GfxPrimitiveType m_Topology = GfxPrimitiveType::Triangles;
    uint8_t* m_Vertices = nullptr;
    uint16_t* m_Indices = nullptr;
    uint32_t m_VertexTotal = 0;
    uint32_t m_IndexTotal = 0;
    int m_MeshCount = 0;
    double m_StartTime = 0.0;
    bool m_HasChunk = false;
    bool m_Active = false;
};
