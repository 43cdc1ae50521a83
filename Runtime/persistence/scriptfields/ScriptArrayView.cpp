/*
 * Finds the array behind a script array or List field and loads or stores it by copying references
 * at field offsets. The view's constructor settles which field holds the items and in which
 * object; GetArray reads the array and its usable count through that pair, and SetArray writes
 * them back. A List made for a null field stays with the view until SetArray puts it into the
 * holder.
 */
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"

#include <cstring>

#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"
#include "Runtime/scripthost/ScriptApi.h"

namespace {

constexpr int kObjectHeaderSize = 16;

// Address of a field inside the holder's data; null without data.
uint8_t* FieldAddress(const ScriptDataHolder& holder, ScriptField* field)
{
    if (holder.base == nullptr || field == nullptr)
        return nullptr;
    // A field at offset 24 lies 24 bytes into an object, but 8 bytes into an inline body, which
    // has no header.
    const int offset = ScriptApi::FieldOffset(field) - (holder.isObject ? 0 : kObjectHeaderSize);
    return static_cast<uint8_t*>(holder.base) + offset;
}

template <class T>
T* LoadReference(const uint8_t* address)
{
    // Copied bytewise because the slot need not be aligned for a pointer.
    T* value = nullptr;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

}  // namespace

void StoreScriptReference(uint8_t* address, const void* value) { std::memcpy(address, &value, sizeof(value)); }

ScriptDataHolder DataHolderOf(const ScriptDataContext& context)
{
    return ScriptDataHolder{context.isObject, context.base, context.klass};
}

ScriptDataHolder GetOrCreateNestedScriptObject(ScriptField* field, const ScriptDataHolder& holder, bool store)
{
    uint8_t* address = FieldAddress(holder, field);
    if (address == nullptr)
        return ScriptDataHolder{true, nullptr, nullptr};
    ScriptClass* klass = ScriptApi::TypeToClass(ScriptApi::FieldType(field));
    ScriptObject* object = LoadReference<ScriptObject>(address);
    if (object == nullptr) {
        object = ScriptApi::NewObject(klass);
        ScriptApi::RunDefaultConstructorLogged(object);
        // With store false the field stays null and the returned holder carries the new object.
        if (store)
            StoreScriptReference(address, object);
    }
    return ScriptDataHolder{true, object, klass};
}

ScriptArrayView::ScriptArrayView(const ScriptDataContext& context, ScriptField* field)
    : ScriptArrayView(DataHolderOf(context), field)
{
}

ScriptArrayView::ScriptArrayView(const ScriptDataHolder& holder, ScriptField* field)
{
    ScriptType* fieldType = ScriptApi::FieldType(field);
    m_IsArray = ScriptApi::TypeKind(fieldType) == 29;
    if (m_IsArray) {
        m_ItemsField = field;
        m_ItemsHolder = holder;
        m_ElementClass = ScriptApi::TypeClassOrElementClass(fieldType);
        return;
    }
    ScriptClass* listClass = ScriptApi::TypeToClass(fieldType);
    m_ItemsField = ScriptApi::GenericListItemsField(listClass);
    // Leaves the items field null, so GetArray gives (null, -1) and SetArray does nothing.
    if (m_ItemsField == nullptr)
        return;
    // This runtime's List keeps its used-element count in "_size".
    m_ListSizeField = ScriptApi::ClassFieldByName(listClass, "_size");
    m_ElementClass = ScriptApi::TypeClassOrElementClass(ScriptApi::FieldType(m_ItemsField));
    m_ListField = field;
    m_ListHolder = holder;
    // Over a holder without base this yields a null base, which makes GetArray and SetArray do
    // nothing.
    m_ItemsHolder = GetOrCreateNestedScriptObject(field, holder, false);
}

ScriptArrayValue ScriptArrayView::GetArray() const
{
    const uint8_t* address = FieldAddress(m_ItemsHolder, m_ItemsField);
    if (address == nullptr)
        return {};
    ScriptArray* array = LoadReference<ScriptArray>(address);
    if (array == nullptr)
        return {};
    const int32_t length = ScriptApi::ArrayLength(array);
    // For a List without a known size field the whole items array counts as used.
    if (m_IsArray || m_ListSizeField == nullptr)
        return {array, length};
    int32_t size = 0;
    std::memcpy(&size, FieldAddress(m_ItemsHolder, m_ListSizeField), sizeof(size));
    // A size outside the items array would let the commands run past its end.
    if (size < 0)
        size = 0;
    // An items array of length 4 with a stored size of 10 gives 4; with a size of 3 it gives 3.
    if (size > length)
        size = length;
    return {array, size};
}

void ScriptArrayView::SetArray(const ScriptArrayValue& value) const
{
    uint8_t* address = FieldAddress(m_ItemsHolder, m_ItemsField);
    if (address == nullptr)
        return;
    StoreScriptReference(address, value.array);
    if (m_IsArray)
        return;
    if (uint8_t* sizeAddress = FieldAddress(m_ItemsHolder, m_ListSizeField)) {
        // The "no array" count of -1 must not end up in the List as a negative size.
        const int32_t size = value.count < 0 ? 0 : value.count;
        std::memcpy(sizeAddress, &size, sizeof(size));
    }
    // Done last, so that a newly made List already has its items and size when the holder's field
    // first points to it.
    if (uint8_t* listAddress = FieldAddress(m_ListHolder, m_ListField))
        StoreScriptReference(listAddress, m_ItemsHolder.base);
}
