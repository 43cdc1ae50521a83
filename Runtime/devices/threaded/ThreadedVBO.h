#pragma once

#include <cstdint>

#include "Runtime/devices/BufferedVBO.h"

class GfxDeviceClient;
struct VBOHandleCell;

// A vertex buffer of the client device. It keeps on the client's thread what
// the client needs to answer at once (a copy of the vertices, the stream
// modes, whether the buffers were lost); everything that touches API memory
// becomes a record for the render thread, which finds the API buffer in the
// handle cell the records carry. While the client calls the API device
// directly, so does the buffer, through the same cell.
class ThreadedVBO : public BufferedVBO {
public:
    explicit ThreadedVBO(GfxDeviceClient& client);
    // Sends the deletion (the render thread frees the cell after every
    // earlier record about the buffer), or deletes the API buffer directly.
    ~ThreadedVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    void Recreate() override;
    // Writing records: the client copy is mapped, and unmapping sends the
    // stream's bytes.
    bool MapVertexStream(VertexStreamData& out, uint32_t stream) override;
    void UnmapVertexStream(uint32_t stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    // Keeps no copy of the vertices after sending them.
    void SetDropSourceData(bool drop) override { m_DropSourceData = drop; }
    void SetVertexStreamMode(uint32_t stream, int mode) override;
    void SetIndicesDynamic(bool dynamic) override;
    // The API buffer's answer; 0 before the render thread made it.
    int GetRuntimeMemorySize() const override;
    void MarkBuffersLost() override;
    void UseAsStreamOutput() override;
    // The context went away: a dynamic stream counts as lost.
    void UnloadBuffers();

    VBOHandleCell* GetHandleCell() const { return m_Cell; }

private:
    bool WritesRecords() const;
    VBO* Api() const;

    GfxDeviceClient& m_Client;
    VBOHandleCell* m_Cell;
    // Made by the client's thread (the cell then holds it too); null when
    // the render thread made it.
    VBO* m_ApiBuffer = nullptr;
    bool m_DropSourceData = false;
    bool m_VertexBufferLost = false;
    bool m_IndexBufferLost = false;
};
