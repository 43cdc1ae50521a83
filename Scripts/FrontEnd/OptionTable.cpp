/*
 * Keeps the pairs in two parallel lists, where the key at an index belongs to the value at the
 * same index. Setting, reading and removing all go through the linear search of IndexOf, so a
 * lookup compares keys one by one until it finds a match. New makes both lists, and the other
 * methods use them without a null check.
 */
#include "Scripts/FrontEnd/OptionTable.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace FrontEnd {

namespace {

// Two nulls count as the same text, so null works as a key of its own; a null never matches a real
// text.
bool SameText(ScriptString* a, ScriptString* b)
{
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && ScriptString::ToUtf8(a) == ScriptString::ToUtf8(b);
}

}  // namespace

OptionTable* OptionTable::New()
{
    OptionTable* table = NewScriptObject<OptionTable>();
    table->keys = NewScriptObject<System::Collections::Generic::List<ScriptString*>>();
    table->values = NewScriptObject<System::Collections::Generic::List<ScriptObject*>>();
    return table;
}

int32_t OptionTable::IndexOf(ScriptString* key)
{
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        if (SameText((*keys)[i], key))
            return i;
    return -1;
}

void OptionTable::Set(ScriptString* key, ScriptObject* value)
{
    const int32_t at = IndexOf(key);
    if (at >= 0) {
        (*values)[at] = value;
        return;
    }
    keys->Add(key);
    values->Add(value);
}

void OptionTable::SetBool(ScriptString* key, bool value)
{
    Set(key, ScriptReflection::ToResult(ScriptRuntime::Get(), value));
}

void OptionTable::SetInt(ScriptString* key, int32_t value)
{
    Set(key, ScriptReflection::ToResult(ScriptRuntime::Get(), value));
}

bool OptionTable::ContainsKey(ScriptString* key) { return IndexOf(key) >= 0; }

ScriptObject* OptionTable::Get(ScriptString* key)
{
    const int32_t at = IndexOf(key);
    return at >= 0 ? (*values)[at] : nullptr;
}

bool OptionTable::Remove(ScriptString* key)
{
    const int32_t at = IndexOf(key);
    if (at < 0)
        return false;
    // Shifting the later pairs down keeps the insertion order and the pairing: removing index 1
    // from A, B, C leaves A, C. The freed last slots are nulled so that they hold no stale
    // reference.
    for (int32_t i = at + 1; i < keys->get_Count(); ++i) {
        (*keys)[i - 1] = (*keys)[i];
        (*values)[i - 1] = (*values)[i];
    }
    (*keys)[keys->get_Count() - 1] = nullptr;
    (*values)[values->get_Count() - 1] = nullptr;
    --keys->_size;
    --values->_size;
    // The sizes are written directly, so the change counters have to be moved by hand too.
    ++keys->_version;
    ++values->_version;
    return true;
}

int32_t OptionTable::get_Count() const { return keys->get_Count(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::OptionTable, System::Object, PRIVATE_FIELD(keys), PRIVATE_FIELD(values),
                    METHOD(Set), METHOD(SetBool),
                    METHOD(SetInt), METHOD(ContainsKey), METHOD(Get), METHOD(Remove), METHOD(get_Count));
