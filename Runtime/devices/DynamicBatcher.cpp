/*
 * Gathers many small meshes or sprites into one chunk of a dynamic vertex buffer and draws them
 * with a single call. Begin takes the chunk, AddMesh and AddSprites append to it, and End releases
 * and draws it; additions outside that span are refused. Vertices are transformed on the CPU as
 * they are added, so the draw itself uses an identity world matrix. Two write pointers and two
 * running totals move together and say where the next addition goes. Each addition is checked in
 * full before anything is written, so a refused one leaves the batch as it was.
 */
#include "Runtime/devices/DynamicBatcher.h"

#include <algorithm>
#include <cstring>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/HalfConversionTables.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/TransformBatchVertices.h"
#include "Runtime/devices/BatchIndices.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/StaticBatcher.h"
#include "Runtime/devices/VBO.h"

namespace {

constexpr int kBatchChannelCount = 6;

// Bytes of one packed vertex. It has to agree with what WriteChannel writes for the same channels,
// because the vertex pointer advances by this stride.
uint32_t PackedStride(uint32_t available)
{
    uint32_t stride = 0;
    for (int channel = 0; channel < kBatchChannelCount; ++channel)
        if ((available & ChannelBit(channel)) != 0)
            stride += static_cast<uint32_t>(VertexChannelByteSize(channel));
    return stride;
}

// Reads up to `dimension` float components of one element into out.
void ReadElement(const ChannelInfo& info, const uint8_t* element, float out[4])
{
    for (int i = 0; i < info.dimension && i < 4; ++i) {
        switch (info.format) {
        // Copied bytewise, since an element need not be aligned for a float.
        case kChannelFormatFloat: std::memcpy(&out[i], element + 4 * i, 4); break;
        case kChannelFormatFloat16: {
            uint16_t half;
            std::memcpy(&half, element + 2 * i, 2);
            out[i] = ConvertHalfToFloat(half);
            break;
        }
        // Spreads a byte over -1 to 1: 0 gives -1 and 255 gives 1. The default case below maps the
        // same byte to 0 to 1.
        case kChannelFormatByte: out[i] = element[i] / 255.0f * 2.0f - 1.0f; break;
        default: out[i] = element[i] / 255.0f; break;
        }
    }
}

// Where channel `channel` of vertex `index` starts in the source, or null
// when the source does not hold the channel.
const uint8_t* SourceElement(const VertexBufferData& source, int channel, uint32_t index)
{
    const ChannelInfo& info = source.channels[channel];
    if (info.dimension == 0 || info.stream >= kMaxVertexStreams)
        return nullptr;
    const StreamInfo& stream = source.streams[info.stream];
    // Stream start, plus whole vertices, plus the channel's place within the vertex: with stream
    // offset 0, stride 32 and channel offset 12, vertex 3 starts at byte 108.
    return source.data + stream.offset + static_cast<size_t>(index) * stream.stride + info.offset;
}

// Guards the reads of AddMesh, as SourceElement does no range check on the index. Zero vertices
// pass at once, which also keeps count - 1 below from wrapping.
bool SourceHoldsVertices(const VertexBufferData& source, uint32_t first, uint32_t count, uint32_t available)
{
    if (count == 0)
        return true;
    if (source.data == nullptr || static_cast<uint64_t>(first) + count > source.vertexCount)
        return false;
    for (int channel = 0; channel < kBatchChannelCount; ++channel) {
        const ChannelInfo& info = source.channels[channel];
        // A wanted channel the source lacks is no error; it is filled with zeros later.
        if ((available & ChannelBit(channel)) == 0 || info.dimension == 0)
            continue;
        // Both values index arrays below, so they are bounded first.
        if (info.stream >= kMaxVertexStreams || info.format > kChannelFormatByte)
            return false;
        const StreamInfo& stream = source.streams[info.stream];
        // The end of the last vertex is enough, as addresses grow with the index. For first 10,
        // count 5, stride 32 and three floats at offset 12 in a stream at 0, it is 14 * 32 + 12 +
        // 12 = 472. The 64-bit sum keeps large values from wrapping past the test.
        const uint64_t end = stream.offset + static_cast<uint64_t>(first + count - 1) * stream.stride + info.offset +
                             static_cast<uint64_t>(VertexFormatSize[info.format]) * info.dimension;
        if (end > source.dataSize)
            return false;
    }
    return true;
}

// Writes one channel of one vertex in the packed layout; returns its size.
size_t WriteChannel(int channel, const Matrix4x4f& matrix, const VertexBufferData& source, uint32_t index,
                    uint8_t* out)
{
    const size_t size = static_cast<size_t>(VertexChannelByteSize(channel));
    const uint8_t* element = SourceElement(source, channel, index);
    if (element == nullptr) {
        // The channel still takes its full size, so the ones after it stay at their packed
        // offsets.
        std::memset(out, 0, size);
        return size;
    }
    const ChannelInfo& info = source.channels[channel];
    if (channel == kChannelColor) {
        if (info.format == kChannelFormatColor) {
            std::memcpy(out, element, 4);
        } else {
            // Alpha starts at 1, so a colour stored with three components comes out opaque.
            float c[4] = {0, 0, 0, 1};
            ReadElement(info, element, c);
            // The added 0.5 rounds to the nearest step: 0.5 becomes 128. Values beyond 0 to 1 are
            // clamped first, as they would not fit a byte.
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        return size;
    }
    // Components the source does not store stay 0, so a two-component position gets z = 0.
    float v[4] = {0, 0, 0, 0};
    ReadElement(info, element, v);
    if (channel == kChannelVertex) {
        const Vector3f p = matrix.MultiplyPoint3({v[0], v[1], v[2]});
        v[0] = p.x, v[1] = p.y, v[2] = p.z;
    } else if (channel == kChannelNormal || channel == kChannelTangent) {
        // Directions take no translation, unlike the position above. A tangent's fourth component
        // is left as read, and the result is not normalised again.
        const Vector3f d = matrix.MultiplyVector3({v[0], v[1], v[2]});
        v[0] = d.x, v[1] = d.y, v[2] = d.z;
    }
    std::memcpy(out, v, size);
    return size;
}

// Whether the vertices are a mesh's usual layout, which the mesh vertex
// transformer reads directly: every wanted channel stored, all channels in
// stream 0 packed in channel order as floats (colours as 8-bit RGBA).
bool FitsMeshTransformer(const VertexBufferData& source, uint32_t available)
{
    uint32_t offset = 0;
    for (int channel = 0; channel < kBatchChannelCount; ++channel) {
        const ChannelInfo& info = source.channels[channel];
        if (info.dimension == 0) {
            // A wanted but absent channel needs the zero fill of WriteChannel, so the mesh takes
            // the slower path.
            if ((available & ChannelBit(channel)) != 0)
                return false;
            continue;
        }
        // A colour is 4 bytes whether it counts as one element or four.
        const bool color = channel == kChannelColor;
        const bool shape = color ? info.format == kChannelFormatColor && (info.dimension == 1 || info.dimension == 4)
                                 : info.format == kChannelFormatFloat && info.dimension == VertexChannelDimension(channel);
        // The running offset counts every stored channel, wanted or not. If the position takes 12
        // bytes, the next stored channel must start at 12; a gap or another order fails.
        if (info.stream != 0 || info.offset != offset || !shape)
            return false;
        offset += static_cast<uint32_t>(VertexChannelByteSize(channel));
    }
    // A larger stride is fine: padding after the last channel is stepped over.
    return source.streams[0].stride >= offset;
}

}  // namespace

void DynamicBatcher::Begin(DynamicVBO& buffer, const ChannelAssigns& channels, uint32_t availableChannels,
                           size_t maxVertices, size_t maxIndices, GfxPrimitiveType topology)
{
    m_StartTime = MonotonicSecondsSinceStart();
    m_Channels = channels;
    m_Available = availableChannels;
    m_Topology = topology;
    // Each quad of four indices is given room for six, as two triangles: 8 indices reserve 12. The
    // division comes first, so an incomplete quad reserves nothing, and 10 indices reserve 12 as
    // well.
    m_IndexCapacity = static_cast<uint32_t>(topology == GfxPrimitiveType::Quads ? maxIndices / 4 * 6 : maxIndices);
    m_VertexCapacity = static_cast<uint32_t>(maxVertices);
    m_VertexTotal = 0;
    m_IndexTotal = 0;
    m_MeshCount = 0;
    m_Stride = PackedStride(availableChannels);
    void* vertices = nullptr;
    void* indices = nullptr;
    // Needs the capacities set above. When no chunk is given the batch still becomes active, but
    // HasRoom then refuses the additions silently and End draws nothing.
    m_HasChunk = buffer.GetChunk(availableChannels, m_VertexCapacity, m_IndexCapacity, BatchRenderMode(topology),
                                 &vertices, &indices);
    m_Vertices = m_HasChunk ? static_cast<uint8_t*>(vertices) : nullptr;
    m_Indices = m_HasChunk ? static_cast<uint16_t*>(indices) : nullptr;
    m_Active = true;
}

bool DynamicBatcher::HasRoom(uint32_t vertexCount, uint32_t indexCount) const
{
    if (!m_Active || !m_HasChunk)
        return false;
    // Compared with the space left rather than by adding, so a huge count cannot wrap. The totals
    // never exceed the capacities, so the subtraction cannot either: with 90 of 100 vertices used,
    // 10 fit and 11 do not.
    if (vertexCount > m_VertexCapacity - m_VertexTotal || indexCount > m_IndexCapacity - m_IndexTotal) {
        ErrorString("Dynamic batch is full: the mesh does not fit the chunk and is left out");
        return false;
    }
    return true;
}

// Moves pointers and totals by the same amounts, which is why m_Indices - m_IndexTotal is the
// chunk's start. Call it only after the data is written.
void DynamicBatcher::Advance(uint32_t vertexCount, uint32_t indexCount)
{
    m_Vertices += static_cast<size_t>(vertexCount) * m_Stride;
    m_Indices += indexCount;
    m_VertexTotal += vertexCount;
    m_IndexTotal += indexCount;
    ++m_MeshCount;
}

bool DynamicBatcher::AddMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                             uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                             uint32_t indexCount)
{
    // The offset comes in bytes and the indices are 16-bit, so byte 12 is index 6.
    const uint64_t firstIndex = firstIndexByte / sizeof(uint16_t);
    if (indexCount > 0 && (indices.indices == nullptr || firstIndex + indexCount > indices.count)) {
        ErrorString("Dynamic batch mesh indices lie outside its index buffer");
        return false;
    }
    if (!SourceHoldsVertices(vertices, firstVertex, vertexCount, m_Available)) {
        ErrorString("Dynamic batch mesh vertices lie outside its vertex data");
        return false;
    }
    const BatchIndexLayout layout = BatchIndexLayout::DynamicBuffer;
    // May differ from indexCount, depending on the topology and on the indices already in the
    // chunk. The room check and Advance must both use this number.
    const uint32_t added = BatchAppendedIndexCount(layout, m_Topology, m_IndexTotal, indexCount);
    if (!HasRoom(vertexCount, added))
        return false;
    // Source indices count from the start of the mesh's vertex data, chunk indices from the
    // chunk's. With 100 vertices already added and firstVertex 40 the shift is 60, so index 45
    // becomes 105. It is signed because the first mesh of a batch can need a negative shift.
    const int rebase = static_cast<int>(m_VertexTotal) - static_cast<int>(firstVertex);
    if (indexCount > 0)
        AppendBatchIndices(layout, m_Indices - m_IndexTotal /* the chunk's start */, m_IndexTotal, m_Topology,
                           indices.indices + firstIndex, indexCount, rebase);
    if (FitsMeshTransformer(vertices, m_Available)) {
        TransformBatchVertices(m_Vertices, matrix, vertices, firstVertex, vertexCount, m_Available);
    } else {
        // Channels are written in rising order for each vertex, the same packed order the
        // transformer's source layout has.
        uint8_t* out = m_Vertices;
        for (uint32_t v = firstVertex; v < firstVertex + vertexCount; ++v)
            for (int channel = 0; channel < kBatchChannelCount; ++channel)
                if ((m_Available & ChannelBit(channel)) != 0)
                    out += WriteChannel(channel, matrix, vertices, v, out);
    }
    Advance(vertexCount, added);
    return true;
}

