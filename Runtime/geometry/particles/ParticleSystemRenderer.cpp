#include "Runtime/geometry/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kHalfDiagonal = 0.70710677f;

// The rotation part of a rigid view matrix, inverted (its transpose).
Vector3f CameraToWorldDirection(const Matrix4x4f& view, const Vector3f& v)
{
    return Vector3f(view.Get(0, 0) * v.x + view.Get(1, 0) * v.y + view.Get(2, 0) * v.z,
                    view.Get(0, 1) * v.x + view.Get(1, 1) * v.y + view.Get(2, 1) * v.z,
                    view.Get(0, 2) * v.x + view.Get(1, 2) * v.y + view.Get(2, 2) * v.z);
}

struct SheetFrame {
    float uLeft = 0.0f, vBottom = 0.0f, uRight = 1.0f, vTop = 1.0f;
};

SheetFrame FrameAt(int64_t column, int64_t row, float tileWidth, float tileHeight)
{
    SheetFrame f;
    f.uLeft = tileWidth * float(column);
    f.vBottom = 1.0f - tileHeight - tileHeight * float(row);
    f.uRight = f.uLeft + tileWidth;
    f.vTop = f.vBottom + tileHeight;
    return f;
}

// Column and row of a frame; one division, in 32 bits when it fits.
void SplitFrame(int64_t frame, int tilesX, int64_t& column, int64_t& row)
{
    if (frame >= 0 && frame <= int64_t(UINT32_MAX)) {
        const uint32_t f = uint32_t(frame), x = uint32_t(tilesX);
        row = f / x;
        column = f - uint32_t(row) * x;
    } else {
        row = frame / tilesX;
        column = frame - row * tilesX;
    }
}

bool QueryStretch(const ParticleSystem& system, ParticleRendererStretch& out)
{
    GameObject* go = system.GetGameObjectPtr();
    auto* renderer = go != nullptr ? static_cast<ParticleSystemRenderer*>(
                                         go->QueryComponentDerived(ClassIDs::ParticleSystemRenderer))
                                   : nullptr;
    if (renderer == nullptr)
        return false;
    out.stretched = renderer->renderMode == kParticleStretch;
    out.velocityScale = renderer->velocityScale;
    out.lengthScale = renderer->lengthScale;
    return true;
}

} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticleSystem)
{
    UpdateVisibility(false);
}

ClassID ParticleSystemRenderer::GetClassID() const
{
    return ClassIDs::ParticleSystemRenderer;
}

void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    renderMode = kParticleBillboard;
    maxParticleSize = 0.5f;
    cameraVelocityScale = 0.0f;
    velocityScale = 0.0f;
    lengthScale = 2.0f;
    sortingFudge = 0.0f;
    normalDirection = 1.0f;
    sortMode = kParticleSortNone;
    for (PPtr<Mesh>& mesh : meshes)
        mesh = PPtr<Mesh>();
    m_LocalAABB = AABB();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    if (!(maxParticleSize > 0.0f))
        maxParticleSize = 0.0f;
    normalDirection = std::isnan(normalDirection) ? 0.0f : std::clamp(normalDirection, 0.0f, 1.0f);
}

template <class TransferT>
void ParticleSystemRenderer::TransferFields(TransferT& transfer)
{
    transfer.Transfer(renderMode, "m_RenderMode");
    transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(velocityScale, "m_VelocityScale");
    transfer.Transfer(lengthScale, "m_LengthScale");
    transfer.Transfer(sortingFudge, "m_SortingFudge");
    transfer.Transfer(normalDirection, "m_NormalDirection");
    transfer.Transfer(sortMode, "m_SortMode");
    transfer.Transfer(meshes[0], "m_Mesh");
    transfer.Transfer(meshes[1], "m_Mesh1");
    transfer.Transfer(meshes[2], "m_Mesh2");
    transfer.Transfer(meshes[3], "m_Mesh3");
}

void ParticleSystemRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void ParticleSystemRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
}

void ParticleSystemRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void ParticleSystemRenderer::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferReferences(transfer);
    TransferFields(transfer);
}

bool ParticleSystemRenderer::GetLocalBounds(AABB& bounds) const
{
    bounds = m_LocalAABB;
    return true;
}

void ParticleSystemRenderer::SetLocalBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    MarkBoundsDirty();
    LinkPending();
}

