// The patch meshes of the detail database: the instances of every layer of a
// patch scattered over its cells with a seeded generator and ordered
// dithering, set on the terrain and written into one mesh per render mode.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/PerlinNoise2D.h"
#include "Runtime/geometry/mesh/SubMesh.h"
#include "Runtime/terrain/DetailDatabase.h"
#include "Runtime/terrain/ITerrainDataHost.h"

namespace {


// Ordered dither thresholds, by cell x mod 8 (rows) and z mod 8 (columns).
constexpr uint8_t kDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},  {43, 27, 39, 23, 42, 26, 38, 22},
};

// Turns a table entry t into (t - 0.5) / 64, from about 0.008 to 0.992. Added before truncation,
// it spreads the fraction lost to density over neighbouring cells. With a count of 3 at density
// 0.5, the sum is 1.5 plus the offset: cells with t of 33 or more place 2 instances, the others 1.
// As the offset stays below 1, density 1 keeps counts exact and density 0 gives none.
float DitherOffset(int cx, int cz) { return (float(kDither[cx & 7][cz & 7]) - 0.5f) * 0.015625f; }

// The slots of the patch drawn in the mode: their prototype has that mode
// and geometry.
template <class Visit>
void ForEachActiveSlot(const DetailPatch& patch, const std::vector<DetailPrototype>& prototypes, int mode,
                       Visit&& visit)
{
    // Visitors get the slot number k, not a running count of active slots, because skipped slots
    // still occupy their S x S block in numberOfObjects. The test for empty vertices also lets
    // visitors divide by the vertex count.
    for (size_t k = 0; k < patch.layerIndices.size(); ++k) {
        const size_t index = patch.layerIndices[k];
        if (index >= prototypes.size())
            continue;
        const DetailPrototype& prototype = prototypes[index];
        if (prototype.renderMode == mode && !prototype.vertices.empty())
            visit(int(k), prototype);
    }
}

// Blends from dryColor at r = 0 to healthyColor at r = 1. The factor is not clamped here, so an r
// slightly outside that range extrapolates before the conversion to bytes.
ColorRGBA32 InstanceColor(const DetailPrototype& prototype, float r)
{
    const ColorRGBA& a = prototype.healthyColor;
    const ColorRGBA& b = prototype.dryColor;
    return ConvertColorToRGBA32(ColorRGBA(a.r * r + b.r * (1.0f - r), a.g * r + b.g * (1.0f - r),
                                          a.b * r + b.b * (1.0f - r), a.a * r + b.a * (1.0f - r)));
}

// Multiplies bytes without a division: adding 1 to the instance channel makes 255 an exact
// identity, since v * 256 >> 8 is v. For example, 200 with 127 gives 200 * 128 >> 8 = 100, and an
// instance channel of 0 gives 0.
ColorRGBA32 Modulate(ColorRGBA32 vertex, ColorRGBA32 instance)
{
    auto channel = [](uint8_t v, uint8_t i) { return uint8_t((uint32_t(v) * (uint32_t(i) + 1)) >> 8); };
    return ColorRGBA32(channel(vertex.Red(), instance.Red()), channel(vertex.Green(), instance.Green()),
                       channel(vertex.Blue(), instance.Blue()), channel(vertex.Alpha(), instance.Alpha()));
}

// The vertex arrays of one patch mesh, sized once by the counts.
struct PatchArrays {
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs, uvs2;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
};

// Copies the first count values into a channel that may be interleaved with others, hence the
// stride. Exactly sizeof(T) bytes go to each vertex, so T must have the size of the channel's
// format, and values must hold at least count elements. A channel without storage is skipped.
template <class T>
void WriteChannel(const Mesh& mesh, int channel, const std::vector<T>& values, size_t count)
{
    const VertexData& data = mesh.GetVertexData();
    uint8_t* out = data.ChannelPointer(channel);
    if (out == nullptr)
        return;
    const size_t stride = data.ChannelStride(channel);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(out + i * stride, &values[i], sizeof(T));
}

}  // namespace

