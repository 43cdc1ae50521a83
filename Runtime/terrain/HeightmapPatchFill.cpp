// The vertex and index uploads of one drawn terrain patch.
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/terrain/Heightmap.h"
#include "Runtime/terrain/PatchIndexStrips.h"

namespace {

constexpr int kSide = kPatchVerticesPerSide;
constexpr int kVertexCount = kSide * kSide;

struct PatchVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(PatchVertex) == 32);

// The world height at (x, y), which may lie past this grid's edges: it is
// read from the neighbour on that side when there is one (x first, then y,
// each neighbour sharing its edge row), else clamped.
float HeightAcrossSeams(const Heightmap& map, const HeightmapNeighbours* links, int x, int y)
{
    const Heightmap* current = &map;
    // The x step moves links along with current, so the y step below asks the side neighbour for
    // its own bottom or top; that is how a diagonal sample is reached. Without a side neighbour x
    // stays out of range and links stays put.
    if (links != nullptr && x < 0) {
        if (const HeightmapNeighbours* left = links->GetNeighbour(HeightmapNeighbours::kLeft);
            left != nullptr && left->GetHeightmap() != nullptr) {
            links = left;
            current = left->GetHeightmap();
            // Both grids store the shared edge, hence the - 1: with a left grid 513 wide, x = -1
            // becomes 511, one column inside the shared column 512.
            x += current->GetWidth() - 1;
        }
    } else if (links != nullptr && x >= map.GetWidth()) {
        if (const HeightmapNeighbours* right = links->GetNeighbour(HeightmapNeighbours::kRight);
            right != nullptr && right->GetHeightmap() != nullptr) {
            x += 1 - map.GetWidth();
            links = right;
            current = right->GetHeightmap();
        }
    }
    if (links != nullptr && y < 0) {
        if (const HeightmapNeighbours* bottom = links->GetNeighbour(HeightmapNeighbours::kBottom);
            bottom != nullptr && bottom->GetHeightmap() != nullptr) {
            current = bottom->GetHeightmap();
            y += current->GetHeightSamples() - 1;
        }
    } else if (links != nullptr && y >= current->GetHeightSamples()) {
        if (const HeightmapNeighbours* top = links->GetNeighbour(HeightmapNeighbours::kTop);
            top != nullptr && top->GetHeightmap() != nullptr) {
            // Must run before current moves on, as it needs the height of the grid being left:
            // with 513 samples, y = 513 becomes 1, because row 0 above repeats row 512.
            y += 1 - current->GetHeightSamples();
            current = top->GetHeightmap();
        }
    }
    return current->GetHeight(x, y);
}

// The result points into vertices, which must stay alive and keep its size while the result is in
// use. The offsets 12 and 24 are the three floats of position and then of normal, so they change
// together with PatchVertex.
VertexBufferData PatchLayout(const std::vector<PatchVertex>& vertices)
{
    VertexBufferData data;
    const auto channel = [](uint8_t offset, uint8_t dimension) {
        ChannelInfo info;
        info.stream = 0;
        info.offset = offset;
        info.format = kChannelFormatFloat;
        info.dimension = dimension;
        return info;
    };
    data.channels[kChannelVertex] = channel(0, 3);
    data.channels[kChannelNormal] = channel(12, 3);
    data.channels[kChannelUV] = channel(24, 2);
    data.channels[kChannelUV2] = channel(24, 2);  // lightmap coordinates are the terrain coordinates
    data.streams[0].channelMask = ChannelMask((1u << kChannelVertex) | (1u << kChannelNormal) |
                                              (1u << kChannelUV) | (1u << kChannelUV2));
    data.streams[0].stride = sizeof(PatchVertex);
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.vertexCount = kVertexCount;
    data.dataSize = vertices.size() * sizeof(PatchVertex);
    return data;
}

}  // namespace

// Slopes come from a Sobel filter: weights 1, 2, 1 across a distance of two samples make each sum
// 8 times the slope, so the upward component is 8 too. With m_Scale.x = 1 and heights rising 1 per
// sample along x, gx is 8 and the normal is about (-0.71, 0.71, 0).
Vector3f Heightmap::GetSeamNormal(int x, int y, const HeightmapNeighbours* neighbours) const
{
    auto h = [&](int sx, int sy) { return HeightAcrossSeams(*this, neighbours, sx, sy); };
    const float gx = ((h(x + 1, y - 1) + 2.0f * h(x + 1, y) + h(x + 1, y + 1)) -
                      (h(x - 1, y - 1) + 2.0f * h(x - 1, y) + h(x - 1, y + 1))) /
                     m_Scale.x;
    const float gz = ((h(x - 1, y + 1) + 2.0f * h(x, y + 1) + h(x + 1, y + 1)) -
                      (h(x - 1, y - 1) + 2.0f * h(x, y - 1) + h(x + 1, y - 1))) /
                     m_Scale.z;
    // 64 is the upward 8 squared, which keeps the length at 8 or more, so flat ground cannot
    // divide by zero.
    const float length = std::sqrt(gx * gx + 64.0f + gz * gz);
    return Vector3f(-gx / length, 8.0f / length, -gz / length);
}

void Heightmap::FillPatchVertices(VBO& buffer, SubMesh& range, int x, int y, int level,
                                  const HeightmapNeighbours* neighbours) const
{
    std::vector<PatchVertex> vertices(kVertexCount);
    const int step = 1 << level;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            // Patches share their border samples: at level 1, patch 2 ends at (32 + 16) * 2 = 96,
            // where patch 3 begins. The vertex order i * kSide + j has to match V(i, j) of the
            // index strips.
            const int sx = (16 * x + i) * step, sy = (16 * y + j) * step;
            PatchVertex& v = vertices[size_t(i * kSide + j)];
            // Read directly, without the clamping of HeightAcrossSeams, so the patch must lie
            // inside the heightmap. Samples are stored x-major.
            const float stored = m_Heights[size_t(sx) * size_t(m_Height) + size_t(sy)];
            v.position[0] = float(sx) * m_Scale.x;
            v.position[1] = stored * m_Scale.y / kStoredFullHeight;
            v.position[2] = float(sy) * m_Scale.z;
            // Neighbouring samples are taken at full resolution whatever the level, so a vertex
            // shared by patches of different levels gets the same normal in both.
            const Vector3f n = GetSeamNormal(sx, sy, neighbours);
            v.normal[0] = n.x;
            v.normal[1] = n.y;
            v.normal[2] = n.z;
            v.uv[0] = float(sx) / float(m_Width - 1);
            v.uv[1] = float(sy) / float(m_Height - 1);
        }
    buffer.UpdateVertexData(PatchLayout(vertices));
    range.localAABB = GetPatchBounds(x, y, level);
    range.vertexCount = kVertexCount;
}

void Heightmap::FillPatchIndices(VBO& buffer, SubMesh& range, unsigned edgeMask) const
{
    IndexBufferData data;
    // The count goes straight into data.count, which is read again for the range below; an empty
    // strip leaves the patch with an index count of 0.
    data.indices = GetPatchIndexStrip(edgeMask, data.count);
    data.stride = sizeof(uint16_t);
    buffer.UpdateIndexData(data);
    range.indexCount = data.count;
    range.topology = kPrimitiveTriangleStrip;
}
