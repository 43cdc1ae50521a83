/*
 * Keeps a mesh's vertex streams and 16-bit indices in pooled GL buffers and draws from them.
 * UpdateVertexData and UpdateIndexData fill the buffers and the CPU copies, while MapVertexStream
 * and UnmapVertexStream rewrite one stream in between. Both draw entry points end in DrawIndexed,
 * quads after conversion to triangles, and it uses the ring slot that ringIndex names for each
 * stream. Sizing and converting a stream depend on the vertex count, stride, channel mask and
 * channel table, so these must be set before an upload. Recreate rebuilds the buffers from the CPU
 * side after a context loss.
 */
#include "Runtime/devices/gles/GLES3VBO.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"

namespace {


// The shader input slots that have a GL attribute, as a bit mask, and the
// attribute of each slot (the inverse of kVertexAttributeTargetsGLES30).
struct AttributeTargets {
    // Test the mask before reading attributes: a slot without an attribute holds 0 there, which is
    // also a real attribute index.
    uint32_t mask = 0;
    int8_t attributes[32] = {};
    AttributeTargets()
    {
        for (int i = 0; i < VertexAttributeSetGLES30::kCount; ++i) {
            mask |= 1u << kVertexAttributeTargetsGLES30[i];
            attributes[kVertexAttributeTargetsGLES30[i]] = static_cast<int8_t>(i);
        }
    }
};
const AttributeTargets kAttributeTargets;

}  // namespace

GLES3VBO::GLES3VBO(VertexDrawHostGLES30& host, DataBufferPoolGLES30* pool) : m_Host(host), m_Pool(pool) {}

GLES3VBO::~GLES3VBO()
{
    UnloadBuffers();
}

// The index copy in m_Indices stays, but without an index buffer DrawVBO returns without drawing.
void GLES3VBO::UnloadBuffers()
{
    if (m_IndexBuffer != nullptr)
        m_IndexBuffer->Release();
    m_IndexBuffer = nullptr;
    for (uint32_t s = 0; s < kMaxVertexStreams; ++s)
        ReleaseStream(s);
}

// Empties all three ring slots, not just the current one, and nulls each pointer so that a second
// call finds nothing to release. The channel mask, stride and ringIndex keep their values.
void GLES3VBO::ReleaseStream(uint32_t stream)
{
    StreamBuffers& buffers = m_StreamBuffers[stream];
    for (DataBufferGLES30*& buffer : buffers.ring) {
        if (buffer != nullptr)
            buffer->Release();
        buffer = nullptr;
    }
    if (buffers.cpuCopy != nullptr)
        ORVANE_FREE(MemoryLabel::VertexData, buffers.cpuCopy);
    buffers.cpuCopy = nullptr;
}

// For example, 100 vertices at stride 24 give 2400 bytes. Both factors must be up to date before a
// buffer is sized from this.
int GLES3VBO::StreamBytes(uint32_t stream) const
{
    return m_VertexCount * static_cast<int>(m_StreamBuffers[stream].stride);
}

DataBufferKind GLES3VBO::StreamKind(uint32_t stream) const
{
    // A mode 1 stream is writable through MapVertexStream but still gets a static buffer.
    return m_StreamModes[stream] == kStreamModeDynamic ? DataBufferKind::VertexDynamic : DataBufferKind::VertexStatic;
}

DataBufferGLES30* GLES3VBO::GetStreamBuffer(uint32_t stream) const
{
    const StreamBuffers& buffers = m_StreamBuffers[stream];
    return buffers.ring[buffers.ringIndex];
}

bool GLES3VBO::HasByteNormals(uint32_t stream) const
{
    // A channel counts only when the stream's mask has it and the channel table also places it in
    // this stream.
    for (int c = 0; c < kChannelCount; ++c)
        if ((m_StreamBuffers[stream].channelMask & ChannelBit(c)) != 0 && m_Channels[c].stream == stream &&
            m_Channels[c].format == kChannelFormatByte)
            return true;
    return false;
}

