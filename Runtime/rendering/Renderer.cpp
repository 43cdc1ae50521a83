/*
 * Keeps a component that draws in step with the renderer scene and holds its materials, sub-mesh
 * list, property block and sorting data. Leaving the scene happens at once, while joining goes
 * through a process-wide pending list: OnAwake and UpdateVisibility queue the renderer, and
 * ProcessPendingRenderers later has UpdateRenderer add it and fill in its scene node. The scene
 * handle, -1 when outside, ties the two sides together, and most updates to a node are skipped
 * without it. Once in the scene, changes of transform, layer or message mask go straight to the
 * node. Saved fields pass through one template shared by reading, writing, reference remapping and
 * type trees.
 */
#include "Runtime/rendering/Renderer.h"

#include <string>
#include <type_traits>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/RendererAnimationBinding.h"
#include "Runtime/rendering/LODGroup.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertyBlock.h"

namespace {

// The game object's message-mask bit of a script with "OnWillRenderObject".
constexpr uint32_t kWillRenderObjectMessageBit = 0x10;

// kMetaEnabled and kMetaHidden have the same value, so "m_Enabled" carries the same meta bit as
// the fields passed with kMetaHidden.
constexpr int32_t kMetaEnabled = 1;
constexpr int32_t kMetaLightmap = 0x800000;
constexpr int32_t kMetaHidden = 1;

// References to transforms, whose type trees name their class.
template <class TransferT>
void TransferTransformReference(TransferT& transfer, PPtr<Transform>& reference, const char* name, int32_t metaFlags)
{
    transfer.Transfer(reference, name, metaFlags);
}

// Overload resolution prefers this non-template version for a TypeTreeTransfer, so TransferFields
// can make the same call for every kind of transfer. It spells the reference out as a node with
// two 4-byte leaves.
void TransferTransformReference(TypeTreeTransfer& transfer, PPtr<Transform>& reference, const char* name,
                                int32_t metaFlags)
{
    transfer.OpenNode(name, "PPtr<Transform>", &reference, metaFlags);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();
}

}  // namespace

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode, RendererType type)
    : Component(label, mode),
      BaseRenderer(type),
      m_Materials(LabelAllocator<PPtr<Material>>(label)),
      m_OwnMaterials(LabelAllocator<uint8_t>(label)),
      m_SubsetIndices(LabelAllocator<uint32_t>(label))
{
    // ProcessPendingRenderers walks links, not renderers, and gets back to the renderer through
    // this pointer.
    m_PendingLink.owner = this;
}

Renderer::~Renderer()
{
    // Destruction normally deactivates first; a renderer destroyed without
    // that must not leave its node pointing at freed memory.
    if (IsInScene())
        if (RendererScene* scene = CurrentRendererScene())
            scene->RemoveRenderer(m_SceneHandle);
    // The group and the pending list both hold raw pointers to this renderer, so both must let go
    // of it before its memory is released.
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    ClearPropertyBlock();
    UnlinkPending();
}

ClassID Renderer::GetClassID() const
{
    return ClassIDs::Renderer;
}

// ---- Pending list ----

// The head of the process-wide pending list: a link without an owner;
// the list is empty when the head links to itself.
Renderer::PendingLink* Renderer::PendingListHead()
{
    static Renderer::PendingLink head;
    // A null next pointer means "not linked" everywhere else, so the head has to point at itself
    // before its first use. From then on an insert or removal needs no special case for an empty
    // list.
    if (head.next == nullptr) {
        head.next = &head;
        head.previous = &head;
    }
    return &head;
}

// Appends at the tail, and does nothing when already linked, so repeated requests before a refresh
// cost one update. With A queued, linking B sets B.previous = A, B.next = head, A.next = B and
// head.previous = B. The head's previous pointer must be changed last, since the steps before it
// still read A from there.
void Renderer::LinkPending()
{
    if (IsPending())
        return;
    PendingLink* head = PendingListHead();
    m_PendingLink.previous = head->previous;
    m_PendingLink.next = head;
    head->previous->next = &m_PendingLink;
    head->previous = &m_PendingLink;
}

