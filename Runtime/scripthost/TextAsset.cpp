/*
 * Stores, loads and describes a text asset and registers its class. Writing, reading and the type
 * tree each run the NamedObject step first and then handle m_Script before m_PathName, although
 * the class declares these fields the other way round. The three must change together, or stored
 * data no longer matches what is read or described.
 */
#include "Runtime/scripthost/TextAsset.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

void DeclareStringNode(TypeTreeTransfer& transfer, const char* name, const CoreString* value)
{
    transfer.OpenNode(name, "string", value, kNoMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, kNoMetaFlags, 1);
    transfer.CloseArrayNode();
    transfer.CloseNode();
    // The padding belongs to the string's layout, so the bytes of the next field start on a
    // multiple of 4.
    transfer.AlignTo4();
}

}  // namespace

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ClassID TextAsset::GetClassID() const
{
    return ClassIDs::TextAsset;
}

void TextAsset::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_PathName, "m_PathName");
}

void TextAsset::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_PathName, "m_PathName");
}

void TextAsset::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    DeclareStringNode(transfer, "m_Script", &m_Script);
    DeclareStringNode(transfer, "m_PathName", &m_PathName);
}

bool TextAsset::SetScriptText(const CoreString& text)
{
    m_Script = text;
    return true;
}

bool TextAsset::SetScriptTextAndReload(const CoreString& text)
{
    // SetScriptText is virtual, so a derived class that overrides only that one is reached from
    // here too.
    return SetScriptText(text);
}

const CoreString& TextAsset::GetScriptClassName() const
{
    // Static, so the returned reference stays valid after the call.
    static const CoreString kNoClassName;
    return kNoClassName;
}

void DeclareTextAssetClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::TextAsset, ClassIDs::NamedObject, "TextAsset", sizeof(TextAsset),
                           &ProduceObject<TextAsset>, false);
}