void GLES3VBO::UploadStream(uint32_t stream, DataBufferGLES30& buffer, const uint8_t* bytes) const
{
    const int size = StreamBytes(stream);
    // Null bytes ask for storage only, and a stream without byte normals needs no conversion, so
    // both go straight to the buffer.
    if (bytes == nullptr || !HasByteNormals(stream)) {
        buffer.Upload(size, bytes);
        return;
    }
    // The conversion works on a temporary because bytes may be the stream's CPU copy. Converting
    // that in place would convert the same values again at the next upload.
    std::vector<uint8_t> converted(bytes, bytes + size);
    const uint32_t stride = m_StreamBuffers[stream].stride;
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelInfo& channel = m_Channels[c];
        if ((m_StreamBuffers[stream].channelMask & ChannelBit(c)) == 0 || channel.stream != stream ||
            channel.format != kChannelFormatByte)
            continue;
        for (int v = 0; v < m_VertexCount; ++v) {
            // With stride 24 and offset 12, vertex 2 starts at byte 60.
            uint8_t* at = converted.data() + static_cast<size_t>(v) * stride + channel.offset;
            // The stride bound ends a channel with its vertex: at offset 22 of a 24-byte stride, a
            // dimension of 4 converts two bytes and leaves the next vertex alone.
            for (int d = 0; d < channel.dimension && channel.offset + d < static_cast<int>(stride); ++d)
                at[d] = static_cast<uint8_t>(SignedByteNormal(at[d]));
        }
    }
    buffer.Upload(size, converted.data());
}

void GLES3VBO::UpdateVertexData(const VertexBufferData& data)
{
    // All streams are checked before anything is released, so a refusal changes no state. Without
    // data there is nothing to read past, and the check is skipped.
    if (data.data != nullptr) {
        for (int s = 0; s < kMaxVertexStreams; ++s) {
            const StreamInfo& stream = data.streams[s];
            // The product is widened to 64 bits so that a large count cannot wrap to a small end.
            // Offset 1200 with 100 vertices at stride 24 ends at 3600, which fits a block of 3600
            // bytes but not one of 3599.
            const uint64_t end = stream.offset + static_cast<uint64_t>(data.vertexCount) * stream.stride;
            if (stream.channelMask != 0 && end > data.dataSize) {
                ErrorString(PrintfToString("Vertex stream %d of %u vertices at stride %u reaches byte %llu of vertex "
                                           "data holding %zu; the buffer keeps its old vertices",
                                           s, data.vertexCount, static_cast<unsigned>(stream.stride),
                                           static_cast<unsigned long long>(end), data.dataSize)
                                .c_str());
                return;
            }
        }
    }
    for (uint32_t s = 0; s < kMaxVertexStreams; ++s)
        ReleaseStream(s);
    // The count and the channel table come before the loop because StreamBytes and HasByteNormals
    // read them there; the mask and stride are likewise stored before the upload.
    m_VertexCount = static_cast<int32_t>(data.vertexCount);
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    for (uint32_t s = 0; s < kMaxVertexStreams; ++s) {
        const StreamInfo& info = data.streams[s];
        StreamBuffers& buffers = m_StreamBuffers[s];
        m_Streams[s] = info;
        buffers.channelMask = info.channelMask;
        buffers.stride = info.stride;
        // ReleaseStream has already emptied this stream, so it stays without a buffer and draws
        // pass over it.
        if (info.channelMask == 0)
            continue;
        const int size = StreamBytes(s);
        DataBufferGLES30* buffer = m_Pool->Acquire(size, StreamKind(s));
        // ringIndex is not reset by an update, so the new buffer goes into whichever slot the
        // draws currently read.
        buffers.ring[buffers.ringIndex] = buffer;
        const uint8_t* bytes = data.data != nullptr ? data.data + info.offset : nullptr;
        UploadStream(s, *buffer, bytes);
        if (bytes != nullptr && size > 0) {
            // The copy takes the bytes as given, before any conversion, since UploadStream
            // converts them afresh each time. A stream set up without data gets no copy here;
            // MapVertexStream allocates one when it needs it.
            buffers.cpuCopy = static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::VertexData, size));
            std::memcpy(buffers.cpuCopy, bytes, size);
        }
    }
}

void GLES3VBO::UpdateIndexData(const IndexBufferData& data)
{
    // A null pointer counts as zero indices whatever data.count says, so nothing is read through
    // it.
    const uint32_t count = data.indices != nullptr ? data.count : 0;
    const int bytes = static_cast<int>(2 * count);
    const DataBufferKind kind = m_IndicesDynamic ? DataBufferKind::IndexDynamic : DataBufferKind::IndexStatic;
    // Draws already issued may still read a buffer in flight, so it is exchanged instead of
    // overwritten. An idle buffer is kept and refilled.
    if (m_IndexBuffer != nullptr && m_IndexBuffer->IsInFlight()) {
        m_IndexBuffer->Release();
        m_IndexBuffer = nullptr;
    }
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = m_Pool->Acquire(bytes, kind);
    m_IndexBuffer->Upload(bytes, data.indices);
    // DrawVBO converts quads from this copy, and Recreate refills the index buffer from it.
    m_Indices.assign(data.indices, data.indices + count);
}

