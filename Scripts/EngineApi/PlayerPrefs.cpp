#include "Scripts/EngineApi/PlayerPrefs.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

bool PlayerPrefs::TrySetInt(ScriptString* key, int32_t value)
{
    static ScriptCallable<int32_t(ScriptString*, int32_t)> call("OrvaneEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    return call(key, value) != 0;
}

bool PlayerPrefs::TrySetFloat(ScriptString* key, float value)
{
    static ScriptCallable<int32_t(ScriptString*, float)> call("OrvaneEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    return call(key, value) != 0;
}

bool PlayerPrefs::TrySetSetString(ScriptString* key, ScriptString* value)
{
    static ScriptCallable<int32_t(ScriptString*, ScriptString*)> call("OrvaneEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    return call(key, value) != 0;
}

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

ScriptString* PlayerPrefs::GetString(ScriptString* key) { return GetString(key, ScriptString::NewUtf8("")); }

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