// Sums the dithered counts with the same formula as GeneratePatchMesh, so a change to density or
// dithering must be made in both. Otherwise the arrays sized from this result would cut instances
// off or be larger than needed.
void DetailDatabase::ComputePatchMeshSize(const DetailPatch& patch, int mode, float density, int& vertexCount,
                                          int& indexCount) const
{
    vertexCount = 0;
    indexCount = 0;
    const int samples = m_PatchSamples;
    ForEachActiveSlot(patch, m_DetailPrototypes, mode, [&](int k, const DetailPrototype& prototype) {
        const int nv = int(prototype.vertices.size());
        const int ni = int(prototype.triangles.size());
        const size_t first = size_t(k) * size_t(samples) * size_t(samples);
        int sum = 0;
        for (int cz = 0; cz < samples; ++cz)
            for (int cx = 0; cx < samples; ++cx) {
                // Cells are addressed slot by slot, then by z, then by x. A cell past the end of
                // the array counts as empty.
                const size_t cell = first + size_t(cz) * size_t(samples) + size_t(cx);
                const int count = cell < patch.numberOfObjects.size() ? patch.numberOfObjects[cell] : 0;
                if (count != 0)
                    sum += int(float(count) * density + DitherOffset(cx, cz));
            }
        // Slots share one vertex budget in slot order, so earlier layers win when a patch is too
        // dense. With 4 vertices per instance a patch holds at most 50000 / 4 = 12500 instances;
        // if the first slot takes 12000 of them, a second slot of the same shape can add only 500.
        const int n = std::min(sum, (kMaxPatchVertices - vertexCount) / nv);
        vertexCount += n * nv;
        indexCount += n * ni;
    });
}

Mesh* DetailDatabase::BuildPatchMesh(int x, int z, int mode, const Vector3f& size, float density)
{
    int vertexCount = 0;
    int indexCount = 0;
    ComputePatchMeshSize(GetPatch(x, z), mode, density, vertexCount, indexCount);
    // Besides a patch without layers of this mode, a low density can bring the counts to zero when
    // dithering rounds every cell down. Returning here avoids creating a mesh object with nothing
    // in it.
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = CreateMeshObject(kTerrainAwakeFromCode, MemoryLabel::Terrain);
    mesh->SetHideFlags(kTerrainHideAndDontSave);
    GeneratePatchMesh(*mesh, x, z, mode, vertexCount, indexCount, size, density);
    return mesh;
}

