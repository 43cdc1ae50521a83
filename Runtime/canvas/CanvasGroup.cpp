/*
 * Scales the alpha of a subtree and tells the subtree when that scale may have changed. The alpha
 * is not pushed down: NotifyGroupChanged only sends a message, canvas renderers answer by marking
 * their alpha dirty, and their next sync calls CalculateInheritedAlpha to walk up through the
 * groups again. Awakening, a new parent and being added to or removed from the manager all lead to
 * that notification. Writing, reading and the type tree share one field list.
 */
#include "Runtime/canvas/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kCanvasGroupMetaFlags = 0x800;
// Awake modes with both bits leave the subtree untold.
constexpr int32_t kSilentAwakeBits = 0x1 | 0x4;

void HandleCanvasGroupParentChanged(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* group = dynamic_cast<CanvasGroup*>(receiver))
        group->NotifyGroupChanged();
}

}  // namespace

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID CanvasGroup::GetClassID() const { return ClassIDs::CanvasGroup; }

void CanvasGroup::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    // Both bits must be set to stay silent: mode 0x1 still notifies, 0x5 and 0x7 do not.
    if ((mode & kSilentAwakeBits) != kSilentAwakeBits)
        NotifyGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    ClampAlpha();
}

// The NaN test has to come first, because std::clamp only compares and would hand NaN back
// unchanged. An alpha of 1.5 becomes 1 and -0.25 becomes 0.
void CanvasGroup::ClampAlpha()
{
    // A damaged alpha that is no number at all reads as the default.
    if (std::isnan(m_Alpha))
        m_Alpha = 1.0f;
    m_Alpha = std::clamp(m_Alpha, 0.0f, 1.0f);
}

// The order of the calls is the serialized layout. A field added, moved or renamed here changes
// the written data, the reader and the type tree together, and data stored earlier keeps the
// former layout.
template <class TransferT>
void CanvasGroup::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Alpha, "m_Alpha", kCanvasGroupMetaFlags);
    transfer.Transfer(m_Interactable, "m_Interactable", kCanvasGroupMetaFlags);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kCanvasGroupMetaFlags);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kCanvasGroupMetaFlags);
    transfer.AlignTo4();
}

void CanvasGroup::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void CanvasGroup::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
    ClampAlpha();
}

void CanvasGroup::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void CanvasGroup::AddToManager() { NotifyGroupChanged(); }

void CanvasGroup::RemoveFromManager() { NotifyGroupChanged(); }

// The group's enabled state is deliberately not a condition: after a group is disabled the
// renderers below must still be told, so that they drop its alpha.
void CanvasGroup::NotifyGroupChanged()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    Transform* transform = go->GetTransform();
    MessagePayload none = MessagePayload::None();
    if (transform != nullptr)
        transform->SendMessageInHierarchy(kOnCanvasGroupChanged, none);
    else
        go->SendInternalMessage(kOnCanvasGroupChanged, none);
}

// With a group of 0.5 at start, one of 0.8 above it and a baseAlpha of 0.5 the result is 0.2; if
// the lower group ignores its parents, it is 0.5. A disabled group is passed over completely, so
// its ignore flag does not end the walk either. A null start returns baseAlpha, and a null stop
// lets the walk run to the top.
float CanvasGroup::CalculateInheritedAlpha(Transform* start, const Transform* stop, float baseAlpha)
{
    float result = 1.0f;
    for (Transform* current = start; current != nullptr && current != stop; current = current->GetParent()) {
        GameObject* go = current->GetGameObjectPtr();
        // The static_cast relies on the query matching the exact class.
        auto* group = go != nullptr ? static_cast<CanvasGroup*>(go->QueryComponentExact(ClassIDs::CanvasGroup)) : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        result *= group->m_Alpha;
        if (group->m_IgnoreParentGroups)
            return result;
    }
    return result * baseAlpha;
}

void DeclareCanvasGroupClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::CanvasGroup, ClassIDs::Behaviour, "CanvasGroup", sizeof(CanvasGroup),
                           &ProduceObject<CanvasGroup>, false, ComponentCallbackTraitsOf<CanvasGroup>());
}

void InitializeCanvasGroupClass()
{
    RegisterMessageHandler(ClassIDs::CanvasGroup, kOnTransformParentChanged, &HandleCanvasGroupParentChanged,
                           kPayloadNone);
}
