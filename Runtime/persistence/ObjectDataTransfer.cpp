/*
 * Runs an object through the transfer visitors to describe its layout, write it to bytes or read
 * it back. CopyObjectData chains these: it checks that both layouts match, writes the source to a
 * temporary buffer, and reads that into the destination. The same options must be used for writing
 * and reading, as both sides walk the data in step.
 */
#include "Runtime/persistence/ObjectDataTransfer.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

void BuildTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Clear();
    const ClassRecord* record = Object::FindClassRecord(object.GetClassID());
    // An object without a class record is still described, as "Object" with size 0.
    const int32_t size = record == nullptr ? 0 : record->instanceSize;
    const char* className = record == nullptr ? "Object" : record->name.c_str();
    TypeTreeTransfer transfer(tree, options, &object, size);
    transfer.OpenNode("Base", className, &object, 0);
    object.TransferTypeTree(transfer);
    transfer.CloseNode();
}

void WriteObjectToBytes(Object& object, LabeledArray<uint8_t>& bytes, uint32_t options)
{
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(options);
    transfer.GetCursor().Begin(writer);
    object.TransferWrite(transfer);
    const size_t written = transfer.GetCursor().Position();
    // Complete has to run before the sizes are compared: the writer grows bytes by whole 256-byte
    // blocks, so 300 written bytes occupy 512 until it is trimmed.
    if (!transfer.GetCursor().Complete() || written != bytes.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromBytes(Object& object, const LabeledArray<uint8_t>& bytes, uint32_t options)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(options);
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    object.TransferRead(transfer);
    const bool damaged = transfer.GetCursor().IsOutOfBounds();
    const size_t consumed = transfer.GetCursor().End();
    // Consuming fewer bytes than were given is accepted without a log.
    if (damaged || consumed > bytes.size())
        ErrorString("Error while reading serialized data.");
}

void CopyObjectData(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID()) {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    // Here an equal class id does not prove an equal layout, so the type trees are compared, built
    // with the same options as the copy below.
    if (source.HasInstanceDefinedLayout()) {
        TypeTree sourceTree;
        TypeTree destinationTree;
        BuildTypeTree(source, sourceTree, kSkipHierarchyLinks);
        BuildTypeTree(destination, destinationTree, kSkipHierarchyLinks);
        if (!TypeTreeEqual(sourceTree, destinationTree)) {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(source, bytes, kSkipHierarchyLinks);
    ReadObjectFromBytes(destination, bytes, kSkipHierarchyLinks);
    // Runs last, so that the destination awakens with the copied data in place.
    destination.OnAwake(4);
}
