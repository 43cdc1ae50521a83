/*
 * Keeps mesh vertices, indices and streamed geometry in Metal buffers and turns draw requests into
 * encoder calls. Mesh draws bind their streams, have the device prepare pipeline state, then draw
 * from the mesh's own index buffer or copy indices through a scratch ring shared by all meshes.
 * Streamed geometry goes GetChunk, caller writes, ReleaseChunk, DrawChunk, or in one step through
 * DrawImmediate. Both kinds of ring hold three slots picked by frame number, so the rings must be
 * advanced at the start of a frame before anything is reserved. A draw reaches the GPU only while
 * the render context's encoder is open.
 */
#include "Runtime/devices/metal/MetalVBO.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/BatchIndices.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/devices/metal/MetalEntryPoints.h"

namespace {

// Large enough for the biggest single reservation: 64000 indices take 128000 bytes, and
// MetalRingAdvance leaves that number unchanged, so it fits a fresh buffer of this size.
constexpr uint64_t kScratchMinimumBytes = 131072;
// Four vertices per quad make 65520 vertices, so the highest index is 65519 and still fits 16
// bits.
constexpr uint32_t kQuadListQuads = 16380;

// One slot per frame number mod 3. The current pointer starts on slot 0, so reservations work even
// before the first advance.
struct MetalScratchIndexRing {
    MetalFrameRingSlot slots[3];
    MetalFrameRingSlot* current = &slots[0];
};

MetalScratchIndexRing& ScratchRing()
{
    static MetalScratchIndexRing ring;
    return ring;
}

// The default covers plain triangles. Quads have no Metal primitive type and are converted to
// triangle indices before a draw, so they must not be passed here.
mtl::PrimitiveType MetalPrimitiveFor(GfxPrimitiveType topology)
{
    switch (topology) {
    case GfxPrimitiveType::TriangleStrip: return mtl::PrimitiveType::TriangleStrip;
    case GfxPrimitiveType::Lines: return mtl::PrimitiveType::Line;
    case GfxPrimitiveType::LineStrip: return mtl::PrimitiveType::LineStrip;
    case GfxPrimitiveType::Points: return mtl::PrimitiveType::Point;
    default: return mtl::PrimitiveType::Triangle;
    }
}

// Null unless the context's encoder state is open; callers test the result and leave out the
// encoder call.
mtl::RenderCommandEncoder* OpenEncoder()
{
    MetalRenderContext& context = GetMetalRenderContext();
    return context.encoderState == MetalRenderContext::kEncoderOpen ? context.encoder.get() : nullptr;
}

// The one primitive number goes into both the triangle and the primitive totals, for lines and
// points too. Callers that split a draw pass 0 vertices per piece and add the vertex count once at
// the end with 0 draws, so vertices are not counted once per piece.
void CountDraw(GfxDeviceMetal& device, int draws, int primitives, int vertices)
{
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.drawCalls += draws;
    stats.triangles += primitives;
    stats.primitives += primitives;
    stats.vertices += vertices;
}

// The channel layout words of the vertex-descriptor cache: stream, offset,
// format, dimension (0: absent).
void LayoutWords(const ChannelInfo channels[kChannelCount], uint32_t out[6])
{
    // Each field gets one byte, so a value above 255 would spill into its neighbour. Stream 1,
    // offset 12, format 0 and dimension 3 pack to 0x03000C01. The array has six words, so
    // kChannelCount must not exceed 6.
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelInfo& info = channels[c];
        out[c] = uint32_t(info.stream) | uint32_t(info.offset) << 8 | uint32_t(info.format) << 16 |
                 uint32_t(info.dimension) << 24;
    }
}

