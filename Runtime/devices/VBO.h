#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/ListElement.h"
#include "Runtime/geometry/mesh/VertexData.h"

class ChannelAssigns;
class Mesh;

// The default packing of the six channels: position, normal, colour, first
// and second texture coordinate, tangent.
int VertexChannelByteSize(int channel);  // 12, 12, 4, 8, 8, 16
int VertexChannelDimension(int channel);  // 3, 3, 1, 2, 2, 4
int VertexChannelFormat(int channel);  // 8-bit colour for channel 2, float otherwise

// Vertex data handed to UpdateVertexData; the caller owns the block. Each
// stream's offset is where it starts in `data`.
struct VertexBufferData {
    ChannelInfo channels[kChannelCount] = {};
    StreamInfo streams[kMaxVertexStreams] = {};
    const uint8_t* data = nullptr;
    uint32_t vertexCount = 0;
    size_t dataSize = 0;
};

// 16-bit indices handed to UpdateIndexData.
struct IndexBufferData {
    const uint16_t* indices = nullptr;
    uint32_t count = 0;
    uint32_t stride = sizeof(uint16_t);
};

// One stream of a buffer, as MapVertexStream hands it out.
struct VertexStreamData {
    uint8_t* buffer = nullptr;
    ChannelMask channelMask = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
};

// Stream modes: how often the CPU rewrites a stream. Only a writable stream
// can be mapped.
enum VertexStreamMode : uint8_t {
    kStreamModeStatic = 0,
    kStreamModeWritable = 1,
    kStreamModeDynamic = 2,
};

// A vertex buffer the device made (GfxDevice::CreateVBO). It is an element
// of its device's buffer list from creation until it is destroyed; its owner
// (a mesh, a renderer) destroys it through GfxDevice::DeleteVBO.
class VBO : public ListElement {
public:
    VBO() = default;
    // Leaves the device's list (ListElement).
    virtual ~VBO() = default;

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    virtual void DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                         GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual void DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                   GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t drawVertexCount) = 0;
    // Rebuilds the API buffers after the context was lost.
    virtual void Recreate() {}
    // Hands out a writable stream; false for a static stream.
    virtual bool MapVertexStream(VertexStreamData& out, uint32_t stream) = 0;
    virtual void UnmapVertexStream(uint32_t stream) = 0;
    virtual bool IsVertexStreamMapped(uint32_t stream) const
    {
        return stream < kMaxVertexStreams && m_StreamMapped[stream] != 0;
    }
    // The API vertex buffer is gone while data exists.
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    // Draws read the CPU copy of the vertices / indices.
    virtual bool IsUsingSourceVertices() const { return false; }
    virtual bool IsUsingSourceIndices() const { return false; }
    // Frees the CPU copy of the vertices.
    virtual void UnloadSourceVertices() {}
    // Drops the client copy after each update (only a recording client's
    // buffer keeps one).
    virtual void SetDropSourceData(bool /*drop*/) {}
    // A VertexStreamMode; streams past the last are ignored.
    virtual void SetVertexStreamMode(uint32_t stream, int mode)
    {
        if (stream < kMaxVertexStreams)
            m_StreamModes[stream] = static_cast<uint8_t>(mode);
    }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    // Bytes the buffer holds.
    virtual int GetRuntimeMemorySize() const = 0;
    // Forgets the API buffers so that the next use uploads again.
    virtual void MarkBuffersLost() {}
    // The buffer will receive GPU-skinning output.
    virtual void UseAsStreamOutput() {}

    // Draws sub-mesh `subMeshIndex` of the mesh, clamped to the last one
    // (sub-mesh 0 when the mesh has none).
    static void DrawSubMesh(VBO& vbo, Mesh& mesh, ChannelAssigns& channels, int subMeshIndex);

    const StreamInfo& GetStream(uint32_t stream) const { return m_Streams[stream]; }
    uint8_t GetVertexStreamMode(uint32_t stream) const { return m_StreamModes[stream]; }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }

protected:
    StreamInfo m_Streams[kMaxVertexStreams] = {};
    uint8_t m_StreamModes[kMaxVertexStreams] = {};
    uint8_t m_StreamMapped[kMaxVertexStreams] = {};
    bool m_IndicesDynamic = false;
};

// A byte channel (format 3) holds unsigned bytes read as b / 255 x 2 - 1;
// APIs take it as the nearest signed normalised byte, this one.
int8_t SignedByteNormal(uint8_t b);

// Some stream of the buffer has the mode and at least one channel.
bool HasStreamWithMode(const VBO& vbo, int mode);

// Writes each quad (a, b, c, d) as the triangles (a, b, c) and (a, c, d):
// as many whole quads as fit in destBytes (12 bytes a quad), at most
// quadCount. Returns the end of what was written.
uint16_t* ConvertQuadIndicesToTriangles(uint16_t* dest, int destBytes, const uint16_t* quads, int quadCount);