// Wraps one sprite as a one-element array, so single sprites pass the same checks as AddSprites.
// The source lives on the stack and is valid only during that call.
bool DynamicBatcher::AddSprite(const Matrix4x4f* matrix, const SpriteBatchGeometry* sprite, uint32_t vertexCount,
                               const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color)
{
    if (sprite == nullptr) {
        ErrorString("Dynamic batch sprite has no geometry");
        return false;
    }
    BatchSpriteSource source{};
    source.matrix = matrix;
    source.vertices = sprite->vertices;
    source.indices = indices;
    source.vertexCount = vertexCount;
    source.indexCount = indexCount;
    source.color = color.rgba;
    return AddSprites(&source, 1);
}

bool DynamicBatcher::AddSprites(const BatchSpriteSource* sprites, size_t count)
{
    const uint32_t base = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);
    const uint32_t extra = m_Available & ~base;
    const bool withNormal = (extra & ChannelBit(kChannelNormal)) != 0;
    const bool withTangent = (extra & ChannelBit(kChannelTangent)) != 0;
    // Accepts position, colour and texture coordinates, alone, with normals, or with normals and
    // tangents. Tangents without normals, or any other extra channel, are refused.
    const bool known = (m_Available & base) == base &&
                       (extra == 0 || extra == ChannelBit(kChannelNormal) ||
                        extra == (ChannelBit(kChannelNormal) | ChannelBit(kChannelTangent)));
    if (!known) {
        ErrorString("Dynamic batch sprite needs position, colour and texture coordinate channels");
        return false;
    }
    // Summed in 64 bits, so that many sprites cannot wrap a total into one that seems to fit. The
    // array is taken whole or not at all.
    uint64_t vertexTotal = 0;
    uint64_t indexTotal = 0;
    for (size_t i = 0; i < count; ++i) {
        const BatchSpriteSource& sprite = sprites[i];
        if ((sprite.vertexCount > 0 && sprite.vertices == nullptr) ||
            (sprite.indexCount > 0 && sprite.indices == nullptr)) {
            ErrorString("Dynamic batch sprite has no geometry");
            return false;
        }
        vertexTotal += sprite.vertexCount;
        indexTotal += sprite.indexCount;
    }
    if (vertexTotal > UINT32_MAX || indexTotal > UINT32_MAX ||
        !HasRoom(static_cast<uint32_t>(vertexTotal), static_cast<uint32_t>(indexTotal)))
        return false;
    // Sprite indices are counted one to one, whatever the topology. m_VertexTotal is the chunk
    // index of the first new vertex, so it must still hold the old value here.
    TransformBatchSprites(sprites, count, m_Vertices, m_Indices, m_VertexTotal, withNormal, withTangent);
    m_Vertices += vertexTotal * m_Stride;
    m_Indices += indexTotal;
    m_VertexTotal += static_cast<uint32_t>(vertexTotal);
    m_IndexTotal += static_cast<uint32_t>(indexTotal);
    m_MeshCount += static_cast<int>(count);
    return true;
}

