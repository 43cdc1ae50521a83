/*
 * Draws the particles of a game object's emitter as camera-dependent quads, with the corners
 * computed on the CPU in view space. The renderer keeps no particles: the update, the bounds and
 * the draw each look up the emitter and read its array. The update hides the renderer while that
 * array is empty and marks the bounds dirty while it is not. Draw may first reorder the emitter's
 * array by depth, then fills one dynamic vertex chunk and submits it under an identity view
 * matrix. The texture frames it picks from come from a table built on awake, so changed tile
 * counts take effect only once that table is rebuilt.
 */
#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kLegacyNotEditable = 2048;
constexpr float kHalfDiagonal = 0.70710677f;

// Holds references to three plain members of the renderer, so they serialize as one nested "UV
// Animation" node while the class keeps them flat. It must not outlive the renderer it refers to.
struct UVAnimationField {
    int32_t& tilesX;
    int32_t& tilesY;
    float& cycles;
    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(tilesX, "x Tile", kLegacyNotEditable);
        transfer.Transfer(tilesY, "y Tile", kLegacyNotEditable);
        transfer.Transfer(cycles, "cycles", kLegacyNotEditable);
    }
};

// Written straight into the mapped vertex chunk, so member order and size must agree with the
// channel mask passed to GetChunk. The assert catches padding: 12 + 12 + 4 + 8 = 36 bytes.
struct LegacyQuadVertex {
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LegacyQuadVertex) == 36);

// The sort keys of the sorted billboards, shared by every renderer.
std::vector<float>& SortKeys()
{
    static std::vector<float> keys;
    return keys;
}

// Particles in ascending key order (farthest first), equal keys in their
// old order. Across frames the order is mostly kept: a few neighbours out of
// order are exchanged in place in one pass. An order mostly lost (the first
// frame) is sorted stably by key instead, which gives the same order without
// the quadratic run of exchanges.
constexpr size_t kMaxDescentsForExchange = 64;

// The key is the view-space z without the matrix's translation, which is the same for all
// particles and cannot change their order. The camera looks along negative z, so the smallest key
// is the farthest particle.
void SortBackToFront(LegacyParticleArray& particles, const Matrix4x4f& m)
{
    const size_t count = particles.size();
    if (count < 2)
        return;
    std::vector<float>& key = SortKeys();
    // The shared buffer only grows; entries from count onward are left over from other calls and
    // must not be read.
    if (key.size() < count)
        key.resize(count);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);
    size_t descents = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vector3f& p = particles[i].position;
        key[i] = m20 * p.x + m21 * p.y + m22 * p.z;
        // Counts neighbours in the wrong order, a cheap measure of how far the array is from
        // sorted. Keys -5, -9, -7 give one descent, at the second entry.
        descents += i > 0 && key[i - 1] > key[i];
    }
    if (descents == 0)
        return;
    if (descents > kMaxDescentsForExchange) {
        static std::vector<uint32_t> order;
        static std::vector<LegacyParticle> scratch;
        order.resize(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = uint32_t(i);
        std::stable_sort(order.begin(), order.end(), [&key](uint32_t a, uint32_t b) { return key[a] < key[b]; });
        // The particles are copied first because the loop below overwrites the array while still
        // reading from it in permuted order.
        scratch.assign(particles.begin(), particles.end());
        for (size_t i = 0; i < count; ++i)
            particles[i] = scratch[order[i]];
        return;
    }
    size_t i = 0;
    while (i + 1 < count) {
        // The strict comparison leaves equal keys alone, which keeps the order stable and lets the
        // loop end. Keys and particles are exchanged together so that key[i] still belongs to
        // particles[i].
        if (key[i] > key[i + 1]) {
            std::swap(key[i], key[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            // Steps back after an exchange, since the smaller key may also belong before its new
            // left neighbour. Keys -5, -9, -7 become -9, -5, -7, then -9, -7, -5, after which the
            // index walks to the end.
            i = i == 0 ? 1 : i - 1;
        } else {
            ++i;
        }
    }
}

} // namespace

ParticleRenderer::ParticleRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLegacyParticle)
{
    // Starts hidden; awake or the first update shows the renderer once an emitter with particles
    // is found.
    UpdateVisibility(false);
}

ClassID ParticleRenderer::GetClassID() const
{
    return ClassIDs::ParticleRenderer;
}

