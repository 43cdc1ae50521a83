#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/UIToolkit/Controls/PelkButtonColor.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

class PelkOrvane2DSprite;
class PelkSprite;

// The button: a sprite per state on its tint target's sprite widget and the
// click callbacks. So far it holds its settings, finds its target sprite
// (OnInit) and keeps the normal-state sprite name (SetNormalSprite); the
// state changes, clicks and colliders come with the controls. Main thread
// only.
class PelkButton : public PelkButtonColor {
public:
    using Sprite = OrvaneEngine::Sprite;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button";

    // The button whose onClick callbacks are running; null otherwise.
    static PelkButton* current;

    // ---- Fields after PelkButtonColor's, in scene-data order ----
    bool highlightOnDragOver = false;
    // Empty: the normal sprite shows while hovered.
    ScriptString* hoverSprite = nullptr;
    ScriptString* pressedSprite = nullptr;
    ScriptString* disabledSprite = nullptr;
    Sprite* hoverSprite2D = nullptr;
    Sprite* pressedSprite2D = nullptr;
    Sprite* disabledSprite2D = nullptr;
    bool pixelPerfectOnChange = false;
    EventDelegate::List* onClick;

    PelkButton();

    // The base's, then the target widget as a sprite and its sprite name.
    void OnInit();
    ScriptString* get_normalSprite();
    // Stored; shown at once when the target sprite shows the old normal
    // name, else only while the state is Normal.
    void SetNormalSprite(ScriptString* name);
    // A non-empty name other than the target sprite's: put on it (then
    // pixel-perfect with pixelPerfectOnChange).
    void SetSprite(ScriptString* name);

private:
    ORVANE_SCRIPT_ACCESS;

    PelkSprite* targetSprite = nullptr;
    PelkOrvane2DSprite* targetSprite2D = nullptr;
    ScriptString* normalSprite = nullptr;
    Sprite* normalSprite2D = nullptr;
};

}  // namespace Pelk
