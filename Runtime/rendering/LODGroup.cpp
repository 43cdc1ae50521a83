/*
 * Ties the renderers listed in an object's levels of detail to a group index and a level mask in
 * their scene nodes, which culling reads. Register obtains the index from the manager, then walks
 * the levels and claims each renderer that has no owner; Unregister undoes this in reverse.
 * m_ManagerIndex carries the state: -1 is unregistered, 0 is registered without a manager record,
 * and higher values name a record. Transform messages pass the new position or size to that
 * record, and one shared template handles all serialization.
 */
#include "Runtime/rendering/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/LODGroupManager.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

template <class TransferT>
void LODRenderer::Transfer(TransferT& transfer)
{
    transfer.Transfer(renderer, "renderer");
}

template <class TransferT>
void LOD::Transfer(TransferT& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(renderers, "renderers");
}

namespace {

// The renderer's scene node, or null when it is not in the scene.
SceneNode* NodeOf(Renderer& renderer)
{
    // The scene handle is used only while the renderer is in the scene, so callers must expect
    // null for one that is listed but not currently in it.
    RendererScene* scene = renderer.IsInScene() ? CurrentRendererScene() : nullptr;
    return scene != nullptr ? &scene->GetNode(renderer.GetSceneHandle()) : nullptr;
}

}  // namespace

