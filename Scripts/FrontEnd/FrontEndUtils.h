#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"

namespace Pelk {
class PelkSprite;
}

namespace FrontEnd {

// Small helpers the menu screens share.
class FrontEndUtils {
public:
    // The same direction in (-180, 180].
    static float WrapAngle(float degrees);
    // The wrapped difference a - b.
    static float DeltaAngle(float a, float b);
    // Minutes, seconds and hundredths of the time in kTimeFormat, each part
    // truncated toward zero.
    static ScriptString* FormatTime(float seconds);
    // Sets the alpha of the colour of the renderer's own material, the other
    // channels kept.
    static void SetRendererAlpha(OrvaneEngine::GameObject* go, float alpha);
    // Names the sprite prefix (null: none) followed by the number in decimal.
    static void SetNumberedSprite(Pelk::PelkSprite* sprite, ScriptString* prefix, int32_t number);
    // A new anchor with the same target, relative and absolute values.
    static Pelk::PelkRect::SideAnchor* CopyAnchor(Pelk::PelkRect::SideAnchor* anchor);
};

}  // namespace FrontEnd