// The most indices one draw of a topology takes from the scratch ring so
// that no primitive is cut, and how far the next draw starts on (strips
// repeat their last indices; a triangle strip restarts on an even index to
// keep its winding).
void ScratchDrawSizes(GfxPrimitiveType topology, uint32_t& most, uint32_t& step)
{
    switch (topology) {
    // 64000 is not a multiple of 3, so triangle lists stop at 63999 indices. Lines and points, in
    // the default case, can use all 64000 because that number is even.
    case GfxPrimitiveType::Triangles: most = step = kMetalScratchIndexLimit / 3 * 3; return;
    case GfxPrimitiveType::TriangleStrip:
        most = kMetalScratchIndexLimit;
        // The next piece starts at index 63998, repeating the last two indices of the piece
        // before, so the triangles spanning the cut are still drawn.
        step = kMetalScratchIndexLimit - 2;
        return;
    case GfxPrimitiveType::LineStrip:
        most = kMetalScratchIndexLimit;
        step = kMetalScratchIndexLimit - 1;
        return;
    default: most = step = kMetalScratchIndexLimit; return;
    }
}

// Lets UpdateVertexData skip the temporary copy for streams that need no conversion. It tests the
// same three conditions as ConvertByteChannels, and the two must stay in step.
bool HasByteChannel(const ChannelInfo channels[kChannelCount], int stream, ChannelMask mask)
{
    for (int c = 0; c < kChannelCount; ++c)
        if ((mask >> c & 1) != 0 && channels[c].stream == stream && channels[c].format == kChannelFormatByte)
            return true;
    return false;
}

// Byte channels (read as b / 255 x 2 - 1) become signed normalised bytes.
void ConvertByteChannels(const ChannelInfo channels[kChannelCount], int streamIndex, const StreamInfo& stream,
                         uint32_t vertexCount, uint8_t* bytes)
{
    // Rewrites the bytes in place, so it must be given a private copy and never the caller's mesh
    // data. The buffer must hold vertexCount times the stride.
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelInfo& channel = channels[c];
        if ((stream.channelMask >> c & 1) == 0 || channel.stream != streamIndex ||
            channel.format != kChannelFormatByte)
            continue;
        for (uint32_t v = 0; v < vertexCount; ++v) {
            uint8_t* at = bytes + size_t(v) * stream.stride + channel.offset;
            // The stride check keeps a channel that claims more components than the vertex has
            // room for from running into the next vertex or, on the last vertex, past the end of
            // the copy.
            for (int d = 0; d < channel.dimension && channel.offset + d < stream.stride; ++d)
                at[d] = static_cast<uint8_t>(SignedByteNormal(at[d]));
        }
    }
}

}  // namespace

// ---- Buffer helpers ----

mtl::BufferRef NewMetalBuffer(const void* data, size_t length)
{
    // Without a device the result is null, which is why the ring and draw code keeps testing
    // buffers before use.
    mtl::Device* device = GetMetalRenderContext().device;
    if (device == nullptr)
        return nullptr;
    mtl::BufferRef buffer = device->newBuffer(length);
    if (data != nullptr && length != 0)
        std::memcpy(buffer->contents(), data, length);
    return buffer;
}

uint8_t* MetalBufferContents(const mtl::BufferRef& buffer, size_t offset)
{
    return static_cast<uint8_t*>(buffer->contents()) + offset;
}

void ReuseOrCreateMetalBuffer(mtl::BufferRef& buffer, bool forceNew, const void* data, size_t length,
                              size_t* outLength)
{
    // The length must match exactly; a larger buffer is not reused, because users such as DrawVBO
    // take the buffer's length as the amount of data. When a buffer is kept and data is null, its
    // old contents stay.
    if (buffer != nullptr && !forceNew && buffer->length() == length) {
        if (data != nullptr && length != 0)
            std::memcpy(buffer->contents(), data, length);
    } else {
        buffer = NewMetalBuffer(data, length);
    }
    if (outLength != nullptr)
        *outLength = buffer != nullptr ? buffer->length() : 0;
}

