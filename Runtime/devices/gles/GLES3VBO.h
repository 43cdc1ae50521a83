#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/DataBufferGLES30.h"

class DataBufferPoolGLES30;
class VertexDrawHostGLES30;
struct VertexAttributeSetGLES30;

// A mesh's vertex streams and 16-bit indices in pooled GL buffers, for the
// OpenGL ES 3.0 device. A CPU copy of every stream and of the indices is
// kept for the buffer's whole life: it is the source of unmapped stream
// writes, of quad-to-triangle conversion and of Recreate after a context
// loss. A stream written every frame cycles through a ring of up to three
// buffers so that the CPU never writes one the GPU may still read.
//
// Byte normals: a channel of format 3 holds unsigned bytes that mean
// b / 255 x 2 - 1. GL has no such format, so those bytes are uploaded as
// the nearest signed normalised byte (and read back by the shader as that
// value); the CPU copy keeps the bytes as given, and a stream holding such a
// channel is always written through its CPU copy.
//
// Thread that owns the GL context.
class GLES3VBO : public VBO {
public:
    // Buffers come from the pool; draws go through the host.
    GLES3VBO(VertexDrawHostGLES30& host, DataBufferPoolGLES30* pool);
    // Releases every buffer to the pool and frees the CPU copies.
    ~GLES3VBO() override;

    // Replaces every stream: each stream with channels gets a buffer of
    // vertex count x stride bytes (dynamic for a mode-2 stream) with the
    // data, or storage only when there is no data. A stream reaching past
    // the data block is refused with an error and the old streams stay.
    void UpdateVertexData(const VertexBufferData& data) override;
    // Uploads the indices; a buffer the GPU may still read is swapped for a
    // new one.
    void UpdateIndexData(const IndexBufferData& data) override;
    // Quads are drawn as triangles converted from the CPU index copy; the
    // other topologies straight from the index buffer.
    void DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    // Draws indices from client memory through a temporary buffer; quad
    // lists are converted to triangles as in DrawVBO.
    void DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    // After a context loss (the old GL names are gone): new buffers filled
    // from the CPU copies, without deleting the old names.
    void Recreate() override;
    // A writable stream (mode 1 or 2): moves to the next ring buffer when
    // the current one may still be read, then hands out a mapping of the
    // whole buffer when mapped writes are allowed (and GL maps it), else the
    // CPU copy.
    bool MapVertexStream(VertexStreamData& out, uint32_t stream) override;
    void UnmapVertexStream(uint32_t stream) override;
    bool IsVertexBufferLost() const override { return false; }
    bool IsIndexBufferLost() const override { return false; }
    bool IsUsingSourceVertices() const override { return false; }
    bool IsUsingSourceIndices() const override { return true; }
    // Bytes of every ring buffer of every stream and of the index buffer.
    int GetRuntimeMemorySize() const override;
    // Releases the index buffer and every ring buffer and frees the CPU
    // stream copies.
    void UnloadBuffers();

    // Stream 0's current buffer as a transform-feedback target (sized for
    // the stream, moving along the ring while the GPU reads it); its GL name.
    GLuint GetTransformFeedbackBuffer();

    // The current buffer of a stream (null without one) and the index buffer.
    DataBufferGLES30* GetStreamBuffer(uint32_t stream) const;
    uint32_t GetRingIndex(uint32_t stream) const { return m_StreamBuffers[stream].ringIndex; }
    DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }
    const uint8_t* GetStreamCopy(uint32_t stream) const { return m_StreamBuffers[stream].cpuCopy; }
    const std::vector<uint16_t>& GetIndexCopy() const { return m_Indices; }

private:
    struct StreamBuffers {
        uint32_t channelMask = 0;
        uint32_t stride = 0;
        uint32_t ringIndex = 0;
        DataBufferGLES30* ring[3] = {};
        uint8_t* cpuCopy = nullptr;
        bool mappedInGL = false;  // the open mapping is GL's, not the CPU copy
    };

    int StreamBytes(uint32_t stream) const;
    DataBufferKind StreamKind(uint32_t stream) const;
    void ReleaseStream(uint32_t stream);
    void DestroyLostBuffer(DataBufferGLES30*& buffer);
    // Uploads a stream's bytes (converting byte normals) into a buffer.
    void UploadStream(uint32_t stream, DataBufferGLES30& buffer, const uint8_t* bytes) const;
    bool HasByteNormals(uint32_t stream) const;
    void BuildAttributes(const ChannelAssigns& channels, VertexAttributeSetGLES30& set) const;
    void DrawIndexed(DataBufferGLES30& indexBuffer, const ChannelAssigns& channels, GfxPrimitiveType topology,
                     uint32_t indexCount, uint32_t firstIndexByte, uint32_t vertexCount);
    // Draws quads (a, b, c, d) as triangles through a temporary buffer.
    void DrawQuadsAsTriangles(const ChannelAssigns& channels, const uint16_t* quads, uint32_t indexCount,
                              uint32_t vertexCount);

    VertexDrawHostGLES30& m_Host;
    DataBufferPoolGLES30* m_Pool;
    StreamBuffers m_StreamBuffers[kMaxVertexStreams];
    ChannelInfo m_Channels[kChannelCount] = {};
    int32_t m_VertexCount = 0;
    std::vector<uint16_t> m_Indices;
    DataBufferGLES30* m_IndexBuffer = nullptr;
};
