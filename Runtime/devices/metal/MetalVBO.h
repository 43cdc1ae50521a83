#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/VBO.h"

class GfxDeviceMetal;
struct MetalImmediateVertex;

// ---- Buffer helpers (on the Metal device of the render context) ----

// A buffer of `length` bytes holding a copy of data (zeroed without data).
mtl::BufferRef NewMetalBuffer(const void* data, size_t length);
uint8_t* MetalBufferContents(const mtl::BufferRef& buffer, size_t offset);
// Keeps the buffer and overwrites it when it exists, forceNew is off and its
// length is `length`; otherwise a new buffer replaces it. outLength: the
// resulting buffer's length.
void ReuseOrCreateMetalBuffer(mtl::BufferRef& buffer, bool forceNew, const void* data, size_t length,
                              size_t* outLength);

// How far a write of n bytes moves a ring's offset: n + 64 with the bit of
// value 64 then cleared (n when bit 6 of n is clear, n + 64 when it is set).
constexpr uint64_t MetalRingAdvance(uint64_t n)
{
    return (n + 64) & ~uint64_t(64);
}

// One frame's share of a ring: a buffer written from the front.
struct MetalFrameRingSlot {
    mtl::BufferRef buffer;
    uint64_t capacity = 0;
    uint64_t writeOffset = 0;
    int32_t frame = 0;
    uint64_t minimumSize = 0;  // the least a new buffer of the slot holds
};

// Makes room for n bytes at the slot's write offset: a write that would not
// fit starts a new buffer at offset 0 (the old one stays with the command
// buffers that use it).
void ReserveMetalRingSpace(MetalFrameRingSlot& slot, uint64_t n);
// Starts frame `frame` on slot frame mod 3 of the three: a slot the GPU may
// still read gets a new buffer on its next reservation.
MetalFrameRingSlot* AdvanceMetalRingSlots(MetalFrameRingSlot slots[3], int frame, int completedFrame);

// ---- The scratch index ring (quads turned into triangles, caller indices) ----

// One draw's scratch reservation holds at most this many indices.
constexpr uint32_t kMetalScratchIndexLimit = 64000;
void AdvanceMetalScratchIndexRing(int frameIndex);
// Room for n indices (at most kMetalScratchIndexLimit) at the current
// slot's write offset; outBytes: the bytes granted.
uint16_t* GetMetalScratchIndices(uint32_t n, uint32_t* outBytes);
const MetalFrameRingSlot& CurrentMetalScratchSlot();
void ReleaseMetalScratchIndexRing();

// A mesh's vertex streams (three copies in turn when a stream is rewritten
// every frame) and its 16-bit indices in Metal buffers.
class MetalVBO : public VBO {
public:
    explicit MetalVBO(GfxDeviceMetal& device) : m_Device(&device) {}
    ~MetalVBO() override = default;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    // Quads are drawn as triangles through the scratch ring, in draws of at
    // most kMetalScratchIndexLimit indices.
    void DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    // The indices are copied into the scratch ring, in draws of at most
    // kMetalScratchIndexLimit indices; quads become triangles.
    void DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    // Moves a mesh with a per-frame stream to its next copy; writes go
    // straight into the buffer.
    bool MapVertexStream(VertexStreamData& out, uint32_t stream) override;
    void UnmapVertexStream(uint32_t) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override;

    const mtl::BufferRef& StreamBuffer(int ring, int stream) const { return m_StreamBuffers[ring][stream]; }
    const mtl::BufferRef& IndexBuffer() const { return m_IndexBuffer; }
    int CurrentRing() const { return m_CurrentRing; }

private:
    // Binds the streams and prepares the draw; false when it must be skipped.
    bool BindForDraw(ChannelAssigns& channels);
    // Draws `count` indices from the scratch ring (converting quads), split
    // into draws the ring can hold.
    void DrawThroughScratch(const uint16_t* indices, uint32_t count, GfxPrimitiveType topology);

    GfxDeviceMetal* m_Device;
    mtl::BufferRef m_StreamBuffers[3][kMaxVertexStreams];
    mtl::BufferRef m_IndexBuffer;
    ChannelInfo m_Channels[kChannelCount] = {};
    size_t m_IndexBufferLength = 0;
    int32_t m_VertexCount = 0;
    uint32_t m_Strides = 0;  // byte j: stream j's stride
    int32_t m_CurrentRing = 0;
};

// The device's streaming buffer: chunks sub-allocated from one vertex and
// one index buffer per frame in flight.
class DynamicMetalVBO : public DynamicVBO {
public:
    static constexpr uint64_t kVertexAreaSize = 0x100000;
    static constexpr uint64_t kIndexAreaSize = 0x10000;

    DynamicMetalVBO(GfxDeviceMetal& device, int frameIndex);

    bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;

    void AdvanceFrame(int frameIndex);
    // Copies the vertices into the vertex slot and draws them: triangles,
    // strips, quads (as indexed triangles) or lines; line strips and points
    // draw nothing.
    void DrawImmediate(GfxPrimitiveType topology, int texCoordCount, const ChannelAssigns& channels, uint32_t count,
                       const MetalImmediateVertex* vertices);

    const MetalFrameRingSlot& VertexSlot() const { return *m_VertexSlot; }
    const MetalFrameRingSlot& IndexSlot() const { return *m_IndexSlot; }

private:
    // The shared triangle list of 16380 quads, made on first use.
    const mtl::BufferRef& QuadIndices();
    // Draws quads of `vertexCount` vertices starting at the vertex offset.
    void DrawQuads(uint32_t vertexCount, size_t vertexOffset, uint32_t stride);

    GfxDeviceMetal* m_Device;
    MetalFrameRingSlot m_IndexSlots[3];
    MetalFrameRingSlot m_VertexSlots[3];
    MetalFrameRingSlot* m_VertexSlot = nullptr;
    MetalFrameRingSlot* m_IndexSlot = nullptr;
    int32_t m_VertexStart = 0;
    int32_t m_IndexStart = 0;
    mtl::BufferRef m_QuadIndices;
};
