/*
 * Generates small meshes in code: a flat grid or a cube for mesh assets, and closed sphere and
 * pyramid hulls for light volumes. Asset meshes are first gathered as plain arrays in a Geometry,
 * which FillMesh copies into the Mesh before it adds the optional skin and blend shapes. The light
 * hulls carry positions and triangles alone and end in FillShape, which settles their winding.
 * Indices are 16-bit throughout, which limits how finely a shape may be divided.
 */
#include "Tools/DataBuilder/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace {

// The vertex arrays run in parallel, one entry per vertex, so FillMesh can use the position count
// for the others. Indices count from the start of the whole geometry, not of a face.
struct Geometry {
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv;
    std::vector<uint16_t> indices;
};

// One face of cells x cells quads: origin plus u and v spanning it.
void AddFace(Geometry& g, uint32_t cells, const Vector3f& origin, const Vector3f& u, const Vector3f& v,
             const Vector3f& normal)
{
    // Faces are appended, so a face's indices start after the vertices already there: at 4 cells
    // the second cube face starts at 25.
    const uint32_t first = static_cast<uint32_t>(g.positions.size());
    const uint32_t side = cells + 1;
    for (uint32_t j = 0; j < side; ++j)
        for (uint32_t i = 0; i < side; ++i) {
            const float s = float(i) / float(cells);
            const float t = float(j) / float(cells);
            g.positions.push_back(origin + u * s + v * t);
            g.normals.push_back(normal);
            g.tangents.push_back(Vector4f(u.x, u.y, u.z, -1.0f));
            g.uv.push_back(Vector2f(s, t));
        }
    for (uint32_t j = 0; j < cells; ++j)
        for (uint32_t i = 0; i < cells; ++i) {
            // With one cell, first 0 and side 2, the corners a, b, c, d are 0, 1, 3, 2, giving the
            // triangles 0 2 3 and 0 3 1. The 16-bit casts hold for a grid of up to 255 cells a
            // side and a cube of up to 103.
            const uint16_t a = uint16_t(first + j * side + i);
            const uint16_t b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + side + 1);
            const uint16_t d = uint16_t(a + side);
            g.indices.insert(g.indices.end(), {a, d, c, a, c, b});
        }
}

Geometry MakeGeometry(const MeshDescription& description)
{
    Geometry g;
    // Zero cells would divide by zero in AddFace, so they count as one.
    const uint32_t cells = description.cells == 0 ? 1 : description.cells;
    if (description.shape == MeshDescription::Shape::Grid) {
        AddFace(g, cells, Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
        return g;
    }
    const Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const Vector3f h(-0.5f, -0.5f, -0.5f);
    AddFace(g, cells, h, z, y, x * -1.0f);                        // -x
    AddFace(g, cells, h + x, y, z, x);                            // +x
    AddFace(g, cells, h, x, z, y * -1.0f);                        // -y
    AddFace(g, cells, h + y, z, x, y);                            // +y
    AddFace(g, cells, h, y, x, z * -1.0f);                        // -z
    AddFace(g, cells, h + z, x, y, z);                            // +z
    return g;
}

// Bone 1 above the split (x + y > middle), bone 0 below.
void AddSkin(Mesh& mesh, const std::vector<Vector3f>& positions, float middle)
{
    std::vector<BoneInfluence> skin(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // A vertex on the split goes to bone 0, as the comparison is strict: on a grid of 4 cells
        // the columns at x = 0.75 and 1 follow bone 1. The other bone keeps a weight of 0.2, so
        // the weights add up to 1.
        const int32_t bone = positions[i].x + positions[i].y > middle ? 1 : 0;
        skin[i] = {{0.8f, 0.2f, 0.0f, 0.0f}, {bone, 1 - bone, 0, 0}};
    }
    mesh.SetBoneWeights(skin.data(), static_cast<uint32_t>(skin.size()));
    Matrix4x4f poses[2];
    poses[0].MakeIdentity();
    poses[1].MakeTranslation(Vector3f(0, -middle, 0));
    mesh.SetBindPoses(poses, 2);
    mesh.GetBoneNameHashes().assign({0x0B0E0001u, 0x0B0E0002u});
}

void AddBlendShapes(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals)
{
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    // Frame 0 pushes every other vertex out along its normal; frame 1 all of them, twice as far.
    for (int frame = 0; frame < 2; ++frame) {
        // Both frames share one vertex list and record where their run starts and how long it is.
        // For 25 vertices frame 0 holds 13 entries from 0 and frame 1 holds 25 from 13.
        const uint32_t first = static_cast<uint32_t>(shapes.vertices.size());
        for (uint32_t i = 0; i < positions.size(); i += frame == 0 ? 2 : 1)
            shapes.vertices.push_back({normals[i] * (0.1f * float(frame + 1)), Vector3f(), Vector3f(), i});
        shapes.shapes.push_back({first, static_cast<uint32_t>(shapes.vertices.size()) - first, false, false});
    }
    shapes.fullWeights.assign({50.0f, 100.0f});
    shapes.channels.resize(1);
    shapes.channels[0].name.Assign("Bulge", MemoryLabel::Geometry);
    shapes.channels[0].nameHash = 0x42554C47u;
    shapes.channels[0].frameIndex = 0;
    shapes.channels[0].frameCount = 2;
}

} // namespace

