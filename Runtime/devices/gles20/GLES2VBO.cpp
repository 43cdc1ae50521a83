/*
 * Draws meshes and per-frame geometry from OpenGL ES 2.0 buffers or straight from CPU memory. For
 * a mesh, an update stores and uploads the streams, and a draw turns the cached channel layout
 * into attribute pointers before glDrawElements. Streaming geometry runs in a fixed order:
 * GetChunk lends memory, the caller writes it, ReleaseChunk validates and uploads it, DrawChunk
 * draws it. With client arrays off, buffer rings stage those uploads. Both paths meet in
 * SetVertexAttributesGLES20 and share one mask of enabled arrays, which has to match the state of
 * the GL context.
 */
#include "Runtime/devices/gles20/GLES2VBO.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/devices/BatchIndices.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles20/EntryPointsGLES20.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"

namespace {

// Shader slots carried by attributes 0-10.
constexpr int kAttributeTargets[11] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
// The limit is inclusive: a dynamic mesh of 1024 bytes can still be drawn from client memory, one
// of 1025 goes to a buffer. Chunks of DynamicGLES2VBO don't consult it.
constexpr int kMaxClientVertexBytes = 1024;
// Also inclusive, and counted in indices rather than bytes: 512 indices are 1024 bytes.
constexpr int kMaxClientIndices = 512;
// 16380 quads of four vertices use 65520 vertices, so the highest index, 65519, still fits the
// 16-bit index type.
constexpr int kQuadBufferQuads = 16380;
constexpr int kMaxQuadChunkVertices = kQuadBufferQuads * 4;
// Looked up by the numeric value of GfxPrimitiveType, so the order must follow that enum. GL ES
// has no quad mode; quads reach Draw already converted to triangles.
constexpr GLenum kDrawModes[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};

// Bit n is set while the array carrying shader slot n is enabled in GL. Bits count slots, not
// attributes: attribute 3 carries slot 5 and so owns bit 5.
uint32_t s_EnabledTargets = 0;

// Half floats take their type from the capabilities because the OES extension and ES 3.0 use
// different enum values for it. An unknown format gives 0, which ChannelLayout reports as an
// error.
GLenum ChannelType(int format)
{
    switch (format) {
    case kChannelFormatFloat: return GL_FLOAT;
    case kChannelFormatFloat16: return static_cast<GLenum>(GetGraphicsCaps().halfFloatType);
    case kChannelFormatColor: return GL_UNSIGNED_BYTE;
    case kChannelFormatByte: return GL_BYTE;
    default: return 0;
    }
}

// Turns a buffer name into a key for the allocation records, which are indexed by address. Name 5
// becomes 0xC0000005; the result is an identifier only and must not be dereferenced.
const void* BufferKey(GLuint name)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(name | 0xC0000000u));
}

// The old record is removed before the new one is added, so a buffer whose storage is specified
// again is counted once, at its latest size.
void RecordBuffer(GLuint name, size_t bytes)
{
    AllocationManager& accounting = GetAllocationManager();
    accounting.UnregisterExternalAllocation(BufferKey(name), __FILE__, __LINE__);
    accounting.RegisterExternalAllocation(BufferKey(name), bytes, nullptr, __FILE__, __LINE__);
}

// The record goes first because its key is derived from the name, which is cleared at the end.
// Clearing it through the reference makes a second call on the same variable do nothing.
void DeleteBuffer(GLuint& name)
{
    if (name == 0)
        return;
    GetAllocationManager().UnregisterExternalAllocation(BufferKey(name), __FILE__, __LINE__);
    GL().glDeleteBuffers(1, &name);
    name = 0;
}

// Threading mode 1 rules client arrays out even where the capabilities allow them.
bool ClientArraysAllowed()
{
    return GetGfxThreadingMode() != 1 && GetGraphicsCaps().clientArraysForDynamicVertices;
}

// The missing-channel bit of each shader slot a channel feeds.
uint32_t MissingTargets(uint32_t missing)
{
    uint32_t targets = 0;
    // Indexed by channel. Normals are channel 1 but feed slot 3, and colours are channel 2 but
    // feed slot 2, so the two cross over: missing normals alone give 1 << 3 = 8.
    const int slots[kChannelCount] = {1, 3, 2, 5, 6, 7};
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (missing & ChannelBit(channel))
            targets |= 1u << slots[channel];
    return targets;
}

}  // namespace

void DisableVertexAttributesGLES20()
{
    // Looping over the locations instead of the cached mask also turns off arrays the cache knows
    // nothing about. After this the mask is truly empty, and the next draw enables what it needs.
    const int count = std::clamp(GetGraphicsCaps().maxVertexAttribs, 0, 16);
    for (int location = 0; location < count; ++location)
        GL().glDisableVertexAttribArray(static_cast<GLuint>(location));
    s_EnabledTargets = 0;
}

