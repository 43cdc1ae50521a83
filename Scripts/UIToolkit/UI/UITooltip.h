#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

class PelkSprite;
class PelkWidget;
class UILabel;

// The interface's single tooltip: a label with an optional background
// sprite that fades (and, with animateWithFade, scales and slides) in near
// the pointer when some code shows a text, and fades out as soon as the
// event camera's ray-cast hit moves off the object it was shown for. The
// fade runs on the toolkit's real-time clock, so it works while the game
// is paused. The most recently awakened tooltip is `current`; the static
// operations do nothing without one. Main thread only.
class UITooltip : public OrvaneEngine::ScriptBehaviour {
public:
    using Camera = OrvaneEngine::Camera;
    using GameObject = OrvaneEngine::GameObject;
    using Transform = OrvaneEngine::Transform;
    using Vector3 = OrvaneEngine::Vector3;

    static constexpr const char* kComponentMenu = "Pelk/UI/Tooltip";
    // Within this of the target the fading alpha snaps to it.
    static constexpr float kSnapDistance = 0.001f;

    // ---- Fields, in scene-data order ----
    // The camera drawing the tooltip; found by layer in Start when unset.
    Camera* uiCamera = nullptr;
    UILabel* text = nullptr;
    PelkSprite* background = nullptr;
    // Per second of real time.
    float fadeSpeed = 10.0f;
    bool animateWithFade = true;
    GameObject* hoverObject = nullptr;
    Transform* trans = nullptr;
    float targetAlpha = 0.0f;
    float currentAlpha = 0.0f;
    Vector3 basePosition;
    Vector3 size;
    Array<PelkWidget*>* widgets = nullptr;

    static UITooltip* current;

    // current's SetText, when there is a current tooltip.
    static void Show(ScriptString* tooltipText);
    static void ShowText(ScriptString* tooltipText);
    // Starts current's fade-out.
    static void Hide();
    // current exists and is (becoming) shown.
    static bool get_isVisible();

    // Virtual: every collected widget's alpha becomes the value.
    void SetAlpha(float value);
    // Virtual: shows the text at the pointer, kept inside the screen; an
    // empty text (or no label) hides the tooltip.
    void SetText(ScriptString* tooltipText);
    // The class's own SetAlpha and SetText (a derived class's when it has one).
    static void CallSetAlpha(UITooltip* tooltip, float value);
    static void CallSetText(UITooltip* tooltip, ScriptString* tooltipText);

    // ---- Engine messages ----
    void Awake();
    void OnDestroy();
    void Start();
    void Update();

private:
    // One fade step: alpha moved toward target by the step (real seconds
    // times fadeSpeed, the fraction clamped to [0, 1]), snapped to target
    // within kSnapDistance.
    static float NextAlpha(float alpha, float target, float step);
    void MeasureAroundText();
    void PlaceInViewport();
    void PlaceInPixels();
};

}  // namespace Pelk