namespace {

void GrowBounds(Vector3f& low, Vector3f& high, const Vector3f& boxLow, const Vector3f& boxHigh, bool first)
{
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = first ? boxLow[axis] : std::min(low[axis], boxLow[axis]);
        high[axis] = first ? boxHigh[axis] : std::max(high[axis], boxHigh[axis]);
    }
}

} // namespace

void ParticleSystemRenderer::ComputeBounds(const ParticleSystem& system, Vector3f& low, Vector3f& high,
                                           bool first) const
{
    const ParticleRunState& state = system.GetRunState();
    AABB box((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    GameObject* go = system.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    // Every box is brought into this renderer's frame (pose without scale):
    // a child's particles are drawn where they are in the world.
    Transform* own = EffectiveTransform();
    if (transform != nullptr && own != nullptr && (transform != own || !system.GetMainSettings().moveWithTransform)) {
        if (system.GetMainSettings().moveWithTransform)
            box = TransformAABBByPose(box, transform->GetPosition(), transform->GetRotation());
        box = InverseTransformAABBByPose(box, own->GetPosition(), own->GetRotation());
    }
    GrowBounds(low, high, box.m_Center - box.m_Extent, box.m_Center + box.m_Extent, first);
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i) {
        Transform* child = transform->ChildAt(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr || childObject->QueryComponentDerived(ClassIDs::ParticleSystemRenderer) != nullptr)
            continue;
        if (auto* childSystem =
                static_cast<ParticleSystem*>(childObject->QueryComponentDerived(ClassIDs::ParticleSystem)))
            ComputeBounds(*childSystem, low, high, false);
    }
}

void ParticleSystemRenderer::TakeBoundsFrom(const ParticleSystem& system)
{
    Vector3f low, high;
    ComputeBounds(system, low, high, true);
    SetLocalBounds(AABB((low + high) * 0.5f, (high - low) * 0.5f));
}

ParticleSystem* ParticleSystemRenderer::FindSystem() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystem*>(go->QueryComponentDerived(ClassIDs::ParticleSystem)) : nullptr;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (FindSystem() != nullptr) {
        UpdateVisibility(true);
        MarkBoundsDirty();
    }
    Renderer::UpdateRenderer();
}

void ParticleSystemRenderer::SortParticles(ParticleArrays& particles, int32_t mode, const Matrix4x4f& toCamera,
                                           ColorRGBA32* colors, float* sizes, float* sheetIndices)
{
    const size_t count = particles.Count();
    if (mode < kParticleSortDistance || mode > kParticleSortYoungestInFront || count < 2)
        return;
    // Integer keys: depth or age in units of 1/40000.
    struct Entry {
        uint32_t index;
        int32_t key;
    };
    std::vector<Entry> entries(count);
    const float r0 = toCamera.Get(2, 0), r1 = toCamera.Get(2, 1), r2 = toCamera.Get(2, 2);
    for (size_t i = 0; i < count; ++i) {
        float key;
        if (mode == kParticleSortDistance) {
            const Vector3f& p = particles.position[i];
            key = (r0 * p.x + r1 * p.y + r2 * p.z) * 40000.0f;
        } else {
            key = (particles.startLifetime[i] - particles.lifetime[i]) *
                  (mode == kParticleSortOldestInFront ? 40000.0f : -40000.0f);
        }
        key = std::isnan(key) ? 0.0f : std::clamp(key, -2147483520.0f, 2147483520.0f);
        entries[i] = {uint32_t(i), int32_t(key)};
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Target slot of each particle, applied by cycles of swaps.
    std::vector<uint32_t> target(count);
    for (size_t slot = 0; slot < count; ++slot)
        target[entries[slot].index] = uint32_t(slot);
    for (size_t i = 0; i < count; ++i) {
        while (target[i] != i) {
            const uint32_t j = target[i];
            particles.SwapParticles(i, j);
            if (colors != nullptr)
                std::swap(colors[i], colors[j]);
            if (sizes != nullptr)
                std::swap(sizes[i], sizes[j]);
            if (sheetIndices != nullptr)
                std::swap(sheetIndices[i], sheetIndices[j]);
            std::swap(target[i], target[j]);
        }
    }
}

void ParticleSystemRenderer::CollectDrawnSystems(ParticleSystem& system, std::vector<ParticleSystem*>& out)
{
    out.push_back(&system);
    GameObject* go = system.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i) {
        Transform* child = transform->ChildAt(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr || childObject->QueryComponentDerived(ClassIDs::ParticleSystemRenderer) != nullptr)
            continue;
        if (auto* childSystem =
                static_cast<ParticleSystem*>(childObject->QueryComponentDerived(ClassIDs::ParticleSystem)))
            CollectDrawnSystems(*childSystem, out);
    }
}