void ParticleRenderer::Reset()
{
    Renderer::Reset();
    cameraVelocityScale = 0.0f;
    stretchParticles = kBillboard;
    lengthScale = 2.0f;
    velocityScale = 0.0f;
    maxParticleSize = 0.25f;
    uvTilesX = uvTilesY = 1;
    uvCycles = 1.0f;
}

void ParticleRenderer::OnAwake(int32_t mode)
{
    Renderer::OnAwake(mode);
    // The table depends on the serialized tile counts, so it is built here rather than in the
    // constructor.
    BuildUVFrames();
    ParticleEmitter* emitter = FindEmitter();
    UpdateVisibility(emitter != nullptr && !emitter->GetParticles().empty());
}

void ParticleRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // The negated comparison also turns a NaN into 0, which "maxParticleSize <= 0" would let
    // through. The same form is used for the cycles below.
    if (!(maxParticleSize > 0.0f))
        maxParticleSize = 0.0f;
    if (uvTilesX < 2)
        uvTilesX = 1;
    if (uvTilesY < 2)
        uvTilesY = 1;
    // Zero cycles make the frame span in Draw 0, so a tiled texture stays on its first frame.
    if (!(uvCycles > 0.0f))
        uvCycles = 0.0f;
}

// One field list serves writing, reading and the type tree, which keeps the three in step. The
// order of the calls is the serialized layout, so moving a line changes the data format.
template <class TransferT>
void ParticleRenderer::TransferFields(TransferT& transfer)
{
    transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(stretchParticles, "m_StretchParticles", kLegacyNotEditable);
    transfer.Transfer(lengthScale, "m_LengthScale", kLegacyNotEditable);
    transfer.Transfer(velocityScale, "m_VelocityScale");
    transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
    UVAnimationField uv{uvTilesX, uvTilesY, uvCycles};
    transfer.Transfer(uv, "UV Animation");
}

void ParticleRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void ParticleRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
}

void ParticleRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kTypeVersion);
    TransferFields(transfer);
}

void ParticleRenderer::BuildUVFrames()
{
    // Raised to at least 1 here as well, because the divisions below need nonzero counts whatever
    // ran before.
    uvTilesX = std::max(uvTilesX, 1);
    uvTilesY = std::max(uvTilesY, 1);
    // Counts from files: the product is taken in 64 bits and a table beyond
    // kMaxUVFrames is refused.
    int64_t n = int64_t(uvTilesX) * int64_t(uvTilesY);
    // A single tile is the whole texture, so it gets an empty table, which Draw takes as "no
    // animation".
    if (n == 1)
        n = 0;
    if (n > kMaxUVFrames) {
        ErrorString("ParticleRenderer: UV animation of more than 65536 tiles refused; the whole texture is used");
        n = 0;
    }
    m_UVFrames.assign(size_t(n), UVFrame{});
    const float w = 1.0f / float(uvTilesX), h = 1.0f / float(uvTilesY);
    for (int64_t i = 0; i < n; ++i) {
        UVFrame& f = m_UVFrames[size_t(i)];
        f.x = float(i % uvTilesX) * w;
        // Frames run left to right from the top row, while v grows upward, hence the subtraction
        // from 1. With 4 x 2 tiles, frame 0 starts at (0, 0.5) and frame 5, in column 1 of row 1,
        // at (0.25, 0).
        f.y = 1.0f - h - float(i / uvTilesX) * h;
        f.width = w;
        f.height = h;
    }
}

// Looked up on each call instead of cached, so an emitter added or removed later is noticed.
// Returns null without a game object or an emitter, and callers must check for that.
ParticleEmitter* ParticleRenderer::FindEmitter() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleEmitter*>(go->QueryComponentDerived(ClassIDs::ParticleEmitter))
                         : nullptr;
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = FindEmitter()) {
        const bool any = !emitter->GetParticles().empty();
        UpdateVisibility(any);
        // Live particles move without the transform changing, so the bounds have to be refreshed
        // on each update. Without an emitter, neither visibility nor bounds are touched here.
        if (any)
            MarkBoundsDirty();
    }
    Renderer::UpdateRenderer();
}

