#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"

namespace Pelk {

// A progress bar the player moves: a press or drag on the track puts the
// value under the pointer, a drag of the handle keeps the offset at which it
// was grabbed, and the arrow keys along the bar's direction step the value
// (by one step, or by 0.125 without steps). Releasing a press fires
// dragEnded. Pointer handlers ignore the controller scheme.
//
// Overrides ConvertLegacy (the older horizontal/vertical format, converted
// once) and HookEvents (the press and drag callbacks on the track's and the
// handle's event listeners). Main thread only.
class PelkSlider : public PelkProgressBar {
public:
    using GameObject = OrvaneEngine::GameObject;
    using KeyCode = OrvaneEngine::KeyCode;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Pelk Slider";
    static constexpr const char* kObsoleteValueText = "Use 'value' instead";
    static constexpr const char* kObsoleteInvertedText = "Use 'fillDirection' instead";
    // Key step without discrete steps.
    static constexpr float kContinuousKeyStep = 0.125f;
    // legacyDirection once converted.
    static constexpr int32_t kLegacyConverted = 2;

    // ---- Fields after PelkProgressBar's, in scene-data order (older format) ----
    Transform* legacyForeground = nullptr;
    float legacyValue = 1.0f;
    // 0 horizontal, 1 vertical, 2 already converted.
    int32_t legacyDirection = kLegacyConverted;
    bool legacyInverted = false;

    // ---- Obsolete properties ----
    // kObsoleteValueText: the value.
    float get_sliderValue() { return get_value(); }
    void set_sliderValue(float newValue) { set_value(newValue); }
    // kObsoleteInvertedText: isInverted; writes are ignored.
    bool get_inverted() { return get_isInverted(); }
    void set_inverted(bool) {}

    // ---- Handlers on the event listeners ----
    void PressTrack(GameObject* go, bool pressed);
    void DragTrack(GameObject* go, Vector2 delta);
    void PressFill(GameObject* go, bool pressed);
    void DragFill(GameObject* go, Vector2 delta);
    // The key message: arrow keys along the direction step the value.
    void OnKey(KeyCode key);

    // ---- Overridable operations (this class's bodies) ----
    void ConvertLegacy();
    void HookEvents();

protected:
    // The handlers' common start: false under the controller scheme; else
    // takes the event camera of the current event.
    bool TakePointerEvent();
    // Adds PressFill and DragFill to the listener of go.
    void ListenToFill(GameObject* go);
};

}  // namespace Pelk
