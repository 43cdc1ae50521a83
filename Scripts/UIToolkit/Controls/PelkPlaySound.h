#pragma once

#include <cstdint>

#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Plays a UI sound when a toolkit event reaches its object, when it is
// enabled or disabled, or on demand. The hover and press triggers play once
// per edge (one flag serves both). On a disabled button (its isEnabled
// false) the event triggers stay silent; OnEnable and OnDisable always
// play. Keyboard or controller selection sounds like hovering. Main thread
// only.
class PelkPlaySound : public OrvaneEngine::ScriptBehaviour {
public:
    enum class Trigger : int32_t {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        Custom = 5,
        OnEnable = 6,
        OnDisable = 7
    };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Play Sound";

    // ---- Fields, in scene-data order ----
    OrvaneEngine::AudioClip* audioClip = nullptr;
    Trigger trigger = Trigger::OnClick;
    float volume = 1.0f;
    float pitch = 1.0f;

    // Enabled, and on no button or on an enabled one.
    bool get_canPlay();
    // Plays whatever the trigger.
    void Play();

    // ---- Engine and event-camera messages ----
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnSelect(bool isSelected);

private:
    ORVANE_SCRIPT_ACCESS;

    bool isOver = false;
};

}  // namespace Pelk