namespace {

// Appends the system's particles at `at`, in world space, with their
// render values.
void GatherSystem(ParticleSystem& system, ParticleArrays& into, size_t at, ColorRGBA32* colors, float* sizes,
                  float* sheet)
{
    const ParticleArrays& own = system.GetParticles();
    const size_t n = own.Count();
    into.AppendFrom(own, at, false, false);
    GameObject* go = system.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (system.GetMainSettings().moveWithTransform && transform != nullptr) {
        const Vector3f position = transform->GetPosition();
        const Quaternionf rotation = transform->GetRotation();
        for (size_t i = at; i < at + n; ++i) {
            into.position[i] = RotateVectorByQuat(rotation, into.position[i]) + position;
            into.velocity[i] = RotateVectorByQuat(rotation, into.velocity[i]);
            into.animatedVelocity[i] = RotateVectorByQuat(rotation, into.animatedVelocity[i]);
        }
    }
    system.EvaluateRenderValues(colors + at, sizes + at, 0, n, sheet != nullptr ? sheet + at : nullptr);
}

} // namespace

void ParticleSystemRenderer::NotifyBecameVisible()
{
    Renderer::NotifyBecameVisible();
    if (ParticleSystem* system = FindSystem())
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::NotifyBecameInvisible()
{
    Renderer::NotifyBecameInvisible();
    if (ParticleSystem* system = FindSystem())
        system->RendererBecameInvisible();
}

void ParticleSystemRenderer::WriteQuads(const ParticleGeometryConstants& k, const ParticleArrays& particles,
                                        const ColorRGBA32* colors, const float* sizes, const float* sheetIndices,
                                        size_t first, size_t end, ParticleBillboardVertex* out)
{
    const int tilesX = std::max(k.tilesX, 1), tilesY = std::max(k.tilesY, 1);
    const float frameCount = float(int64_t(tilesX) * int64_t(tilesY));
    const float tileWidth = 1.0f / float(tilesX), tileHeight = 1.0f / float(tilesY);
    const bool stretch = k.renderMode == kParticleStretch;
    // The camera's right and up in the world, scaled by the bend: the
    // billboard normals' offsets are sums of these.
    const Vector3f bendRight = CameraToWorldDirection(k.view, Vector3f(k.bend, 0.0f, 0.0f));
    const Vector3f bendUp = CameraToWorldDirection(k.view, Vector3f(0.0f, k.bend, 0.0f));
    for (size_t i = first; i < end; ++i, out += 4) {
        const size_t r = i - first;
        const Vector3f P = k.toCamera.MultiplyPoint3(particles.position[i]);
        const float size = sizes[r];
        const float h = std::min(k.maxSizeConstant + k.maxSizeSlope * P.z, size) * 0.5f;
        Vector3f c[4], n[4];
        if (stretch) {
            Vector3f v = k.view.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) -
                         k.cameraVelocity * k.cameraVelocityScale;
            const float speed2 = SqrMagnitude(v);
            Vector3f T = P;
            float sx = 1.0f, sy = 0.0f;
            if (speed2 > 0.00001f) {
                T = P - v * (k.velocityScale + k.lengthScale * size / std::sqrt(speed2));
                const Vector3f cross = Cross(P, T) * -1.0f;
                const float length = std::sqrt(cross.x * cross.x + cross.y * cross.y);
                sx = length > 0.0f ? cross.x / length : 0.0f;
                sy = length > 0.0f ? cross.y / length : 0.0f;
            }
            const Vector3f side(sx * h, sy * h, 0.0f);
            c[0] = P + side, c[1] = T + side, c[2] = T - side, c[3] = P - side;
            const Vector3f bent = CameraToWorldDirection(k.view, Vector3f(sx, sy, 0.0f) * k.bend);
            n[0] = n[1] = k.normalBase + bent;
            n[2] = n[3] = k.normalBase - bent;
        } else if (k.renderMode == kParticleHorizontalBillboard || k.renderMode == kParticleVerticalBillboard) {
            const float phi = particles.rotation[i] + 0.7853982f;
            const float s = std::sin(phi), co = std::cos(phi);
            const Vector3f A = k.axisUp * s + k.axisRight * co, B = k.axisUp * co - k.axisRight * s;
            c[0] = P + A * h, c[1] = P + B * h, c[2] = P - A * h, c[3] = P - B * h;
            const Vector3f bentA = CameraToWorldDirection(k.view, A * k.bend);
            const Vector3f bentB = CameraToWorldDirection(k.view, B * k.bend);
            n[0] = k.normalBase + bentA, n[1] = k.normalBase + bentB;
            n[2] = k.normalBase - bentA, n[3] = k.normalBase - bentB;
        } else {
            const float s = std::sin(particles.rotation[i]), co = std::cos(particles.rotation[i]);
            const Vector3f ef((s - co) * h, (s + co) * h, 0.0f), fg((s + co) * h, (co - s) * h, 0.0f);
            c[0] = P + ef, c[1] = P + fg, c[2] = P - ef, c[3] = P - fg;
            const Vector3f b0 = bendRight * (s - co) + bendUp * (s + co);
            const Vector3f b1 = bendRight * (s + co) + bendUp * (co - s);
            n[0] = k.normalBase + b0, n[1] = k.normalBase + b1, n[2] = k.normalBase - b0, n[3] = k.normalBase - b1;
        }
        SheetFrame now, next;
        float blend = 0.0f;
        if (k.hasSheet) {
            const float f = frameCount * sheetIndices[r];
            const int64_t frame = int64_t(f);
            blend = f - float(frame);
            int64_t column, row;
            SplitFrame(frame, tilesX, column, row);
            now = FrameAt(column, row, tileWidth, tileHeight);
            // The next frame: one column on, or the first of the next row.
            const bool wraps = column + 1 == tilesX;
            next = FrameAt(wraps ? 0 : column + 1, wraps ? row + 1 : row, tileWidth, tileHeight);
        }
        const ColorRGBA32 color = colors[r];
        out[0] = {c[0], n[0], color, now.uLeft, now.vTop, next.uLeft, next.vTop, blend, 0.0f};
        out[1] = {c[1], n[1], color, now.uRight, now.vTop, next.uRight, next.vTop, blend, 0.0f};
        out[2] = {c[2], n[2], color, now.uRight, now.vBottom, next.uRight, next.vBottom, blend, 0.0f};
        out[3] = {c[3], n[3], color, now.uLeft, now.vBottom, next.uLeft, next.vBottom, blend, 0.0f};
    }
}

