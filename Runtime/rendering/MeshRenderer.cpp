/*
 * Chooses the mesh a renderer draws, keeping a private scaled copy when the transform calls for
 * one, and derives local bounds from the sub-meshes its slots use. RefreshMesh resolves the
 * reference into m_CachedMesh and joins that mesh's users; scale and mesh changes then raise flags
 * instead of rebuilding anything. GetMeshForRendering, called by Draw and handed to the batch code
 * through MeshForRendering, reads those flags and rebuilds, keeps or drops the copy. A new path
 * that alters mesh or scale must raise them too, or a stale copy is drawn.
 */
#include "Runtime/rendering/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/BatchRenderer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/PropertyBlock.h"

namespace {

constexpr int32_t kScaledMeshAwakeMode = 4;
constexpr uint32_t kScaledMeshHideFlags = 13;
constexpr float kScaleTolerance = 1e-5f;
constexpr int kTransformChangedScale = 8;

bool SameScale(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // The test is negated so that a NaN element counts as a difference.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) < kScaleTolerance))
            return false;
    return true;
}

// The sub-mesh a slot's subset index draws: past the end means the last.
const SubMesh& ClampedSubMesh(const Mesh& mesh, int index)
{
    // Callers rule out a mesh without sub-meshes first, since 0 - 1 would wrap to the largest
    // uint32_t. With three sub-meshes, index 5 gives 2 and index -1 gives 0.
    const uint32_t last = mesh.SubMeshCount() - 1;
    return mesh.GetSubMesh(std::min(static_cast<uint32_t>(std::max(index, 0)), last));
}

MeshRenderer& AsMeshRenderer(Object* receiver)
{
    return *static_cast<MeshRenderer*>(receiver);
}

void HandleMeshRendererTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    AsMeshRenderer(receiver).OnTransformChanged(payload.value.intValue);
}

void HandleMeshRendererBounds(Object* receiver, int32_t, MessagePayload&)
{
    AsMeshRenderer(receiver).OnMeshBoundsChanged();
}

void HandleMeshRendererMeshDelete(Object* receiver, int32_t, MessagePayload&)
{
    AsMeshRenderer(receiver).OnMeshDeleted();
}

void HandleMeshRendererMeshChanged(Object* receiver, int32_t, MessagePayload&)
{
    AsMeshRenderer(receiver).OnMeshChanged();
}

}  // namespace

// The private copy with the scale matrix it was made with.
struct MeshRenderer::ScaledMeshRecord {
    Matrix4x4f scale;
    Mesh* mesh = nullptr;
};

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode, kRendererMesh) {}

MeshRenderer::~MeshRenderer()
{
    m_MeshUser.Detach();
    DestroyScaledCopy();
}

ClassID MeshRenderer::GetClassID() const
{
    return ClassIDs::MeshRenderer;
}

void MeshRenderer::OnAwake(int32_t mode)
{
    Renderer::OnAwake(mode);
    RefreshMesh();
}

void MeshRenderer::Deactivate(int32_t mode)
{
    Renderer::Deactivate(mode);
    ReleaseScaledMesh();
}

// ---- Mesh ----

void MeshRenderer::SetMeshReference(PPtr<Mesh> mesh)
{
    m_MeshReference = mesh;
    RefreshMesh();
}

void MeshRenderer::RefreshMesh()
{
    Mesh* mesh = m_MeshReference.Resolve();
    if (mesh == m_CachedMesh)
        return;
    // Subset indices describe the mesh being replaced, so they go with it. When no mesh was
    // cached, as on the first resolve, they are kept and static batching survives.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaleCheckPending = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    MarkTransformDirty();
    m_MeshUser.Detach();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUser);
}

Mesh* MeshRenderer::GetScaledMesh() const
{
    return m_ScaledMesh != nullptr ? m_ScaledMesh->mesh : nullptr;
}

