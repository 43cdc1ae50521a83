/*
 * Holds a list of object references and passes it through the persistence transfers, each of which
 * handles the base class first and then m_Assets. Writing, reading and the type tree must keep
 * this same order and field name, or the stored data and its description no longer match.
 */
#include "Runtime/player/PreloadData.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Assets(LabelAllocator<PPtr<Object>>(label))
{
}

ClassID PreloadData::GetClassID() const
{
    return ClassIDs::PreloadData;
}

void PreloadData::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

void PreloadData::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

void PreloadData::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

void PreloadData::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

// The base class is declared before the record that names it as parent. The record also carries
// the object size and the factory function.
void DeclarePreloadDataClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::PreloadData, ClassIDs::NamedObject, "PreloadData", sizeof(PreloadData),
                           &ProduceObject<PreloadData>, false);
}
