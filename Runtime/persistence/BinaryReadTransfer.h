#pragma once

#include <cstdint>

#include "Runtime/persistence/CacheReadCursor.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TransferTraits.h"

// Reads object data written by BinaryWriteTransfer; see that header for how a
// class declares its fields. Reads never fail by themselves: past the range the
// cursor logs the corruption once and yields zeros. Element counts are bounded
// by the bytes left in the range, so damaged counts give empty arrays.
class BinaryReadTransfer {
public:
    explicit BinaryReadTransfer(uint32_t options = 0) : m_Options(options) {}

    uint32_t GetOptions() const { return m_Options; }
    bool IsSkipHierarchyLinks() const { return (m_Options & kSkipHierarchyLinks) != 0; }
    // One pointer the object being transferred may set for the records it
    // transfers inside itself (the arena of a compiled animation constant).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    CacheReadCursor& GetCursor() { return m_Cursor; }

    template <class T>
    void Transfer(T& value, const char* name, int32_t metaFlags = 0);

    void AlignTo4() { m_Cursor.AlignTo4(); }
    void ReadBytes(void* destination, size_t length) { m_Cursor.ReadLarge(destination, length); }
    void TypelessSize(uint32_t& count) { m_Cursor.ReadValue(count); }
    // Reads count bytes into destination (skips them when it is null), then aligns.
    void TypelessBytes(uint32_t count, void* destination);
    void ReadCoreString(CoreString& value);
    InstanceID ReadReference()
    {
        int32_t first = 0;
        int32_t second = 0;
        m_Cursor.ReadValue(first);
        m_Cursor.ReadValue(second);
        return StoredReferenceToInstanceID(first, second);
    }
    // The instance id of a reference as the stream stores it (file id and path
    // id under kSerializedFileData, else instance id and 0).
    InstanceID StoredReferenceToInstanceID(int32_t first, int32_t second) const
    {
        if ((m_Options & kSerializedFileData) == 0)
            return first;
        return second == 0 ? 0 : FileReferenceToInstanceID(first, second);
    }
    // Reads an element count; 0 (after logging the corruption) when count
    // elements of at least minElementSize bytes cannot fit in what remains.
    uint32_t ReadElementCount(size_t minElementSize)
    {
        uint32_t count = 0;
        m_Cursor.ReadValue(count);
        const uint64_t needed = static_cast<uint64_t>(count) * minElementSize;
        return needed <= m_Cursor.RemainingInRange() ? count : RefuseElementCount(needed);
    }
    // Resolves the (count, offset) pair of an array kept in the selected
    // resource image: the bytes, or null (count set to 0) when the image is
    // missing or the pair lies outside it. Clears the selection.
    const uint8_t* ReadResourceImageArray(size_t elementSize, uint32_t& count);

private:
    // Logs the corruption of a count whose elements cannot fit; 0.
    uint32_t RefuseElementCount(uint64_t needed);
    // The instance id the persistent manager gives a reference into a file
    // (0 without a manager).
    static InstanceID FileReferenceToInstanceID(int32_t fileID, int32_t pathID);
    // Reads an element count as ReadElementCount does. When the count's
    // elements lie in the locked block, returns their bytes in place and moves
    // past them; otherwise returns null with the cursor at the elements.
    const uint8_t* ReadElementsInPlace(size_t elementSize, uint32_t& count)
    {
        m_Cursor.ReadValue(count);
        const uint64_t needed = static_cast<uint64_t>(count) * elementSize;
        if (!m_Cursor.IsOutOfBounds()) {
            if (const uint8_t* bytes = m_Cursor.TakeFromBlock(static_cast<size_t>(needed)))
                return bytes;
        }
        count = BoundElementCount(count, needed);
        return nullptr;
    }
    // count when its elements (needed bytes) fit in what remains, else 0
    // after logging the corruption.
    [[gnu::noinline]] uint32_t BoundElementCount(uint32_t count, uint64_t needed);
    // ReadCoreString of a string in the selected resource image, and of one
    // of length bytes at the cursor that are not all in the locked block.
    [[gnu::noinline]] void ReadResourceImageString(CoreString& value);
    [[gnu::noinline]] void ReadStringAcrossBlocks(CoreString& value, uint32_t length);

