// The script-callable functions behind the script-side Object: identity and
// comparison, cloning, destruction, names, hide flags, keeping objects across
// level loads and the printable description. Destruction, keeping and the
// description accept a null or dead object and act on nothing.
#include <cstdint>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/CloneObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptObjectHandles.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

// Logged when a script asks to destroy an asset at once: assets are never
// destroyed from scripts, whatever the caller allows.
constexpr const char* kAssetDestroyRefusedText =
    "DestroyImmediate refused: the object is an asset, and assets are never destroyed from scripts.";

Object& SelfObject(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Object>(self); }

// "null"; "<name> (<script class>)" for a script component; otherwise
// "<name> (OrvaneEngine.<engine class>)".
CoreString DescribeObject(Object* object)
{
    if (object != nullptr && Object::IsDerivedFrom(object->GetCachedClassID(), ClassIDs::ScriptBehaviour))
    {
        const CoreString className = static_cast<ScriptBehaviour*>(object)->ScriptClassName();
        return PrintfToString("%s (%s)", object->GetName(), className.c_str());
    }
    return ObjectDescription(object);
}

// Every presence test and object comparison of the scripts comes here, many
// per widget and frame, so the two commonest answers are given before the
// full comparison: a wrapper equals itself (and null equals null), and a
// wrapper whose cached pointer is set is alive, so it is not null.
int32_t Object_CompareBaseObjectsInternal(ScriptObject* lhs, ScriptObject* rhs)
{
    if (lhs == rhs)
        return 1;
    if (rhs == nullptr && ScriptApi::WrapperCachedPointer(lhs) != nullptr && ScriptObjectHandlesInstance() != nullptr)
        return 0;
    return CompareBaseObjectsInternal(lhs, rhs) ? 1 : 0;
}

ScriptObject* Object_Internal_CloneSingle(ScriptObject* data) { return ObjectToScriptWrapper(CloneObject(SelfObject(data))); }

ScriptObject* Object_INTERNAL_CALL_Internal_InstantiateSingle(ScriptObject* data, const Vector3f* position,
                                                              const Quaternionf* rotation)
{
    Object& source = SelfObject(data);
    return ObjectToScriptWrapper(InstantiateObject(source, *position, *rotation));
}

void Object_Destroy(ScriptObject* object, float delay)
{
    DestroyObjectFromScript(ScriptWrapperToObject<Object>(object), delay);
}

void Object_DestroyImmediate(ScriptObject* object, int32_t /*allowDestroyingAssets*/)
{
    Object* target = ScriptWrapperToObject<Object>(object);
    if (target != nullptr && target->IsPersistent())
    {
        ErrorString(kAssetDestroyRefusedText, target->GetInstanceID());
        return;
    }
    DestroyObjectImmediateFromScript(target, false);
}

ScriptArray* Object_FindObjectsOfType(ScriptObject* type) { return FindObjectsOfTypeForScript(type, 1); }

ScriptString* Object_get_name(ScriptObject* self) { return ScriptApi::NewStringUtf8(SelfObject(self).GetName()); }

void Object_set_name(ScriptObject* self, ScriptString* name)
{
    Object& object = SelfObject(self);
    object.SetName(ScriptStringToUtf8(name).c_str());
}

void Object_DontDestroyOnLoad(ScriptObject* object) { DontDestroyOnLoad(ScriptWrapperToObject<Object>(object)); }

void Object_set_hideFlags(ScriptObject* self, int32_t flags) { SelfObject(self).SetHideFlags(static_cast<uint32_t>(flags)); }

ScriptString* Object_ToString(ScriptObject* self)
{
    return ScriptApi::NewStringUtf8(DescribeObject(ScriptWrapperToObject<Object>(self)).c_str());
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::CompareBaseObjectsInternal", &Object_CompareBaseObjectsInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::Internal_CloneSingle", &Object_Internal_CloneSingle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                       &Object_INTERNAL_CALL_Internal_InstantiateSingle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::Destroy", &Object_Destroy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::DestroyObject", &Object_Destroy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::DestroyImmediate", &Object_DestroyImmediate);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::FindObjectsOfType", &Object_FindObjectsOfType);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::get_name", &Object_get_name);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::set_name", &Object_set_name);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::DontDestroyOnLoad", &Object_DontDestroyOnLoad);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::set_hideFlags", &Object_set_hideFlags);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::ToString", &Object_ToString);