// Only the two neighbours are touched, so this works equally for a link in the main list and for
// one in the local batch of ProcessPendingRenderers. Clearing both pointers is what makes
// IsPending false again.
void Renderer::UnlinkPending()
{
    if (!IsPending())
        return;
    m_PendingLink.previous->next = m_PendingLink.next;
    m_PendingLink.next->previous = m_PendingLink.previous;
    m_PendingLink.previous = nullptr;
    m_PendingLink.next = nullptr;
}

void Renderer::ProcessPendingRenderers()
{
    RendererScene* scene = CurrentRendererScene();
    // Without a scene the list stays as it is, and its renderers wait for a later call.
    if (scene == nullptr)
        return;
    // The list is taken whole first: a renderer that is linked again while
    // the list is worked through (an add refused during a cull) waits for
    // the next pass.
    PendingLink* head = PendingListHead();
    if (head->next == head)
        return;
    // A temporary head on the stack takes over the whole chain: the first and last links are
    // pointed at it, then the real head is closed on itself and is empty for new arrivals.
    PendingLink batch;
    batch.next = head->next;
    batch.previous = head->previous;
    batch.next->previous = &batch;
    batch.previous->next = &batch;
    head->next = head;
    head->previous = head;
    // The first link is read afresh on each round instead of keeping a next pointer, so an update
    // that unlinks another renderer of the batch does not leave the loop holding a stale link.
    while (batch.next != &batch) {
        Renderer* renderer = batch.next->owner;
        // Unlinking must come before the update. If UpdateRenderer is refused by the scene it
        // calls LinkPending, which would return early for a renderer still linked, and the retry
        // would be lost.
        renderer->UnlinkPending();
        renderer->UpdateRenderer();
    }
}

// ---- Scene membership ----

bool Renderer::ShouldBeInScene()
{
    if (!m_Enabled || !m_Renderable || m_AwaitingIntegration)
        return false;
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Renderer::SetEnabled(bool value)
{
    // The renderable gate is passed back unchanged below, so only the enabled state can alter the
    // outcome.
    m_Enabled = value;
    UpdateVisibility(m_Renderable);
}

// Acts only when actual and wanted membership differ. A renderer that is queued but not yet in the
// scene may therefore stay queued after being disabled; UpdateRenderer checks again and does not
// add it.
void Renderer::UpdateVisibility(bool renderable)
{
    m_Renderable = renderable;
    const bool shouldBe = ShouldBeInScene();
    if (IsInScene() == shouldBe)
        return;
    if (!shouldBe) {
        RemoveFromScene();
        UnlinkPending();
        Object::FireEvent(this, kObjectEventBecameInvisible);
    } else {
        LinkPending();
    }
}

void Renderer::UpdateRenderer()
{
    // The state may have changed between queueing and this call, so the decision is made again
    // here and not taken from the time of linking.
    if (!ShouldBeInScene()) {
        RemoveFromScene();
        return;
    }
    RendererScene* scene = CurrentRendererScene();
    if (scene == nullptr)
        return;
    if (!IsInScene()) {
        const int handle = scene->AddRenderer(this, GetLayer());
        if (handle == -1) {
            // Refused while culling: try again at the next refresh.
            LinkPending();
            return;
        }
        // The handle has to be stored before UpdateSceneNode, which uses it to find the node.
        m_SceneHandle = handle;
    }
    UpdateSceneNode();
}

// Needs a current scene and a valid handle, and checks neither; UpdateRenderer establishes both
// before calling. It also runs for a renderer already in the scene, so queueing one again
// refreshes its whole node.
void Renderer::UpdateSceneNode()
{
    RendererScene& scene = *CurrentRendererScene();
    AABB bounds;
    GetWorldAABB(bounds);
    scene.SetBounds(m_SceneHandle, bounds);
    SceneNode& node = scene.GetNode(m_SceneHandle);
    // Cleared only after SetBounds has stored newly computed bounds for the node.
    node.inDirtyList = 0;
    GameObject* gameObject = GetGameObjectPtr();
    node.needsWillRenderObject =
        gameObject != nullptr && (gameObject->GetMessageMask() & kWillRenderObjectMessageBit) != 0 ? 1 : 0;
    node.layer = GetLayer();
    // These zeros remain for a renderer without a LOD group, and they replace whatever an earlier
    // group left in the node.
    node.lodGroupIndex = 0;
    node.lodMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->QueryRenderer(*this, node.lodGroupIndex, node.lodMask);
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    if (RendererScene* scene = CurrentRendererScene())
        scene->RemoveRenderer(m_SceneHandle);
    // The handle is dropped even when no scene exists any more. It is cleared before the
    // notification, so code run by "OnBecameInvisible" already finds the renderer outside the
    // scene, and a nested call to this method returns at once.
    m_SceneHandle = -1;
    if (m_IsVisibleInScene)
        NotifyBecameInvisible();
}

void Renderer::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    // Must precede the visibility check, because ShouldBeInScene answers false while this flag is
    // set.
    m_AwaitingIntegration = false;
    if ((mode & 1) == 0)
        UpdateVisibility(m_Renderable);
    GameObject* gameObject = GetGameObjectPtr();
    // Queued whether or not it is already in the scene, so that the node is refreshed after an
    // awake. The enabled and renderable flags are not looked at here; UpdateRenderer applies them.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        LinkPending();
    else
        UnlinkPending();
    RecomputeSortingKey();
}