void DynamicBatcher::End(GfxDevice& device, DynamicVBO& buffer, TransformType type)
{
    if (!m_Active)
        return;
    // Cleared before anything else, so a second End without a new Begin does nothing.
    m_Active = false;
    if (!m_HasChunk)
        return;
    m_HasChunk = false;
    // The chunk is released with the amounts really written, not the capacities reserved in Begin,
    // and before it is drawn.
    buffer.ReleaseChunk(m_VertexTotal, m_IndexTotal);
    Matrix4x4f identity;
    identity.MakeIdentity();
    // The added vertices already carry their own matrices; any other world matrix would transform
    // them a second time.
    device.SetWorldMatrixAndType(identity, type);
    buffer.DrawChunk(m_Channels);
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.batches += 1;
    // Counts the meshes and sprites merged: three meshes in one batch add 1 to batches and 3 here.
    stats.batchedDrawCalls += m_MeshCount;
    // Primitives are counted in the topology drawn, which can differ from the one passed to Begin,
    // because m_IndexTotal counts the indices as stored in the chunk.
    stats.batchedTriangles +=
        BatchPrimitiveCount(BatchDrawnTopology(BatchIndexLayout::DynamicBuffer, m_Topology), m_IndexTotal);
    stats.batchedVertices += static_cast<int32_t>(m_VertexTotal);
    stats.batchTime += BatchTicksSince(m_StartTime);
}
