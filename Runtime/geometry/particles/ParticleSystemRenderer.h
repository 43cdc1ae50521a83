#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/UserListNode.h"

class ChannelAssigns;
class Mesh;
class ParticleArrays;
class ParticleSystem;

// How each particle is drawn ("m_RenderMode").
enum ParticleSystemRenderMode : int32_t {
    kParticleBillboard = 0,
    kParticleStretch = 1,
    kParticleHorizontalBillboard = 2,
    kParticleVerticalBillboard = 3,
    kParticleMesh = 4,
};

// Order of drawing ("m_SortMode").
enum ParticleSystemSortMode : int32_t {
    kParticleSortNone = 0,
    kParticleSortDistance = 1,
    kParticleSortOldestInFront = 2,
    kParticleSortYoungestInFront = 3,
};

// One billboard corner: camera-space position, world normal, packed colour,
// the current sheet frame's uv and, in the tangent, the next frame's uv, the
// blend between the two and 0. 52 bytes.
struct ParticleBillboardVertex {
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    float nextU, nextV, blend, zero;
};
static_assert(sizeof(ParticleBillboardVertex) == 52);

// Everything the quad writer reads, set up once per draw.
struct ParticleGeometryConstants {
    Matrix4x4f toCamera;          // particle space to camera space (V × M)
    Matrix4x4f view;              // world to camera
    Vector3f cameraVelocity;      // in camera space
    int32_t renderMode = kParticleBillboard;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float maxSizeConstant = 0.0f; // half size = min(constant + slope × z, size) / 2
    float maxSizeSlope = 0.0f;
    int tilesX = 1, tilesY = 1;
    bool hasSheet = false;
    float bend = 0.0f;            // normal bend towards the corners
    Vector3f normalBase;          // world direction towards the camera, scaled
    Vector3f axisRight, axisUp;   // camera-space quad axes of the flat modes
};

// One usable mesh as mesh mode reads it: channel pointers with their strides
// (a null normal, tangent or uv reads zeros, a null colour opaque white) and
// its first sub-mesh as a triangle list.
struct ParticleMeshSource {
    const uint8_t* positions = nullptr;
    const uint8_t* normals = nullptr;
    const uint8_t* tangents = nullptr;
    const uint8_t* uvs = nullptr;
    const uint8_t* colors = nullptr;
    uint32_t positionStride = 0, normalStride = 0, tangentStride = 0, uvStride = 0, colorStride = 0;
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;  // a multiple of 3

    // Reads the mesh's channels; false when it has no float positions, no
    // vertex data, or an index reaches past its vertices.
    bool Bind(const Mesh& mesh, const uint16_t* triangleList, uint32_t count, uint32_t highestIndex);
};

