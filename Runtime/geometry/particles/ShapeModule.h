#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/core/objects/PPtr.h"
// Complete, so that the reference is stored under the type name "PPtr<Mesh>".
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/RandomGenerator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

class UserListNode;

// Where new particles start and which way they head: inside or on a sphere
// or hemisphere, on a cone's base disc or rim, inside a cone's volume or on
// its side, inside a box, or on the vertices, edges or triangles of a mesh.
// It places the particles the initial module has just started, before their
// start speed applies, with a generator of its own.
//
// Mesh shapes are answered from two tables built once per mesh change: the
// vertices (position, normal, colour) and the first sub-mesh's triangles by
// area, largest first. A mesh without readable vertices, without sub-meshes,
// of another topology than triangles or a strip, or naming vertices it does
// not have counts as no mesh: shape 6 then places nothing.
class ShapeModule : public ParticleSystemModule {
public:
    enum Type : int32_t {
        kSphere = 0, kSphereShell, kHemisphere, kHemisphereShell, kCone, kBox, kMesh, kConeShell, kConeVolume,
        kConeVolumeShell
    };
    enum Placement : int32_t { kVertex = 0, kEdge = 1, kTriangle = 2 };

    ShapeModule() : ParticleSystemModule(true) {}

    // Main thread. Leaves the old mesh's users, resolves m_Mesh, joins its
    // users through `meshUser` (a node of the owning system), rebuilds the
    // tables and reseeds.
    void Awake(const ParticleMainSettings& main, UserListNode& meshUser);
    // As the initial module: the settings' randomSeed, or the next process-wide seed.
    void ResetSeed(const ParticleMainSettings& main);
    // The mesh's data changed: the tables are built again.
    void RebuildMeshCache();
    // The mesh is going away: no mesh until the next Awake.
    void ForgetMesh();

    // Places particles [first, Count()) of `p`, which the initial module
    // started at the matrix's translation: offset and direction from the
    // shape, scaled by the emitter scale, through `emissionMatrix`.
    void OnBirth(const ParticleRunState& state, ParticleArrays& p, const Matrix4x4f& emissionMatrix, size_t first);
    // The box the shape and the travel from it (`nearDistance` to
    // `farDistance` along the start directions) can reach; `scale` is the
    // emitter scale.
    AABB GetProceduralBounds(const Vector3f& scale, float nearDistance, float farDistance) const;

    const Mesh* GetMesh() const { return m_MeshPtr; }
    size_t GetTriangleCount() const { return m_Triangles.size(); }
    size_t GetVertexCount() const { return m_Vertices.size(); }
    const RandomGenerator& GetRandom() const { return m_Random; }

    // type to 0 … 9, placementMode to 0 … 2, angle to 0 … 90, radius above
    // 0.01, length and box sizes at 0 or more.
    void CheckConsistency()
    {
        type = std::clamp(type, 0, 9);
        placementMode = std::clamp(placementMode, 0, 2);
        angle = std::clamp(angle, 0.0f, 90.0f);
        radius = radius > 0.01f ? radius : 0.01f;
        length = std::max(length, 0.0f);
        boxX = std::max(boxX, 0.0f);
        boxY = std::max(boxY, 0.0f);
        boxZ = std::max(boxZ, 0.0f);
    }

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.AlignTo4();
    }

    int32_t type = 4;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f;
    float boxY = 1.0f;
    float boxZ = 1.0f;
    int32_t placementMode = 0;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;

private:
    struct MeshVertex {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct MeshTriangle {
        float area;
        uint16_t index[3];
    };

    // Rotates, scales and adds the offset, sets the velocity direction (at
    // the speed the initial module gave) and the rotation axis.
    void Place(const ParticleRunState& state, ParticleArrays& p, const Matrix4x4f& m, size_t i, Vector3f offset,
               Vector3f direction, bool random);
    void PlaceOnMesh(const ParticleRunState& state, ParticleArrays& p, const Matrix4x4f& m, size_t i);
    void SampleTriangle(bool edge, Vector3f& position, Vector3f& normal, ColorRGBA32& color);
    bool BuildTriangles(const Mesh& mesh);

    RandomGenerator m_Random;
    Mesh* m_MeshPtr = nullptr;
    UserListNode* m_MeshUser = nullptr;
    LabeledArray<MeshVertex> m_Vertices{LabelAllocator<MeshVertex>(MemoryLabel::DynamicArray)};
    LabeledArray<MeshTriangle> m_Triangles{LabelAllocator<MeshTriangle>(MemoryLabel::DynamicArray)};
    float m_TotalArea = 0.0f;
};
