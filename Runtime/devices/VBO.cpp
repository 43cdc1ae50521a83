/*
 * Holds the parts of vertex-buffer handling that need no graphics API: the default channel layout,
 * sub-mesh selection, and conversions of normals and quad indices. DrawSubMesh turns a sub-mesh
 * record into a call of the buffer's virtual DrawVBO; the other functions only read tables or the
 * data passed to them.
 */
#include "Runtime/devices/VBO.h"

#include <algorithm>
#include <cmath>

#include "Runtime/geometry/mesh/Mesh.h"

namespace {

constexpr int kChannelByteSizes[kChannelCount] = {12, 12, 4, 8, 8, 16};
constexpr int kChannelDimensions[kChannelCount] = {3, 3, 1, 2, 2, 4};
constexpr int kIndicesPerQuad = 6;
constexpr int kTriangleBytesPerQuad = kIndicesPerQuad * static_cast<int>(sizeof(uint16_t));

}  // namespace

int VertexChannelByteSize(int channel)
{
    return kChannelByteSizes[channel];
}

int VertexChannelDimension(int channel)
{
    return kChannelDimensions[channel];
}

int VertexChannelFormat(int channel)
{
    return channel == kChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

void VBO::DrawSubMesh(VBO& vbo, Mesh& mesh, ChannelAssigns& channels, int subMeshIndex)
{
    const uint32_t count = mesh.SubMeshCount();
    // A mesh without sub-meshes has no range to draw.
    if (count == 0)
        return;
    // The negative check comes before the cast, since -1 as unsigned would select the last
    // sub-mesh instead of 0. With three sub-meshes, 7 gives 2.
    const uint32_t index = std::min(static_cast<uint32_t>(std::max(subMeshIndex, 0)), count - 1);
    const SubMesh& sub = mesh.GetSubMesh(index);
    vbo.DrawVBO(channels, sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology), sub.firstVertex,
                sub.vertexCount);
}

bool HasStreamWithMode(const VBO& vbo, int mode)
{
    for (uint32_t s = 0; s < kMaxVertexStreams; ++s)
        if (vbo.GetVertexStreamMode(s) == mode && vbo.GetStream(s).channelMask != 0)
            return true;
    return false;
}

int8_t SignedByteNormal(uint8_t b)
{
    static const struct Table {
        int8_t values[256];
        Table()
        {
            // Symmetric around zero: 0 gives -127, 127 and 128 both give 0, 255 gives 127, and
            // -128 never occurs.
            for (int i = 0; i < 256; ++i)
                values[i] = static_cast<int8_t>(std::lround(127.0 * (2 * i - 255) / 255.0));
        }
    } table;
    return table.values[b];
}

uint16_t* ConvertQuadIndicesToTriangles(uint16_t* dest, int destBytes, const uint16_t* quads, int quadCount)
{
    // Integer division drops a partial quad: 30 bytes hold two quads. A negative destBytes counts
    // as 0, so nothing is written.
    const int count = std::min(std::max(destBytes, 0) / kTriangleBytesPerQuad, quadCount);
    for (int q = 0; q < count; ++q, quads += 4) {
        *dest++ = quads[0];
        *dest++ = quads[1];
        *dest++ = quads[2];
        *dest++ = quads[0];
        *dest++ = quads[2];
        *dest++ = quads[3];
    }
    return dest;
}