    template <class Vector>
    void TransferVector(Vector& value);
    // Makes value the count plain elements stored at bytes (any alignment).
    template <class Vector>
    static void AssignElements(Vector& value, const uint8_t* bytes, size_t count);
    // The same for bytes misaligned for the element type: the elements are
    // made first and the bytes copied over them.
    template <class Vector>
    [[gnu::noinline]] static void CopyElements(Vector& value, const uint8_t* bytes, size_t count);
    // Reads count plain elements at the cursor that are not all in the locked block.
    template <class Vector>
    [[gnu::noinline]] void ReadElementsAcrossBlocks(Vector& value, uint32_t count);

    uint32_t m_Options;
    void* m_UserData = nullptr;
    CacheReadCursor m_Cursor;
};

template <class Vector>
void BinaryReadTransfer::TransferVector(Vector& value)
{
    using namespace transfer_traits;
    using Element = typename Vector::value_type;
    constexpr bool kPlain = kIsPrimitive<Element> && !std::is_same_v<Element, bool>;
    if constexpr (kPlain) {
        uint32_t count = 0;
        if (m_Cursor.GetActiveResourceImage() != nullptr) {
            const uint8_t* bytes = ReadResourceImageArray(sizeof(Element), count);
            AssignElements(value, bytes, count);
        } else if (const uint8_t* bytes = ReadElementsInPlace(sizeof(Element), count)) {
            AssignElements(value, bytes, count);
        } else {
            ReadElementsAcrossBlocks(value, count);
        }
    } else {
        const uint32_t count = ReadElementCount(kIsPrimitive<Element> ? sizeof(Element) : 1);
        value.clear();
        value.resize(count);
        for (auto& element : value)
            Transfer(element, "data");
    }
}

template <class Vector>
void BinaryReadTransfer::AssignElements(Vector& value, const uint8_t* bytes, size_t count)
{
    using Element = typename Vector::value_type;
    if constexpr (requires(const Element* first) { value.assign(first, first); }) {
        // Aligned bytes are copied into the vector as it takes them.
        if (reinterpret_cast<uintptr_t>(bytes) % alignof(Element) == 0) {
            const auto* first = reinterpret_cast<const Element*>(bytes);
            value.assign(first, first + count);
            return;
        }
    }
    CopyElements(value, bytes, count);
}

template <class Vector>
void BinaryReadTransfer::CopyElements(Vector& value, const uint8_t* bytes, size_t count)
{
    value.clear();
    value.resize(count);
    if (count > 0)
        std::memcpy(value.data(), bytes, count * sizeof(typename Vector::value_type));
}

template <class Vector>
void BinaryReadTransfer::ReadElementsAcrossBlocks(Vector& value, uint32_t count)
{
    value.clear();
    value.resize(count);
    if (count > 0)
        ReadBytes(value.data(), count * sizeof(typename Vector::value_type));
}

template <class T>
void BinaryReadTransfer::Transfer(T& value, const char*, int32_t)
{
    using namespace transfer_traits;
    if constexpr (std::is_same_v<T, bool>) {
        // Any other byte than 0 or 1 in a bool is undefined: damaged data reads as true.
        uint8_t byte = 0;
        m_Cursor.ReadValue(byte);
        value = byte != 0;
    } else if constexpr (kIsPrimitive<T>) {
        m_Cursor.ReadValue(value);
    } else if constexpr (std::is_same_v<T, CoreString>) {
        ReadCoreString(value);
        AlignTo4();
    } else if constexpr (IsPPtr<T>::value) {
        value.SetInstanceID(ReadReference());
    } else if constexpr (IsPair<T>::value) {
        Transfer(value.first, "first");
        Transfer(value.second, "second");
    } else if constexpr (IsVector<T>::value) {
        TransferVector(value);
    } else if constexpr (HasTransferMember<T, BinaryReadTransfer>) {
        value.Transfer(*this);
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the transfer visitors");
    }
}
