/*
 * Passes clip stack and GUI matrix calls on to engine functions found by their script names. Each
 * method keeps its callable in a local static, made on the first call and used again afterwards.
 * Structures handed in go as pointers to the method's own parameters, so the caller's variables do
 * not change.
 */
#include "Scripts/EngineApi/GUI/GUIClip.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    static ScriptCallable<void(Rect*, Vector2*, Vector2*, int32_t)> call(
        "OrvaneEngine.GUIClip::INTERNAL_CALL_Push(OrvaneEngine.Rect&,OrvaneEngine.Vector2&,OrvaneEngine.Vector2&,"
        "System.Boolean)");
    // The flag travels as a 32-bit integer, as the callable's signature has it.
    call(&screenRect, &scrollOffset, &renderOffset, resetOffset ? 1 : 0);
}

void GUIClip::Pop()
{
    static ScriptCallable<void()> call("OrvaneEngine.GUIClip::Pop()");
    call();
}

Vector2 GUIClip::Unclip_Vector2(Vector2 point)
{
    static ScriptCallable<void(Vector2*)> call("OrvaneEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2(OrvaneEngine.Vector2&)");
    // The engine writes its result over the parameter, which is then returned.
    call(&point);
    return point;
}

Matrix4x4 GUIClip::GetMatrix()
{
    static ScriptCallable<Matrix4x4()> call("OrvaneEngine.GUIClip::GetMatrix()");
    return call();
}

void GUIClip::SetMatrix(Matrix4x4 matrix)
{
    static ScriptCallable<void(Matrix4x4*)> call("OrvaneEngine.GUIClip::INTERNAL_CALL_SetMatrix(OrvaneEngine.Matrix4x4&)");
    call(&matrix);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIClip, System::Object, METHOD(Push), METHOD(Pop), METHOD(Unclip_Vector2),
                    METHOD(GetMatrix), METHOD(SetMatrix));