void ReserveMetalRingSpace(MetalFrameRingSlot& slot, uint64_t n)
{
    // Reserving does not move the write offset; the caller does that once it knows how much was
    // written. Callers must read slot.buffer and slot.writeOffset after this call, since both may
    // have just been replaced. With capacity 131072 and offset 100000, a request for 40000 bytes
    // does not fit and starts a new buffer at offset 0.
    const uint64_t needed = MetalRingAdvance(n) + slot.writeOffset;
    if (needed <= slot.capacity && slot.buffer != nullptr)
        return;
    // A slot replaced while the GPU still reads it starts at its usual size,
    // so that the rest of the frame's writes fit without further buffers.
    const uint64_t size = std::max(needed, slot.minimumSize);
    slot.buffer = NewMetalBuffer(nullptr, size);
    // A failed allocation leaves capacity 0 and a null buffer, so the next reservation tries
    // again.
    slot.capacity = slot.buffer != nullptr ? size : 0;
    slot.writeOffset = 0;
}

MetalFrameRingSlot* AdvanceMetalRingSlots(MetalFrameRingSlot slots[3], int frame, int completedFrame)
{
    // Adding 3 before the second modulo keeps the slot number within 0..2 for negative frames as
    // well: -1 gives slot 2.
    MetalFrameRingSlot& slot = slots[((frame % 3) + 3) % 3];
    // Must run before slot.frame is overwritten, as it compares the frame that last used this
    // slot. Frame 7 takes slot 1, last used by frame 4; if only frame 3 has completed, the
    // capacity drops to 0 and the next write gets a new buffer instead of overwriting data the GPU
    // may still read.
    if (completedFrame < slot.frame)
        slot.capacity = 0;
    slot.frame = frame;
    slot.writeOffset = 0;
    return &slot;
}

// ---- Scratch index ring ----

void AdvanceMetalScratchIndexRing(int frameIndex)
{
    MetalScratchIndexRing& ring = ScratchRing();
    ring.current = AdvanceMetalRingSlots(ring.slots, frameIndex, MetalCompletedFrameIndex());
}

uint16_t* GetMetalScratchIndices(uint32_t n, uint32_t* outBytes)
{
    MetalFrameRingSlot& slot = *ScratchRing().current;
    // Requests above the limit are cut down silently, so callers must go by the granted bytes and
    // loop for the rest.
    const uint32_t bytes = 2 * std::min(n, kMetalScratchIndexLimit);
    slot.minimumSize = kScratchMinimumBytes;
    if (slot.buffer == nullptr) {
        slot.buffer = NewMetalBuffer(nullptr, std::max<uint64_t>(bytes, kScratchMinimumBytes));
        slot.capacity = slot.buffer != nullptr ? slot.buffer->length() : 0;
        slot.writeOffset = 0;
    }
    ReserveMetalRingSpace(slot, bytes);
    if (outBytes != nullptr)
        *outBytes = bytes;
    if (slot.buffer == nullptr)
        return nullptr;
    // The pointer is good for this reservation only. The caller fills it, draws from
    // slot.writeOffset and then moves the offset; a second call before that would hand out the
    // same memory.
    return reinterpret_cast<uint16_t*>(MetalBufferContents(slot.buffer, slot.writeOffset));
}

const MetalFrameRingSlot& CurrentMetalScratchSlot()
{
    return *ScratchRing().current;
}

void ReleaseMetalScratchIndexRing()
{
    MetalScratchIndexRing& ring = ScratchRing();
    for (MetalFrameRingSlot& slot : ring.slots)
        slot = MetalFrameRingSlot();
    // Later use starts again on slot 0 with an empty slot, and GetMetalScratchIndices then makes a
    // new buffer.
    ring.current = &ring.slots[0];
}

// ---- MetalVBO ----

