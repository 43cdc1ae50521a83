#pragma once

#include <cstdint>

class ChannelAssigns;

// How a dynamic chunk is drawn.
enum DynamicVBORenderMode : uint8_t {
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,  // no indices
    kDrawQuads = 2,  // through a fixed quad index list
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    kDrawIndexedQuadsAsTriangles = 6,
};

// The device's single streaming buffer: per-frame geometry is written into a
// lent chunk, released and drawn, one chunk at a time.
class DynamicVBO {
public:
    DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;
    virtual ~DynamicVBO() = default;

    // Lends room for the vertices and indices of one chunk; false when it
    // cannot.
    virtual bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                          void** outVertices, void** outIndices) = 0;
    // Commits what was written into the lent chunk.
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const ChannelAssigns& channels) = 0;
    // Rebuilds the API buffers after the context was lost.
    virtual void Recreate() {}

protected:
    uint32_t m_LastChunkShaderChannels = 0;
    uint32_t m_LastChunkStride = 0;
    uint32_t m_LastChunkVertices = 0;
    uint32_t m_LastChunkIndices = 0;
    uint8_t m_LastRenderMode = 0;
    bool m_LendedChunk = false;
};
