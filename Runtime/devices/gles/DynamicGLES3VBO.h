#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/gles/DataBufferGLES30.h"

class DataBufferPoolGLES30;
class VertexDrawHostGLES30;

// The OpenGL ES 3.0 device's one streaming buffer for geometry rebuilt every
// frame, lent out one chunk at a time. A chunk vertex packs the channels of
// its mask in channel order with the sizes 12, 12, 4, 8, 8, 16 bytes (the
// colour as 4 unsigned bytes, the rest floats). Chunks of 1024 bytes or more
// go to pooled GL buffers (mapped while written when mapped writes are
// allowed); smaller ones are drawn from client memory. Sizes handed to the
// pool are rounded up to 64 bytes. Thread that owns the GL context.
class DynamicGLES3VBO : public DynamicVBO {
public:
    DynamicGLES3VBO(VertexDrawHostGLES30& host, DataBufferPoolGLES30* pool);
    // Releases the chunk buffers and the quad index buffer to the pool.
    ~DynamicGLES3VBO() override;

    // Releases the previous chunk and lends room for maxVertices vertices of
    // the mask and maxIndices 16-bit indices (no index pointer without
    // indices). False only when the chunk would pass 2 GiB.
    bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    // Commits what was written (counts above what was lent are clamped).
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    // Draws the released chunk by its render mode; nothing without vertices.
    void DrawChunk(const ChannelAssigns& channels) override;
    // After a context loss: lets go of every buffer.
    void Recreate() override;

    DataBufferGLES30* GetChunkVertexBuffer() const { return m_ChunkVertexBuffer; }
    DataBufferGLES30* GetChunkIndexBuffer() const { return m_ChunkIndexBuffer; }
    DataBufferGLES30* GetQuadIndexBuffer() const { return m_QuadIndexBuffer; }

private:
    void ReleaseBuffers();
    // A pooled buffer mapped whole for the chunk; null (and no buffer) when
    // GL does not map it.
    void* MapChunkBuffer(DataBufferGLES30*& buffer, int64_t bytes, DataBufferKind kind);
    // The cached quad-to-triangle index buffer, grown to cover the vertices.
    DataBufferGLES30& QuadIndexBuffer(uint32_t vertexCount);

    VertexDrawHostGLES30& m_Host;
    DataBufferPoolGLES30* m_Pool;
    std::vector<uint8_t> m_VertexStaging;
    std::vector<uint16_t> m_IndexStaging;
    DataBufferGLES30* m_ChunkVertexBuffer = nullptr;
    DataBufferGLES30* m_ChunkIndexBuffer = nullptr;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
};