void MetalVBO::UpdateVertexData(const VertexBufferData& data)
{
    m_Strides = 0;
    // A stream rewritten every frame keeps three copies.
    bool perFrame = false;
    for (int j = 0; j < kMaxVertexStreams; ++j)
        perFrame |= m_StreamModes[j] == kStreamModeDynamic && data.streams[j].channelMask != 0;
    // One dynamic stream gives every stream three copies, because m_CurrentRing selects the copy
    // for all streams together.
    const int rings = perFrame ? 3 : 1;
    for (int j = 0; j < kMaxVertexStreams; ++j) {
        const StreamInfo& stream = data.streams[j];
        m_Streams[j] = stream;
        const size_t size = size_t(data.vertexCount) * stream.stride;
        // A stream that reaches beyond the supplied data is treated as absent: its buffers are
        // dropped and its stride byte stays 0, rather than copying past the end.
        const bool inside = data.data != nullptr && stream.offset + size <= data.dataSize;
        const uint8_t* bytes = inside ? data.data + stream.offset : nullptr;
        std::vector<uint8_t> converted;
        if (inside && size != 0 && HasByteChannel(data.channels, j, stream.channelMask)) {
            converted.assign(bytes, bytes + size);
            ConvertByteChannels(data.channels, j, stream, data.vertexCount, converted.data());
            bytes = converted.data();
        }
        // All copies in use get the same bytes, so the mesh draws correctly whichever copy is
        // current before the first map.
        for (int ring = 0; ring < 3; ++ring) {
            if (ring >= rings || size == 0 || !inside) {
                m_StreamBuffers[ring][j].reset();
                continue;
            }
            ReuseOrCreateMetalBuffer(m_StreamBuffers[ring][j], false, bytes, size, nullptr);
        }
        // Strides 32 and 12 for streams 0 and 1 give 0x0C20. The word goes into the vertex
        // descriptor lookup and the memory size, so it lists only streams that have data.
        if (size != 0 && inside)
            m_Strides |= uint32_t(stream.stride) << (8 * j);
    }
    std::copy(std::begin(data.channels), std::end(data.channels), m_Channels);
    m_VertexCount = static_cast<int32_t>(data.vertexCount);
}

void MetalVBO::UpdateIndexData(const IndexBufferData& data)
{
    if (data.indices != nullptr && data.count != 0) {
        ReuseOrCreateMetalBuffer(m_IndexBuffer, false, data.indices, 2 * size_t(data.count), &m_IndexBufferLength);
        return;
    }
    // The length stays, so that a later draw reports the missing buffer.
    m_IndexBuffer.reset();
}

bool MetalVBO::MapVertexStream(VertexStreamData& out, uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    // With a dynamic stream, successive calls go to copies 1, 2, 0 and so on, and later draws bind
    // the copy mapped last. A mapped copy still holds what was last written to that copy, not the
    // latest vertices, so the caller should write everything it needs.
    m_CurrentRing = HasStreamWithMode(*this, kStreamModeDynamic) ? (m_CurrentRing + 1) % 3 : 0;
    const mtl::BufferRef& buffer = m_StreamBuffers[m_CurrentRing][stream];
    if (buffer == nullptr) {
        ConsolePrint("metal: attempt to map null vertex buffer\n");
        return false;
    }
    out.buffer = static_cast<uint8_t*>(buffer->contents());
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = static_cast<uint32_t>(m_VertexCount);
    return true;
}

int MetalVBO::GetRuntimeMemorySize() const
{
    int strideSum = 0;
    // Unpacks the stride bytes: 0x0C20 with 100 vertices gives (32 + 12) x 100 = 4400 bytes plus
    // the index bytes. A stream kept in three copies is counted once.
    for (int j = 0; j < 4; ++j)
        strideSum += static_cast<int>(m_Strides >> (8 * j) & 0xFF);
    return static_cast<int>(m_IndexBufferLength) + strideSum * m_VertexCount;
}

bool MetalVBO::BindForDraw(ChannelAssigns& channels)
{
    for (int j = 0; j < kMaxVertexStreams; ++j)
        if (m_StreamBuffers[m_CurrentRing][j] != nullptr)
            m_Device->MetalSetVertexStream(m_StreamBuffers[m_CurrentRing][j], 0, j);
    uint32_t layout[6];
    LayoutWords(m_Channels, layout);
    // The descriptor depends on the mesh layout, the strides and the channel assignment together,
    // so it is looked up anew for each draw.
    const MetalVertexDescriptorEntry* entry = m_Device->MetalGetVertexDescriptor(channels, layout, m_Strides);
    if (entry != nullptr && entry->usesDefaultAttribute)
        m_Device->MetalBindDefaultAttributes();
    return m_Device->MetalPrepareDraw(entry, channels);
}

