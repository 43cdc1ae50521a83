// The script-side methods of OrvaneEngine.Object: each reaches the engine
// through its script-callable function.
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

bool Object::CompareBaseObjectsInternal(Object* lhs, Object* rhs)
{
    static ScriptCallable<int32_t(Object*, Object*)> call(
        "OrvaneEngine.Object::CompareBaseObjectsInternal(OrvaneEngine.Object,OrvaneEngine.Object)");
    return call(lhs, rhs) != 0;
}

Object* Object::Internal_CloneSingle(Object* data)
{
    static ScriptCallable<Object*(Object*)> call("OrvaneEngine.Object::Internal_CloneSingle(OrvaneEngine.Object)");
    return call(data);
}

Object* Object::Instantiate(Object* original) { return Internal_CloneSingle(original); }

Object* Object::Internal_InstantiateSingle(Object* data, Vector3 position, Quaternion rotation)
{
    static ScriptCallable<Object*(Object*, Vector3*, Quaternion*)> call(
        "OrvaneEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(OrvaneEngine.Object,OrvaneEngine.Vector3&,"
        "OrvaneEngine.Quaternion&)");
    return call(data, &position, &rotation);
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    return Internal_InstantiateSingle(original, position, rotation);
}

void Object::Destroy(Object* obj, float t)
{
    static ScriptCallable<void(Object*, float)> call("OrvaneEngine.Object::Destroy(OrvaneEngine.Object,System.Single)");
    call(obj, t);
}

void Object::DestroyObject(Object* obj, float t)
{
    static ScriptCallable<void(Object*, float)> call(
        "OrvaneEngine.Object::DestroyObject(OrvaneEngine.Object,System.Single)");
    call(obj, t);
}

void Object::DestroyImmediate(Object* obj, bool allowDestroyingAssets)
{
    static ScriptCallable<void(Object*, int32_t)> call(
        "OrvaneEngine.Object::DestroyImmediate(OrvaneEngine.Object,System.Boolean)");
    call(obj, allowDestroyingAssets ? 1 : 0);
}

void Object::DontDestroyOnLoad(Object* target)
{
    static ScriptCallable<void(Object*)> call("OrvaneEngine.Object::DontDestroyOnLoad(OrvaneEngine.Object)");
    call(target);
}

ScriptArray* Object::FindObjectsOfType(System::Type* type)
{
    static ScriptCallable<ScriptArray*(System::Type*)> call("OrvaneEngine.Object::FindObjectsOfType(System.Type)");
    return call(type);
}

ScriptString* Object::get_name()
{
    static ScriptCallable<ScriptString*(Object*)> call("OrvaneEngine.Object::get_name()");
    return call(this);
}

void Object::set_name(ScriptString* value)
{
    static ScriptCallable<void(Object*, ScriptString*)> call("OrvaneEngine.Object::set_name(System.String)");
    call(this, value);
}

void Object::set_hideFlags(int32_t value)
{
    static ScriptCallable<void(Object*, int32_t)> call("OrvaneEngine.Object::set_hideFlags(OrvaneEngine.HideFlags)");
    call(this, value);
}

ScriptString* Object::ToString()
{
    static ScriptCallable<ScriptString*(Object*)> call("OrvaneEngine.Object::ToString()");
    return call(this);
}

}  // namespace OrvaneEngine
