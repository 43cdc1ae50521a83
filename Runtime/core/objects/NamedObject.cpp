/*
 * Gives an object a text name and carries it through the binary and type-tree transfers. Each
 * transfer runs the EditorExtension part first, so the name follows the base fields in all three,
 * and the type tree has to describe the same layout that the read and write use.
 */
#include "Runtime/core/objects/NamedObject.h"

#include <cstring>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

const char* NamedObject::GetName() const
{
    return m_Name.GetCString();
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    // Passing back the object's own GetName() result compares equal, so Assign is not handed the
    // text it is about to replace.
    if (std::strcmp(name, m_Name.GetCString()) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

ClassID NamedObject::GetClassID() const
{
    return ClassIDs::NamedObject;
}

void NamedObject::TransferWrite(BinaryWriteTransfer& transfer)
{
    EditorExtension::TransferWrite(transfer);
    CoreString name(m_Name.GetCString());
    transfer.Transfer(name, "m_Name");
}

void NamedObject::TransferRead(BinaryReadTransfer& transfer)
{
    EditorExtension::TransferRead(transfer);
    CoreString name;
    transfer.Transfer(name, "m_Name");
    m_Name.Assign(name.c_str(), GetMemoryLabel());
}

void NamedObject::TransferTypeTree(TypeTreeTransfer& transfer)
{
    EditorExtension::TransferTypeTree(transfer);
    // The string is described as an array of one-byte char elements nested in the m_Name node; the
    // alignment comes after that node closes.
    transfer.OpenNode("m_Name", "string", &m_Name, kNoMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, kNoMetaFlags, 1);
    transfer.CloseArrayNode();
    transfer.CloseNode();
    transfer.AlignTo4();
}

void DeclareNamedObjectClass()
{
    Object::DeclareBaseClass(ClassIDs::EditorExtension);
    Object::AddClassRecord(ClassIDs::NamedObject, ClassIDs::EditorExtension, "NamedObject", sizeof(NamedObject),
                           &ProduceNothing, true);
}