void MetalVBO::DrawThroughScratch(const uint16_t* indices, uint32_t count, GfxPrimitiveType topology)
{
    // The same slot GetMetalScratchIndices reserves from, held by reference so that a buffer
    // swapped in during the loop is seen here.
    MetalFrameRingSlot& slot = *ScratchRing().current;
    if (topology == GfxPrimitiveType::Quads) {
        // One to three indices left over after the last whole quad are not drawn.
        uint32_t quads = count / 4;
        while (quads > 0) {
            uint32_t granted = 0;
            uint16_t* scratch = GetMetalScratchIndices(6 * quads, &granted);
            if (scratch == nullptr)
                return;
            // Six 16-bit indices per quad are 12 bytes. A full grant of 128000 bytes holds 10666
            // whole quads, so 20000 quads take two draws, of 10666 and 9334.
            const uint32_t converted = std::min(quads, granted / 12);
            ConvertQuadIndicesToTriangles(scratch, static_cast<int>(granted), indices, static_cast<int>(converted));
            // Read after the reservation, which may have reset the offset to 0 in a new buffer.
            const size_t offset = slot.writeOffset;
            slot.writeOffset += granted;
            if (mtl::RenderCommandEncoder* encoder = OpenEncoder())
                encoder->drawIndexedPrimitives(mtl::PrimitiveType::Triangle, static_cast<int>(6 * converted),
                                               slot.buffer, offset);
            CountDraw(*m_Device, 1, static_cast<int>(2 * converted), 0);
            indices += 4 * converted;
            quads -= converted;
        }
        return;
    }
    uint32_t most = 0, step = 0;
    ScratchDrawSizes(topology, most, step);
    uint32_t start = 0;
    while (start < count) {
        const uint32_t n = std::min(most, count - start);
        uint32_t granted = 0;
        uint16_t* scratch = GetMetalScratchIndices(n, &granted);
        if (scratch == nullptr)
            return;
        std::memcpy(scratch, indices + start, granted);
        if (mtl::RenderCommandEncoder* encoder = OpenEncoder())
            encoder->drawIndexedPrimitives(MetalPrimitiveFor(topology), static_cast<int>(n), slot.buffer,
                                           slot.writeOffset);
        slot.writeOffset += MetalRingAdvance(granted);
        CountDraw(*m_Device, 1, BatchPrimitiveCount(topology, static_cast<int>(n)), 0);
        // Needed for strips, whose step is shorter than the piece drawn: a strip of exactly 64000
        // indices would otherwise go round again at 63998 and issue a draw of just two indices.
        if (start + n >= count)
            break;
        start += step;
    }
}

void MetalVBO::DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t /*firstVertex*/, uint32_t vertexCount)
{
    // A mesh that never got indices is skipped without a message; the message below is for one
    // whose buffers have gone missing.
    if (m_IndexBufferLength == 0)
        return;
    if (m_StreamBuffers[m_CurrentRing][0] == nullptr || m_IndexBuffer == nullptr) {
        ConsolePrint("metal: VB or IB is null\n");
        return;
    }
    if (!BindForDraw(channels))
        return;
    // Never read past the index buffer.
    const size_t length = m_IndexBuffer->length();
    // With a 600-byte buffer and a start at byte 480, 60 indices remain, so a request for 90 draws
    // 60. A start beyond the end gives 0 instead of wrapping round.
    const size_t available = firstIndexByte < length ? (length - firstIndexByte) / 2 : 0;
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(indexCount, available));
    if (topology == GfxPrimitiveType::Quads) {
        const auto* quads = reinterpret_cast<const uint16_t*>(MetalBufferContents(m_IndexBuffer, firstIndexByte));
        DrawThroughScratch(quads, count, topology);
    } else {
        if (mtl::RenderCommandEncoder* encoder = OpenEncoder())
            encoder->drawIndexedPrimitives(MetalPrimitiveFor(topology), static_cast<int>(count), m_IndexBuffer,
                                           firstIndexByte);
        CountDraw(*m_Device, 1, BatchPrimitiveCount(topology, static_cast<int>(count)), 0);
    }
    CountDraw(*m_Device, 0, 0, static_cast<int>(vertexCount));
}