// Draws the particles of the ParticleSystem on its game object (ClassID 199,
// base Renderer, renderer type 8) as camera-facing or velocity-stretched
// quads or flat quads lying in the world's horizontal plane or standing
// upright, written in camera space into the device's streaming buffer in
// chunks of at most kMaxParticlesPerChunk and drawn under an identity view;
// or as copies of up to four meshes (mesh mode), cached at awake and
// forgotten when a mesh is deleted ("OnDidModifyMeshDelete").
// The particle system hands over its bounds after each update (SetLocalBounds)
// and reads the stretch settings through the renderer query. Main thread.
class ParticleSystemRenderer : public Renderer {
public:
    // Position, normal, colour, uv and tangent.
    static constexpr uint32_t kChannelMask = 47;
    // Particles per streaming chunk (four vertices each).
    static constexpr size_t kMaxParticlesPerChunk = 5333;
    // Mesh-mode layouts (normal bit 2, tangent bit 32) and the chunk masks.
    static constexpr uint32_t kMeshLayoutPlain = 0, kMeshLayoutNormals = 2, kMeshLayoutTangents = 34;
    static constexpr int kMaxMeshes = 4;

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The Renderer's awake, then the mesh cache is rebuilt.
    void OnAwake(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // The Renderer's references, then the four meshes in order.
    void TransferReferences(ReferenceRemapTransfer& transfer) override;

    bool GetLocalBounds(AABB& bounds) const override;
    void NotifyBecameVisible() override;
    void NotifyBecameInvisible() override;
    float GetSortingDistanceBias() const override { return sortingFudge; }
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    // Allowed into the scene while the game object has a particle system
    // (bounds then marked dirty), otherwise taken off the update list; then
    // scene membership.
    void UpdateRenderer() override;
    // The local bounds moved by the transform's world position and rotation
    // (its scale is not applied); the local bounds as they are without one.
    AABB GetWorldBoundsNoScale() const;

    // ---- Mesh mode ----

    // Fills the slots from m_Mesh … m_Mesh3 in order, usable meshes (exactly
    // one sub-mesh) packed to the front, copying sub-mesh 0 as a triangle
    // list (strips converted; other topologies, or indices the mesh no
    // longer holds, give none) and joining each mesh's users.
    void RebuildMeshCache();
    // Empties every slot holding the mesh and leaves its users.
    void OnMeshDeleted(const Mesh* mesh);
    Mesh* GetCachedMesh(int slot) const { return slot >= 0 && slot < kMaxMeshes ? m_CachedMeshes[slot] : nullptr; }
    const LabeledArray<uint16_t>& GetCachedIndices(int slot) const { return m_MeshIndices[slot]; }
    // The leading slots with indices whose mesh has vertex data.
    int UsableMeshCount() const;
    // The vertex layout for a shader's source channels: tangents force normals.
    static uint32_t MeshLayoutFor(uint32_t shaderChannels);
    // Writes one particle's copy of the mesh for the layout: positions by
    // `rotation` with axes scaled by `size`, plus `position`; normals and
    // tangents by the unscaled rotation; colour (particle × (mesh + 1)) >> 8.
    // Returns the bytes written: none, with "Invalid normalTangentMask"
    // logged, for a layout other than 0, 2 and 34.
    static size_t WriteMeshParticle(const ParticleMeshSource& mesh, uint32_t layout, const Matrix4x4f& rotation,
                                    const Vector3f& position, float size, ColorRGBA32 color, uint8_t* out);

    // ---- Batches ----

    // The particles this renderer would draw now (its system and the
    // renderer-less children); 0 without a particle system.
    size_t CountDrawnParticles() const;
    // Draws a run of renderers: groups staying below kMaxParticlesPerChunk + 1
    // particles share one quad chunk and one draw (two or more members add to
    // the device's batching statistics); a renderer reaching that alone, or
    // in mesh mode, is drawn by itself.
    static void DrawBatch(ParticleSystemRenderer* const* renderers, size_t count, const ChannelAssigns& channels);

    // Reorders the particles for the sort mode (none: unchanged): distance
    // puts the farthest first along `toCamera`'s depth row, oldest-in-front
    // the youngest first, youngest-in-front the oldest first. Render values
    // already computed (any of the arrays may be null) move along.
    static void SortParticles(ParticleArrays& particles, int32_t mode, const Matrix4x4f& toCamera,
                              ColorRGBA32* colors = nullptr, float* sizes = nullptr, float* sheetIndices = nullptr);

    // The system and, recursively, the child systems without a renderer of
    // their own: the systems this renderer draws, in drawing order.
    static void CollectDrawnSystems(ParticleSystem& system, std::vector<ParticleSystem*>& out);

    // Grows [low, high] by the system's box in this renderer's local frame
    // (world-space particles brought in by the inverse pose), then by the
    // boxes of child systems without a renderer of their own, recursively;
    // `first` writes instead of growing.
    void ComputeBounds(const ParticleSystem& system, Vector3f& low, Vector3f& high, bool first) const;
    // The bounds hand-over after a particle system's frame: computes the box
    // and stores it (SetLocalBounds).
    void TakeBoundsFrom(const ParticleSystem& system);

    // Called by the particle system after its update: stores the bounds (in
    // the system's frame) and queues the renderer for a scene refresh.
    void SetLocalBounds(const AABB& bounds);

    // Fills the view-dependent members of `k` for the render mode: the quad
    // axes of the flat modes and the normal base and bend.
    static void SetUpAxesAndNormals(ParticleGeometryConstants& k, float normalDirection);

    // Writes four corners per particle of [first, end) for the billboard,
    // stretch and flat (horizontal, vertical) modes; colours, sizes (and sheet indices when the constants
    // say so) are indexed from first.
    static void WriteQuads(const ParticleGeometryConstants& k, const ParticleArrays& particles,
                           const ColorRGBA32* colors, const float* sizes, const float* sheetIndices, size_t first,
                           size_t end, ParticleBillboardVertex* out);

    int32_t renderMode = kParticleBillboard;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
    int32_t sortMode = kParticleSortNone;
    PPtr<Mesh> meshes[4];

private:
    struct PreparedDraw;

    template <class TransferT>
    void TransferFields(TransferT& transfer);
    ParticleSystem* FindSystem() const;
    // Gathers, sorts and evaluates the particles for drawing; false when
    // nothing is to be drawn.
    bool Prepare(PreparedDraw& d) const;
    void DrawQuadChunks(PreparedDraw& d, const ChannelAssigns& channels) const;
    void DrawMeshes(PreparedDraw& d, const ChannelAssigns& channels) const;
    void ClearMeshSlot(int slot);
    static void DrawGroup(ParticleSystemRenderer* const* members, size_t count, size_t total,
                          const ChannelAssigns& channels);

    AABB m_LocalAABB;
    Mesh* m_CachedMeshes[kMaxMeshes] = {};
    LabeledArray<uint16_t> m_MeshIndices[kMaxMeshes]{
        LabeledArray<uint16_t>(LabelAllocator<uint16_t>(MemoryLabel::DynamicArray)),
        LabeledArray<uint16_t>(LabelAllocator<uint16_t>(MemoryLabel::DynamicArray)),
        LabeledArray<uint16_t>(LabelAllocator<uint16_t>(MemoryLabel::DynamicArray)),
        LabeledArray<uint16_t>(LabelAllocator<uint16_t>(MemoryLabel::DynamicArray))};
    uint16_t m_MeshHighestIndex[kMaxMeshes] = {};
    UserListNode m_MeshUsers[kMaxMeshes]{UserListNode(this), UserListNode(this), UserListNode(this),
                                         UserListNode(this)};
};

// Register callback: ("ParticleSystemRenderer", 199, base Renderer).
void DeclareParticleSystemRendererClass();
// Lets particle systems read the stretch settings of their renderer.
void InitializeParticleSystemRendererClass();
