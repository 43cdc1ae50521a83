#pragma once

#include <cstdint>

class ScriptArray;
class ScriptClass;
class ScriptField;
struct ScriptDataContext;

// A script array as an array command sees it: the array object (may be null)
// and its element count; count -1 means the field holds no array.
struct ScriptArrayValue {
    ScriptArray* array = nullptr;
    int32_t count = -1;
};

// The data part of a ScriptDataContext: where the fields of one object or
// inline value body lie. With isObject false, base is a value-type body held
// inline (no object header) and 16 is subtracted from every field offset.
struct ScriptDataHolder {
    bool isObject = true;
    void* base = nullptr;
    ScriptClass* klass = nullptr;
};

ScriptDataHolder DataHolderOf(const ScriptDataContext& context);

// Stores an object pointer into a reference slot of script memory (the slot
// need not be aligned).
void StoreScriptReference(uint8_t* address, const void* value);

// The object held by a class-typed field of the holder, with the field's
// class: (isObject true, object, class). A field holding null gets a new
// object of the class with its parameterless constructor run (an exception
// is logged and the object kept); with store true it is written into the
// field. A holder without base gives (true, null, null).
ScriptDataHolder GetOrCreateNestedScriptObject(ScriptField* field, const ScriptDataHolder& holder, bool store);

// How an array command reaches the array behind a `T[]` field or a generic
// List field. Built on the stack for one command run; owns nothing.
//
// For `T[]` the items field is the field itself, in the given holder. For a
// List it is the List class's items array field, held by the List object;
// the List object is the one in the field, or a new constructed List that is
// not stored until SetArray. Over a holder without base only ElementClass()
// is meaningful.
class ScriptArrayView {
public:
    ScriptArrayView(const ScriptDataHolder& holder, ScriptField* field);
    ScriptArrayView(const ScriptDataContext& context, ScriptField* field);

    // (null, -1) when the items field holds no array; otherwise the array and
    // its length (`T[]`) or the List's size (only its used elements).
    ScriptArrayValue GetArray() const;
    // Stores the array into the items field; for a List also the count into
    // its size and the List object into the field.
    void SetArray(const ScriptArrayValue& value) const;

    ScriptClass* ElementClass() const { return m_ElementClass; }
    bool IsArray() const { return m_IsArray; }

private:
    ScriptField* m_ItemsField = nullptr;
    ScriptDataHolder m_ItemsHolder;
    ScriptClass* m_ElementClass = nullptr;
    bool m_IsArray = true;
    ScriptField* m_ListField = nullptr;
    ScriptDataHolder m_ListHolder;
    ScriptField* m_ListSizeField = nullptr;
};
