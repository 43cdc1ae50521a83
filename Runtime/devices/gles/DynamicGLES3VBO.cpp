/*
 * Streams short-lived geometry to OpenGL ES 3.0 in a fixed cycle: GetChunk lends memory, the
 * caller fills it, ReleaseChunk commits it and DrawChunk draws it. Vertices and indices each take
 * their own path, either a mapped pool buffer or a staging vector, which is uploaded on release or
 * read by GL straight from client memory. A null chunk buffer pointer after release means that the
 * staging vector holds the data. Quads have no indices of their own and are drawn through a cached
 * index buffer that outlives the chunks.
 */
#include "Runtime/devices/gles/DynamicGLES3VBO.h"

#include <algorithm>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"

namespace {

constexpr int64_t kClientMemoryLimit = 1024;  // smaller chunks never touch a GL buffer
// Sizes are cast to int for the pool and the buffers, so they have to stay below 2^31; the check
// in GetChunk guarantees that.
constexpr int64_t kMaxChunkBytes = int64_t(1) << 31;
constexpr uint32_t kMaxQuads = 16384;  // 16-bit indices reach 65,536 vertices
// Unsynchronized mapping means GL does not wait for earlier draws from the buffer, and explicit
// flushing means that written bytes count only once FlushMappedRange has covered them, which
// ReleaseChunk does.
constexpr GLbitfield kChunkMapAccess =
    GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT;

// Rounds up to a multiple of 64: 0 stays 0, 64 stays 64 and 100 becomes (100 + 63) & ~63 = 128.
int64_t RoundUp64(int64_t bytes)
{
    return (bytes + 63) & ~int64_t(63);
}


// Quads report Triangles because DrawChunk expands them through the quad index buffer. Modes
// without a case also report Triangles, matching the default branch of the draw switch.
GfxPrimitiveType ChunkTopology(int mode)
{
    switch (mode) {
    case kDrawTriangleStrip:
    case kDrawIndexedTriangleStrip: return GfxPrimitiveType::TriangleStrip;
    case kDrawIndexedLines: return GfxPrimitiveType::Lines;
    case kDrawIndexedPoints: return GfxPrimitiveType::Points;
    default: return GfxPrimitiveType::Triangles;
    }
}

}  // namespace

DynamicGLES3VBO::DynamicGLES3VBO(VertexDrawHostGLES30& host, DataBufferPoolGLES30* pool) : m_Host(host), m_Pool(pool)
{
}

// Within a destructor the call resolves to this class's own Recreate, so the chunk buffers and the
// quad buffer all go back.
DynamicGLES3VBO::~DynamicGLES3VBO()
{
    Recreate();
}

// Can be called repeatedly: each pointer is nulled after its release, so a second call finds
// nothing to give back. The quad index buffer is left alone because it serves later chunks too.
void DynamicGLES3VBO::ReleaseBuffers()
{
    for (DataBufferGLES30** buffer : {&m_ChunkVertexBuffer, &m_ChunkIndexBuffer}) {
        if (*buffer != nullptr)
            (*buffer)->Release();
        *buffer = nullptr;
    }
}

void DynamicGLES3VBO::Recreate()
{
    ReleaseBuffers();
    if (m_QuadIndexBuffer != nullptr)
        m_QuadIndexBuffer->Release();
    m_QuadIndexBuffer = nullptr;
}

// Sets the member passed by reference as well as returning the address. Both are null after a
// refused mapping, and that null is what later sends ReleaseChunk and DrawChunk down the staging
// path.
void* DynamicGLES3VBO::MapChunkBuffer(DataBufferGLES30*& buffer, int64_t bytes, DataBufferKind kind)
{
    buffer = m_Pool->Acquire(static_cast<int>(bytes), kind);
    void* pointer = buffer->Map(0, static_cast<int>(bytes), kChunkMapAccess);
    // GL refused the mapping: the chunk goes through the staging block.
    if (pointer == nullptr) {
        buffer->Release();
        buffer = nullptr;
    }
    return pointer;
}