void GLES3VBO::BuildAttributes(const ChannelAssigns& channels, VertexAttributeSetGLES30& set) const
{
    // Only the targets the channels feed are visited, in attribute order.
    for (uint32_t targets = channels.GetTargetMap() & kAttributeTargets.mask; targets != 0;
         targets &= targets - 1) {
        // The lowest set bit is the next target and the loop step clears it: 0b1010 gives target
        // 1, then 0b1000 gives target 3.
        const int target = std::countr_zero(targets);
        const int i = kAttributeTargets.attributes[target];
        const int c = channels.GetSourceForTarget(target);
        if (c < 0 || c >= kChannelCount)
            continue;
        const ChannelInfo& channel = m_Channels[c];
        if (channel.stream >= kMaxVertexStreams)
            continue;
        const StreamBuffers& buffers = m_StreamBuffers[channel.stream];
        const DataBufferGLES30* buffer = buffers.ring[buffers.ringIndex];
        // A channel that its stream does not carry, or whose stream has no current buffer, sets no
        // attribute here.
        if ((buffers.channelMask & ChannelBit(c)) == 0 || buffer == nullptr)
            continue;
        // Colour is passed as four components whatever dimension the channel records.
        const int dimension = channel.format == kChannelFormatColor ? 4 : channel.dimension;
        set.Set(i, buffer->GetName(), reinterpret_cast<const void*>(static_cast<uintptr_t>(channel.offset)),
                channel.format, dimension, static_cast<int>(buffers.stride));
    }
    AddTexGenAttributesGLES30(set, m_Host);
}

void GLES3VBO::DrawIndexed(DataBufferGLES30& indexBuffer, const ChannelAssigns& channels, GfxPrimitiveType topology,
                           uint32_t indexCount, uint32_t firstIndexByte, uint32_t vertexCount)
{
    // The buffer records are read once the commit's GL calls are issued;
    // meshes drawn one after another rarely have them in cache: fetch them
    // now, and note the stream buffers for their use stamps.
    __builtin_prefetch(&indexBuffer);
    DataBufferGLES30* streamBuffers[kMaxVertexStreams];
    int streamCount = 0;
    for (const StreamBuffers& buffers : m_StreamBuffers)
        if (DataBufferGLES30* buffer = buffers.ring[buffers.ringIndex]) {
            __builtin_prefetch(buffer);
            streamBuffers[streamCount++] = buffer;
        }
    m_Host.PrepareVertexDraw(channels.GetSourceForTarget(kVertexColorTargetGLES30) == kChannelColor, topology);
    VertexAttributeSetGLES30 set;
    BuildAttributes(channels, set);
    SetVertexAttributesGLES30(set);

    const GLFunctions& gl = GL();
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.GetName());
    // The clock is read directly around glDrawElements, so the time covers issuing the call on the
    // CPU, not the GPU's work.
    const int64_t start = DrawClockNanosecondsGLES30();
    // With an element array buffer bound, GL takes the last argument as a byte offset into it: 24
    // starts at index 12.
    gl.glDrawElements(PrimitiveModeGLES30(topology), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndexByte)));
    const int64_t elapsed = DrawClockNanosecondsGLES30() - start;
    m_Host.CountDraw(PrimitiveCountGLES30(topology, static_cast<int>(indexCount)), static_cast<int>(vertexCount),
                     elapsed);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Use is recorded once the draw has been issued, so that the stamps do not predate the command
    // that reads the buffers.
    for (int s = 0; s < streamCount; ++s)
        streamBuffers[s]->RecordUse();
    indexBuffer.RecordUse();
}

void GLES3VBO::DrawQuadsAsTriangles(const ChannelAssigns& channels, const uint16_t* quads, uint32_t indexCount,
                                    uint32_t vertexCount)
{
    // The division drops an incomplete last quad: 10 indices make 2 quads, which become 12
    // triangle indices in 24 bytes. Fewer than 4 indices draw nothing and take no buffer from the
    // pool.
    const int quadCount = static_cast<int>(indexCount / 4);
    if (quadCount == 0)
        return;
    std::vector<uint16_t> triangles(static_cast<size_t>(quadCount) * 6);
    const int bytes = quadCount * 12;
    ConvertQuadIndicesToTriangles(triangles.data(), bytes, quads, quadCount);
    // This buffer serves a single draw and is released only after DrawIndexed has issued it and
    // recorded its use.
    DataBufferGLES30* buffer = m_Pool->Acquire(bytes, DataBufferKind::IndexDynamic);
    buffer->Update(0, bytes, triangles.data());
    DrawIndexed(*buffer, channels, GfxPrimitiveType::Triangles, static_cast<uint32_t>(quadCount) * 6, 0,
                vertexCount);
    buffer->Release();
}