void SetVertexAttributesGLES20(GfxDeviceGLES20& device, const ChannelAssigns& channels,
                               const VertexChannelsGLES20& data, uint32_t missing)
{
    // Slots the assignments want, less those whose channel the vertex data lacks. A dropped slot
    // has its array disabled, and the shader then reads the constant attribute value.
    const uint32_t enabled = channels.GetTargetMap() & ~MissingTargets(missing);
    const int attributes = std::min(GetGraphicsCaps().maxVertexAttribs, 11);
    for (int i = 0; i < attributes; ++i) {
        const uint32_t bit = 1u << kAttributeTargets[i];
        // An array that is neither wanted now nor left on by an earlier draw needs no GL call.
        if (!((enabled | s_EnabledTargets) & bit))
            continue;
        if (enabled & bit) {
            const int channel = channels.GetSourceForTarget(kAttributeTargets[i]);
            if (channel < 0 || channel >= kChannelCount)
                continue;
            if (!(s_EnabledTargets & bit))
                GL().glEnableVertexAttribArray(static_cast<GLuint>(i));
            // Colours, attribute 1, are scaled from 0..255 to 0..1, and signed bytes to -1..1.
            // Other data reaches the shader with its values unchanged.
            const GLboolean normalized = i == 1 || data.types[channel] == GL_BYTE ? GL_TRUE : GL_FALSE;
            // The pointer is set again on every call, even if the array was already on, because GL
            // records the buffer bound to GL_ARRAY_BUFFER at this moment. The caller must have
            // bound the right buffer, or 0 for CPU addresses, beforehand.
            GL().glVertexAttribPointer(static_cast<GLuint>(i), data.dimensions[channel], data.types[channel],
                                       normalized, data.strides[channel], data.pointers[channel]);
        } else {
            // An array left enabled would still be fetched through the pointer of an earlier draw,
            // whose buffer or memory may be gone or too short.
            GL().glDisableVertexAttribArray(static_cast<GLuint>(i));
        }
    }
    s_EnabledTargets = enabled;
    // Generated texture coordinates read positions or normals on their unit's attribute.
    if (!device.IsPositionRequiredForAnyTexGen() && !device.IsNormalRequiredForAnyTexGen())
        return;
    const uint32_t sources = channels.GetSourceMap();
    // Attributes 0 to 2 hold position, colour and normal, so unit 0 starts at attribute 3 and at
    // most attributes - 3 units fit: 8 when 11 attributes are available. A negative result just
    // skips the loop.
    const int units = std::min(GetGraphicsCaps().maxTexUnits, attributes - 3);
    for (int unit = 0; unit < units; ++unit) {
        int channel = -1;
        // Position wins when a unit asks for both. A unit whose source channel isn't assigned
        // keeps what the loop above set up.
        if (device.IsPositionRequiredForTexGen(unit) && (sources & ChannelBit(kChannelVertex)))
            channel = kChannelVertex;
        else if (device.IsNormalRequiredForTexGen(unit) && (sources & ChannelBit(kChannelNormal)))
            channel = kChannelNormal;
        if (channel < 0)
            continue;
        const GLuint attribute = static_cast<GLuint>(3 + unit);
        GL().glEnableVertexAttribArray(attribute);
        GL().glVertexAttribPointer(attribute, data.dimensions[channel], data.types[channel], GL_FALSE,
                                   data.strides[channel], data.pointers[channel]);
        // Recorded in the mask so that a later draw without generated coordinates sees the array
        // as enabled and turns it off.
        s_EnabledTargets |= 1u << kAttributeTargets[3 + unit];
    }
}

// ---- GLES2VBO ----

GLES2VBO::~GLES2VBO()
{
    // Issues GL calls, so the context that owns the buffers must be current when the object is
    // destroyed.
    UnloadBuffers();
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    // The cached layout holds offsets or addresses of the old data and must be rebuilt by the next
    // draw.
    m_LayoutKind = -1;
    // Read before BufferVertexData replaces the data; afterwards the old size is lost and growth
    // could not be detected.
    const int32_t oldSize = GetDataSize();
    BufferVertexData(data);
    std::copy(data.streams, data.streams + kMaxVertexStreams, m_Streams);
    UpdateVertexBuffers(GetDataSize() > oldSize);
}