// Works in two stages: it fills plain arrays sized by the given counts, then copies the part
// really used into the mesh's channels. Positions are relative to the terrain's corner, so the
// terrain's own position must be applied when drawing. The previous contents of the mesh are
// discarded.
void DetailDatabase::GeneratePatchMesh(Mesh& mesh, int x, int z, int mode, int vertexCount, int indexCount,
                                       const Vector3f& size, float density)
{
    const DetailPatch& patch = GetPatch(x, z);
    const int samples = m_PatchSamples;
    const int patches = m_PatchCount;
    const int cellsPerSide = patches * samples;
    const float cellSize = 1.0f / float(cellsPerSide);
    PatchArrays arrays;
    arrays.positions.resize(size_t(vertexCount));
    arrays.normals.resize(size_t(vertexCount));
    arrays.uvs.resize(size_t(vertexCount));
    arrays.uvs2.resize(size_t(vertexCount));
    arrays.colors.resize(size_t(vertexCount));
    if (mode == kDetailBillboard)
        arrays.tangents.resize(size_t(vertexCount));
    arrays.indices.resize(size_t(indexCount));
    // Running totals over all slots: g is the next free vertex, h the next free index. Both
    // advance only once an instance is complete.
    int g = 0;
    int h = 0;
    float widest = 0.0f;
    float tallest = 0.0f;

    ForEachActiveSlot(patch, m_DetailPrototypes, mode, [&](int k, const DetailPrototype& p) {
        const int nv = int(p.vertices.size());
        const int ni = int(p.triangles.size());
        const float halfMin = p.minWidth * 0.5f;
        const float halfRange = (p.maxWidth - p.minWidth) * 0.5f;
        const float heightRange = p.maxHeight - p.minHeight;
        const uint32_t slotSeed = uint32_t(k) * uint32_t(samples) * uint32_t(samples);
        // The seed depends only on patch, slot and cell, so a rebuilt patch gets the same layout.
        // With 4 patches and 8 samples per side, patch (1, 2), slot 1, cell (3, 2) gives 6 * 1013
        // + 64 + 19 = 6161. Here x is the major coordinate, unlike in the patch list; changing the
        // formula moves the instances on existing terrains.
        const uint32_t patchSeed = (uint32_t(x) * uint32_t(patches) + uint32_t(z)) * 1013u;
        for (int cz = 0; cz < samples; ++cz)
            for (int cx = 0; cx < samples; ++cx) {
                const size_t cell = size_t(slotSeed) + size_t(cz) * size_t(samples) + size_t(cx);
                const int count = cell < patch.numberOfObjects.size() ? patch.numberOfObjects[cell] : 0;
                if (count == 0)
                    continue;
                // Reseeding per cell keeps cells independent: editing one cell's count leaves its
                // neighbours alone, and a lower density drops a cell's last instances while the
                // remaining ones keep their places.
                m_Random.Seed(patchSeed + slotSeed + uint32_t(cz) * uint32_t(samples) + uint32_t(cx));
                const int budget = (kMaxPatchVertices - g) / nv;
                // The budget limits the count before density is applied, whereas
                // ComputePatchMeshSize limits the sum afterwards. Near the cap this can give fewer
                // instances than were reserved: with room for 3, a count of 10 and density 0.5, it
                // places 1 or 2 here.
                const int n = int(float(std::min(count, budget)) * density + DitherOffset(cx, cz));
                for (int instance = 0; instance < n; ++instance) {
                    // The counts bound the arrays; never write past them.
                    if (g + nv > vertexCount || h + ni > indexCount)
                        return;
                    // The order of the draws is part of the layout: x offset, z offset, then for
                    // meshes the angle. An added or swapped draw would shift everything that
                    // follows in the cell.
                    const float r1 = m_Random.NextParticleUnit();
                    const float r2 = m_Random.NextParticleUnit();
                    // u and v are fractions of the whole terrain. With 4 patches of 8 samples, x =
                    // 1, cx = 2 and r1 = 0.5, u is 0.25 + 0.0625 + 0.015625 = 0.328125, or 65.625
                    // on a terrain 200 wide.
                    const float u = float(x) / float(patches) + float(cx) / float(cellsPerSide) + cellSize * r1;
                    const float v = float(z) / float(patches) + float(cz) / float(cellsPerSide) + cellSize * r2;
                    const Vector3f position(u * size.x, m_Owner.GetInterpolatedHeight(u, v), v * size.z);
                    const float noise = PerlinNoise2D(p.noiseSpread * position.x, p.noiseSpread * position.z);
                    // Maps noise from -0.69 … 0.793 to 0 … 1. The same r drives colour, width and
                    // height, so with the default ranges greener instances are also larger, and
                    // neighbours resemble each other because the noise is sampled by position.
                    const float r = (noise + 0.69f) / 1.483f;
                    const ColorRGBA32 color = InstanceColor(p, r);
                    for (int i = 0; i < nv; ++i) {
                        arrays.uvs2[size_t(g + i)] = Vector2f(u, v);
                        arrays.uvs[size_t(g + i)] = p.uvs[size_t(i)];
                        arrays.colors[size_t(g + i)] = Modulate(p.colors[size_t(i)], color);
                    }
                    if (mode != kDetailBillboard) {
                        // A random turn about the vertical axis, written directly as a half-angle
                        // quaternion. Instances stay upright even on slopes.
                        const float angle = m_Random.NextParticleUnit() * 6.283185f;
                        const Quaternionf rotation(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
                        const float width = p.minWidth * (1.0f - r) + p.maxWidth * r;
                        const float height = p.minHeight * (1.0f - r) + p.maxHeight * r;
                        Matrix4x4f matrix;
                        matrix.ComposeTRS(position, rotation, Vector3f(width, height, width));
                        // Grass takes the ground's normal at its root for all its vertices, so it
                        // is shaded like the terrain beneath it. Lit meshes use their own normals,
                        // turned with the instance, or straight up when the prototype has too few.
                        const Vector3f terrainNormal =
                            mode == kDetailMeshGrass ? m_Owner.GetInterpolatedNormal(u, v) : Vector3f(0, 1, 0);
                        const bool ownNormals = mode == kDetailMeshLit && p.normals.size() >= size_t(nv);
                        for (int i = 0; i < nv; ++i) {
                            arrays.positions[size_t(g + i)] = matrix.MultiplyPoint3(p.vertices[size_t(i)]);
                            arrays.normals[size_t(g + i)] =
                                ownNormals ? RotateVectorByQuat(rotation, p.normals[size_t(i)]) : terrainNormal;
                        }
                    } else {
                        const float hw = halfMin + halfRange * r;
                        const float ht = p.minHeight + heightRange * r;
                        widest = std::max(widest, hw);
                        tallest = std::max(tallest, ht);
                        const Vector3f normal = m_Owner.GetInterpolatedNormal(u, v);
                        // All vertices of a billboard sit at its root; the tangent holds each
                        // corner's offset, half width in x and height in y, to be spread along the
                        // camera's axes when drawn. The order is bottom left, top left, top right,
                        // bottom right, and the prototype's uvs have to follow it.
                        const Vector4f corners[4] = {{-hw, 0, 0, 0}, {-hw, ht, 0, 0}, {hw, ht, 0, 0}, {hw, 0, 0, 0}};
                        for (int i = 0; i < nv; ++i) {
                            arrays.positions[size_t(g + i)] = position;
                            arrays.normals[size_t(g + i)] = normal;
                            arrays.tangents[size_t(g + i)] = i < 4 ? corners[i] : Vector4f(0, 0, 0, 0);
                        }
                    }
                    // Shifts the prototype's indices to this instance's vertices. The cap of 50000
                    // vertices keeps the sum within 16 bits.
                    for (int i = 0; i < ni; ++i)
                        arrays.indices[size_t(h + i)] = uint16_t(p.triangles[size_t(i)] + g);
                    g += nv;
                    h += ni;
                }
            }
    });

    ChannelMask channels = ChannelBit(kChannelVertex) | ChannelBit(kChannelNormal) | ChannelBit(kChannelColor) |
                           ChannelBit(kChannelUV) | ChannelBit(kChannelUV2);
    if (mode == kDetailBillboard)
        channels |= ChannelBit(kChannelTangent);
    mesh.Clear(true);
    // Sized by g, not vertexCount, so reserved but unused vertices do not reach the mesh. The
    // storage must exist before WriteChannel asks for channel pointers.
    mesh.ResizeVertices(uint32_t(g), channels, mesh.StreamLayout(), mesh.ChannelFormats());
    WriteChannel(mesh, kChannelVertex, arrays.positions, size_t(g));
    WriteChannel(mesh, kChannelNormal, arrays.normals, size_t(g));
    WriteChannel(mesh, kChannelColor, arrays.colors, size_t(g));
    WriteChannel(mesh, kChannelUV, arrays.uvs, size_t(g));
    WriteChannel(mesh, kChannelUV2, arrays.uvs2, size_t(g));
    if (mode == kDetailBillboard)
        WriteChannel(mesh, kChannelTangent, arrays.tangents, size_t(g));
    mesh.SetTriangles(arrays.indices.data(), uint32_t(h), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.MarkDirty(channels, true);
    mesh.RecomputeBounds();
    if (mode == kDetailBillboard) {
        AABB bounds = mesh.GetBounds();
        // The computed bounds cover only the roots, so they are enlarged by the quads' size to
        // keep visible grass from being culled. Sideways the larger of half width and height is
        // used, as a tilted quad can lean by its height. Raising centre and extent by half the
        // height moves only the top: for a height of 2, the bottom stays and the top rises by 2.
        const float grow = std::max(widest, tallest);
        bounds.m_Extent.x += grow;
        bounds.m_Extent.z += grow;
        bounds.m_Extent.y += tallest * 0.5f;
        bounds.m_Center.y += tallest * 0.5f;
        mesh.SetBounds(bounds);
    }
}
