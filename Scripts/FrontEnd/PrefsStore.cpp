/*
 * Static forwards for integers and strings, with no state of their own: every read and write goes
 * straight to the engine's preferences under the caller's key, unchanged. Callers therefore share
 * one key space with any code that uses PlayerPrefs directly.
 */
#include "Scripts/FrontEnd/PrefsStore.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/PlayerPrefs.h"

namespace FrontEnd {

using OrvaneEngine::PlayerPrefs;

int32_t PrefsStore::GetInt(ScriptString* key, int32_t defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }

void PrefsStore::SetInt(ScriptString* key, int32_t value) { PlayerPrefs::SetInt(key, value); }

ScriptString* PrefsStore::GetString(ScriptString* key, ScriptString* defaultValue)
{
    return PlayerPrefs::GetString(key, defaultValue);
}

void PrefsStore::SetString(ScriptString* key, ScriptString* value) { PlayerPrefs::SetString(key, value); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PrefsStore, System::Object, METHOD(GetInt), METHOD(SetInt), METHOD(GetString),
                    METHOD(SetString));
