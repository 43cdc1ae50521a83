/*
 * Keeps a portal's wanted state in m_Open and passes the effective state to the renderer scene.
 * Awaking, deactivating and SetOpen all go through UpdateGate, which acts only when the portal has
 * an index and a scene exists.
 */
#include "Runtime/rendering/OcclusionPortal.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObject.h"

OcclusionPortal::OcclusionPortal(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID OcclusionPortal::GetClassID() const
{
    return ClassIDs::OcclusionPortal;
}

void OcclusionPortal::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    UpdateGate(IsEffectivelyOpen());
}

void OcclusionPortal::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    // The gate is forced open, so a portal that was closed does not go on blocking once its
    // component is deactivated.
    UpdateGate(true);
}

bool OcclusionPortal::IsEffectivelyOpen() const
{
    GameObject* gameObject = GetGameObjectPtr();
    // m_Open counts only on an active game object. SetOpen(false) on an inactive one stores false
    // but leaves the gate open; a later OnAwake with the object active closes it.
    return gameObject == nullptr || !gameObject->IsActiveInHierarchy() || m_Open;
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    UpdateGate(IsEffectivelyOpen());
}

void OcclusionPortal::UpdateGate(bool open) const
{
    // A negative index means the portal has no gate in the scene.
    if (m_PortalIndex < 0)
        return;
    if (RendererScene* scene = CurrentRendererScene())
        scene->SetPortalOpen(m_PortalIndex, open);
}

template <class TransferT>
void OcclusionPortal::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Open, "m_Open");
    // The bool comes first here, so it is padded before the vectors; moving it would change the
    // serialized layout.
    transfer.AlignTo4();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}

void OcclusionPortal::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void OcclusionPortal::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void OcclusionPortal::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
}

void OcclusionPortal::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclareOcclusionPortalClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::OcclusionPortal, ClassIDs::Component, "OcclusionPortal",
                           sizeof(OcclusionPortal), &ProduceObject<OcclusionPortal>, false,
                           ComponentCallbackTraitsOf<OcclusionPortal>());
}