void ParticleSystemRenderer::SetUpAxesAndNormals(ParticleGeometryConstants& k, float normalDirection)
{
    const float a = normalDirection * 90.0f * kDegreesToRadians;
    const bool flat = k.renderMode == kParticleHorizontalBillboard || k.renderMode == kParticleVerticalBillboard;
    k.bend = std::cos(a) * (k.renderMode == kParticleBillboard ? kHalfDiagonal : 1.0f);
    k.normalBase = CameraToWorldDirection(k.view, Vector3f(0.0f, 0.0f, std::sin(a)));
    if (!flat)
        return;
    // Axes taken in the world, then brought into camera space: the
    // horizontal quad lies in XZ, the vertical one stands upright and turns
    // about world up towards the camera.
    Vector3f right(-1.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    if (k.renderMode == kParticleVerticalBillboard) {
        const Vector3f w = CameraToWorldDirection(k.view, Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f r(w.z, 0.0f, -w.x);
        const float length = Magnitude(r);
        right = length > 0.00001f ? r * (1.0f / length) : Vector3f();
        up = Vector3f(0.0f, 1.0f, 0.0f);
    }
    k.axisRight = k.view.MultiplyVector3(right);
    k.axisUp = k.view.MultiplyVector3(up);
    const Vector3f normal = Cross(right, up);
    const float length = Magnitude(normal);
    k.normalBase = length > 0.00001f ? normal * (std::sin(a) / length) : Vector3f();
}

void ParticleSystemRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    ParticleSystem* system = FindSystem();
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    GfxDevice* device = CurrentGfxDevice();
    if (system == nullptr || camera == nullptr || device == nullptr)
        return;
    // Mesh mode is not drawn by this renderer yet.
    if (renderMode < kParticleBillboard || renderMode > kParticleVerticalBillboard)
        return;
    ParticleSystem::SyncAll();
    std::vector<ParticleSystem*> drawn;
    CollectDrawnSystems(*system, drawn);
    size_t count = 0;
    for (ParticleSystem* s : drawn)
        count += s->GetParticles().Count();
    if (count == 0)
        return;
    // Child systems' particles are gathered with the system's, in world space.
    const bool gather = count > system->GetParticles().Count();

    ParticleGeometryConstants k;
    k.view = device->GetViewMatrix();
    k.toCamera = k.view;
    Transform* transform = EffectiveTransform();
    if (!gather && system->GetMainSettings().moveWithTransform && transform != nullptr)
        k.toCamera *= transform->GetLocalToWorldMatrixNoScale();
    k.cameraVelocity = k.view.MultiplyVector3(camera->GetVelocity());
    k.renderMode = renderMode;
    k.cameraVelocityScale = cameraVelocityScale;
    k.velocityScale = velocityScale;
    k.lengthScale = lengthScale;

    // Size limit: a share of the view width at the particle's depth.
    const float far = camera->GetFar();
    const float fovRadians = camera->GetFieldOfView() * kDegreesToRadians;
    const float widthAtFar = camera->GetOrthographic() ? 2.0f * camera->GetOrthographicSize() * camera->GetAspect()
                                                       : 2.0f * far * std::tan(fovRadians * 0.5f) * camera->GetAspect();
    if (camera->GetOrthographic())
        k.maxSizeConstant = widthAtFar * maxParticleSize;
    else
        k.maxSizeSlope = far != 0.0f ? -(widthAtFar * maxParticleSize) / far : 0.0f;

    SetUpAxesAndNormals(k, normalDirection);
    system->GetSheetTiles(k.tilesX, k.tilesY);
    k.hasSheet = system->GetUVModule().GetEnabled();

    std::vector<ColorRGBA32> colors(count);
    std::vector<float> sizes(count), sheet(k.hasSheet ? count : 0);
    float* sheetData = k.hasSheet ? sheet.data() : nullptr;
    ParticleArrays gathered;
    ParticleArrays* source = &system->GetParticles();
    if (gather) {
        gathered.Resize(count);
        size_t at = 0;
        for (ParticleSystem* s : drawn) {
            GatherSystem(*s, gathered, at, colors.data(), sizes.data(), sheetData);
            at += s->GetParticles().Count();
        }
        SortParticles(gathered, sortMode, k.view, colors.data(), sizes.data(), sheetData);
        source = &gathered;
    } else {
        SortParticles(*source, sortMode, k.toCamera);
        system->EvaluateRenderValues(colors.data(), sizes.data(), 0, count, sheetData);
    }
    const ParticleArrays& particles = *source;

    const Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f identity;
    identity.MakeIdentity();
    device->SetViewMatrix(identity);
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    DynamicVBO& buffer = device->GetDynamicVBO();
    for (size_t first = 0; first < count; first += kMaxParticlesPerChunk) {
        const size_t end = std::min(count, first + kMaxParticlesPerChunk);
        const uint32_t vertices = uint32_t((end - first) * 4);
        void* memory = nullptr;
        void* indices = nullptr;
        // A refused chunk draws nothing this frame.
        if (!buffer.GetChunk(kChannelMask, vertices, 0, kDrawQuads, &memory, &indices))
            break;
        WriteQuads(k, particles, colors.data() + first, sizes.data() + first,
                   k.hasSheet ? sheet.data() + first : nullptr, first, end,
                   static_cast<ParticleBillboardVertex*>(memory));
        buffer.ReleaseChunk(vertices, 0);
        buffer.DrawChunk(channels);
    }
    device->SetViewMatrix(savedView);
}

void DeclareParticleSystemRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::ParticleSystemRenderer, ClassIDs::Renderer, "ParticleSystemRenderer",
                           sizeof(ParticleSystemRenderer), &ProduceObject<ParticleSystemRenderer>, false);
}

void InitializeParticleSystemRendererClass()
{
    ParticleSystem::SetRendererQuery(&QueryStretch);
}
