#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/Renderer.h"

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

// Draws the particles of the ParticleSystem on its game object (ClassID 199,
// base Renderer, renderer type 8) as camera-facing or velocity-stretched
// quads or flat quads lying in the world's horizontal plane or standing
// upright, written in camera space into the device's streaming buffer in
// chunks of at most kMaxParticlesPerChunk and drawn under an identity view.
// The particle system hands over its bounds after each update (SetLocalBounds)
// and reads the stretch settings through the renderer query. Main thread.
class ParticleSystemRenderer : public Renderer {
public:
    // Position, normal, colour, uv and tangent.
    static constexpr uint32_t kChannelMask = 47;
    // Particles per streaming chunk (four vertices each).
    static constexpr size_t kMaxParticlesPerChunk = 5333;

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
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
    // (bounds then marked dirty), then scene membership.
    void UpdateRenderer() override;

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
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    ParticleSystem* FindSystem() const;

    AABB m_LocalAABB;
};

// Register callback: ("ParticleSystemRenderer", 199, base Renderer).
void DeclareParticleSystemRendererClass();
// Lets particle systems read the stretch settings of their renderer.
void InitializeParticleSystemRendererClass();
