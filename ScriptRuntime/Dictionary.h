#pragma once

// "System.Collections.Generic.Dictionary`2" over reference-type keys and
// values (the engine's script API uses string keys and values): keys compare
// ordinally, and the entries enumerate in the order they were first added.

#include <iterator>
#include <type_traits>
#include <typeinfo>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/OrderedTable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace System::Collections::Generic {

// Names the open definition "Dictionary`2".
class DictionaryDefinition {};

// What a lookup of a key that is not there raises.
class KeyNotFoundException : public SystemException {};

template <class K, class V>
class Dictionary : public ScriptObject {
    static_assert(std::is_pointer_v<K> && std::is_pointer_v<V>, "keys and values are script objects");

public:
    ::Array<ScriptObject*>* _keys;
    ::Array<ScriptObject*>* _values;
    ::Array<int32_t>* _hashes;
    ::Array<int32_t>* _slots;
    int32_t _count;
    int32_t _version;

    static Dictionary* New() { return NewScriptObject<Dictionary>(); }

    int32_t get_Count() const { return _count; }
    // The entry at an enumeration position, 0 <= index < get_Count().
    K KeyAt(int32_t index) const { return static_cast<K>((*_keys)[static_cast<uintptr_t>(index)]); }
    V ValueAt(int32_t index) const { return static_cast<V>((*_values)[static_cast<uintptr_t>(index)]); }

    // A key already there raises "System"."ArgumentException"; a null key
    // "System"."ArgumentNullException" (as every member taking a key).
    void Add(K key, V value) { Table().Set(key, value, true); }
    // Adds the entry, or replaces the value of the key where it stands.
    void set_Item(K key, V value) { Table().Set(key, value, false); }
    // A key that is not there raises
    // "System.Collections.Generic"."KeyNotFoundException".
    V get_Item(K key)
    {
        const int32_t index = Table().Find(key);
        if (index < 0)
            ScriptRuntime::Get().Raise(ScriptRuntime::Get().CorlibImage(), "System.Collections.Generic",
                                       "KeyNotFoundException", "The given key was not present in the dictionary.");
        return ValueAt(index);
    }
    bool ContainsKey(K key) { return Table().Find(key) >= 0; }
    bool TryGetValue(K key, V& value)
    {
        const int32_t index = Table().Find(key);
        value = index >= 0 ? ValueAt(index) : nullptr;
        return index >= 0;
    }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return runtime.GenericInstanceClass(
            typeid(DictionaryDefinition),
            {ScriptReflection::Resolve<K>(runtime), ScriptReflection::Resolve<V>(runtime)}, &Describe);
    }
    static const ScriptClassDescription& Describe()
    {
        using T = Dictionary<K, V>;
        static const ScriptMemberDescription members[] = {
            PRIVATE_FIELD(_keys),  PRIVATE_FIELD(_values), PRIVATE_FIELD(_hashes),
            PRIVATE_FIELD(_slots), PRIVATE_FIELD(_count),  PRIVATE_FIELD(_version)};
        static const ScriptClassDescription description = ScriptReflection::Describe<T>(
            "System.Collections.Generic.Dictionary`2", &ScriptReflection::ResolveBase<ScriptObject>,
            ScriptClassShape::Class, members, std::size(members));
        return description;
    }

private:
    OrderedTable Table() { return OrderedTable{_keys, _values, _hashes, _slots, _count, _version}; }
};

}  // namespace System::Collections::Generic
