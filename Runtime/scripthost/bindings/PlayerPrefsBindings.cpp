// The script-callable functions behind the script-side PlayerPrefs: typed
// preferences over the platform's user defaults. Keys and string values
// arrive as UTF-8 (null as ""); the platform layer rewrites the keys.
#include <cstdint>
#include <string>

#include "Platform/Foundation/PlayerPrefs.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// The platform's bool answer is turned into exactly 1 or 0, the form in which the other TrySet
// functions and HasKey report too.
int32_t PlayerPrefs_TrySetInt(ScriptString* key, int32_t value)
{
    return PlayerPrefs::TrySetInt(ScriptStringToUtf8(key), value) ? 1 : 0;
}

int32_t PlayerPrefs_TrySetFloat(ScriptString* key, float value)
{
    return PlayerPrefs::TrySetFloat(ScriptStringToUtf8(key), value) ? 1 : 0;
}

// The doubled Set appears again in the name registered below, while the platform call is plain
// TrySetString. A null value is stored as "", so a later read cannot tell the two apart.
int32_t PlayerPrefs_TrySetSetString(ScriptString* key, ScriptString* value)
{
    return PlayerPrefs::TrySetString(ScriptStringToUtf8(key), ScriptStringToUtf8(value)) ? 1 : 0;
}

// The default is handed down with the key and not applied here, so the choice between it and a
// stored value is made in one place, the platform layer. GetFloat and GetString do the same.
int32_t PlayerPrefs_GetInt(ScriptString* key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(ScriptStringToUtf8(key), defaultValue);
}

float PlayerPrefs_GetFloat(ScriptString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ScriptStringToUtf8(key), defaultValue);
}

ScriptString* PlayerPrefs_GetString(ScriptString* key, ScriptString* defaultValue)
{
    const CoreString value = PlayerPrefs::GetString(ScriptStringToUtf8(key), ScriptStringToUtf8(defaultValue));
    // The length is passed along with the bytes, so the new string does not depend on a
    // terminator. The local value keeps those bytes alive until the call returns.
    return ScriptApi::NewStringUtf8Len(value.data(), static_cast<int>(value.size()));
}

int32_t PlayerPrefs_HasKey(ScriptString* key) { return PlayerPrefs::HasKey(ScriptStringToUtf8(key)) ? 1 : 0; }

void PlayerPrefs_DeleteKey(ScriptString* key) { PlayerPrefs::DeleteKey(ScriptStringToUtf8(key)); }

void PlayerPrefs_DeleteAll() { PlayerPrefs::DeleteAll(); }

void PlayerPrefs_Save() { PlayerPrefs::Save(); }

}  // namespace

// The functions above have internal linkage, so these registrations are what makes them reachable
// from outside.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::TrySetInt", &PlayerPrefs_TrySetInt);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::TrySetFloat", &PlayerPrefs_TrySetFloat);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::TrySetSetString", &PlayerPrefs_TrySetSetString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::GetInt", &PlayerPrefs_GetInt);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::GetFloat", &PlayerPrefs_GetFloat);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::GetString", &PlayerPrefs_GetString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::HasKey", &PlayerPrefs_HasKey);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::DeleteKey", &PlayerPrefs_DeleteKey);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::DeleteAll", &PlayerPrefs_DeleteAll);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.PlayerPrefs::Save", &PlayerPrefs_Save);
