/*
 * Reads and writes typed preferences through engine calls bound by signature string. Each plain
 * setter runs its TrySet counterpart and passes the result to one helper, which turns a refusal
 * into a script exception. Getters send the default along with the key and return the engine's
 * answer unchanged.
 */
#include "Scripts/EngineApi/PlayerPrefs.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/PrefsStoreException.h"

namespace OrvaneEngine {

namespace {

// The three setters share this, so the message names neither the key nor the type. Callers that
// want to handle a refusal without an exception use the TrySet forms.
void RaiseUnlessStored(bool stored)
{
    if (!stored)
        RaiseScriptException(PrefsStoreException::New("Could not store preference value"));
}

}  // namespace

bool PlayerPrefs::TrySetInt(ScriptString* key, int32_t value)
{
    // The engine call answers with an int32_t, and any non-zero number counts as stored.
    static ScriptCallable<int32_t(ScriptString*, int32_t)> call("OrvaneEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    return call(key, value) != 0;
}

bool PlayerPrefs::TrySetFloat(ScriptString* key, float value)
{
    static ScriptCallable<int32_t(ScriptString*, float)> call("OrvaneEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    return call(key, value) != 0;
}

// The doubled Set is also in the bound signature, so renaming the method here must leave that
// string alone.
bool PlayerPrefs::TrySetSetString(ScriptString* key, ScriptString* value)
{
    static ScriptCallable<int32_t(ScriptString*, ScriptString*)> call("OrvaneEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    return call(key, value) != 0;
}

void PlayerPrefs::SetInt(ScriptString* key, int32_t value) { RaiseUnlessStored(TrySetInt(key, value)); }
void PlayerPrefs::SetFloat(ScriptString* key, float value) { RaiseUnlessStored(TrySetFloat(key, value)); }
void PlayerPrefs::SetString(ScriptString* key, ScriptString* value) { RaiseUnlessStored(TrySetSetString(key, value)); }

int32_t PlayerPrefs::GetInt(ScriptString* key, int32_t defaultValue)
{
    static ScriptCallable<int32_t(ScriptString*, int32_t)> call("OrvaneEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    return call(key, defaultValue);
}

float PlayerPrefs::GetFloat(ScriptString* key, float defaultValue)
{
    static ScriptCallable<float(ScriptString*, float)> call("OrvaneEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    return call(key, defaultValue);
}

ScriptString* PlayerPrefs::GetString(ScriptString* key, ScriptString* defaultValue)
{
    static ScriptCallable<ScriptString*(ScriptString*, ScriptString*)> call("OrvaneEngine.PlayerPrefs::GetString(System.String,System.String)");
    return call(key, defaultValue);
}

// The default string is made on each call, even when the key exists, because arguments are
// evaluated before the lookup.
ScriptString* PlayerPrefs::GetString(ScriptString* key) { return GetString(key, ScriptString::NewUtf8("")); }

// Tells an absent key from a stored value that equals the default: GetInt(key) gives 0 both for a
// stored 0 and for no key.
bool PlayerPrefs::HasKey(ScriptString* key)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.PlayerPrefs::HasKey(System.String)");
    return call(key) != 0;
}

void PlayerPrefs::DeleteKey(ScriptString* key)
{
    static ScriptCallable<void(ScriptString*)> call("OrvaneEngine.PlayerPrefs::DeleteKey(System.String)");
    call(key);
}

void PlayerPrefs::DeleteAll()
{
    static ScriptCallable<void()> call("OrvaneEngine.PlayerPrefs::DeleteAll()");
    call();
}

void PlayerPrefs::Save()
{
    static ScriptCallable<void()> call("OrvaneEngine.PlayerPrefs::Save()");
    call();
}

}  // namespace OrvaneEngine