void GLES3VBO::DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t /*firstVertex*/, uint32_t vertexCount)
{
    if (m_IndexBuffer == nullptr)
        return;
    // OpenGL ES has no quad primitive, so only the other topologies can use the index buffer
    // directly.
    if (topology != GfxPrimitiveType::Quads) {
        DrawIndexed(*m_IndexBuffer, channels, topology, indexCount, firstIndexByte, vertexCount);
        return;
    }
    // Byte 24 is index 12, so a draw of 8 indices needs a copy of at least 20. The 64-bit type
    // keeps the sum from wrapping, and the check matters because the conversion reads the CPU copy
    // directly.
    const uint64_t first = firstIndexByte / 2;
    if (first + indexCount > m_Indices.size()) {
        ErrorString(PrintfToString("Quad draw of %u indices from index %llu reaches past the %zu indices of the "
                                   "buffer; nothing is drawn",
                                   indexCount, static_cast<unsigned long long>(first), m_Indices.size())
                        .c_str());
        return;
    }
    DrawQuadsAsTriangles(channels, m_Indices.data() + first, indexCount, vertexCount);
}

void GLES3VBO::DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                 uint32_t /*drawVertexCount*/)
{
    // This count is only reported to the host; the indices are drawn as given, without being
    // shifted by vertexRangeBegin.
    const uint32_t vertexCount = vertexRangeEnd - vertexRangeBegin;
    if (topology == GfxPrimitiveType::Quads) {
        DrawQuadsAsTriangles(channels, static_cast<const uint16_t*>(indices), indexCount, vertexCount);
        return;
    }
    const int bytes = static_cast<int>(indexCount * 2);
    DataBufferGLES30* buffer = m_Pool->Acquire(bytes, DataBufferKind::IndexDynamic);
    // The indices are uploaded from the start of the buffer, hence the first index byte of 0 in
    // the draw below.
    buffer->Update(0, bytes, indices);
    DrawIndexed(*buffer, channels, topology, indexCount, 0, vertexCount);
    buffer->Release();
}

void GLES3VBO::DestroyLostBuffer(DataBufferGLES30*& buffer)
{
    if (buffer == nullptr)
        return;
    // Disowning comes first so that deleting the record leaves alone a GL name that went with the
    // lost context. The record is destroyed rather than released to the pool, and the reference
    // parameter lets the caller's slot be nulled.
    buffer->Disown();
    ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
    buffer = nullptr;
}

void GLES3VBO::Recreate()
{
    // An index buffer is rebuilt only if there was one.
    if (m_IndexBuffer != nullptr) {
        DestroyLostBuffer(m_IndexBuffer);
        const int bytes = static_cast<int>(m_Indices.size() * 2);
        m_IndexBuffer = m_Pool->Acquire(
            bytes, m_IndicesDynamic ? DataBufferKind::IndexDynamic : DataBufferKind::IndexStatic);
        m_IndexBuffer->Upload(bytes, m_Indices.data());
    }
    for (uint32_t s = 0; s < kMaxVertexStreams; ++s) {
        StreamBuffers& buffers = m_StreamBuffers[s];
        for (DataBufferGLES30*& buffer : buffers.ring)
            DestroyLostBuffer(buffer);
        // All three slots are empty by now, so the ring restarts at slot 0 with one buffer, and
        // the others are acquired again when the ring reaches them.
        buffers.ringIndex = 0;
        if (StreamBytes(s) > 0) {
            buffers.ring[0] = m_Pool->Acquire(StreamBytes(s), StreamKind(s));
            // Without a CPU copy this passes null, and the buffer gets storage but no vertices.
            UploadStream(s, *buffers.ring[0], buffers.cpuCopy);
        }
    }
}