bool DynamicGLES3VBO::GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, void** outIndices)
{
    // Everything about the previous chunk is cleared before the size check, so a refused request
    // leaves a chunk of zero vertices, which DrawChunk ignores.
    ReleaseBuffers();
    m_LastRenderMode = 0;
    m_LastChunkShaderChannels = 0;
    m_LastChunkStride = 0;
    m_LastChunkVertices = 0;
    m_LastChunkIndices = 0;
    m_MaxVertices = 0;
    m_MaxIndices = 0;
    m_VertexStaging.clear();
    m_IndexStaging.clear();

    // The stride is the sum of the sizes of the channels in the mask. Channels of 12, 12, 4 and 8
    // bytes give 36, so 100 vertices take 3600 bytes, rounded up to 3648.
    uint32_t stride = 0;
    for (int c = 0; c < kChannelCount; ++c)
        if ((shaderChannelMask & ChannelBit(c)) != 0)
            stride += static_cast<uint32_t>(VertexChannelByteSize(c));
    // The multiplication is done in 64 bits; in 32 bits a large count could wrap round and slip
    // past the limit below.
    const int64_t vbBytes = RoundUp64(static_cast<int64_t>(maxVertices) * stride);
    const int64_t ibBytes = RoundUp64(static_cast<int64_t>(maxIndices) * 2);
    if (vbBytes >= kMaxChunkBytes || ibBytes >= kMaxChunkBytes) {
        ErrorString("Dynamic vertex chunk refused: it would pass 2 GiB");
        return false;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Vertices and indices are decided separately. With 3648 vertex bytes and 50 indices (100
    // bytes, rounded to 128), the vertices are mapped while the indices go to staging.
    const bool mapped = caps.allowMappedBufferWrites && !caps.disableMappedDynamicChunks;
    *outVertices = mapped && vbBytes >= kClientMemoryLimit
                       ? MapChunkBuffer(m_ChunkVertexBuffer, vbBytes, DataBufferKind::VertexDynamic)
                       : nullptr;
    // Reached for small chunks, when mapping is switched off and when GL refused the mapping. The
    // vector has the rounded size, so the rounded upload in ReleaseChunk stays inside it.
    if (*outVertices == nullptr) {
        m_VertexStaging.resize(static_cast<size_t>(vbBytes));
        *outVertices = m_VertexStaging.data();
    }
    *outIndices = mapped && ibBytes >= kClientMemoryLimit
                      ? MapChunkBuffer(m_ChunkIndexBuffer, ibBytes, DataBufferKind::IndexDynamic)
                      : nullptr;
    if (*outIndices == nullptr) {
        // The vector holds 16-bit elements, hence half the byte count: 128 bytes make 64 elements.
        m_IndexStaging.resize(static_cast<size_t>(ibBytes / 2));
        *outIndices = ibBytes != 0 ? m_IndexStaging.data() : nullptr;
    }
    m_LastRenderMode = static_cast<uint8_t>(renderMode);
    m_LastChunkShaderChannels = shaderChannelMask;
    m_LastChunkStride = stride;
    m_MaxVertices = maxVertices;
    m_MaxIndices = maxIndices;
    m_LendedChunk = true;
    return true;
}

// Has to run between filling and drawing: it ends the mapping, since GL does not draw from a
// buffer mapped this way, and it stores the counts that DrawChunk reads. The pointers lent by
// GetChunk into mapped memory are invalid afterwards.
void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    if (actualVertices > m_MaxVertices || actualIndices > m_MaxIndices) {
        ErrorString("Dynamic vertex chunk released with more vertices or indices than it lent; the rest is dropped");
        // Clamping keeps the flush and the upload below within the memory that was lent.
        actualVertices = std::min(actualVertices, m_MaxVertices);
        actualIndices = std::min(actualIndices, m_MaxIndices);
    }
    const int64_t vertexBytes = RoundUp64(static_cast<int64_t>(m_LastChunkStride) * actualVertices);
    // A mapped buffer is flushed only as far as it was written. Staged data moves to a pool buffer
    // when the bytes really used reach the limit; 28 vertices of 36 bytes make 1008, so they stay
    // in client memory.
    if (m_ChunkVertexBuffer != nullptr) {
        m_ChunkVertexBuffer->FlushMappedRange(0, static_cast<int>(vertexBytes));
        m_ChunkVertexBuffer->Unmap();
    } else if (static_cast<int64_t>(m_LastChunkStride) * actualVertices >= kClientMemoryLimit) {
        m_ChunkVertexBuffer = m_Pool->Acquire(static_cast<int>(vertexBytes), DataBufferKind::VertexDynamic);
        m_ChunkVertexBuffer->Update(0, static_cast<int>(vertexBytes), m_VertexStaging.data());
    }
    const int64_t indexBytes = RoundUp64(static_cast<int64_t>(actualIndices) * 2);
    if (m_ChunkIndexBuffer != nullptr) {
        m_ChunkIndexBuffer->FlushMappedRange(0, static_cast<int>(indexBytes));
        m_ChunkIndexBuffer->Unmap();
    } else if (static_cast<int64_t>(actualIndices) * 2 >= kClientMemoryLimit) {
        m_ChunkIndexBuffer = m_Pool->Acquire(static_cast<int>(indexBytes), DataBufferKind::IndexDynamic);
        m_ChunkIndexBuffer->Update(0, static_cast<int>(indexBytes), m_IndexStaging.data());
    }
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    m_LendedChunk = false;
}

// Returns indices for vertexCount / 4 quads, at most 16384. Quad k has the same six indices
// whatever the total, so a larger cached buffer also serves a smaller draw.
DataBufferGLES30& DynamicGLES3VBO::QuadIndexBuffer(uint32_t vertexCount)
{
    const uint32_t quads = std::min(vertexCount / 4, kMaxQuads);
    // Six 16-bit indices per quad take 12 bytes, so the largest buffer is 16384 * 12 = 196,608
    // bytes.
    const int bytes = static_cast<int>(quads * 12);
    if (m_QuadIndexBuffer != nullptr && m_QuadIndexBuffer->IsAllocated() && m_QuadIndexBuffer->GetSize() >= bytes)
        return *m_QuadIndexBuffer;
    std::vector<uint16_t> indices(static_cast<size_t>(quads) * 6);
    for (uint32_t k = 0; k < quads; ++k) {
        // The highest base is 4 * 16383 = 65,532, so even b + 3 = 65,535 still fits 16 bits.
        const uint16_t b = static_cast<uint16_t>(4 * k);
        // Quad 0 becomes 1, 2, 0 and 2, 3, 0; quad 1 becomes 5, 6, 4 and 6, 7, 4. Both triangles
        // end on b, the vertex that GL takes flat outputs from, so a flat-shaded quad gets one
        // value.
        const uint16_t quad[6] = {static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                  static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
        std::copy(quad, quad + 6, indices.begin() + 6 * k);
    }
    // A buffer still in flight is handed back and replaced rather than refilled, so the new
    // indices are not written over ones in use. An idle buffer is kept and refilled.
    if (m_QuadIndexBuffer != nullptr && m_QuadIndexBuffer->IsInFlight()) {
        m_QuadIndexBuffer->Release();
        m_QuadIndexBuffer = nullptr;
    }
    if (m_QuadIndexBuffer == nullptr)
        m_QuadIndexBuffer = m_Pool->Acquire(bytes, DataBufferKind::IndexStatic);
    m_QuadIndexBuffer->Upload(bytes, indices.data());
    return *m_QuadIndexBuffer;
}

// Builds the attribute set from the chunk's layout, lets the host prepare its state, then issues
// one draw call. It leaves the chunk in place, so the same chunk can be drawn again with other
// channel assignments.
void DynamicGLES3VBO::DrawChunk(const ChannelAssigns& channels)
{
    const uint32_t vertices = m_LastChunkVertices;
    const uint32_t indices = m_LastChunkIndices;
    if (vertices == 0)
        return;
    const uint32_t mask = m_LastChunkShaderChannels;
    const GLuint vertexBuffer = m_ChunkVertexBuffer != nullptr ? m_ChunkVertexBuffer->GetName() : 0;
    // Offsets into the buffer, or addresses in the staging block.
    const uintptr_t base = m_ChunkVertexBuffer != nullptr ? 0 : reinterpret_cast<uintptr_t>(m_VertexStaging.data());

    VertexAttributeSetGLES30 set;
    const uint32_t targets = channels.GetTargetMap();
    for (int i = 0; i < VertexAttributeSetGLES30::kCount; ++i) {
        const int target = kVertexAttributeTargetsGLES30[i];
        if ((targets & (1u << target)) == 0)
            continue;
        // An attribute is set only when its source channel was really written into this chunk;
        // otherwise it stays out of the set.
        const int c = channels.GetSourceForTarget(target);
        if (c < 0 || c >= kChannelCount || (mask & ChannelBit(c)) == 0)
            continue;
        // Channels are packed in ascending order, so the offset is the total size of the lower
        // channels in the mask. With channels 0, 2 and 3 present, channel 3 starts at 12 + 4 = 16.
        int offset = 0;
        for (int lower = 0; lower < c; ++lower)
            if ((mask & ChannelBit(lower)) != 0)
                offset += VertexChannelByteSize(lower);
        const bool color = c == kChannelColor;
        set.Set(i, vertexBuffer, reinterpret_cast<const void*>(base + offset), color ? kChannelFormatColor : kChannelFormatFloat,
                color ? 4 : VertexChannelDimension(c), static_cast<int>(m_LastChunkStride));
    }
    AddTexGenAttributesGLES30(set, m_Host);

    const GfxPrimitiveType topology = ChunkTopology(m_LastRenderMode);
    m_Host.PrepareVertexDraw(channels.GetSourceForTarget(kVertexColorTargetGLES30) == kChannelColor, topology);
    SetVertexAttributesGLES30(set);

    const GLFunctions& gl = GL();
    // With a bound index buffer the pointer is a byte offset, here 0. With staged indices it is a
    // real address, which GL reads as one only while no element array buffer is bound.
    const void* indexPointer = nullptr;
    if (m_ChunkIndexBuffer != nullptr)
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ChunkIndexBuffer->GetName());
    else if (!m_IndexStaging.empty())
        indexPointer = m_IndexStaging.data();

    // Measures the CPU time spent issuing the draw, including any rebuilding of the quad index
    // buffer, not the time the GPU takes.
    const int64_t start = DrawClockNanosecondsGLES30();
    int primitives = 0;
    switch (m_LastRenderMode) {
    case kDrawTriangleStrip:
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices));
        // A strip of n vertices makes n - 2 triangles; the clamp keeps one or two vertices from
        // giving a negative or misleading count.
        primitives = std::max(static_cast<int>(vertices) - 2, 0);
        break;
    case kDrawQuads: {
        DataBufferGLES30& quads = QuadIndexBuffer(vertices);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads.GetName());
        // Uses the same limit as QuadIndexBuffer, so the draw never reads past the indices. Ten
        // vertices give 2 quads, 12 indices and 4 triangles; the two left over are not drawn, nor
        // are vertices beyond 65,536.
        const uint32_t quadCount = std::min(vertices / 4, kMaxQuads);
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
        quads.RecordUse();
        primitives = static_cast<int>(quadCount * 2);
        break;
    }
    case kDrawIndexedTriangleStrip:
        gl.glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexPointer);
        primitives = indices > 2 ? static_cast<int>(indices) - 2 : 0;
        break;
    case kDrawIndexedLines:
        gl.glDrawElements(GL_LINES, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexPointer);
        primitives = static_cast<int>(indices / 2);
        break;
    case kDrawIndexedPoints:
        gl.glDrawElements(GL_POINTS, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexPointer);
        primitives = static_cast<int>(indices);
        break;
    default:
        gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexPointer);
        primitives = static_cast<int>(indices / 3);
        break;
    }
    const int64_t elapsed = DrawClockNanosecondsGLES30() - start;

    if (m_ChunkVertexBuffer != nullptr)
        m_ChunkVertexBuffer->RecordUse();
    if (m_ChunkIndexBuffer != nullptr)
        m_ChunkIndexBuffer->RecordUse();
    // Leaving the binding at 0 lets a later draw pass client-memory indices as plain addresses.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_Host.CountDraw(primitives, static_cast<int>(vertices), elapsed);
}
