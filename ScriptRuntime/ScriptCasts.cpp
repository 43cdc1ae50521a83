#include "ScriptRuntime/ScriptCasts.h"

#include <string>

#include "ScriptRuntime/ScriptRuntime.h"

namespace ScriptCasts {

void RaiseInvalidCast(const ScriptClass* from, const ScriptClass* to)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    const std::string message =
        "Unable to cast object of type '" + from->FullName() + "' to type '" + to->FullName() + "'.";
    runtime.Raise(runtime.CorlibImage(), "System", "InvalidCastException", message.c_str());
}

void RaiseInvalidArrayCast(const ScriptClass* from, const ScriptClass* element)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    const std::string message =
        "Unable to cast object of type '" + from->FullName() + "' to type '" + element->FullName() + "[]'.";
    runtime.Raise(runtime.CorlibImage(), "System", "InvalidCastException", message.c_str());
}

}  // namespace ScriptCasts
