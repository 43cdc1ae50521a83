/*
 * Stores a box and a view-volume flag and serializes them after the Component fields. Writing,
 * reading and the type tree share TransferFields, so the three agree on the order and names of the
 * fields.
 */
#include "Runtime/rendering/OcclusionArea.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {
constexpr int32_t kTypeVersion = 2;
}

OcclusionArea::OcclusionArea(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID OcclusionArea::GetClassID() const
{
    return ClassIDs::OcclusionArea;
}

void OcclusionArea::Reset()
{
    Component::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f();
    // The member initializer is false, so an area becomes a view volume only through Reset, a read
    // or a direct assignment.
    m_IsViewVolume = true;
}

template <class TransferT>
void OcclusionArea::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    // The bool ends the record, so padding brings the stream back to a 4-byte boundary.
    transfer.AlignTo4();
}

void OcclusionArea::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void OcclusionArea::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void OcclusionArea::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // The area's own fields are two vectors and a bool, with no object references to remap.
    Component::TransferReferences(transfer);
}

void OcclusionArea::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kTypeVersion);
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclareOcclusionAreaClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::OcclusionArea, ClassIDs::Component, "OcclusionArea", sizeof(OcclusionArea),
                           &ProduceObject<OcclusionArea>, false, ComponentCallbackTraitsOf<OcclusionArea>());
}
