#pragma once

// "System.Collections.Hashtable": object keys and values; string keys compare
// ordinally, others by identity, and the entries enumerate in the order they
// were first added.

#include <cstdint>

#include "ScriptRuntime/OrderedTable.h"
#include "ScriptRuntime/ScriptObject.h"

namespace System::Collections {

class Hashtable : public ScriptObject {
public:
    ::Array<ScriptObject*>* _keys;
    ::Array<ScriptObject*>* _values;
    ::Array<int32_t>* _hashes;
    ::Array<int32_t>* _slots;
    int32_t _count;
    int32_t _version;

    static Hashtable* New();

    int32_t get_Count() const { return _count; }
    // The entry at an enumeration position, 0 <= index < get_Count().
    ScriptObject* KeyAt(int32_t index) const { return (*_keys)[static_cast<uintptr_t>(index)]; }
    ScriptObject* ValueAt(int32_t index) const { return (*_values)[static_cast<uintptr_t>(index)]; }

    // A key already there raises "System"."ArgumentException"; a null key
    // "System"."ArgumentNullException" (as every member taking a key).
    void Add(ScriptObject* key, ScriptObject* value);
    void set_Item(ScriptObject* key, ScriptObject* value);
    // Null for a key that is not there.
    ScriptObject* get_Item(ScriptObject* key);
    bool ContainsKey(ScriptObject* key);

private:
    OrderedTable Table() { return OrderedTable{_keys, _values, _hashes, _slots, _count, _version}; }
};

}  // namespace System::Collections