void GLES2VBO::UpdateVertexBuffers(bool recreate)
{
    const bool dynamic = HasStreamWithMode(*this, kStreamModeDynamic);
    // Moves between one buffer and three when the stream modes change. Buffer 0 survives the
    // switch; buffers 1 and 2 are added or deleted together, and new names force glBufferData
    // because they have no storage yet.
    if (m_VertexBuffers[0] != 0) {
        if (m_VertexBuffers[1] == 0 && dynamic) {
            GL().glGenBuffers(2, &m_VertexBuffers[1]);
            recreate = true;
        } else if (m_VertexBuffers[1] != 0 && !dynamic) {
            DeleteBuffer(m_VertexBuffers[1]);
            DeleteBuffer(m_VertexBuffers[2]);
        }
    } else {
        GL().glGenBuffers(dynamic ? 3 : 1, m_VertexBuffers);
        recreate = true;
    }
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // Client memory is used only if three things hold: a dynamic stream, client arrays allowed,
    // and at most 1024 bytes. The buffer names exist in either case, so a non-zero name doesn't
    // tell which path a draw takes.
    m_UsesVertexBuffer = !dynamic || !ClientArraysAllowed() || GetDataSize() > kMaxClientVertexBytes;
    if (m_UsesVertexBuffer && GetVertexCopy() != nullptr) {
        GfxDeviceStats& stats = m_Device.GetFrameStats();
        // A dynamic mesh uploads the same data into all three buffers, so whichever one
        // MapVertexStream rotates to next starts with complete contents.
        for (int i = 0; i < (dynamic ? 3 : 1); ++i) {
            GL().glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            // glBufferSubData can't enlarge a buffer, so data that grew needs glBufferData. Going
            // from 4000 to 3000 bytes overwrites the front of the existing storage and leaves its
            // size alone.
            if (recreate) {
                GL().glBufferData(GL_ARRAY_BUFFER, GetDataSize(), GetVertexCopy(), m_VertexUsage);
                RecordBuffer(m_VertexBuffers[i], static_cast<size_t>(GetDataSize()));
            } else {
                GL().glBufferSubData(GL_ARRAY_BUFFER, 0, GetDataSize(), GetVertexCopy());
            }
            ++stats.vertexBufferUploads;
            stats.vertexBufferUploadBytes += GetDataSize();
        }
        // Data with a dynamic or writable stream keeps its CPU copy, because UnmapVertexStream may
        // have to upload from it. Dropping the copy invalidates any cached layout that points into
        // it.
        if (!HasStreamWithMode(*this, kStreamModeWritable) && !dynamic) {
            UnloadSourceVertices();
            m_LayoutKind = -1;
        }
    }
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The buffers were just given equal contents, so the rotation can restart at 0.
    m_CurrentVertexBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    m_IndexData = data.indices;
    m_IndexCount = static_cast<int32_t>(data.count);
    UpdateIndexBuffer();
}

void GLES2VBO::UpdateIndexBuffer()
{
    const bool dynamic = AreIndicesDynamic();
    m_IndexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // Indices stay in client memory only when they are dynamic, client arrays are allowed and
    // there are at most 512 of them.
    m_UsesIndexBuffer = !(dynamic && ClientArraysAllowed()) || m_IndexCount > kMaxClientIndices;
    // The element buffer is deleted so that draws read m_IndexData directly, which makes the
    // caller's pointer matter for as long as the mesh is drawn.
    if (!m_UsesIndexBuffer) {
        DeleteBuffer(m_IndexBuffer);
        return;
    }
    if (m_IndexBuffer == 0)
        GL().glGenBuffers(1, &m_IndexBuffer);
    // Indices are 16 bits wide, so 300 of them take 600 bytes. Without index data the buffer is
    // specified with size 0.
    const int32_t bytes = m_IndexData != nullptr ? 2 * m_IndexCount : 0;
    GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    GL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_IndexData, m_IndexUsage);
    RecordBuffer(m_IndexBuffer, static_cast<size_t>(bytes));
    GfxDeviceStats& stats = m_Device.GetFrameStats();
    ++stats.indexBufferUploads;
    stats.indexBufferUploadBytes += bytes;
    // Remembered so that Recreate knows whether there were indices to upload again.
    m_IndexBufferSize = bytes;
    GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GLES2VBO::UnloadBuffers()
{
    const int count = HasStreamWithMode(*this, kStreamModeDynamic) ? 3 : 1;
    for (int i = 0; i < 3; ++i)
        if (i < count || m_VertexBuffers[i] != 0)
            DeleteBuffer(m_VertexBuffers[i]);
    // The usage flags are left as they are, so a mesh that used buffers reports them as lost from
    // here until the next update.
    DeleteBuffer(m_IndexBuffer);
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool GLES2VBO::IsVertexBufferLost() const
{
    return m_UsesVertexBuffer && m_VertexBuffers[m_CurrentVertexBuffer] == 0;
}

void GLES2VBO::MarkBuffersLost()
{
    m_LayoutKind = -1;
    // The names are dropped without glDeleteBuffers: they belonged to the lost context, and in a
    // new one the same numbers could name other objects.
    std::fill(m_VertexBuffers, m_VertexBuffers + 3, 0u);
    m_IndexBuffer = 0;
    if (!m_UsesVertexBuffer)
        UnloadSourceVertices();
    m_UsesVertexBuffer = true;
    m_UsesIndexBuffer = true;
}

void GLES2VBO::Recreate()
{
    // Vertices come back only if a CPU copy is still held. A static mesh that dropped its copy
    // keeps reporting a lost vertex buffer until UpdateVertexData supplies the data again. Indices
    // are uploaded once more from the caller's pointer.
    MarkBuffersLost();
    if (GetDataSize() > 0 && GetVertexCopy() != nullptr)
        UpdateVertexBuffers(true);
    if (m_IndexBufferSize > 0)
        UpdateIndexBuffer();
}

int GLES2VBO::ConvertQuads(const uint16_t* quads, int quadIndexCount)
{
    // Integer division drops an incomplete last quad: 10 indices give 2 quads and 12 triangle
    // indices. The converter is handed the output capacity in bytes, 12 for each quad. The scratch
    // block is reused, so its contents last only until the next conversion.
    const int quadCount = quadIndexCount / 4;
    m_QuadScratch.resize(static_cast<size_t>(quadCount) * 6);
    ConvertQuadIndicesToTriangles(m_QuadScratch.data(), quadCount * 12, quads, quadCount);
    return quadCount * 6;
}

void GLES2VBO::DrawVBO(ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t /*firstVertex*/, uint32_t vertexCount)
{
    const GLuint vertexBuffer = m_UsesVertexBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;
    // Counted from the caller's topology and index count, before quads are converted, so the
    // statistics describe what was asked for.
    const int primitives = BatchPrimitiveCount(topology, static_cast<int>(indexCount));
    if (topology == GfxPrimitiveType::Quads) {
        // The caller's quads, read from the CPU indices (the element buffer holds the same).
        if (m_IndexData == nullptr || firstIndexByte / 2 + indexCount > static_cast<uint32_t>(m_IndexCount))
            return;
        // firstIndexByte is a byte offset and the indices are 16-bit, so byte 24 means index 12.
        // The converted indices live in CPU memory, which is why Draw gets element buffer 0.
        const int triangles = ConvertQuads(m_IndexData + firstIndexByte / 2, static_cast<int>(indexCount));
        Draw(vertexBuffer, 0, channels, m_QuadScratch.data(), triangles, GfxPrimitiveType::Triangles, primitives,
             static_cast<int>(vertexCount));
        return;
    }
    // With an element buffer bound, GL takes this argument as a byte offset into it; with none
    // bound, as a CPU address. The choice here has to agree with the buffer passed to Draw below.
    const void* indices = m_UsesIndexBuffer && m_IndexBuffer != 0
                              ? reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndexByte))
                              : reinterpret_cast<const uint8_t*>(m_IndexData) + firstIndexByte;
    Draw(vertexBuffer, m_UsesIndexBuffer ? m_IndexBuffer : 0, channels, indices, static_cast<int>(indexCount),
         topology, primitives, static_cast<int>(vertexCount));
}

