#include "Scripts/EngineApi/Debug.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void Debug::Log(ScriptString* message, Object* context) { Internal_Log(0, message, context); }
void Debug::LogWarning(ScriptString* message, Object* context) { Internal_Log(1, message, context); }
void Debug::LogError(ScriptString* message, Object* context) { Internal_Log(2, message, context); }

void Debug::Internal_Log(int32_t level, ScriptString* message, Object* context)
{
    static ScriptCallable<void(int32_t, ScriptString*, Object*)> call(
        "OrvaneEngine.Debug::Internal_Log(System.Int32,System.String,OrvaneEngine.Object)");
    call(level, message, context);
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
    return call() != 0;
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    static ScriptCallable<void(Vector3*, Vector3*, Color*, float, int32_t)> call(
        "OrvaneEngine.Debug::INTERNAL_CALL_DrawLine(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&,OrvaneEngine.Color&,"
        "System.Single,System.Boolean)");
    call(&start, &end, &color, duration, depthTest ? 1 : 0);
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
