#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// Typed preferences kept across runs (the game's progress): integers, floats
// and strings under string keys; a null key is the empty key. Values reach
// storage at Save (the player also saves when it pauses and when it quits).
class PlayerPrefs {
public:
    // Store the value under the key, replacing any value of any type; true
    // when stored.
    static bool TrySetInt(ScriptString* key, int32_t value);
    static bool TrySetFloat(ScriptString* key, float value);
    static bool TrySetSetString(ScriptString* key, ScriptString* value);

    // The same, raising a PrefsStoreException when the value was not stored.
    static void SetInt(ScriptString* key, int32_t value);
    static void SetFloat(ScriptString* key, float value);
    static void SetString(ScriptString* key, ScriptString* value);

    // The stored value, or the default when the key is absent or holds a
    // value of another type.
    static int32_t GetInt(ScriptString* key, int32_t defaultValue);
    static int32_t GetInt(ScriptString* key) { return GetInt(key, 0); }
    static float GetFloat(ScriptString* key, float defaultValue);
    static float GetFloat(ScriptString* key) { return GetFloat(key, 0.0f); }
    static ScriptString* GetString(ScriptString* key, ScriptString* defaultValue);
    static ScriptString* GetString(ScriptString* key);

    static bool HasKey(ScriptString* key);
    static void DeleteKey(ScriptString* key);
    static void DeleteAll();
    static void Save();
};

}  // namespace OrvaneEngine
