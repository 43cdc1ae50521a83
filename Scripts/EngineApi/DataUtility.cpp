/*
 * Reads sprite geometry from the script host. The UV and padding queries return their Vector4
 * directly, while GetMinSize goes through a helper that fills in a caller's variable. Nothing is
 * cached except the callables, so every query asks the host again.
 */
#include "Scripts/EngineApi/DataUtility.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine::Sprites {

Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    static ScriptCallable<Vector4(Sprite*)> call("OrvaneEngine.Sprites.DataUtility::GetInnerUV(OrvaneEngine.Sprite)");
    return call(sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    static ScriptCallable<Vector4(Sprite*)> call("OrvaneEngine.Sprites.DataUtility::GetOuterUV(OrvaneEngine.Sprite)");
    return call(sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    static ScriptCallable<Vector4(Sprite*)> call("OrvaneEngine.Sprites.DataUtility::GetPadding(OrvaneEngine.Sprite)");
    return call(sprite);
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    // The host writes the result through this pointer, so the local must outlive the call; it is
    // then returned by value.
    Vector2 value;
    Internal_GetMinSize(sprite, &value);
    return value;
}

void DataUtility::Internal_GetMinSize(Sprite* sprite, Vector2* value)
{
    // The trailing & in the signature string marks a by-reference parameter, which is a pointer on
    // the C++ side.
    static ScriptCallable<void(Sprite*, Vector2*)> call(
        "OrvaneEngine.Sprites.DataUtility::Internal_GetMinSize(OrvaneEngine.Sprite,OrvaneEngine.Vector2&)");
    call(sprite, value);
}

}  // namespace OrvaneEngine::Sprites

ORVANE_SCRIPT_CLASS(OrvaneEngine::Sprites::DataUtility, System::Object, METHOD(GetInnerUV), METHOD(GetOuterUV),
                    METHOD(GetPadding), METHOD(GetMinSize), METHOD(Internal_GetMinSize));
