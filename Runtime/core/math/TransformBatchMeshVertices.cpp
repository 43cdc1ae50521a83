// The mesh-stream form of TransformBatchVertices (see TransformBatchVertices.h).
#include "Runtime/core/math/TransformBatchVertices.h"

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/TransformVertices.h"

namespace {

// The channel's first selected element, with its stream's stride; an empty
// iterator when the channel is not selected or not stored.
template <class T>
StrideIterator<T> Source(const VertexBufferData& vertices, int channel, uint32_t first, uint32_t mask,
                         bool& otherStream)
{
    const ChannelInfo& info = vertices.channels[channel];
    // A stream number past the array counts as a missing channel, so the lookup in streams below
    // stays in range.
    if ((mask & (1u << channel)) == 0 || info.dimension == 0 || info.stream >= kMaxVertexStreams)
        return {};
    // Only ever turned on, so after several calls it tells whether any channel used lies outside
    // stream 0.
    otherStream = otherStream || info.stream != 0;
    const StreamInfo& stream = vertices.streams[info.stream];
    // With stream offset 64, channel offset 12, stride 32 and first 10, the start is byte 64 + 12
    // + 320 = 396. Widening first before the product avoids a 32-bit wrap where size_t is larger.
    uint8_t* base = const_cast<uint8_t*>(vertices.data) + stream.offset + info.offset +
                    static_cast<size_t>(first) * stream.stride;
    return StrideIterator<T>(base, stream.stride);
}

}  // namespace

// The caller must keep firstVertex + vertexCount within the buffer, since only the start is worked
// out here.
uint32_t TransformBatchVertices(void* output, const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask)
{
    // Shared by the six calls below, so it is complete only after the last of them.
    bool otherStream = false;
    const auto positions = Source<Vector3f>(vertices, kChannelVertex, firstVertex, channelMask, otherStream);
    const auto normals = Source<Vector3f>(vertices, kChannelNormal, firstVertex, channelMask, otherStream);
    const auto colors = Source<ColorRGBA32>(vertices, kChannelColor, firstVertex, channelMask, otherStream);
    const auto uv = Source<Vector2f>(vertices, kChannelUV, firstVertex, channelMask, otherStream);
    const auto uv2 = Source<Vector2f>(vertices, kChannelUV2, firstVertex, channelMask, otherStream);
    const auto tangents = Source<Vector4f>(vertices, kChannelTangent, firstVertex, channelMask, otherStream);
    // Channels left out arrive here as empty iterators.
    TransformVertices(positions, normals, colors, uv, uv2, tangents, static_cast<uint8_t*>(output), matrix,
                      vertexCount, otherStream);
    return vertexCount;
}