void GLES2VBO::DrawCustomIndexed(ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t /*vertexRangeBegin*/,
                                 uint32_t /*vertexRangeEnd*/, uint32_t drawVertexCount)
{
    // The indices belong to the caller and are read from CPU memory, so element buffer 0 is passed
    // below even when the mesh has an index buffer of its own. The vertices still come from the
    // mesh.
    const GLuint vertexBuffer = m_UsesVertexBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;
    const int primitives = BatchPrimitiveCount(topology, static_cast<int>(indexCount));
    if (topology == GfxPrimitiveType::Quads) {
        const int triangles = ConvertQuads(static_cast<const uint16_t*>(indices), static_cast<int>(indexCount));
        Draw(vertexBuffer, 0, channels, m_QuadScratch.data(), triangles, GfxPrimitiveType::Triangles, primitives,
             static_cast<int>(drawVertexCount));
        return;
    }
    Draw(vertexBuffer, 0, channels, indices, static_cast<int>(indexCount), topology, primitives,
         static_cast<int>(drawVertexCount));
}

const VertexChannelsGLES20& GLES2VBO::ChannelLayout(bool fromBuffer)
{
    const int kind = fromBuffer ? 1 : 0;
    // One layout is cached at a time, tagged with its source. Code that changes or frees the
    // vertex data has to reset m_LayoutKind to -1, or a draw would use stale addresses.
    if (m_LayoutKind == kind)
        return m_Layout;
    m_Layout = VertexChannelsGLES20();
    m_PresentChannels = 0;
    for (int i = 0; i < kMaxVertexStreams; ++i)
        m_PresentChannels |= m_Streams[i].channelMask;
    m_ColorIs8Bit = GetChannel(kChannelColor).format == kChannelFormatColor;
    uint32_t offsets[kChannelCount];
    uint32_t strides[kChannelCount];
    GetChannelOffsetsAndStrides(offsets, strides);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const ChannelInfo& info = GetChannel(channel);
        // An absent channel keeps the zeroed entries of the fresh layout.
        if (info.dimension == 0)
            continue;
        // The same offset serves both sources: alone it is a position in the GL buffer, added to
        // the CPU copy it is an address.
        m_Layout.pointers[channel] = fromBuffer
                                         ? reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets[channel]))
                                         : static_cast<const void*>(GetVertexCopy() + offsets[channel]);
        m_Layout.strides[channel] = static_cast<int>(strides[channel]);
        // A colour is four packed bytes, so GL must be told four components whatever dimension the
        // channel states.
        m_Layout.dimensions[channel] = info.format == kChannelFormatColor ? 4 : info.dimension;
        m_Layout.types[channel] = ChannelType(info.format);
        if (m_Layout.types[channel] == 0)
            ErrorString("Vertex channel has invalid type for GLES");
    }
    m_LayoutKind = kind;
    return m_Layout;
}