void ParticleRenderer::RefreshTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    Transform* transform = EffectiveTransform();
    info.invScale = 1.0f;
    if (transform != nullptr) {
        info.transformType = transform->CalculateLocalToWorldMatrix(info.worldMatrix);
    } else {
        info.worldMatrix.MakeIdentity();
        info.transformType = 0;
    }
    ParticleEmitter* emitter = FindEmitter();
    // Without an emitter both boxes are default ones, but the matrix and transform type set above
    // remain valid.
    if (emitter == nullptr) {
        info.localAABB = info.worldAABB = AABB();
        return;
    }
    const ParticleEmitterInfo& summary = emitter->GetInfo();
    Vector3f low = summary.bounds.minimum, high = summary.bounds.maximum;
    // With no particles the summary's bounds are not used; the box collapses to the origin before
    // padding.
    if (emitter->GetParticles().empty())
        low = high = Vector3f();
    if (stretchParticles == kStretched) {
        for (const LegacyParticle& p : emitter->GetParticles()) {
            const float speed2 = SqrMagnitude(p.velocity);
            if (!(speed2 > 0.00001f))
                continue;
            // A stretched quad trails behind its particle, so the tail point computed from the
            // particle's own velocity is added to the box. With speed 4, size 0.5, lengthScale 2
            // and velocityScale 0 the factor is 0.25, which puts the tail 1 unit back. Particles
            // at or below the speed threshold are skipped, which also avoids dividing by zero.
            const Vector3f tail = p.position - p.velocity * (velocityScale + lengthScale * p.size / std::sqrt(speed2));
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], tail[axis]);
                high[axis] = std::max(high[axis], tail[axis]);
            }
        }
    }
    // The bounds hold points, not quads. A square turned to any angle reaches half its diagonal
    // from its centre, so size 2 needs a pad of about 1.41.
    const float pad = summary.maxParticleSize * kHalfDiagonal;
    low = low - Vector3f(pad, pad, pad);
    high = high + Vector3f(pad, pad, pad);
    const AABB box((low + high) * 0.5f, (high - low) * 0.5f);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f();
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf();
    // The box is already in the space the particles are simulated in; only the other one is
    // derived. The conversion uses position and rotation without scale, matching the no-scale
    // matrix in Draw.
    if (summary.useWorldSpace) {
        info.worldAABB = box;
        info.localAABB = InverseTransformAABBByPose(box, position, rotation);
    } else {
        info.localAABB = box;
        info.worldAABB = TransformAABBByPose(box, position, rotation);
    }
}

void ParticleRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = FindEmitter();
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    GfxDevice* device = CurrentGfxDevice();
    if (emitter == nullptr || emitter->GetParticles().empty() || camera == nullptr || device == nullptr)
        return;
    LegacyParticleArray& particles = emitter->GetParticles();
    const size_t count = particles.size();

    // Axes of the axis-aligned modes.
    Vector3f axisA(1, 0, 0), axisB(0, 0, 1);
    // Horizontal quads lie in the XZ plane. Vertical ones stand on world up and use the camera's
    // right direction flattened to the ground: forward (0, 0, 1) gives (1, 0, 0). Looking straight
    // up or down leaves no such direction, and the zero axis gives the quads no width.
    if (stretchParticles == kVerticalBillboard) {
        Transform* eye = camera->GetGameObjectPtr() != nullptr ? camera->GetGameObject().GetTransform() : nullptr;
        const Vector3f f = eye != nullptr ? RotateVectorByQuat(eye->GetRotation(), Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
        const Vector3f a(f.z, 0.0f, -f.x);
        const float length = Magnitude(a);
        axisA = length > 0.00001f ? a * (1.0f / length) : Vector3f();
        axisB = Vector3f(0, 1, 0);
    }

    Matrix4x4f m = device->GetViewMatrix();
    Vector3f cameraVelocity = camera->GetVelocity();
    Transform* transform = EffectiveTransform();
    // From here m takes particle positions to view space, whichever space they are simulated in.
    // The camera velocity is turned into that same space because it is subtracted from particle
    // velocities below.
    if (!emitter->GetInfo().useWorldSpace && transform != nullptr) {
        m *= transform->GetLocalToWorldMatrixNoScale();
        cameraVelocity = transform->InverseTransformDirection(cameraVelocity);
    }

    // Size limit at a view depth z.
    const float fovRadians = camera->GetFieldOfView() * 3.14159265f / 180.0f;
    const float far = camera->GetFar();
    const float widthAtFar = camera->GetOrthographic()
                                 ? 2.0f * camera->GetOrthographicSize() * camera->GetAspect()
                                 : 2.0f * far * std::tan(fovRadians * 0.5f) * camera->GetAspect();
    // maxParticleSize is a fraction of the view's width. In perspective that width shrinks
    // linearly with depth: far 1000, a 90 degree field of view, aspect 1 and a fraction of 0.25
    // give 500 at the far plane and 5 at z = -10. A particle of size 8 there gets a half size of
    // 2.5.
    const float limitWidth = widthAtFar * maxParticleSize;
    const bool orthographic = camera->GetOrthographic();
    auto halfSize = [&](float size, float z) {
        const float limit = orthographic ? limitWidth : (far != 0.0f ? -z * limitWidth / far : 0.0f);
        return std::min(limit, size) * 0.5f;
    };

    // This reorders the emitter's own array, so the next frame starts from a nearly sorted order.
    // It must come before the vertices are written, since quads are drawn in array order.
    if (stretchParticles == kSortedBillboard)
        SortBackToFront(particles, m);

    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indices = nullptr;
    // Four vertices per particle and no indices. A refused chunk skips the draw before any device
    // state has changed.
    if (!buffer.GetChunk(kChannelMask, static_cast<uint32_t>(count * 4), 0, kDrawQuads, &vertexMemory, &indices))
        return;
    auto* out = static_cast<LegacyQuadVertex*>(vertexMemory);

    const int frames = GetUVFrameCount();
    // Frames per life in 64 bits, then as a float: never an overflow.
    const float frameSpan = float(int64_t(double(frames) * double(uvCycles) > 9.0e15 ? 9.0e15
                                                                                       : double(frames) * uvCycles));
    const Vector3f normal(0, 0, 1);
    for (size_t index = 0; index < count; ++index) {
        const LegacyParticle& p = particles[index];
        Vector3f c[4];
        const float rho = p.rotation;
        switch (stretchParticles) {
        case kBillboard:
        case kSortedBillboard: {
            // Only the centre is transformed; the corner offsets are added along the view's x and
            // y, which keeps the quad facing the camera. Corners run top left, top right, bottom
            // right, bottom left, and a positive rotation turns them clockwise.
            const Vector3f P = m.MultiplyPoint3(p.position);
            const float h = halfSize(p.size, P.z);
            if (rho != 0.0f) {
                const float co = std::cos(rho), s = std::sin(rho);
                c[0] = P + Vector3f(s - co, s + co, 0) * h;
                c[1] = P + Vector3f(co + s, co - s, 0) * h;
                c[2] = P + Vector3f(co - s, -s - co, 0) * h;
                c[3] = P + Vector3f(-co - s, s - co, 0) * h;
            } else {
                c[0] = P + Vector3f(-h, h, 0);
                c[1] = P + Vector3f(h, h, 0);
                c[2] = P + Vector3f(h, -h, 0);
                c[3] = P + Vector3f(-h, -h, 0);
            }
            break;
        }
        case kStretchedAhead:
        case kStretched: {
            const Vector3f v = p.velocity - cameraVelocity * cameraVelocityScale;
            const float speed2 = SqrMagnitude(v);
            // Scales the velocity so that the quad's length is velocityScale * speed + lengthScale
            // * size. Speed 4, velocityScale 0.1, size 0.5 and lengthScale 2 give k = 0.35 and a
            // length of 1.4. Near-zero speed gives k = 0, so both ends coincide.
            const float k = speed2 > 0.00001f ? velocityScale + p.size * lengthScale / std::sqrt(speed2) : 0.0f;
            const Vector3f H = m.MultiplyPoint3(p.position);
            const Vector3f T = m.MultiplyPoint3(stretchParticles == kStretchedAhead ? p.position + v * k
                                                                                     : p.position - v * k);
            const float h = halfSize(p.size, T.z);
            if (stretchParticles == kStretchedAhead) {
                float dx = T.x - H.x, dy = T.y - H.y;
                // With almost no extent on screen there is no direction to be perpendicular to, so
                // the x axis stands in and the square root below cannot be zero.
                if (dx * dx + dy * dy < 0.00001f)
                    dx = 1.0f, dy = 0.0f;
                // (-dy, dx) * e is the sideways offset, perpendicular to the streak and of length
                // h. For dx = 3, dy = 4 and h = 0.5, e is 0.1 and the offset (-0.4, 0.3).
                const float e = h / std::sqrt(dx * dx + dy * dy);
                c[0] = Vector3f(H.x - dy * e, H.y + dx * e, H.z);
                c[1] = Vector3f(T.x - dy * e, T.y + dx * e, T.z);
                c[2] = Vector3f(T.x + dy * e, T.y - dx * e, T.z);
                c[3] = Vector3f(H.x + dy * e, H.y - dx * e, H.z);
            } else {
                // The eye is at the view-space origin, so this is the normal of the plane through
                // the eye and both ends. Its x and y are perpendicular to the streak as seen in
                // perspective. When the ends coincide it is zero, and the check below avoids the
                // division, leaving a quad without area.
                const Vector3f n3 = Cross(H, H - T);
                float nx = n3.x, ny = n3.y;
                const float length = std::sqrt(nx * nx + ny * ny);
                if (length != 0.0f)
                    nx /= length, ny /= length;
                c[0] = Vector3f(H.x + nx * h, H.y + ny * h, H.z);
                c[1] = Vector3f(T.x + nx * h, T.y + ny * h, T.z);
                c[2] = Vector3f(T.x - nx * h, T.y - ny * h, T.z);
                c[3] = Vector3f(H.x - nx * h, H.y - ny * h, H.z);
            }
            break;
        }
        case kHorizontalBillboard:
        case kVerticalBillboard: {
            const Vector3f& q = p.position;
            if (rho != 0.0f) {
                const float h = halfSize(p.size, m.MultiplyPoint3(q).z);
                const float co = std::cos(rho), s = std::sin(rho);
                c[0] = q + (axisA * co + axisB * s) * h;
                c[1] = q + (axisB * co - axisA * s) * h;
                c[2] = q - (axisA * co + axisB * s) * h;
                c[3] = q + (axisA * s - axisB * co) * h;
            } else {
                // The size limit is taken half a diagonal farther from the camera than the centre,
                // which loosens it slightly in perspective: z = -10 with size 2 uses about -11.41.
                const float h = halfSize(p.size, m.MultiplyPoint3(q).z - p.size * kHalfDiagonal);
                c[0] = q - axisA * h + axisB * h;
                c[1] = q + axisA * h + axisB * h;
                c[2] = q + axisA * h - axisB * h;
                c[3] = q - axisA * h - axisB * h;
            }
            // These corners were built in simulation space and must reach view space like those of
            // the other modes, since the draw uses an identity view.
            for (Vector3f& corner : c)
                corner = m.MultiplyPoint3(corner);
            break;
        }
        default:
            // An unknown mode still fills its four vertices, because the chunk is sized for every
            // particle; coinciding corners cover no area.
            c[0] = c[1] = c[2] = c[3] = Vector3f();
            break;
        }

        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        if (frames > 0) {
            // The share of life left, 1 at birth. It is clamped because a new particle's energy is
            // slightly above startEnergy, which would otherwise make the frame position negative.
            const float a = p.startEnergy != 0.0f ? std::clamp(p.energy / p.startEnergy, 0.0f, 1.0f) : 0.0f;
            // The modulo repeats the animation and keeps the index inside the table. With 8
            // frames, 2 cycles and a quarter of the life left, 16 * 0.75 = 12 selects frame 4.
            const UVFrame& f = m_UVFrames[size_t(uint64_t(frameSpan * (1.0f - a)) % uint64_t(frames))];
            u0 = f.x, v0 = f.y, u1 = f.x + f.width, v1 = f.y + f.height;
        }
        out[0] = LegacyQuadVertex{c[0], normal, p.color, u0, v1};
        out[1] = LegacyQuadVertex{c[1], normal, p.color, u1, v1};
        out[2] = LegacyQuadVertex{c[2], normal, p.color, u1, v0};
        out[3] = LegacyQuadVertex{c[3], normal, p.color, u0, v0};
        out += 4;
    }
    // The chunk must be released, with the number of vertices written, before DrawChunk can use
    // it.
    buffer.ReleaseChunk(static_cast<uint32_t>(count * 4), 0);

    // The corners already include the view transform, so the device's view is replaced by identity
    // for this draw; otherwise it would be applied twice. The saved matrix is put back at the end
    // for whatever is drawn next.
    const Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f identity;
    identity.MakeIdentity();
    device->SetViewMatrix(identity);
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    buffer.DrawChunk(channels);
    device->SetViewMatrix(savedView);
}

void DeclareParticleRendererClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::ParticleRenderer, ClassIDs::Renderer, "ParticleRenderer",
                           sizeof(ParticleRenderer), &ProduceObject<ParticleRenderer>, false,
                           ComponentCallbackTraitsOf<ParticleRenderer>());
}
