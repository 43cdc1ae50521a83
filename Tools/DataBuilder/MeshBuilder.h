#pragma once

#include <cstdint>
#include <string>

class DataBuilder;
class Mesh;

// What the data builder puts into a mesh asset.
struct MeshDescription {
    enum class Shape { Grid, Cube };
    Shape shape = Shape::Grid;
    // Quads along each side of the grid, or of each cube face.
    uint32_t cells = 4;
    // Bone weights to two bones (the lower and upper half) with bind poses.
    bool skin = false;
    // One blend-shape channel "Bulge" of two frames (full weights 50, 100).
    bool blendShapes = false;
    // "m_MeshCompression": 0 stores the raw data, 1 to 3 the packed form.
    uint8_t compression = 0;
};

// Fills the mesh: positions, normals, colours, uv, uv2 (= uv) and tangents,
// one sub-mesh of triangles, bounds; the grid lies in the xz plane from 0 to
// 1, the cube is the unit cube around the origin (each face its own vertices).
void FillMesh(Mesh& mesh, const MeshDescription& description);

// A named mesh asset in the file, filled as described.
Mesh* AddMesh(DataBuilder& builder, const std::string& fileName, const char* name,
              const MeshDescription& description);

// The light pre-pass's light shapes, positions only in one sub-mesh of
// triangles (front faces outside) with bounds. The sphere is an icosahedron
// split `subdivisions` times, scaled out so its faces enclose the unit sphere
// (a point light's range). The pyramid holds a spot light of unit range and
// cotangent 1: apex at the origin, square base at z = 1 from -1 to 1.
void FillLightSphereMesh(Mesh& mesh, int subdivisions);
void FillLightPyramidMesh(Mesh& mesh);