bool GLES3VBO::MapVertexStream(VertexStreamData& out, uint32_t stream)
{
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeStatic)
        return false;
    StreamBuffers& buffers = m_StreamBuffers[stream];
    // Mapping needs an earlier UpdateVertexData that gave this stream channels and a buffer.
    if (buffers.channelMask == 0 || buffers.ring[buffers.ringIndex] == nullptr)
        return false;
    if (buffers.ring[buffers.ringIndex]->IsInFlight()) {
        // The ring wraps from slot 2 to slot 0, and an empty slot gets its buffer when first
        // reached.
        buffers.ringIndex = (buffers.ringIndex + 1) % 3;
        if (buffers.ring[buffers.ringIndex] == nullptr)
            buffers.ring[buffers.ringIndex] = m_Pool->Acquire(StreamBytes(stream), StreamKind(stream));
    }
    DataBufferGLES30& buffer = *buffers.ring[buffers.ringIndex];
    out.buffer = nullptr;
    // A direct mapping would bypass the conversion in UploadStream, so byte normals rule it out.
    // The unsynchronised flag tells GL not to wait for pending draws, which is why the ring step
    // comes first. The old contents are discarded, so a caller has to write every byte it wants to
    // keep.
    if (GetGraphicsCaps().allowMappedBufferWrites && !HasByteNormals(stream))
        out.buffer = static_cast<uint8_t*>(buffer.Map(
            0, StreamBytes(stream), GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT));
    // UnmapVertexStream relies on this flag to pick the matching way to finish. A mapping that GL
    // refuses falls back to the CPU copy, allocated here if the stream was set up without data.
    buffers.mappedInGL = out.buffer != nullptr;
    if (!buffers.mappedInGL) {
        if (buffers.cpuCopy == nullptr && StreamBytes(stream) > 0)
            buffers.cpuCopy = static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::VertexData, StreamBytes(stream)));
        out.buffer = buffers.cpuCopy;
    }
    out.channelMask = buffers.channelMask;
    out.stride = buffers.stride;
    out.vertexCount = static_cast<uint32_t>(m_VertexCount);
    m_StreamMapped[stream] = 1;
    return true;
}

void GLES3VBO::UnmapVertexStream(uint32_t stream)
{
    // An unmap without an open map does nothing, which also prevents a needless upload.
    if (stream >= kMaxVertexStreams || m_StreamMapped[stream] == 0)
        return;
    StreamBuffers& buffers = m_StreamBuffers[stream];
    DataBufferGLES30& buffer = *buffers.ring[buffers.ringIndex];
    if (buffers.mappedInGL)
        buffer.Unmap();
    else
        UploadStream(stream, buffer, buffers.cpuCopy);
    buffers.mappedInGL = false;
    m_StreamMapped[stream] = 0;
}

int GLES3VBO::GetRuntimeMemorySize() const
{
    // The CPU copies of streams and indices are not part of this figure.
    int size = m_IndexBuffer != nullptr ? m_IndexBuffer->GetSize() : 0;
    for (const StreamBuffers& buffers : m_StreamBuffers)
        for (const DataBufferGLES30* buffer : buffers.ring)
            if (buffer != nullptr)
                size += buffer->GetSize();
    return size;
}

GLuint GLES3VBO::GetTransformFeedbackBuffer()
{
    StreamBuffers& buffers = m_StreamBuffers[0];
    const int size = StreamBytes(0);
    // This reference stays on the slot that was current on entry, so the result is looked up again
    // after a possible ring step.
    DataBufferGLES30*& current = buffers.ring[buffers.ringIndex];
    // A buffer of another kind is exchanged, and its vertices are not carried over to the new one.
    if (current == nullptr || current->GetKind() != DataBufferKind::TransformFeedback) {
        if (current != nullptr)
            current->Release();
        current = m_Pool->Acquire(size, DataBufferKind::TransformFeedback);
        current->EnsureSize(size);
    }
    if (current->IsInFlight()) {
        // The next slot gets the same kind check, since it may be empty or hold a buffer that
        // MapVertexStream acquired as a vertex buffer.
        buffers.ringIndex = (buffers.ringIndex + 1) % 3;
        DataBufferGLES30*& next = buffers.ring[buffers.ringIndex];
        if (next == nullptr || next->GetKind() != DataBufferKind::TransformFeedback) {
            if (next != nullptr)
                next->Release();
            next = m_Pool->Acquire(size, DataBufferKind::TransformFeedback);
            next->EnsureSize(size);
        }
    }
    DataBufferGLES30* result = buffers.ring[buffers.ringIndex];
    // The GPU will write this buffer, so no Upload call here would note the change.
    result->MarkUpdated();
    return result->GetName();
}