void GLES2VBO::Draw(GLuint vertexBuffer, GLuint indexBuffer, const ChannelAssigns& channels, const void* indices,
                    int indexCount, GfxPrimitiveType topology, int countedPrimitives, int vertexCount)
{
    // Must come before the next line, because ChannelLayout also refreshes m_PresentChannels. A
    // channel that is assigned but not present in any stream ends up in missing and has its slot
    // switched off.
    const VertexChannelsGLES20& layout = ChannelLayout(vertexBuffer != 0);
    const uint32_t missing = channels.GetSourceMap() & ~m_PresentChannels;
    m_Device.SetVertexColor8Bit(m_ColorIs8Bit && channels.GetSourceForTarget(2) == kChannelColor);
    GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Bound before the attributes are set, since each pointer call ties its attribute to the
    // buffer bound at that time.
    GL().glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    SetVertexAttributesGLES20(m_Device, channels, layout, missing);
    SetCurrentTopology(m_Device.GetState(), topology);
    m_Device.BeforeDrawCall(false);
    // Measures the CPU time spent inside glDrawElements. The GPU may still be drawing when the
    // call returns, so this isn't the rendering time.
    const auto start = std::chrono::steady_clock::now();
    GL().glDrawElements(kDrawModes[static_cast<int>(topology)], indexCount, GL_UNSIGNED_SHORT, indices);
    const int64_t nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    m_Device.CountDrawInStats(countedPrimitives, vertexCount, nanoseconds);
}

bool GLES2VBO::MapVertexStream(VertexStreamData& out, uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    // A dynamic mesh moves to its next buffer, 0, 1, 2 and back to 0, so that the write avoids the
    // buffer used by the latest draws. Later draws follow this index.
    m_CurrentVertexBuffer = HasStreamWithMode(*this, kStreamModeDynamic) ? (m_CurrentVertexBuffer + 1) % 3 : 0;
    const StreamInfo& info = m_Streams[stream];
    const uint32_t offset = GetCopiedStream(stream).offset;
    const int64_t size = int64_t(GetVertexCount()) * info.stride;
    // True when the stream is the entire buffer: 100 vertices of stride 32 in 3200 bytes of data,
    // starting at offset 0.
    const bool whole = offset == 0 && size == GetDataSize();
    const GlesEntryPointTable& table = GlesEntryPoints20();
    const bool range = GetGraphicsCaps().hasMapBufferRange && table.mapBufferRange != nullptr;
    const bool wholeMap = GetGraphicsCaps().hasMapBuffer && GlesExtensionEntryPoints20().mapBuffer != nullptr;
    // Mapping a part needs the range call; the plain call maps the whole buffer and is used only
    // when the stream fills it. Otherwise the caller writes into the CPU copy, which
    // UnmapVertexStream uploads.
    if (!m_UsesVertexBuffer || !(range || (whole && wholeMap)))
        return BufferedVBO::MapVertexStream(out, stream);
    GL().glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
    uint8_t* start = nullptr;
    if (range) {
        // Invalidating lets the driver hand out fresh memory instead of waiting for the GPU. If
        // other streams share the buffer, only this range may be invalidated, or their contents
        // would be lost.
        const GLbitfield access = GL_MAP_WRITE_BIT_EXT |
                                  (whole ? GL_MAP_INVALIDATE_BUFFER_BIT_EXT : GL_MAP_INVALIDATE_RANGE_BIT_EXT);
        start = static_cast<uint8_t*>(table.mapBufferRange(GL_ARRAY_BUFFER, offset, size, access));
    } else if (auto* mapped = static_cast<uint8_t*>(GlesExtensionEntryPoints20().mapBuffer(GL_ARRAY_BUFFER,
                                                                                            GL_WRITE_ONLY_OES))) {
        start = mapped + offset;
    }
    if (start == nullptr)
        return false;
    out.buffer = start;
    out.channelMask = info.channelMask;
    out.stride = info.stride;
    out.vertexCount = static_cast<uint32_t>(GetVertexCount());
    // The caller now writes straight into GL memory, so the CPU copy would no longer match and is
    // dropped, along with a layout that may point into it.
    UnloadSourceVertices();
    m_LayoutKind = -1;
    m_StreamMapped[stream] = 1;
    m_MappedWhole = whole && wholeMap && !range;
    return true;
}

void GLES2VBO::UnmapVertexStream(uint32_t stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    m_StreamMapped[stream] = 0;
    // Data drawn from client memory has nothing to upload, so the base class finishes the job.
    if (!m_UsesVertexBuffer) {
        BufferedVBO::UnmapVertexStream(stream);
        return;
    }
    // Binds the buffer that MapVertexStream chose. The index must not move between the two calls,
    // or the wrong buffer would be unmapped or overwritten.
    GL().glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
    const GlesEntryPointTable& table = GlesEntryPoints20();
    if ((GetGraphicsCaps().hasMapBufferRange || m_MappedWhole) && table.unmapBuffer != nullptr)
        table.unmapBuffer(GL_ARRAY_BUFFER);
    else if (GetVertexCopy() != nullptr)
        GL().glBufferSubData(GL_ARRAY_BUFFER, 0, GetDataSize(), GetVertexCopy());
    GL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_MappedWhole = false;
}

// ---- DynamicBufferRingGLES20 ----