void Renderer::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    RemoveFromScene();
    UnlinkPending();
}

// A renderer outside the scene has no node to update; UpdateSceneNode reads the mask from the game
// object when it joins.
void Renderer::OnMessageMaskChanged(uint32_t mask)
{
    if (!IsInScene())
        return;
    if (RendererScene* scene = CurrentRendererScene())
        scene->GetNode(m_SceneHandle).needsWillRenderObject = (mask & kWillRenderObjectMessageBit) != 0 ? 1 : 0;
}

void Renderer::RefreshLayer()
{
    if (!IsInScene())
        return;
    if (RendererScene* scene = CurrentRendererScene())
        scene->GetNode(m_SceneHandle).layer = GetLayer();
}

void Renderer::MarkBoundsDirty()
{
    // Set even outside the scene, where there is no node to put on the dirty list.
    m_BoundsDirty = true;
    if (!IsInScene())
        return;
    if (RendererScene* scene = CurrentRendererScene())
        scene->MarkBoundsDirty(m_SceneHandle);
}

void Renderer::MarkTransformDirty()
{
    m_TransformDirty = true;
    MarkBoundsDirty();
}

// ---- Visibility ----

void Renderer::NotifyBecameVisible()
{
    // RemoveFromScene reads this flag to decide whether leaving the scene must also report the
    // renderer as invisible.
    m_IsVisibleInScene = true;
    Object::FireEvent(this, kObjectEventBecameVisible);
    MessagePayload payload;
    SendInternalMessage(kOnBecameVisible, payload);
}

void Renderer::NotifyBecameInvisible()
{
    m_IsVisibleInScene = false;
    MessagePayload payload;
    SendInternalMessage(kOnBecameInvisible, payload);
    Object::FireEvent(this, kObjectEventBecameInvisible);
}

int Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

// ---- Placement and bounds ----

