// The script-callable functions behind the script-side ScriptBehaviour:
// delayed invocation by method name and starting and stopping coroutines.
// They check their arguments and the kind of their own object and hand over
// to the script component, which owns what the operations mean.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Runtime/core/objects/Object.h"
#include "Runtime/scripthost/CoroutineRecord.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptInvoke.h"
#include "ScriptRuntime/EngineLibrary.h"

namespace {

constexpr const char* kCannotStart = "Coroutines can only be started from a ScriptBehaviour";
constexpr const char* kCannotStop = "Coroutines can only be stopped on a ScriptBehaviour";

bool IsScriptBehaviour(const Object& object)
{
    return Object::IsDerivedFrom(object.GetClassID(), ClassIDs::ScriptBehaviour);
}

// The own object. A cached native pointer comes back from the resolution
// unchecked; one of another class is refused as no object at all rather than
// used as a script component.
ScriptBehaviour& SelfBehaviour(ScriptObject* self)
{
    Object* object = ScriptWrapperToObjectChecked(self, ClassIDs::ScriptBehaviour);
    if (!IsScriptBehaviour(*object))
        ScriptApi::RaiseNullReferenceForObject();
    return *static_cast<ScriptBehaviour*>(object);
}

// The own object, which must be a live script component (its class tested
// again as above); a failing test raises an argument exception with `message`.
ScriptBehaviour& SelfOfKind(ScriptObject* self, const char* message)
{
    Object* object = ScriptWrapperToObjectChecked(self, ClassIDs::ScriptBehaviour);
    if (object->GetInstanceID() == 0 || !IsScriptBehaviour(*object))
        ScriptApi::RaiseArgumentException("%s", message);
    return *static_cast<ScriptBehaviour*>(object);
}

void RequireArgument(const void* argument)
{
    if (argument == nullptr)
        ScriptApi::RaiseNullReferenceException("(null)");
}

// The engine side of a script component is made by the engine.
void ScriptBehaviour_ctor(ScriptObject* /*self*/) {}

void ScriptBehaviour_Invoke(ScriptObject* self, ScriptString* methodName, float delay)
{
    InvokeMethodDelayed(SelfBehaviour(self), methodName, delay, 0.0f);
}

void ScriptBehaviour_InvokeRepeating(ScriptObject* self, ScriptString* methodName, float delay, float repeatRate)
{
    InvokeMethodDelayed(SelfBehaviour(self), methodName, delay, repeatRate);
}

void ScriptBehaviour_CancelInvoke(ScriptObject* self, ScriptString* methodName)
{
    CancelInvokeByName(SelfBehaviour(self), methodName);
}

ScriptObject* ScriptBehaviour_StartCoroutine_Auto(ScriptObject* self, ScriptObject* enumerator)
{
    RequireArgument(enumerator);
    return SelfOfKind(self, kCannotStart).StartCoroutineAuto(enumerator);
}

ScriptObject* ScriptBehaviour_StartCoroutine(ScriptObject* self, ScriptString* methodName, ScriptObject* value)
{
    RequireArgument(methodName);
    ScriptBehaviour& behaviour = SelfOfKind(self, kCannotStart);
    // The name lives in a NUL-terminated buffer of this call only.
    const std::string utf8 = ScriptStringToUtf8(methodName);
    std::unique_ptr<char[]> name(new char[utf8.size() + 1]);
    std::memcpy(name.get(), utf8.c_str(), utf8.size() + 1);
    return WrapCoroutineForScript(behaviour.StartCoroutineByName(name.get(), value));
}

void ScriptBehaviour_StopCoroutine(ScriptObject* self, ScriptString* methodName)
{
    ScriptBehaviour& behaviour = SelfBehaviour(self);
    behaviour.StopCoroutineByName(ScriptStringToUtf8(methodName).c_str());
}

void ScriptBehaviour_StopCoroutineViaEnumerator_Auto(ScriptObject* self, ScriptObject* enumerator)
{
    RequireArgument(enumerator);
    SelfOfKind(self, kCannotStop).StopCoroutineByEnumerator(enumerator);
}

void ScriptBehaviour_StopCoroutine_Auto(ScriptObject* self, ScriptObject* coroutine)
{
    CoroutineRecord* record = nullptr;
    if (coroutine != nullptr)
        record = static_cast<CoroutineRecord*>(static_cast<OrvaneEngine::Coroutine*>(coroutine)->m_Ptr);
    RequireArgument(record);
    SelfOfKind(self, kCannotStop).StopCoroutine(record);
}

void ScriptBehaviour_StopAllCoroutines(ScriptObject* self) { SelfBehaviour(self).StopAllCoroutines(); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::.ctor", &ScriptBehaviour_ctor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::Invoke", &ScriptBehaviour_Invoke);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::InvokeRepeating", &ScriptBehaviour_InvokeRepeating);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::CancelInvoke", &ScriptBehaviour_CancelInvoke);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::StartCoroutine_Auto", &ScriptBehaviour_StartCoroutine_Auto);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::StartCoroutine", &ScriptBehaviour_StartCoroutine);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::StopCoroutine", &ScriptBehaviour_StopCoroutine);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto",
                       &ScriptBehaviour_StopCoroutineViaEnumerator_Auto);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::StopCoroutine_Auto", &ScriptBehaviour_StopCoroutine_Auto);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ScriptBehaviour::StopAllCoroutines", &ScriptBehaviour_StopAllCoroutines);