DynamicBufferRingGLES20::DynamicBufferRingGLES20(GLenum target, size_t size, int count)
    : m_Target(target), m_Names(static_cast<size_t>(count)), m_Sizes(static_cast<size_t>(count), (size + 7) & ~size_t(7)),
      m_Staging((size + 7) & ~size_t(7), 0)
{
    // The member initialisers have already rounded the size up to a multiple of 8, so 100 becomes
    // 104. Recreate needs those sizes and the staging block in place.
    Recreate();
}

DynamicBufferRingGLES20::~DynamicBufferRingGLES20()
{
    for (GLuint& name : m_Names)
        DeleteBuffer(name);
}

void DynamicBufferRingGLES20::Specify(int index)
{
    // Leaves the buffer bound; Recreate unbinds once after its loop. The upload reads
    // m_Sizes[index] bytes, so the staging block must be at least that long.
    GL().glBindBuffer(m_Target, m_Names[index]);
    GL().glBufferData(m_Target, static_cast<GLsizeiptr>(m_Sizes[index]), m_Staging.data(), GL_STREAM_DRAW);
    RecordBuffer(m_Names[index], m_Sizes[index]);
}

void DynamicBufferRingGLES20::Recreate()
{
    // The old names are overwritten, not deleted, so this is meant for a first use or after the
    // context that owned them is gone.
    GL().glGenBuffers(static_cast<GLsizei>(m_Names.size()), m_Names.data());
    // Buffers grow separately, so the staging block is brought up to the largest recorded size
    // before Specify reads from it.
    if (m_Staging.size() < *std::max_element(m_Sizes.begin(), m_Sizes.end()))
        m_Staging.resize(*std::max_element(m_Sizes.begin(), m_Sizes.end()), 0);
    for (int i = 0; i < static_cast<int>(m_Names.size()); ++i)
        Specify(i);
    GL().glBindBuffer(m_Target, 0);
}

uint8_t* DynamicBufferRingGLES20::Begin(size_t n)
{
    m_Pending = n;
    const size_t rounded = (n + 7) & ~size_t(7);
    // The block grows but never shrinks: 1025 bytes ask for 1032. A resize can move it, so a
    // pointer from an earlier Begin must not be used after this call.
    if (m_Staging.size() < rounded)
        m_Staging.resize(rounded);
    return m_Staging.data();
}

void DynamicBufferRingGLES20::End(size_t n)
{
    if (n == 0)
        n = m_Pending;
    // The buffer just filled becomes current and the next one is lined up: with 16 buffers,
    // writing number 15 sets the next to 0. The buffer stays bound to the target on return.
    m_Current = m_Next;
    m_Next = (m_Next + 1) % static_cast<int>(m_Names.size());
    GL().glBindBuffer(m_Target, m_Names[m_Current]);
    // Only this buffer grows, to exactly n bytes; its neighbours keep their sizes until their own
    // turn. n may not exceed the staging block that Begin prepared, as it is read from there.
    if (m_Sizes[m_Current] < n) {
        m_Sizes[m_Current] = n;
        GL().glBufferData(m_Target, static_cast<GLsizeiptr>(n), m_Staging.data(), GL_STREAM_DRAW);
        RecordBuffer(m_Names[m_Current], n);
    } else {
        GL().glBufferSubData(m_Target, 0, static_cast<GLsizeiptr>(n), m_Staging.data());
    }
}

// ---- DynamicGLES2VBO ----

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device) : m_Device(device)
{
    m_ClientArrays = GetGraphicsCaps().clientArraysForDynamicVertices;
    // With client arrays the rings stay null, so code that touches a ring has to check
    // m_ClientArrays first. The index block holds 2048 entries, 4096 bytes.
    if (m_ClientArrays) {
        m_Vertices.resize(8096);
        m_Indices.resize(4096 / 2);
        return;
    }
    m_SmallVertices = std::make_unique<DynamicBufferRingGLES20>(GL_ARRAY_BUFFER, 8096, 32);
    m_SmallIndices = std::make_unique<DynamicBufferRingGLES20>(GL_ELEMENT_ARRAY_BUFFER, 4096, 16);
    m_LargeVertices = std::make_unique<DynamicBufferRingGLES20>(GL_ARRAY_BUFFER, 32768, 32);
    m_LargeIndices = std::make_unique<DynamicBufferRingGLES20>(GL_ELEMENT_ARRAY_BUFFER, 16384, 32);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    // The rings delete their own buffers; only the quad index buffer is owned directly.
    DeleteBuffer(m_QuadIndexBuffer);
}

void DynamicGLES2VBO::Recreate()
{
    // Zero makes the next quad draw build the index buffer again in the new context.
    m_QuadIndexBuffer = 0;
    for (DynamicBufferRingGLES20* ring : {m_SmallVertices.get(), m_SmallIndices.get(), m_LargeVertices.get(),
                                          m_LargeIndices.get()})
        if (ring != nullptr)
            ring->Recreate();
}