Transform* Renderer::EffectiveTransform() const
{
    // A non-empty subset list is the sole sign of static batching here. While it has entries the
    // game object's transform is ignored, even if the batch root resolves to null.
    if (!m_SubsetIndices.empty())
        return m_StaticBatchRoot.Resolve();
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// Rebuilds the matrix, the local and world bounds and the inverse scale from the effective
// transform. The steps depend on their order, because the split near the end may replace the full
// matrix.
void Renderer::RefreshTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    Transform* transform = EffectiveTransform();
    // The full matrix is taken again whenever the info is refreshed: the last
    // refresh may have left the matrix without its scale.
    info.invScale = 1.0f;
    if (transform != nullptr) {
        info.transformType = transform->CalculateLocalToWorldMatrix(info.worldMatrix);
    } else {
        info.worldMatrix.MakeIdentity();
        info.transformType = 0;
    }
    // The local bounds are taken again every time: a non-uniform scale left
    // them scaled in place by the last refresh.
    UpdateLocalBounds();
    // Taken while the matrix still contains the scale; after the split below, the same product
    // could come out without it.
    info.worldAABB = TransformAABB(info.localAABB, info.worldMatrix);
    if (info.transformType != 0 && transform != nullptr) {
        Matrix4x4f scaleMatrix;
        float uniformScale = 1.0f;
        info.transformType = transform->SplitLocalToWorldMatrix(info.worldMatrix, scaleMatrix, uniformScale);
        // A uniform scale of 2 gives 0.5. A scale of 0 gives 1 and avoids the division.
        info.invScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
        // In this case the scale moves into the local box, since the matrix no longer carries it.
        // Under a scale of (2, 1, 1), a box reaching 0.5 to each side of the origin then reaches 1
        // along x and 0.5 along y and z.
        if ((info.transformType & 2) != 0) {
            UpdateLocalBounds();
            info.localAABB = TransformAABB(info.localAABB, scaleMatrix);
        }
    }
}

void Renderer::UpdateLocalBounds()
{
    AABB bounds;
    // When GetLocalBounds answers false, the box from the last refresh is kept and not emptied.
    if (GetLocalBounds(bounds))
        m_TransformInfo.localAABB = bounds;
}

bool Renderer::GetLocalBounds(AABB& /*bounds*/) const
{
    return false;
}

Vector3f Renderer::GetLightProbeSamplePosition(const Vector3f& fallback) const
{
    Transform* anchor = m_LightProbeAnchor.Resolve();
    return anchor != nullptr ? anchor->GetPosition() : fallback;
}

// ---- Materials and subsets ----

PPtr<Material> Renderer::GetMaterial(int slot) const
{
    if (slot < 0 || slot >= GetMaterialCount())
        return PPtr<Material>();
    return m_Materials[static_cast<size_t>(slot)];
}

void Renderer::SetMaterialAt(int slot, PPtr<Material> material)
{
    if (slot < 0 || slot >= GetMaterialCount())
        return;
    m_Materials[static_cast<size_t>(slot)] = material;
    // The stored material counts as shared, so InstantiateMaterialAt will copy it again. The flag
    // list may be shorter than the material list; a missing flag means "not an own copy".
    if (static_cast<size_t>(slot) < m_OwnMaterials.size())
        m_OwnMaterials[static_cast<size_t>(slot)] = 0;
}

void Renderer::SetMaterialCount(int count)
{
    const size_t size = static_cast<size_t>(count < 0 ? 0 : count);
    if (size == m_Materials.size())
        return;
    m_Materials.resize(size);
    // Flags are cut along with their slots but not extended. Without the cut, going from 3 slots
    // to 1 and back to 3 would let a new slot inherit the old flag, and a shared material would
    // pass for the renderer's own copy.
    if (m_OwnMaterials.size() > size)
        m_OwnMaterials.resize(size);
    SyncSubsetIndices();
    MarkBoundsDirty();
}

Material* Renderer::InstantiateMaterialAt(int slot)
{
    // This also covers the range check: a slot outside the list gives a null reference, so the
    // casts and indexing below see only valid slots.
    Material* shared = GetMaterial(slot).Resolve();
    if (shared == nullptr)
        return nullptr;
    if (static_cast<size_t>(slot) < m_OwnMaterials.size() && m_OwnMaterials[static_cast<size_t>(slot)] != 0)
        return shared;
    Material* copy = Material::Instantiate(shared, this, false);
    // The copy takes the shared material's place in the list, so later GetMaterial calls return
    // it. The flag set below makes a second call return this same copy.
    m_Materials[static_cast<size_t>(slot)] = PPtr<Material>(copy);
    if (static_cast<size_t>(slot) >= m_OwnMaterials.size())
        m_OwnMaterials.resize(static_cast<size_t>(slot) + 1);
    m_OwnMaterials[static_cast<size_t>(slot)] = 1;
    return copy;
}

