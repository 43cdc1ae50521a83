#pragma once

#include <cstdint>

#include "Runtime/persistence/CacheWriteCursor.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TransferTraits.h"

// Writes an object's fields as object data (little-endian, no padding except
// declared alignment). A class declares its fields once in a template and runs
// it for each of the four visitors:
//
//   template <class TransferT> void Light::TransferFields(TransferT& transfer)
//   {
//       transfer.Transfer(m_Enabled, "m_Enabled");      // bool
//       transfer.Transfer(m_CastShadows, "m_CastShadows");
//       transfer.AlignTo4();                            // after 1- and 2-byte fields
//       transfer.Transfer(m_Range, "m_Range");          // float
//       transfer.Transfer(m_Name, "m_Name");            // CoreString (aligns itself)
//       transfer.Transfer(m_Target, "m_Target", kMetaStrongReference); // PPtr<T>
//       transfer.Transfer(m_Children, "m_Children");    // LabeledArray / std::vector
//       if (!(transfer.GetOptions() & kSkipHierarchyLinks)) ...
//   }
//   void Light::TransferWrite(BinaryWriteTransfer& t) { Base::TransferWrite(t); TransferFields(t); }
//
// Supported field types: arithmetic types, CoreString, PPtr<T>, std::pair,
// std::vector / LabeledArray of these, and structs with a member template
// Transfer(TransferT&) plus a static GetTypeString().
class BinaryWriteTransfer {
public:
    explicit BinaryWriteTransfer(uint32_t options = 0) : m_Options(options) {}

    uint32_t GetOptions() const { return m_Options; }
    bool IsSkipHierarchyLinks() const { return (m_Options & kSkipHierarchyLinks) != 0; }
    // One pointer the object being transferred may set for the records it
    // transfers inside itself (the arena of a compiled animation constant).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    CacheWriteCursor& GetCursor() { return m_Cursor; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    template <class T>
    void Transfer(T& value, const char* name, int32_t metaFlags = 0);

    void AlignTo4() { m_Cursor.AlignTo4(); }
    void WriteBytes(const void* source, size_t length) { m_Cursor.WriteLarge(source, length); }
    void TypelessSize(uint32_t count) { m_Cursor.WriteValue(count); }
    void TypelessBytes(uint32_t count, const void* source);
    void WriteCoreString(const CoreString& value);
    // (file id, path id) with kSerializedFileData, else (instance id, 0).
    void WriteReference(InstanceID id)
    {
        if ((m_Options & kSerializedFileData) != 0) {
            WriteFileReference(id);
            return;
        }
        // The id's word and a zero word, little-endian, as one value.
        m_Cursor.WriteValue(static_cast<uint64_t>(static_cast<uint32_t>(id)));
    }

private:
    void WriteFileReference(InstanceID id);

    uint32_t m_Options;
    void* m_UserData = nullptr;
    CacheWriteCursor m_Cursor;
    int32_t m_TargetPlatform = -2;
};

template <class T>
void BinaryWriteTransfer::Transfer(T& value, const char*, int32_t)
{
    using namespace transfer_traits;
    if constexpr (kIsPrimitive<T>) {
        m_Cursor.WriteValue(value);
    } else if constexpr (std::is_same_v<T, CoreString>) {
        WriteCoreString(value);
        AlignTo4();
    } else if constexpr (IsPPtr<T>::value) {
        WriteReference(value.GetInstanceID());
    } else if constexpr (IsPair<T>::value) {
        Transfer(value.first, "first");
        Transfer(value.second, "second");
    } else if constexpr (IsVector<T>::value) {
        m_Cursor.WriteValue(static_cast<uint32_t>(value.size()));
        using Element = typename T::value_type;
        if constexpr (kIsPrimitive<Element> && !std::is_same_v<Element, bool>) {
            WriteBytes(value.data(), value.size() * sizeof(Element));
        } else {
            for (auto& element : value)
                Transfer(element, "data");
        }
    } else if constexpr (HasTransferMember<T, BinaryWriteTransfer>) {
        value.Transfer(*this);
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the transfer visitors");
    }
}