void FillMesh(Mesh& mesh, const MeshDescription& description)
{
    const Geometry g = MakeGeometry(description);
    const uint32_t count = static_cast<uint32_t>(g.positions.size());
    std::vector<ColorRGBA32> colors(count);
    for (uint32_t i = 0; i < count; ++i)
        colors[i] = ColorRGBA32(uint8_t(g.uv[i].x * 255.0f), uint8_t(g.uv[i].y * 255.0f), 128, 255);
    mesh.SetVertices(g.positions.data(), count);
    mesh.SetNormals(g.normals.data(), count);
    mesh.SetColors32(colors.data(), count);
    mesh.SetUV(0, g.uv.data(), count);
    mesh.SetUV(1, g.uv.data(), count);
    mesh.SetTangents(g.tangents.data(), count);
    mesh.SetTriangles(g.indices.data(), static_cast<uint32_t>(g.indices.size()), 0, kPrimitiveTriangles,
                      Mesh::kIndices16Bit);
    // The bones split the grid at x = 0.5, the cube at x + y = 0.
    const float middle = description.shape == MeshDescription::Shape::Grid ? 0.5f : 0.0f;
    if (description.skin)
        AddSkin(mesh, g.positions, middle);
    if (description.blendShapes)
        AddBlendShapes(mesh, g.positions, g.normals);
    // Skin and blend shapes move the vertices to the skinned stream split.
    mesh.ResizeVertexData(count, mesh.ChannelMask());
    mesh.RecomputeBounds();
    mesh.SetMeshCompression(description.compression);
}

Mesh* AddMesh(DataBuilder& builder, const std::string& fileName, const char* name,
              const MeshDescription& description)
{
    auto* mesh = builder.Create<Mesh>(fileName, ClassIDs::Mesh);
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    FillMesh(*mesh, description);
    return mesh;
}

namespace {

// Positions and triangles of a convex shape; every triangle is turned to
// face away from the point inside, the mesh filled.
void FillShape(Mesh& mesh, const std::vector<Vector3f>& positions, std::vector<uint16_t> indices,
               const Vector3f& inside)
{
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3f& a = positions[indices[t]];
        const Vector3f& b = positions[indices[t + 1]];
        const Vector3f& c = positions[indices[t + 2]];
        // The second vector is three times the way from the inside point to the triangle's centre;
        // just the sign matters, so nothing is divided. A negative product means the normal points
        // inwards, and swapping two corners turns it round.
        if (Dot(Cross(b - a, c - a), a + b + c - inside * 3.0f) < 0.0f)
            std::swap(indices[t + 1], indices[t + 2]);
    }
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles,
                      Mesh::kIndices16Bit);
    mesh.RecomputeBounds();
}

// Returns the vertex halfway along the edge, pushed out to the unit sphere. The key is the ordered
// pair, so two triangles sharing an edge get the same vertex whichever way they walk it, and the
// hull stays closed.
uint16_t Midpoint(std::vector<Vector3f>& positions, std::map<std::pair<uint16_t, uint16_t>, uint16_t>& made,
                  uint16_t a, uint16_t b)
{
    const auto key = std::minmax(a, b);
    const auto found = made.find(key);
    if (found != made.end())
        return found->second;
    const Vector3f middle = positions[a] + positions[b];
    positions.push_back(middle / Magnitude(middle));
    const auto index = static_cast<uint16_t>(positions.size() - 1);
    made.emplace(key, index);
    return index;
}

}  // namespace

void FillLightSphereMesh(Mesh& mesh, int subdivisions)
{
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3f> positions = {{-1, g, 0}, {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                       {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (Vector3f& p : positions)
        p = p / Magnitude(p);
    std::vector<uint16_t> indices = {0, 11, 5, 0, 5,  1,  0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                     4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                     6, 8,  3, 8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    // A level turns a triangle into four, three at the corners and one in the middle. After n
    // levels there are 10 * 4^n + 2 vertices, so 6 levels (40962) still fit 16-bit indices and 7
    // do not.
    for (int level = 0; level < subdivisions; ++level) {
        std::map<std::pair<uint16_t, uint16_t>, uint16_t> made;
        std::vector<uint16_t> finer;
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const uint16_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            const uint16_t ab = Midpoint(positions, made, a, b);
            const uint16_t bc = Midpoint(positions, made, b, c);
            const uint16_t ca = Midpoint(positions, made, c, a);
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        indices = std::move(finer);
    }
    // The nearest face plane comes to the unit sphere.
    float nearest = 1.0f;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3f& a = positions[indices[t]];
        // The absolute value is needed because the winding is settled later, in FillShape. For the
        // plain icosahedron the distance is about 0.795, so its vertices move out to about 1.258.
        const Vector3f n = Normalize(Cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a));
        nearest = std::min(nearest, std::fabs(Dot(n, a)));
    }
    for (Vector3f& p : positions)
        p = p / nearest;
    FillShape(mesh, positions, std::move(indices), Vector3f(0, 0, 0));
}

void FillLightPyramidMesh(Mesh& mesh)
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // The inside point lies between apex and base. The origin would not do: it is the apex, lies
    // in the planes of the four sides and would give a product of zero there.
    FillShape(mesh, positions, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3}, Vector3f(0, 0, 0.75f));
}