void MetalVBO::DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t /*vertexRangeBegin*/,
                                 uint32_t /*vertexRangeEnd*/, uint32_t drawVertexCount)
{
    if (m_StreamBuffers[m_CurrentRing][0] == nullptr) {
        ConsolePrint("metal: VB is null\n");
        return;
    }
    // The array's length is not known here, so it must really hold indexCount 16-bit values. The
    // mesh's own index buffer is not needed for this path.
    if (indices == nullptr || indexCount == 0 || !BindForDraw(channels))
        return;
    DrawThroughScratch(static_cast<const uint16_t*>(indices), indexCount, topology);
    CountDraw(*m_Device, 0, 0, static_cast<int>(drawVertexCount));
}

// ---- DynamicMetalVBO ----

DynamicMetalVBO::DynamicMetalVBO(GfxDeviceMetal& device, int frameIndex) : m_Device(&device)
{
    for (int k = 0; k < 3; ++k) {
        // The minimum size matters after construction too: a replacement buffer for this slot is
        // made at least this large, however small the write that triggers it.
        m_VertexSlots[k].minimumSize = kVertexAreaSize;
        m_VertexSlots[k].buffer = NewMetalBuffer(nullptr, kVertexAreaSize);
        m_VertexSlots[k].capacity = kVertexAreaSize;
        m_IndexSlots[k].minimumSize = kIndexAreaSize;
        m_IndexSlots[k].buffer = NewMetalBuffer(nullptr, kIndexAreaSize);
        m_IndexSlots[k].capacity = kIndexAreaSize;
    }
    // Sets the current slot pointers, which are null until then and are used unchecked by the
    // other methods.
    AdvanceFrame(frameIndex);
}

void DynamicMetalVBO::AdvanceFrame(int frameIndex)
{
    // Read once, so that the vertex and index slots are judged against the same completed frame.
    const int completed = MetalCompletedFrameIndex();
    m_IndexSlot = AdvanceMetalRingSlots(m_IndexSlots, frameIndex, completed);
    m_VertexSlot = AdvanceMetalRingSlots(m_VertexSlots, frameIndex, completed);
}

bool DynamicMetalVBO::GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices,
                               int renderMode, void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_LastChunkShaderChannels = shaderChannelMask;
    m_LastRenderMode = static_cast<uint8_t>(renderMode);
    uint32_t stride = 0;
    for (int c = 0; c < kChannelCount; ++c)
        if ((shaderChannelMask >> c & 1) != 0)
            stride += static_cast<uint32_t>(VertexChannelByteSize(c));
    m_LastChunkStride = stride;
    // A caller that gives no maximum gets room for 8 vertices.
    ReserveMetalRingSpace(*m_VertexSlot, uint64_t(stride) * (maxVertices != 0 ? maxVertices : 8));
    // Kept because ReleaseChunk moves the slot's offset on, while DrawChunk still has to find
    // where the chunk began.
    m_VertexStart = static_cast<int32_t>(m_VertexSlot->writeOffset);
    if (outVertices != nullptr)
        *outVertices = m_VertexSlot->buffer != nullptr ? MetalBufferContents(m_VertexSlot->buffer, m_VertexStart)
                                                       : nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    // Triangle strips and quads are drawn without caller indices, so their index pointer stays
    // null.
    if (maxIndices != 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads) {
        ReserveMetalRingSpace(*m_IndexSlot, 2 * uint64_t(maxIndices));
        m_IndexStart = static_cast<int32_t>(m_IndexSlot->writeOffset);
        if (outIndices != nullptr && m_IndexSlot->buffer != nullptr)
            *outIndices = MetalBufferContents(m_IndexSlot->buffer, m_IndexStart);
    }
    // True even when no buffer could be made; the caller sees that from the null pointers.
    return true;
}

void DynamicMetalVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const int mode = m_LastRenderMode;
    // Only the part really written is consumed: 100 vertices of 24 bytes are 2400 bytes, which
    // move the offset by 2464. Modes other than plain strips and quads also need indices to count
    // as non-empty.
    if (actualVertices != 0 && (mode == kDrawTriangleStrip || mode == kDrawQuads || actualIndices != 0)) {
        m_VertexSlot->writeOffset += MetalRingAdvance(uint64_t(m_LastChunkStride) * actualVertices);
        m_IndexSlot->writeOffset += MetalRingAdvance(2 * uint64_t(actualIndices));
        return;
    }
    // An empty chunk leaves the offsets alone, so its space is reused, and the zero mask makes
    // DrawChunk return at once.
    m_LastChunkShaderChannels = 0;
}

const mtl::BufferRef& DynamicMetalVBO::QuadIndices()
{
    if (m_QuadIndices == nullptr) {
        std::vector<uint16_t> indices(6 * kQuadListQuads);
        for (uint32_t k = 0; k < kQuadListQuads; ++k) {
            const uint16_t b = static_cast<uint16_t>(4 * k);
            // Corners 0, 1, 2, 3 become triangles 1, 2, 0 and 2, 3, 0, which share the edge
            // between 0 and 2; the second quad gives 5, 6, 4 and 6, 7, 4.
            const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
            std::copy(quad, quad + 6, indices.begin() + 6 * k);
        }
        m_QuadIndices = NewMetalBuffer(indices.data(), indices.size() * sizeof(uint16_t));
    }
    return m_QuadIndices;
}

void DynamicMetalVBO::DrawQuads(uint32_t vertexCount, size_t vertexOffset, uint32_t stride)
{
    const mtl::BufferRef& quadIndices = QuadIndices();
    // The shared list covers 16380 quads; longer runs take several draws,
    // with the vertex stream moved on.
    for (uint32_t first = 0; first + 4 <= vertexCount; first += 4 * kQuadListQuads) {
        // For 70000 vertices the first draw takes 16380 quads; the second starts 65520 vertices
        // further on and takes the other 1120. Indices restart at 0 each time, which is why the
        // stream offset has to move.
        const uint32_t quads = std::min((vertexCount - first) / 4, kQuadListQuads);
        m_Device->MetalSetVertexStream(m_VertexSlot->buffer, vertexOffset + size_t(first) * stride, 0);
        if (mtl::RenderCommandEncoder* encoder = OpenEncoder())
            encoder->drawIndexedPrimitives(mtl::PrimitiveType::Triangle, static_cast<int>(6 * quads), quadIndices, 0);
    }
    // Puts the stream back to the start of the run, as the loop may have left it further along.
    m_Device->MetalSetVertexStream(m_VertexSlot->buffer, vertexOffset, 0);
}

