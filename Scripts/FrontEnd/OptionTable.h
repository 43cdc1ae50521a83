#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace FrontEnd {

// A small dictionary from key texts to values of any type (numbers and flags
// boxed), in insertion order; keys compare by their text. Main thread only.
class OptionTable : public System::Object {
public:
    static OptionTable* New();

    // Replaces the value under an existing key, else appends the pair.
    void Set(ScriptString* key, ScriptObject* value);
    void SetBool(ScriptString* key, bool value);
    void SetInt(ScriptString* key, int32_t value);
    bool ContainsKey(ScriptString* key);
    // The value under the key (null when absent or stored null).
    ScriptObject* Get(ScriptString* key);
    // False when the key was absent.
    bool Remove(ScriptString* key);
    int32_t get_Count() const;

private:
    ORVANE_SCRIPT_ACCESS;

    int32_t IndexOf(ScriptString* key);

    System::Collections::Generic::List<ScriptString*>* keys = nullptr;
    System::Collections::Generic::List<ScriptObject*>* values = nullptr;
};

}  // namespace FrontEnd