// Brings a non-empty subset list to the length of the material list; new entries get their own
// slot number. With 4 materials, {4, 5} becomes {4, 5, 2, 3}. An empty list stays empty, as
// filling it would turn the renderer into a statically batched one. With no materials the list
// becomes empty, and EffectiveTransform goes back to the game object.
void Renderer::SyncSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = static_cast<uint32_t>(i);
    MarkBoundsDirty();
}

void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    SyncSubsetIndices();
}

void Renderer::Reset()
{
    Component::Reset();
    SetMaterialCount(1);
}

int Renderer::GetSubsetIndex(int slot) const
{
    if (m_SubsetIndices.empty())
        return slot;
    if (slot < 0 || static_cast<size_t>(slot) >= m_SubsetIndices.size())
        return slot;
    return static_cast<int>(m_SubsetIndices[static_cast<size_t>(slot)]);
}

void Renderer::SetSubsetIndex(int slot, int subsetIndex)
{
    // Filling in the slot numbers first keeps the other slots on the sub-meshes they had: with
    // three materials, setting slot 1 to 7 gives {0, 7, 2}. The list is then no longer empty, so
    // EffectiveTransform switches to the static batch root.
    if (m_SubsetIndices.empty()) {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    if (slot >= 0 && static_cast<size_t>(slot) < m_SubsetIndices.size())
        m_SubsetIndices[static_cast<size_t>(slot)] = static_cast<uint32_t>(subsetIndex);
    MarkBoundsDirty();
}

// Afterwards slots map to themselves and the renderer draws with its game object's transform
// again. The stored batch root is kept but no longer used for placement.
void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    m_SubsetIndices.shrink_to_fit();
    MarkBoundsDirty();
}

// ---- Property block ----

PropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    if (m_PropertyBlock == nullptr) {
        m_PropertyBlock = new PropertyBlock();
        // m_PropertyBlock owns the block; the base class's m_CustomProperties is a second pointer
        // to it, and ClearPropertyBlock must reset both together.
        m_CustomProperties = m_PropertyBlock;
    }
    return *m_PropertyBlock;
}

void Renderer::ClearPropertyBlock()
{
    delete m_PropertyBlock;
    m_PropertyBlock = nullptr;
    m_CustomProperties = nullptr;
    // The hash is updated after the pointers are null, so that it reflects a renderer without a
    // block.
    UpdatePropertyBlockHash();
}

// ---- Sorting ----

void Renderer::RecomputeSortingKey()
{
    // The order fills the upper 16 bits and the layer index the lower 16: order 1 with layer 2
    // gives 0x00010002. Going through uint16_t stops sign extension; otherwise a negative layer
    // index would set all the bits of the order.
    m_SortingKey = static_cast<uint32_t>(static_cast<uint16_t>(m_SortingOrder)) << 16 |
                   static_cast<uint32_t>(static_cast<uint16_t>(m_SortingLayerIndex));
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RecomputeSortingKey();
}

uint32_t Renderer::GetSortingLayerID() const
{
    // The answer comes from the layer index and not from the stored id. Without a tag manager
    // SetSortingLayerID keeps the id for saving but sets the index to 0, so this returns 0 in that
    // case.
    if (m_SortingLayerIndex == 0)
        return 0;
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerUserIDFromValue(m_SortingLayerIndex) : 0;
}

void Renderer::SetSortingLayerID(uint32_t id)
{
    m_SortingLayerID = id;
    const TagManager* tags = GetTagManagerPtr();
    m_SortingLayerIndex = static_cast<int16_t>(tags != nullptr ? tags->SortingLayerIndexFromUniqueID(id) : 0);
    RecomputeSortingKey();
}

// ---- Serialization ----