Mesh* MeshRenderer::GetMeshForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // While statically batched the check stays pending, so it still runs once batching ends.
    if (!m_ScaleCheckPending || GetStaticBatchMeshID() != 0)
        return m_ScaledMesh != nullptr ? m_ScaledMesh->mesh : m_CachedMesh;
    m_ScaleCheckPending = false;

    Transform* transform = EffectiveTransform();
    Matrix4x4f matrix;
    Matrix4x4f scale;
    float uniformScale = 1.0f;
    const uint8_t type = transform != nullptr ? transform->SplitLocalToWorldMatrix(matrix, scale, uniformScale) : 0;
    // Without bit 2 in the type, or without vertex data to transform, the cached mesh is drawn as
    // it is and an earlier copy is dropped.
    if ((type & 2) == 0 || m_CachedMesh->GetVertexData().GetDataPtr() == nullptr) {
        DestroyScaledCopy();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    // The comparison is with the scale the copy was built from, not the last one seen, so small
    // steps add up: after three steps of 4e-6 an element is off by 1.2e-5 and the copy is rebuilt.
    if (m_ScaledMesh != nullptr && !m_MeshChanged && SameScale(m_ScaledMesh->scale, scale))
        return m_ScaledMesh->mesh;

    // Later rebuilds refill this same Mesh object, so its pointer holds until DestroyScaledCopy.
    if (m_ScaledMesh == nullptr) {
        m_ScaledMesh = new ScaledMeshRecord();
        m_ScaledMesh->mesh = static_cast<Mesh*>(
            Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        m_ScaledMesh->mesh->OnAwake(kScaledMeshAwakeMode);
        m_ScaledMesh->mesh->SetHideFlags(kScaledMeshHideFlags);
    }
    m_MeshChanged = false;
    m_ScaledMesh->scale = scale;
    m_ScaledMesh->mesh->CopyTransformedFrom(*m_CachedMesh, scale);
    return m_ScaledMesh->mesh;
}

// The record owns its mesh, so both go together, and the null pointer makes a repeated call do
// nothing. The pending flag is left alone because GetMeshForRendering calls this just after
// settling the check.
void MeshRenderer::DestroyScaledCopy()
{
    if (m_ScaledMesh != nullptr) {
        DestroyObjectAndFree(m_ScaledMesh->mesh);
        delete m_ScaledMesh;
        m_ScaledMesh = nullptr;
    }
}

void MeshRenderer::ReleaseScaledMesh()
{
    DestroyScaledCopy();
    // The next draw checks the scale again: a renderer still under a
    // non-uniform scale must not fall back to the unscaled mesh.
    m_ScaleCheckPending = true;
}

// ---- Renderer operations ----

void MeshRenderer::UpdateLocalBounds()
{
    // GetLocalBounds leaves its argument untouched when there is no mesh, so this zero box is what
    // gets stored then.
    AABB bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    GetLocalBounds(bounds);
    m_TransformInfo.localAABB = bounds;
}

bool MeshRenderer::GetLocalBounds(AABB& bounds) const
{
    const Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    if (mesh->SubMeshCount() == 0) {
        bounds = mesh->GetBounds();
        return true;
    }
    const int slots = GetMaterialCount();
    if (slots == 1) {
        bounds = ClampedSubMesh(*mesh, GetSubsetIndex(0)).localAABB;
        return true;
    }
    // Starting from inverted infinities lets the first box replace both corners. Boxes with centre
    // 0 and 4 and extent 1 on an axis give -1 to 5, so centre 2 and extent 3.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Vector3f minimum(kInfinity, kInfinity, kInfinity);
    Vector3f maximum(-kInfinity, -kInfinity, -kInfinity);
    for (int slot = 0; slot < slots; ++slot) {
        const AABB& box = ClampedSubMesh(*mesh, GetSubsetIndex(slot)).localAABB;
        const Vector3f low = box.m_Center - box.m_Extent;
        const Vector3f high = box.m_Center + box.m_Extent;
        minimum = Vector3f(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
        maximum = Vector3f(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
    }
    bounds = AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
    return true;
}

void MeshRenderer::SetSubsetIndex(int slot, int subsetIndex)
{
    Renderer::SetSubsetIndex(slot, subsetIndex);
    // A subset index can turn static batching on, and GetMeshForRendering then skips the scale
    // check but still returns an existing copy. Dropping the copy here makes it return the
    // combined mesh.
    ReleaseScaledMesh();
}

void MeshRenderer::Draw(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = GetMeshForRendering();
    GfxDevice* device = CurrentGfxDevice();
    if (mesh == nullptr || device == nullptr || mesh->SubMeshCount() == 0)
        return;
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    const int last = static_cast<int>(mesh->SubMeshCount()) - 1;
    DrawMeshWithChannels(const_cast<ChannelAssigns&>(channels), *mesh, std::min(std::max(subsetIndex, 0), last));
}

void MeshRenderer::DrawBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels)
{
    if (GfxDevice* device = CurrentGfxDevice())
        DrawMeshBatch(*device, instances, count, channels, &MeshForRendering);
}

Mesh* MeshForRendering(BaseRenderer& renderer)
{
    auto* meshRenderer = renderer.GetRendererType() == kRendererMesh ? dynamic_cast<MeshRenderer*>(&renderer) : nullptr;
    return meshRenderer != nullptr ? meshRenderer->GetMeshForRendering() : nullptr;
}

int MeshRenderer::GetStaticBatchMeshID() const
{
    // Having subset indices is what marks the renderer as statically batched; RefreshMesh ends
    // that by clearing them.
    return !GetSubsetIndices().empty() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

int MeshRenderer::GetMeshSortID() const
{
    return m_CachedMesh != nullptr ? static_cast<int>(m_CachedMesh->GetMeshID()) : 0;
}

// ---- Messages ----

void MeshRenderer::OnTransformChanged(int flags)
{
    // Flags 9 contain 8 and ask for a check; flags 1 do not, and only mark the transform dirty.
    if ((flags & kTransformChangedScale) != 0)
        m_ScaleCheckPending = true;
    MarkTransformDirty();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    MarkTransformDirty();
}

void MeshRenderer::OnMeshChanged()
{
    // Both flags are needed: the pending check gets past the early return in GetMeshForRendering,
    // and the changed mark stops an equal scale from keeping a copy of the old contents.
    m_MeshChanged = true;
    m_ScaleCheckPending = true;
    MarkTransformDirty();
}

void DeclareMeshRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer", sizeof(MeshRenderer),
                           &ProduceObject<MeshRenderer>, false, ComponentCallbackTraitsOf<MeshRenderer>());
}

void InitializeMeshRendererClass()
{
    RegisterMessageHandler(ClassIDs::MeshRenderer, kOnTransformChanged, &HandleMeshRendererTransformChanged,
                           kPayloadInt);
    RegisterMessageHandler(ClassIDs::MeshRenderer, kOnDidModifyMeshBounds, &HandleMeshRendererBounds, 0);
    RegisterMessageHandler(ClassIDs::MeshRenderer, kOnDidModifyMeshDelete, &HandleMeshRendererMeshDelete,
                           ClassIDs::Mesh);
    RegisterMessageHandler(ClassIDs::MeshRenderer, kOnDidModifyMesh, &HandleMeshRendererMeshChanged, 0);
}