DynamicBufferRingGLES20* DynamicGLES2VBO::ChooseRing(DynamicBufferRingGLES20* small, DynamicBufferRingGLES20* large,
                                                     size_t n)
{
    // The large ring is taken when the chunk exceeds twice the small ring's next buffer, or when
    // that buffer has grown to a quarter of the large one's. For vertices at the initial sizes, 2
    // * 8096 = 16192: a chunk of 15360 bytes goes to the small ring, one of 16384 to the large.
    const size_t doubled = 2 * small->NextSize();
    return large != nullptr && (doubled < n || doubled >= large->NextSize() / 2) ? large : small;
}

bool DynamicGLES2VBO::GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, void** outIndices)
{
    // One chunk can be lent at a time; a second request fails until ReleaseChunk.
    if (m_LendedChunk)
        return false;
    m_LendedChunk = true;
    uint32_t stride = 0;
    // Channels are interleaved without padding, in channel order. DrawChunk walks them in the same
    // order to find the offsets, so the two loops must stay in step.
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (shaderChannelMask & ChannelBit(channel))
            stride += static_cast<uint32_t>(VertexChannelByteSize(channel));
    // Rounded up to whole kilobytes: 100 vertices of stride 24 need 2400 bytes and reserve 3072. A
    // request for 0 vertices is treated as 8.
    const size_t vertexBytes = (size_t(stride) * (maxVertices != 0 ? maxVertices : 8) + 1023) & ~size_t(1023);
    if (m_ClientArrays) {
        if (m_Vertices.size() < vertexBytes)
            m_Vertices.resize(vertexBytes);
        m_ChunkVertices = m_Vertices.data();
    } else {
        m_VertexRing = ChooseRing(m_SmallVertices.get(), m_LargeVertices.get(), vertexBytes);
        m_ChunkVertices = m_VertexRing->Begin(vertexBytes);
    }
    *outVertices = m_ChunkVertices;
    m_ChunkIndices = nullptr;
    // When no indices are reserved, outIndices isn't written, so the caller must not read it.
    if (maxIndices != 0 && renderMode != 1 && renderMode != 2) {
        const size_t indexBytes = (size_t(maxIndices) * 2 + 1023) & ~size_t(1023);
        if (m_ClientArrays) {
            if (m_Indices.size() * 2 < indexBytes)
                m_Indices.resize(indexBytes / 2);
            m_ChunkIndices = m_Indices.data();
        } else {
            m_IndexRing = ChooseRing(m_SmallIndices.get(), m_LargeIndices.get(), indexBytes);
            m_ChunkIndices = reinterpret_cast<uint16_t*>(m_IndexRing->Begin(indexBytes));
        }
        if (outIndices != nullptr)
            *outIndices = m_ChunkIndices;
    }
    // Limits that ReleaseChunk checks against. They hold the requested counts, not the rounded
    // space, and the index limit is 0 when no index block was lent.
    m_LentVertices = maxVertices != 0 ? maxVertices : 8;
    m_LentIndices = m_ChunkIndices != nullptr ? maxIndices : 0;
    m_LastChunkShaderChannels = shaderChannelMask;
    m_LastChunkStride = stride;
    m_LastRenderMode = static_cast<uint8_t>(renderMode);
    return true;
}

void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool unindexed = m_LastRenderMode == 1 || m_LastRenderMode == 2;
    // More than was lent would be read past the chunk: nothing is drawn.
    const bool fits = actualVertices <= m_LentVertices && (unindexed || actualIndices <= m_LentIndices);
    // A zero mask marks the chunk as not drawable, and DrawChunk returns at once on it. In that
    // case nothing is uploaded and the rings don't advance.
    m_DrawMask = fits && actualVertices != 0 && (unindexed || actualIndices != 0) ? m_LastChunkShaderChannels : 0;
    if (m_ClientArrays || m_DrawMask == 0)
        return;
    // Uploads the bytes actually written, not the space reserved, and makes that buffer the
    // current one for DrawChunk.
    m_VertexRing->End(size_t(actualVertices) * m_LastChunkStride);
    if (!unindexed)
        m_IndexRing->End(size_t(actualIndices) * 2);
}

