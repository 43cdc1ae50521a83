#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"

namespace FrontEnd {

// Typed forwards to the engine's player preferences; a value the store
// refuses raises the preferences' error.
class PrefsStore : public System::Object {
public:
    static int32_t GetInt(ScriptString* key, int32_t defaultValue);
    static void SetInt(ScriptString* key, int32_t value);
    static ScriptString* GetString(ScriptString* key, ScriptString* defaultValue);
    static void SetString(ScriptString* key, ScriptString* value);
};

}  // namespace FrontEnd