template <class TransferT>
void Renderer::TransferFields(TransferT& transfer)
{
    constexpr bool kTypeTree = std::is_same_v<TransferT, TypeTreeTransfer>;
    constexpr bool kReferences = std::is_same_v<TransferT, ReferenceRemapTransfer>;
    // Remapping needs just the fields that refer to other objects. A new reference field has to be
    // added here as well as to the full list below.
    if constexpr (kReferences) {
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaHidden);
        transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
        return;
    } else {
        // The order of these calls is the order of the saved data, and reading and writing share
        // it. Moving a field or an alignment step changes the format.
        transfer.Transfer(m_Enabled, "m_Enabled", kMetaEnabled);
        transfer.Transfer(m_CastShadows, "m_CastShadows");
        transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
        transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kMetaLightmap);
        if constexpr (kTypeTree) {
            transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", kMetaLightmap | kMetaVectorValue);
        } else {
            transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", kMetaLightmap);
        }
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kMetaHidden);
        TransferTransformReference(transfer, m_StaticBatchRoot, "m_StaticBatchRoot", kMetaHidden);
        transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
        transfer.AlignTo4();
        TransferTransformReference(transfer, m_LightProbeAnchor, "m_LightProbeAnchor", 0);
        transfer.AlignTo4();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaHidden);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaHidden);
        // The sorting order is a 16-bit value, so padding follows it to bring the data back to a
        // 4-byte boundary.
        transfer.AlignTo4();
    }
}

void Renderer::CopyRendererFieldsFrom(const Renderer& source)
{
    m_Enabled = source.m_Enabled;
    m_CastShadows = source.m_CastShadows;
    m_ReceiveShadows = source.m_ReceiveShadows;
    m_LightmapIndex = source.m_LightmapIndex;
    m_LightmapST = source.m_LightmapST;
    m_Materials = source.m_Materials;
    // The copied references may point at the source's own material copies. With no flags set, this
    // renderer treats them as shared and makes its own copy when asked to instantiate.
    m_OwnMaterials.clear();
    m_SubsetIndices = source.m_SubsetIndices;
    m_StaticBatchRoot = source.m_StaticBatchRoot;
    m_UseLightProbes = source.m_UseLightProbes;
    m_LightProbeAnchor = source.m_LightProbeAnchor;
    m_SortingLayerID = source.m_SortingLayerID;
    m_SortingOrder = source.m_SortingOrder;
    m_SortingLayerIndex = source.m_SortingLayerIndex;
}

void Renderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Renderer::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    // Set before the fields are read, so ShouldBeInScene already answers false while they are
    // coming in.
    m_AwaitingIntegration = (transfer.GetOptions() & kLoadingThreadRead) != 0;
    TransferFields(transfer);
    const TagManager* tags = GetTagManagerPtr();
    // The file holds the layer's id only; the index is looked up again against the current tag
    // manager. The sorting key built from it is left to OnAwake.
    m_SortingLayerIndex =
        static_cast<int16_t>(tags != nullptr ? tags->SortingLayerIndexFromUniqueID(m_SortingLayerID) : 0);
    // Materials read from a file are shared ones.
    m_OwnMaterials.clear();
}

void Renderer::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    TransferFields(transfer);
}

void Renderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Class ----

namespace {

void HandleRendererTransformChanged(Object* receiver, int32_t, MessagePayload&)
{
    // The handler is registered for the Renderer class, which is what permits this downcast. The
    // payload is not examined, so any transform change marks both matrix and bounds dirty.
    static_cast<Renderer*>(receiver)->MarkTransformDirty();
}

void HandleRendererLayersChanged(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<Renderer*>(receiver)->RefreshLayer();
}

}  // namespace

void DeclareRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Renderer, ClassIDs::Component, "Renderer", sizeof(Renderer), &ProduceNothing,
                           true);
}

void InitializeRendererClass()
{
    RegisterMessageHandler(ClassIDs::Renderer, kOnTransformChanged, &HandleRendererTransformChanged, kPayloadInt);
    RegisterMessageHandler(ClassIDs::Renderer, kOnLayersChanged, &HandleRendererLayersChanged, kPayloadNone);
    InstallRendererAnimationBindings();
}

void CleanupRendererClass()
{
    UninstallRendererAnimationBindings();
}