void DynamicMetalVBO::DrawChunk(const ChannelAssigns& channels)
{
    // Must run before anything else reserves from the slots or advances the frame: the chunk is
    // found by its start offsets in whatever buffer the slots hold now. Until then it can be drawn
    // repeatedly.
    if (m_LastChunkShaderChannels == 0 || m_VertexSlot->buffer == nullptr)
        return;
    m_Device->MetalSetVertexStream(m_VertexSlot->buffer, static_cast<size_t>(m_VertexStart), 0);
    const MetalVertexDescriptorEntry* entry =
        m_Device->MetalGetVertexDescriptorForMask(channels, m_LastChunkShaderChannels);
    if (entry != nullptr && entry->usesDefaultAttribute)
        m_Device->MetalBindDefaultAttributes();
    if (!m_Device->MetalPrepareDraw(entry, channels))
        return;
    const int v = static_cast<int>(m_LastChunkVertices);
    const int n = static_cast<int>(m_LastChunkIndices);
    mtl::RenderCommandEncoder* encoder = OpenEncoder();
    int primitives = 0;
    // The count passed in is for the statistics only; the draw itself always takes all n released
    // indices.
    auto indexed = [&](mtl::PrimitiveType type, int count) {
        if (encoder != nullptr)
            encoder->drawIndexedPrimitives(type, n, m_IndexSlot->buffer, static_cast<size_t>(m_IndexStart));
        primitives = count;
    };
    switch (m_LastRenderMode) {
    case kDrawTriangleStrip:
        if (encoder != nullptr)
            encoder->drawPrimitives(mtl::PrimitiveType::TriangleStrip, 0, v);
        primitives = v - 2;
        break;
    case kDrawQuads:
        DrawQuads(static_cast<uint32_t>(v), static_cast<size_t>(m_VertexStart), m_LastChunkStride);
        // Counted as triangles: 8 vertices are 2 quads, hence 4.
        primitives = v / 2;
        break;
    case kDrawIndexedTriangleStrip: indexed(mtl::PrimitiveType::TriangleStrip, n - 2); break;
    case kDrawIndexedLines: indexed(mtl::PrimitiveType::Line, n / 2); break;
    case kDrawIndexedPoints: indexed(mtl::PrimitiveType::Point, n); break;
    case kDrawIndexedTriangles:
    case kDrawIndexedQuadsAsTriangles: indexed(mtl::PrimitiveType::Triangle, n / 3); break;
    default: indexed(mtl::PrimitiveType::Triangle, 0); break;
    }
    // A strip of fewer than three vertices or indices gives a negative number above, which must
    // not lower the totals.
    CountDraw(*m_Device, 1, std::max(primitives, 0), v);
}

void DynamicMetalVBO::DrawImmediate(GfxPrimitiveType topology, int texCoordCount, const ChannelAssigns& channels,
                                    uint32_t count, const MetalImmediateVertex* vertices)
{
    if (count == 0)
        return;
    constexpr uint32_t kStride = sizeof(MetalImmediateVertex);
    const uint64_t bytes = uint64_t(kStride) * count;
    ReserveMetalRingSpace(*m_VertexSlot, bytes);
    if (m_VertexSlot->buffer == nullptr)
        return;
    // Taken after the reservation, which may restart at 0, and before the offset moves on, since
    // the draws below need the start of the copied vertices.
    const size_t start = m_VertexSlot->writeOffset;
    std::memcpy(MetalBufferContents(m_VertexSlot->buffer, start), vertices, bytes);
    // The space counts as used from here on, even if preparing the draw fails or the topology
    // draws nothing.
    m_VertexSlot->writeOffset += MetalRingAdvance(bytes);
    m_Device->MetalSetVertexStream(m_VertexSlot->buffer, start, 0);
    const MetalVertexDescriptorEntry* entry =
        m_Device->MetalGetImmediateVertexDescriptor(texCoordCount, channels.GetSourceMap());
    if (entry != nullptr && entry->usesDefaultAttribute)
        m_Device->MetalBindDefaultAttributes();
    if (!m_Device->MetalPrepareDraw(entry, channels))
        return;
    mtl::RenderCommandEncoder* encoder = OpenEncoder();
    const int c = static_cast<int>(count);
    int primitives = 0;
    switch (topology) {
    case GfxPrimitiveType::Triangles:
        if (encoder != nullptr)
            encoder->drawPrimitives(mtl::PrimitiveType::Triangle, 0, c);
        primitives = c / 3;
        break;
    case GfxPrimitiveType::TriangleStrip:
        if (encoder != nullptr)
            encoder->drawPrimitives(mtl::PrimitiveType::TriangleStrip, 0, c);
        primitives = c - 2;
        break;
    case GfxPrimitiveType::Quads:
        DrawQuads(count, start, kStride);
        primitives = c / 2;
        break;
    case GfxPrimitiveType::Lines:
        if (encoder != nullptr)
            encoder->drawPrimitives(mtl::PrimitiveType::Line, 0, c);
        primitives = c / 2;
        break;
    default: return;  // line strips and points draw nothing
    }
    CountDraw(*m_Device, 1, std::max(primitives, 0), c);
}