LODGroup::LODGroup(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_RegisteredRenderers(LabelAllocator<Renderer*>(MemoryLabel::DynamicArray))
{
}

LODGroup::~LODGroup()
{
    // A group destroyed while registered lets its renderers go.
    if (IsRegistered())
        Unregister();
}

ClassID LODGroup::GetClassID() const { return ClassIDs::LODGroup; }

void LODGroup::Reset()
{
    Component::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

void LODGroup::ResetWithDefaultLODs()
{
    // Appends to the list, so it counts on Reset having emptied it first.
    for (float height : {0.6f, 0.3f, 0.1f})
        m_LODs.push_back(LOD{height, {}});
}

void LODGroup::CheckConsistency()
{
    Component::CheckConsistency();
    // Every level takes one mask bit, so eight levels use bits 0 to 7. SetLODs accepts a longer
    // list; the surplus is dropped when Register calls this.
    if (m_LODs.size() > static_cast<size_t>(kMaximumLODLevels))
        m_LODs.resize(static_cast<size_t>(kMaximumLODLevels));
}

void LODGroup::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    // Starting clean matters when the levels have changed: RegisterRenderers only adds bits to
    // renderers this group already holds, so stale bits and dropped renderers would otherwise
    // linger.
    Unregister();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        Register();
}

void LODGroup::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    Unregister();
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSize() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetLossyScale();
    // The largest axis decides and its sign is ignored: size 2 under scale (1, -3, 2) gives 6.
    // Without a transform the local size is returned as it is.
    return m_Size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

void LODGroup::Register()
{
    CheckConsistency();
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // A missing manager is treated like a disabled group. SetEnabled only stores the flag, so a
    // change takes hold at the next Register.
    if (m_Enabled && manager != nullptr)
        manager->AddGroup(*this, GetWorldReferencePoint(), GetWorldSize());
    else
        m_ManagerIndex = 0;
    // Must follow the index assignment, because m_ManagerIndex is copied into each claimed node.
    RegisterRenderers();
}

void LODGroup::Unregister()
{
    // Makes repeated calls harmless; OnAwake, Deactivate and the destructor can all arrive here
    // for the same group.
    if (m_ManagerIndex == -1)
        return;
    ClearRenderers();
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // Index 0 has no record of its own, so there is nothing to remove for it.
    if (m_ManagerIndex != 0 && manager != nullptr)
        manager->RemoveGroup(*this);
    m_ManagerIndex = -1;
}

void LODGroup::RegisterRenderers()
{
    for (size_t level = 0; level < m_LODs.size(); ++level) {
        // A renderer listed in levels 0 and 2 is claimed with mask 1, then gets 4 added on the
        // second visit and ends at 5.
        const int bit = 1 << level;
        for (const LODRenderer& entry : m_LODs[level].renderers) {
            Renderer* renderer = entry.renderer.Resolve();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr) {
                // Claiming happens even without a scene node. The owner is set from here on, so
                // later entries for the same renderer skip this branch and it enters
                // m_RegisteredRenderers only once.
                renderer->SetLODGroup(this);
                if (SceneNode* node = NodeOf(*renderer)) {
                    node->lodGroupIndex = m_ManagerIndex;
                    node->lodMask = bit;
                }
                m_RegisteredRenderers.push_back(renderer);
            } else if (owner != this) {
                // The first group to claim a renderer keeps it; its node is left untouched here.
                // Names too long for the buffer are cut by snprintf.
                char message[512];
                std::snprintf(message, sizeof(message),
                              "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                              renderer->GetName(), GetName(), owner->GetName());
                WarningString(message, renderer->GetInstanceID());
            } else if (SceneNode* node = NodeOf(*renderer)) {
                node->lodMask |= bit;
            }
        }
    }
}

void LODGroup::ClearRenderers()
{
    for (Renderer* renderer : m_RegisteredRenderers) {
        // Releasing ownership lets another group claim the renderer, and a node with index 0 and
        // mask 0 belongs to no group.
        renderer->SetLODGroup(nullptr);
        if (SceneNode* node = NodeOf(*renderer)) {
            node->lodGroupIndex = 0;
            node->lodMask = 0;
        }
    }
    m_RegisteredRenderers.clear();
}

void LODGroup::SetManagerIndex(int index)
{
    m_ManagerIndex = index;
    // Only the index is rewritten. The masks depend on the levels, which a new index does not
    // change.
    for (Renderer* renderer : m_RegisteredRenderers)
        if (SceneNode* node = NodeOf(*renderer))
            node->lodGroupIndex = index;
}

void LODGroup::QueryRenderer(const Renderer& renderer, int& managerIndex, int& mask) const
{
    managerIndex = m_ManagerIndex;
    mask = 0;
    // Compares instance IDs, so the references need not be resolved. The result comes from the
    // level lists alone: a renderer held by another group still gets bits here if it is listed.
    const InstanceID id = renderer.GetInstanceID();
    for (size_t level = 0; level < m_LODs.size() && level < static_cast<size_t>(kMaximumLODLevels); ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
            if (entry.renderer.GetInstanceID() == id)
                mask |= 1 << level;
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    // Has to happen before the renderer is gone, since ClearRenderers and SetManagerIndex follow
    // these raw pointers. The last entry fills the gap, so order is not kept.
    auto found = std::find(m_RegisteredRenderers.begin(), m_RegisteredRenderers.end(), &renderer);
    if (found == m_RegisteredRenderers.end())
        return;
    *found = m_RegisteredRenderers.back();
    m_RegisteredRenderers.pop_back();
}

void LODGroup::OnTransformChanged(int flags)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // Groups that are unregistered or hold index 0 have no record to update; Register computes the
    // placement afresh when one is made.
    if (m_ManagerIndex <= 0 || manager == nullptr)
        return;
    // The world size depends only on the scale, so a plain move or rotation needs just the
    // reference point.
    if ((flags & 8) != 0)
        manager->UpdateGroup(m_ManagerIndex, *this, GetWorldReferencePoint(), GetWorldSize());
    else
        manager->UpdateReferencePoint(m_ManagerIndex, GetWorldReferencePoint());
}

template <class TransferT>
void LODGroup::TransferFields(TransferT& transfer)
{
    // Remapping concerns only object references, so the plain values are passed over and the walk
    // goes straight to the renderer pointers.
    if constexpr (std::is_same_v<TransferT, ReferenceRemapTransfer>) {
        for (LOD& lod : m_LODs)
            for (LODRenderer& entry : lod.renderers)
                transfer.Transfer(entry.renderer, "renderer");
    } else {
        // Reading, writing and the type tree share this sequence, so all three agree on the
        // layout. Reordering fields changes the serialized form.
        transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", kMetaVectorValue);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
        transfer.Transfer(m_LODs, "m_LODs");
        transfer.Transfer(m_Enabled, "m_Enabled", kMetaHideInDisplay);
        // The bool before this takes less than four bytes, so the padding brings whatever follows
        // back to a 4-byte boundary.
        transfer.AlignTo4();
    }
}

void LODGroup::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void LODGroup::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void LODGroup::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    TransferFields(transfer);
}

void LODGroup::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

namespace {

void HandleLODGroupTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    // The payload's integer holds the change flags, matching the kPayloadInt given at
    // registration.
    static_cast<LODGroup*>(receiver)->OnTransformChanged(payload.value.intValue);
}

}  // namespace

void DeclareLODGroupClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::LODGroup, ClassIDs::Component, "LODGroup", sizeof(LODGroup),
                           &ProduceObject<LODGroup>, false, ComponentCallbackTraitsOf<LODGroup>());
}

void InitializeLODGroupClass()
{
    // The manager is created before the handler is registered, so a transform message finds it in
    // place.
    CreateLODGroupManager();
    RegisterMessageHandler(ClassIDs::LODGroup, kOnTransformChanged, &HandleLODGroupTransformChanged, kPayloadInt);
}

void CleanupLODGroupClass() { ReleaseLODGroupManager(); }
