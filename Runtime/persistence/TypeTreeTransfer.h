#pragma once

#include <cstdint>

#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TransferTraits.h"
#include "Runtime/persistence/TypeTree.h"

// Builds the TypeTree of an object's declared fields. See BinaryWriteTransfer.h
// for how a class declares its fields. Leaves carry their width; any string,
// array or raw block makes every ancestor variable-sized (-1). Alignment is
// recorded (kMetaAlignAfter on the field before it, kMetaAnyChildAligns on the
// ancestors), not counted.
class TypeTreeTransfer {
public:
    // base/objectSize: the object whose field offsets are recorded (may be null/0).
    TypeTreeTransfer(TypeTree& root, uint32_t options, const void* base, int32_t objectSize);

    uint32_t GetOptions() const { return m_Options; }
    bool IsSkipHierarchyLinks() const { return (m_Options & kSkipHierarchyLinks) != 0; }
    // One pointer the object being transferred may set for the records it
    // transfers inside itself (the arena of a compiled animation constant).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    template <class T>
    void Transfer(T& value, const char* name, int32_t metaFlags = 0);

    void OpenNode(const char* name, const char* type, const void* data, int32_t metaFlags);
    void CloseNode();
    void OpenArrayNode(const char* name, const char* type, const void* sizePointer, int32_t metaFlags);
    void CloseArrayNode();
    void SetNodeVersion(int32_t version);
    TypeTree* GetCurrentNode() const { return m_Current; }
    void AlignTo4();
    void TypelessSize(const char* name, int32_t metaFlags);
    void TypelessBytes() { m_PendingRawBytes = false; }
    // Declares a fixed-size leaf.
    void DeclareLeaf(const char* name, const char* type, const void* data, int32_t metaFlags, int32_t byteSize);

private:
    uint32_t m_Options;
    void* m_UserData = nullptr;
    TypeTree* m_Root;
    TypeTree* m_Current = nullptr;
    const uint8_t* m_Base;
    int32_t m_ObjectSize;
    int32_t m_Counter = 0;
    int32_t m_Position = 0;
    bool m_PendingRawBytes = false;
    // Inside an array element the data pointers name a temporary: not recorded.
    int32_t m_ElementDepth = 0;
};

template <class T>
void TypeTreeTransfer::Transfer(T& value, const char* name, int32_t metaFlags)
{
    using namespace transfer_traits;
    const void* data = m_ElementDepth == 0 ? &value : nullptr;
    if constexpr (kIsPrimitive<T>) {
        DeclareLeaf(name, PrimitiveTypeName<T>(), data, metaFlags, static_cast<int32_t>(sizeof(T)));
    } else if constexpr (std::is_same_v<T, CoreString>) {
        OpenNode(name, "string", data, metaFlags);
        OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
        DeclareLeaf("data", "char", nullptr, 0, 1);
        CloseArrayNode();
        AlignTo4();
        CloseNode();
    } else if constexpr (IsPPtr<T>::value) {
        CoreString type = CoreString("PPtr<") + ReferenceTargetName<typename IsPPtr<T>::Target>() + ">";
        OpenNode(name, type.c_str(), data, metaFlags);
        DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
        DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
        CloseNode();
    } else if constexpr (IsPair<T>::value) {
        OpenNode(name, "pair", data, metaFlags);
        Transfer(value.first, "first");
        Transfer(value.second, "second");
        CloseNode();
    } else if constexpr (IsVector<T>::value) {
        OpenNode(name, "vector", data, metaFlags);
        OpenArrayNode("Array", "Array", nullptr, 0);
        typename T::value_type element{};
        ++m_ElementDepth;
        Transfer(element, "data");
        --m_ElementDepth;
        CloseArrayNode();
        CloseNode();
    } else if constexpr (HasTransferMember<T, TypeTreeTransfer>) {
        OpenNode(name, T::GetTypeString(), data, metaFlags);
        value.Transfer(*this);
        CloseNode();
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the transfer visitors");
    }
}
