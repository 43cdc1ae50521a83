// The script-side methods of OrvaneEngine.Object: each engine call goes
// through the one member named after it, which holds its slot; the others
// are script-side logic over those.
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kCloneSourceIsNull = "The object to clone is null.";

}  // namespace

// ---- Identity ----

bool Object::CompareBaseObjectsInternal(Object* lhs, Object* rhs)
{
    static ScriptCallable<int32_t(Object*, Object*)> call(
        "OrvaneEngine.Object::CompareBaseObjectsInternal(OrvaneEngine.Object,OrvaneEngine.Object)");
    return call(lhs, rhs) != 0;
}

bool Object::CompareBaseObjects(Object* lhs, Object* rhs) { return CompareBaseObjectsInternal(lhs, rhs); }

bool Object::op_Equality(Object* lhs, Object* rhs) { return CompareBaseObjectsInternal(lhs, rhs); }

bool Object::op_Inequality(Object* lhs, Object* rhs) { return !CompareBaseObjectsInternal(lhs, rhs); }

bool Object::op_Implicit(Object* exists) { return !CompareBaseObjectsInternal(exists, nullptr); }

bool Object::Equals(ScriptObject* other)
{
    Object* that = nullptr;
    if (other != nullptr && ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(other), ScriptClassOf<Object*>()))
        that = static_cast<Object*>(other);
    return CompareBaseObjects(this, that);
}

int32_t Object::GetHashCode() { return instanceId; }

int32_t Object::GetObjectId() { return instanceId; }

// ---- Cloning ----

void Object::RequireNonNullArgument(ScriptObject* argument, const char* message)
{
    if (argument == nullptr)
        ScriptApi::RaiseArgumentException("%s", message);
}

Object* Object::Internal_CloneSingle(Object* data)
{
    static ScriptCallable<Object*(Object*)> call("OrvaneEngine.Object::Internal_CloneSingle(OrvaneEngine.Object)");
    return call(data);
}

Object* Object::Instantiate(Object* original)
{
    RequireNonNullArgument(original, kCloneSourceIsNull);
    return Internal_CloneSingle(original);
}

Object* Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3* position, Quaternion* rotation)
{
    static ScriptCallable<Object*(Object*, Vector3*, Quaternion*)> call(
        "OrvaneEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(OrvaneEngine.Object,OrvaneEngine.Vector3&,"
        "OrvaneEngine.Quaternion&)");
    return call(data, position, rotation);
}

Object* Object::Internal_InstantiateSingle(Object* data, Vector3 position, Quaternion rotation)
{
    return INTERNAL_CALL_Internal_InstantiateSingle(data, &position, &rotation);
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    RequireNonNullArgument(original, kCloneSourceIsNull);
    return Internal_InstantiateSingle(original, position, rotation);
}

// ---- Destruction ----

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

// ---- Lookup and properties ----

ScriptArray* Object::FindObjectsOfType(System::Type* type)
{
    static ScriptCallable<ScriptArray*(System::Type*)> call("OrvaneEngine.Object::FindObjectsOfType(System.Type)");
    return call(type);
}

Object* Object::FindFirstObjectOfType(System::Type* type)
{
    ScriptArray* found = FindObjectsOfType(type);
    if (found == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    if (ScriptApi::ArrayLength(found) < 1)
        return nullptr;
    return static_cast<Object*>(ScriptApi::GetArrayElementObject(found, 0));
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
