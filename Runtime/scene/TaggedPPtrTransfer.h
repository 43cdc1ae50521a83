#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/core/objects/TaggedPPtr.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

// Meta flags of a scene hierarchy link (the component list entries, a
// component's game object): hidden, strong, and flagged as a hierarchy link.
constexpr int32_t kHierarchyLinkMetaFlags = 0x10041;

// Runs one tagged reference through any of the four visitors as a field of type
// typeName ("PPtr<GameObject>"): written and read like a PPtr (reading stores
// the tagged instance id), remapped in place (a resolved pointer is kept when
// the id does not change). data is the field's address for the type tree, or
// null inside array elements.
template <class TransferT, class T>
void TransferTaggedPPtr(TransferT& transfer, TaggedPPtr<T>& link, const char* name, const char* typeName,
                        int32_t metaFlags, const void* data)
{
    if constexpr (std::is_same_v<TransferT, BinaryWriteTransfer>) {
        transfer.WriteReference(link.GetInstanceID());
    } else if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>) {
        link.SetInstanceID(transfer.ReadReference());
    } else if constexpr (std::is_same_v<TransferT, ReferenceRemapTransfer>) {
        const InstanceID old = link.GetInstanceID();
        const InstanceID id = transfer.RemapReference(old, metaFlags);
        if (transfer.IsWriteBack() && id != old)
            link.SetInstanceID(id);
    } else {
        static_assert(std::is_same_v<TransferT, TypeTreeTransfer>, "unknown transfer visitor");
        transfer.OpenNode(name, typeName, data, metaFlags);
        transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
        transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
        transfer.CloseNode();
    }
}
