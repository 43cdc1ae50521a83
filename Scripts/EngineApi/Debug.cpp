/*
 * Sends script log entries, exceptions and debug requests to the script host. The message methods
 * turn their object into text with TextOf, then pass it to Internal_Log with a level and the
 * caller's source location. The location has to be handed down as a parameter, because a default
 * taken deeper in would name a line of this file. The drawing methods all end in the full
 * DrawLine.
 */
#include "Scripts/EngineApi/Debug.h"

#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kNullText = "Null";

// The text form of any script object (see LogMessage).
ScriptString* TextOf(ScriptObject* message)
{
    if (message == nullptr)
        return ScriptApi::NewStringUtf8(kNullText);
    ScriptClass* klass = ScriptApi::ObjectClass(message);
    // A string is returned as the same object, with no copy and no invocation.
    if (klass == ScriptClassOf<ScriptString*>())
        return static_cast<ScriptString*>(message);
    // Value types skip the lookup even when they define ToString, so a boxed Color32 is logged by
    // its class name and not by its channels.
    ScriptMethod* toString =
        ScriptApi::ClassIsValueType(klass) ? nullptr : ScriptApi::FindMethod(klass, "ToString", 0, kSearchInstanceOnly);
    if (toString == nullptr)
    {
        const std::string nameSpace = ScriptApi::ClassNamespace(klass);
        // The dot is added only when there is a namespace; a class Foo in none gives "Foo", not
        // ".Foo".
        const std::string name = nameSpace.empty() ? ScriptApi::ClassName(klass) : nameSpace + "." + ScriptApi::ClassName(klass);
        return ScriptApi::NewStringUtf8(name.c_str());
    }
    // An exception thrown by the script's ToString comes back through this pointer. It is raised
    // again below, so the logging call fails with it and no entry is written.
    ScriptObject* raised = nullptr;
    ScriptObject* text = ScriptApi::RuntimeInvoke(toString, message, nullptr, &raised);
    if (raised != nullptr)
        RaiseScriptException(raised);
    return static_cast<ScriptString*>(text);
}

}  // namespace

void Debug::LogMessage(ScriptObject* message, SourceLocation caller)
{
    Internal_Log(0, TextOf(message), nullptr, caller);
}

void Debug::LogWarningMessage(ScriptObject* message, SourceLocation caller)
{
    Internal_Log(1, TextOf(message), nullptr, caller);
}

void Debug::LogErrorMessage(ScriptObject* message, SourceLocation caller)
{
    Internal_Log(2, TextOf(message), nullptr, caller);
}

void Debug::LogWarningMessage(ScriptObject* message, Object* context, SourceLocation caller)
{
    // Checked here because TextOf would accept the null and log it as "Null", as the overload
    // without a context does.
    if (message == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    Internal_Log(1, TextOf(message), context, caller);
}

void Debug::LogErrorMessage(ScriptObject* message, Object* context, SourceLocation caller)
{
    if (message == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    Internal_Log(2, TextOf(message), context, caller);
}

void Debug::Internal_Log(int32_t level, ScriptString* message, Object* context, SourceLocation caller)
{
    static ScriptCallable<void(int32_t, ScriptString*, Object*, ScriptString*, int32_t)> call(
        "OrvaneEngine.Debug::Internal_Log(System.Int32,System.String,OrvaneEngine.Object,System.String,"
        "System.Int32)");
    // The file name is made into a new script string for each entry, since the host takes it as
    // System.String.
    call(level, message, context, ScriptApi::NewStringUtf8(caller.file), caller.line);
}

void Debug::LogException(System::Exception* exception, Object* context)
{
    static ScriptCallable<void(System::Exception*, Object*)> call(
        "OrvaneEngine.Debug::Internal_LogException(System.Exception,OrvaneEngine.Object)");
    call(exception, context);
}

bool Debug::get_isDebugBuild()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Debug::get_isDebugBuild()");
    // The host returns the boolean as an int32_t; any nonzero value counts as true.
    return call() != 0;
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    static ScriptCallable<void(Vector3*, Vector3*, Color*, float, int32_t)> call(
        "OrvaneEngine.Debug::INTERNAL_CALL_DrawLine(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&,OrvaneEngine.Color&,"
        "System.Single,System.Boolean)");
    // The vectors and the colour are passed as addresses of this function's own parameters, valid
    // only during the call.
    call(&start, &end, &color, duration, depthTest ? 1 : 0);
}

void Debug::DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color(1.0f, 1.0f, 1.0f, 1.0f)); }

void Debug::DrawDirectionLine(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    // The second argument is an offset, not an end point: start (1, 0, 0) with direction (0, 2, 0)
    // ends at (1, 2, 0).
    DrawLine(start, start + direction, color, duration, depthTest);
}

void Debug::Break()
{
    static ScriptCallable<void()> call("OrvaneEngine.Debug::Break()");
    call();
}

void Debug::DebugBreak()
{
    static ScriptCallable<void()> call("OrvaneEngine.Debug::DebugBreak()");
    call();
}

}  // namespace OrvaneEngine