void DynamicGLES2VBO::DrawChunk(const ChannelAssigns& channels)
{
    if (m_DrawMask == 0)
        return;
    const GLuint vertexBuffer = m_ClientArrays ? 0 : m_VertexRing->Current();
    // With a ring buffer the base is null, so the sums below are plain byte offsets into the bound
    // buffer; with client arrays they are CPU addresses.
    const uint8_t* base = m_ClientArrays ? m_Vertices.data() : nullptr;
    VertexChannelsGLES20 data;
    // The layout of a chunk is fixed for each channel, unlike that of a mesh: colours are four
    // unsigned bytes, the other channels are floats.
    static constexpr int kDimensions[kChannelCount] = {3, 3, 4, 2, 2, 4};
    static constexpr GLenum kTypes[kChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};
    uint32_t offset = 0;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (!(m_DrawMask & ChannelBit(channel)))
            continue;
        data.pointers[channel] = base + offset;
        data.strides[channel] = static_cast<int>(m_LastChunkStride);
        data.dimensions[channel] = kDimensions[channel];
        data.types[channel] = kTypes[channel];
        offset += static_cast<uint32_t>(VertexChannelByteSize(channel));
    }
    const int vertices = static_cast<int>(m_LastChunkVertices);
    const int indices = static_cast<int>(m_LastChunkIndices);
    m_Device.SetVertexColor8Bit((m_DrawMask & ChannelBit(kChannelColor)) != 0);
    GL().glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    SetVertexAttributesGLES20(m_Device, channels, data, channels.GetSourceMap() & ~m_DrawMask);
    switch (m_LastRenderMode) {
    case 1:
        SetCurrentTopology(m_Device.GetState(), GfxPrimitiveType::TriangleStrip);
        m_Device.BeforeDrawCall(false);
        // The strip is drawn in vertex order without indices. Each vertex after the second adds a
        // triangle, so 10 vertices count as 8, and fewer than 3 count as none.
        GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        m_Device.CountDrawInStats(std::max(vertices - 2, 0), vertices, 0);
        return;
    case 2: {
        SetCurrentTopology(m_Device.GetState(), GfxPrimitiveType::Quads);
        m_Device.BeforeDrawCall(false);
        // Built at the first quad draw and reused, since the pattern is the same for any chunk.
        if (m_QuadIndexBuffer == 0) {
            std::vector<uint16_t> quads(size_t(kQuadBufferQuads) * 6);
            for (int quad = 0; quad < kQuadBufferQuads; ++quad) {
                const uint16_t b = static_cast<uint16_t>(quad * 4);
                // Splits a quad along the diagonal from its first to its third vertex. Quad 1 has
                // base 4 and gives 5, 6, 4 and 6, 7, 4.
                const uint16_t six[6] = {static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                         static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
                std::copy(six, six + 6, quads.begin() + quad * 6);
            }
            GL().glGenBuffers(1, &m_QuadIndexBuffer);
            GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
            GL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.size() * 2), quads.data(), GL_STATIC_DRAW);
            RecordBuffer(m_QuadIndexBuffer, quads.size() * 2);
        }
        GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        // The quad indices serve 65520 vertices: longer chunks are drawn in parts.
        for (int first = 0; first + 4 <= vertices; first += kMaxQuadChunkVertices) {
            // 70000 vertices are drawn as 65520 and then 4480, the second part using 1120 quads or
            // 6720 indices. One to three vertices left at the end don't make a quad and are
            // skipped.
            const int part = std::min(vertices - first, kMaxQuadChunkVertices);
            if (first > 0) {
                // The indices start at 0 in each part and ES 2.0 has no base vertex for a draw, so
                // the attribute pointers are moved on by 65520 vertices instead. The vertex buffer
                // must still be bound when they are set again.
                for (int channel = 0; channel < kChannelCount; ++channel)
                    if (m_DrawMask & ChannelBit(channel))
                        data.pointers[channel] = static_cast<const uint8_t*>(data.pointers[channel]) +
                                                 size_t(kMaxQuadChunkVertices) * m_LastChunkStride;
                SetVertexAttributesGLES20(m_Device, channels, data, channels.GetSourceMap() & ~m_DrawMask);
            }
            GL().glDrawElements(GL_TRIANGLES, (part / 4) * 6, GL_UNSIGNED_SHORT, nullptr);
            // Four vertices make two triangles, hence half the vertex count.
            m_Device.CountDrawInStats(part / 2, part, 0);
        }
        return;
    }
    default: {
        static constexpr GfxPrimitiveType kTopologies[7] = {
            GfxPrimitiveType::Triangles, GfxPrimitiveType::TriangleStrip, GfxPrimitiveType::Quads,
            GfxPrimitiveType::TriangleStrip, GfxPrimitiveType::Lines, GfxPrimitiveType::Points,
            GfxPrimitiveType::Triangles};
        // Modes above 6 are treated as 6, plain triangles, which matches the fallback of the two
        // selections below.
        const GfxPrimitiveType topology = kTopologies[std::min<int>(m_LastRenderMode, 6)];
        SetCurrentTopology(m_Device.GetState(), topology);
        m_Device.BeforeDrawCall(false);
        const GLenum mode = m_LastRenderMode == 3   ? GL_TRIANGLE_STRIP
                            : m_LastRenderMode == 4 ? GL_LINES
                            : m_LastRenderMode == 5 ? GL_POINTS
                                                    : GL_TRIANGLES;
        // Nine indices give 7 triangles as a strip, 4 lines, 9 points or 3 separate triangles. A
        // strip of fewer than two indices would come out negative, so the count is held at 0 when
        // reported.
        const int primitives = m_LastRenderMode == 3   ? indices - 2
                               : m_LastRenderMode == 4 ? indices / 2
                               : m_LastRenderMode == 5 ? indices
                                                       : indices / 3;
        // The element binding and the pointer given to glDrawElements go together: buffer 0 with
        // the CPU address, or the ring's current buffer with offset 0.
        GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ClientArrays ? 0 : m_IndexRing->Current());
        GL().glDrawElements(mode, indices, GL_UNSIGNED_SHORT,
                            m_ClientArrays ? static_cast<const void*>(m_Indices.data()) : nullptr);
        m_Device.CountDrawInStats(std::max(primitives, 0), vertices, 0);
        return;
    }
    }
}
