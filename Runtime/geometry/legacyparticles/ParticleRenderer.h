#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/Renderer.h"

class ChannelAssigns;
class ParticleEmitter;

// Quad shapes of the legacy particle renderer ("m_StretchParticles").
enum StretchParticlesMode : int32_t {
    kBillboard = 0,
    kStretchedAhead = 1,
    kSortedBillboard = 2,
    kStretched = 3,
    kHorizontalBillboard = 4,
    kVerticalBillboard = 5,
};

// One tile of the UV animation: x, y, width, height in texture coordinates.
struct UVFrame {
    float x, y, width, height;
};

// Draws the particles of the legacy emitter on its game object as one quad
// each (ClassID 26, base Renderer), built on the CPU in the camera's view
// space into one streaming-buffer chunk and drawn with one call under an
// identity view matrix. The quad shape follows "m_StretchParticles"; an
// optional tile animation ("UV Animation") picks a texture tile by the
// particle's age. The renderer is in the scene only while its emitter has
// particles: the emitter queues it after each of its frames. Main thread.
class ParticleRenderer : public Renderer {
public:
    // Position, normal, colour, first uv: 36-byte vertices.
    static constexpr uint32_t kChannelMask = 15;
    // Larger tables are refused (the whole texture is used).
    static constexpr int64_t kMaxUVFrames = 65536;
    static constexpr int kTypeVersion = 2;

    ParticleRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    // Declares version 2 on the root; reads and writes check no version.
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Matrix without scale; bounds from the emitter's summary box (stretched
    // tails for Stretched), padded by the largest particle.
    void RefreshTransformInfo() override;
    // Visible while the emitter has particles (bounds then marked dirty),
    // then scene membership.
    void UpdateRenderer() override;
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    // Called by the emitter after each of its frames.
    void QueueDeferredUpdate() { LinkPending(); }

    // Rebuilds the UV frame table from the tile counts (run by OnAwake).
    void BuildUVFrames();
    int GetUVFrameCount() const { return static_cast<int>(m_UVFrames.size()); }
    const UVFrame& GetUVFrame(int i) const { return m_UVFrames[static_cast<size_t>(i)]; }

    int32_t stretchParticles = kBillboard;
    float cameraVelocityScale = 0.0f;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float maxParticleSize = 0.25f;
    int32_t uvTilesX = 1;
    int32_t uvTilesY = 1;
    float uvCycles = 1.0f;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    ParticleEmitter* FindEmitter() const;

    std::vector<UVFrame> m_UVFrames;
};

// Register callback: ("ParticleRenderer", 26, base Renderer).
void DeclareParticleRendererClass();
