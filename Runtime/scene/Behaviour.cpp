/*
 * Keeps a behaviour's place in its managers in step with its enabled flag and its game object's
 * active state. Awakening and SetEnabled both go through UpdateManagerState, which calls the
 * subclass's AddToManager or RemoveFromManager only when the added state has to change; Deactivate
 * takes the leaving path alone.
 */
#include "Runtime/scene/Behaviour.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/GameObject.h"

namespace {
// Meta flags of the serialized enabled flag.
constexpr int32_t kEnabledMetaFlags = 0x101;
}  // namespace

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

void Behaviour::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    // Reading a behaviour stores m_Enabled without touching the managers; here the loaded value
    // takes effect.
    UpdateManagerState(IsGameObjectActiveInHierarchy());
}

ClassID Behaviour::GetClassID() const { return ClassIDs::Behaviour; }

// Shared by write, read and type tree, so the three agree on the layout.
template <class TransferT>
void Behaviour::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.AlignTo4();
}

void Behaviour::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Behaviour::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void Behaviour::TransferReferences(ReferenceRemapTransfer& transfer) { Component::TransferReferences(transfer); }

void Behaviour::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Behaviour::Deactivate(int32_t /*mode*/)
{
    if (!m_IsAddedToManager)
        return;
    m_IsAddedToManager = 0;
    GameObject::NoteActivityChange();
    RemoveFromManager();
}

void Behaviour::Update() {}
void Behaviour::FixedUpdate() {}
void Behaviour::LateUpdate() {}

void Behaviour::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    // While the game object is inactive this joins nothing; the stored flag counts at the next
    // update with active true.
    UpdateManagerState(IsGameObjectActiveInHierarchy());
}

void Behaviour::UpdateManagerState(bool active)
{
    if (active)
    {
        // Enabled 1 and added 0 joins, enabled 0 and added 1 leaves, equal values return without
        // noting an activity change.
        if (m_IsAddedToManager == m_Enabled)
            return;
        m_IsAddedToManager = m_Enabled;
        GameObject::NoteActivityChange();
        if (m_Enabled)
            AddToManager();
        else
            RemoveFromManager();
    }
    else if (m_IsAddedToManager)
    {
        // Leaves whatever m_Enabled says and keeps that flag, so an enabled behaviour joins again
        // once its game object is active.
        m_IsAddedToManager = 0;
        GameObject::NoteActivityChange();
        RemoveFromManager();
    }
}

bool Behaviour::IsGameObjectActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void DeclareBehaviourClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Behaviour, ClassIDs::Component, "Behaviour", sizeof(Behaviour), &ProduceNothing,
                           true);
}

void InitializeBehaviourClass() { CreateBehaviourManagers(); }

void CleanupBehaviourClass() { DestroyBehaviourManagers(); }
