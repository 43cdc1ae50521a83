/*
 * Ties a component to one entry of the current HaloManager through an integer handle. Joining the
 * manager takes the handle; awakening or a transform message then pushes position, colour, size
 * and layer into the entry, and leaving gives it back. The setters store only their value, so a
 * new colour or size reaches the manager with the next UpdateHalo.
 */
#include "Runtime/rendering/Halo.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/HaloManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kHaloMetaFlags = 0x800;

void HandleHaloTransformChanged(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* halo = dynamic_cast<Halo*>(receiver))
        halo->UpdateHalo();
}

}  // namespace

Halo::Halo(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID Halo::GetClassID() const { return ClassIDs::Halo; }

void Halo::Reset()
{
    Behaviour::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    if ((mode & 1) == 0)
        UpdateHalo();
}

// One field list serves writing, reading and the type tree, so their names and order cannot drift
// apart.
template <class TransferT>
void Halo::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Color, "m_Color", kHaloMetaFlags);
    transfer.Transfer(m_Size, "m_Size", kHaloMetaFlags);
}

void Halo::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Halo::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Halo::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Halo::AddToManager()
{
    if (HaloManager* manager = CurrentHaloManager()) {
        m_Handle = manager->AddHalo();
        // The new entry holds only placeholder values until this call fills it.
        UpdateHalo();
    }
}

void Halo::RemoveFromManager()
{
    if (m_Handle != 0)
        if (HaloManager* manager = CurrentHaloManager())
            manager->DeleteHalo(m_Handle);
    // Cleared even without a manager: the number can be given out again, and a stale handle would
    // then overwrite another halo's entry.
    m_Handle = 0;
}

void Halo::UpdateHalo()
{
    HaloManager* manager = CurrentHaloManager();
    GameObject* go = GetGameObjectPtr();
    if (m_Handle == 0 || manager == nullptr || go == nullptr || go->GetTransform() == nullptr)
        return;
    // The mask keeps the shift below 32, where it is defined; layer 8 gives the bit 256.
    manager->UpdateHalo(m_Handle, go->GetTransform()->GetPosition(), m_Color, m_Size, 1u << (go->GetLayer() & 31));
}

void DeclareHaloClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Halo, ClassIDs::Behaviour, "Halo", sizeof(Halo), &ProduceObject<Halo>, false,
    ComponentCallbackTraitsOf<Halo>());
}

void InitializeHaloClass()
{
    RegisterMessageHandler(ClassIDs::Halo, kOnTransformChanged, &HandleHaloTransformChanged, kPayloadInt);
}
