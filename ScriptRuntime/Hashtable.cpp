#include "ScriptRuntime/Hashtable.h"

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace System::Collections {

Hashtable* Hashtable::New() { return NewScriptObject<Hashtable>(); }

void Hashtable::Add(ScriptObject* key, ScriptObject* value) { Table().Set(key, value, true); }

void Hashtable::set_Item(ScriptObject* key, ScriptObject* value) { Table().Set(key, value, false); }

ScriptObject* Hashtable::get_Item(ScriptObject* key)
{
    const int32_t index = Table().Find(key);
    return index >= 0 ? ValueAt(index) : nullptr;
}

bool Hashtable::ContainsKey(ScriptObject* key) { return Table().Find(key) >= 0; }

}  // namespace System::Collections

ORVANE_SCRIPT_CLASS(System::Collections::Hashtable, System::Object, PRIVATE_FIELD(_keys), PRIVATE_FIELD(_values),
                    PRIVATE_FIELD(_hashes), PRIVATE_FIELD(_slots), PRIVATE_FIELD(_count), PRIVATE_FIELD(_version),
                    METHOD(get_Count), METHOD(Add), METHOD(set_Item), METHOD(get_Item), METHOD(ContainsKey));
