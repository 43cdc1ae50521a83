#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/UIToolkit/Controls/PelkButtonColor.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

class PelkOrvane2DSprite;
class PelkSprite;

// The button: the colour tint of its base, a sprite per state swapped on
// the tint target's sprite widget (atlas sprite names, or engine sprites on
// an engine-sprite widget), an enabled state that follows the object's
// collider, and the click callbacks.
//
// Clicks are not reentrant: while one button's onClick callbacks run
// (`current` set), a click on any button is ignored. An empty hover sprite
// shows the normal one; an empty pressed or disabled sprite leaves the
// shown sprite in place. Missing sprite widgets skip the swap. A button
// without a collider is never enabled. Main thread only.
class PelkButton : public PelkButtonColor {
public:
    using Sprite = OrvaneEngine::Sprite;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button";

    // The button whose onClick callbacks are running; null otherwise.
    static PelkButton* current;

    // ---- Fields after PelkButtonColor's, in scene-data order ----
    // A drag passing over the button shows Pressed even when it did not
    // start on it.
    bool highlightOnDragOver = false;
    // Empty: the normal sprite shows while hovered.
    ScriptString* hoverSprite = nullptr;
    ScriptString* pressedSprite = nullptr;
    ScriptString* disabledSprite = nullptr;
    // Null: the normal sprite shows while hovered.
    Sprite* hoverSprite2D = nullptr;
    Sprite* pressedSprite2D = nullptr;
    Sprite* disabledSprite2D = nullptr;
    bool pixelPerfectOnChange = false;
    EventDelegate::List* onClick;

    PelkButton();

    ScriptString* get_normalSprite();
    // Stored; shown at once when the target sprite shows the old normal
    // name, else only while the state is Normal.
    void SetNormalSprite(ScriptString* name);
    Sprite* get_normalSprite2D();
    // The same rule for the engine-sprite widget.
    void set_normalSprite2D(Sprite* value);
    // A non-empty name other than the target sprite's: put on it (then
    // pixel-perfect with pixelPerfectOnChange).
    void SetSprite(ScriptString* name);
    // The same with a non-null engine sprite on the engine-sprite widget.
    void SetSprite(Sprite* value);

    // ---- Event messages ----
    // Runs onClick with `current` set, unless another button's callbacks
    // are running or the button is not enabled.
    void OnClick();

    // ---- Overrides ----
    // Enabled behaviour with an enabled collider (3D, else 2D).
    bool get_isEnabled();
    // A change sets the collider's flag (3D, else 2D) and shows Normal or
    // Disabled; without a collider only the behaviour's flag is set.
    void set_isEnabled(bool value);
    // The base's, then the target widget as a sprite and its sprite.
    void OnInit();
    void OnEnable();
    // Only while enabled, and for a drag that started on the button unless
    // highlightOnDragOver is set.
    void OnDragOver();
    void OnDragOut();
    // The base's, then the state's sprite.
    void SetState(State state, bool instant);

private:
    ORVANE_SCRIPT_ACCESS;

    // Whether a drag message may change the state.
    bool DragMayHighlight();

    PelkSprite* targetSprite = nullptr;
    PelkOrvane2DSprite* targetSprite2D = nullptr;
    ScriptString* normalSprite = nullptr;
    Sprite* normalSprite2D = nullptr;
};

}  // namespace Pelk
