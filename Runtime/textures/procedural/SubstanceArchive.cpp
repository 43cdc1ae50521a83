/*
 * Stores a package as an asset and owns the linked blocks that materials of one prototype share.
 * The linker asks HasLinkedData first, and after a link of its own hands the result to
 * SaveLinkedData. Materials then read through pointers into these blocks, so a block stays in
 * place until the archive is destroyed.
 */
#include "Runtime/textures/procedural/SubstanceArchive.h"

#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

SubstanceArchive::SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SubstanceArchive::~SubstanceArchive()
{
    // The system has to let go of the archive's materials first, since their linked data may point
    // into the blocks freed below.
    if (SubstanceSystem* system = SubstanceSystem::Instance()) {
        RegistryUnlockScope unlocked;
        system->RemoveArchive(this);
    }
    // The map holds raw pointers, so clearing it alone would leak the blocks.
    for (auto& [name, block] : m_LinkedData)
        ORVANE_FREE(MemoryLabel::Substance, block.bytes);
    m_LinkedData.clear();
    m_PushedPrototypes.clear();
}

ClassID SubstanceArchive::GetClassID() const
{
    return ClassIDs::SubstanceArchive;
}

template <class TransferT>
void SubstanceArchive::TransferFields(TransferT& transfer)
{
    // Only the package bytes are stored. Linked blocks are made again by linking after a load.
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.AlignTo4();
    transfer.AlignTo4();
}

void SubstanceArchive::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void SubstanceArchive::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void SubstanceArchive::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

bool SubstanceArchive::HasLinkedData(const CoreString& prototypeName) const
{
    return m_LinkedData.count(prototypeName) != 0;
}

const uint8_t* SubstanceArchive::GetLinkedData(const CoreString& prototypeName) const
{
    auto found = m_LinkedData.find(prototypeName);
    // The archive keeps ownership, and the pointer stays valid while later names are added.
    return found == m_LinkedData.end() ? nullptr : found->second.bytes;
}

size_t SubstanceArchive::GetLinkedDataSize(const CoreString& prototypeName) const
{
    auto found = m_LinkedData.find(prototypeName);
    // An unknown name and an empty block both give 0; HasLinkedData tells them apart.
    return found == m_LinkedData.end() ? 0 : found->second.size;
}

bool SubstanceArchive::SaveLinkedData(const CoreString& prototypeName, const uint8_t* bytes, size_t size)
{
    if (HasLinkedData(prototypeName)) {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    // An empty block still takes one byte, so a null pointer can only mean that memory ran out.
    auto* copy = static_cast<uint8_t*>(AllocateWithLabel(size == 0 ? 1 : size, 32, MemoryLabel::Substance,
                                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                         __LINE__));
    if (copy == nullptr) {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    if (size != 0)
        std::memcpy(copy, bytes, size);
    // Reached only after both checks, so a failed call leaves the map as it was.
    m_LinkedData[prototypeName] = LinkedBlock{copy, size};
    return true;
}

void CreateSubstanceSystem()
{
    SubstanceSystem::Create();
}

void DestroySubstanceSystem()
{
    SubstanceSystem::Destroy();
}

void DeclareSubstanceArchiveClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::SubstanceArchive, ClassIDs::NamedObject, "SubstanceArchive",
                           sizeof(SubstanceArchive), &ProduceObject<SubstanceArchive>, false);
}
