#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

class PelkSprite;
class PelkWidget;

// An on/off control: a check box alone, a radio button among the enabled
// toggles of its non-zero group. The state shows through a widget faded in
// (on) and out (off) and an animation played forwards (on) or backwards
// (off). Before Start a write of value only sets the start state; Start
// applies it in full at once (widget and animation jump, onChange runs
// once, grouped peers switch off).
//
// Notifications are not nested: while a toggle's onChange runs (`current`
// set), another toggle that changes updates its state and looks but runs
// no callbacks. Main thread only.
class PelkToggle : public OrvaneEngine::ScriptBehaviour {
public:
    using Animation = OrvaneEngine::Animation;
    using GameObject = OrvaneEngine::GameObject;

    // May refuse a change: false for the requested state leaves everything
    // as it is. A plain function, set from code (not scene data).
    using Validator = bool (*)(bool state);

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Toggle";
    static constexpr const char* kObsoleteValueText = "Use 'value' instead";
    // The default of legacyFunctionName.
    static constexpr const char* kLegacyFunctionName = "OnActivate";
    // The error of a follower without a toggle: the follower's type, the
    // object's path in quotes, then the end.
    static constexpr const char* kNoTogglePrefix = ": no Pelk toggle on \"";
    static constexpr const char* kNoToggleEnd = "\", nothing follows it";
    // Seconds of the active widget's fade.
    static constexpr float kFadeSeconds = 0.15f;

    // The enabled toggles, in the order they were enabled.
    static BufferList<PelkToggle*>* activeToggles;
    // The toggle whose change notification is running; null otherwise.
    static PelkToggle* current;

    // ---- Fields, in scene-data order ----
    // Non-zero: one toggle of the group is on at a time.
    int32_t group = 0;
    // Alpha 1 when on, 0 when off.
    PelkWidget* activeWidget = nullptr;
    // Played forwards when turning on, backwards when turning off.
    Animation* activeAnimation = nullptr;
    bool startsActive = false;
    // The widget and the animation jump instead of fading and playing.
    bool instantTween = false;
    // A grouped toggle may be switched off directly.
    bool allowNoneInGroup = false;
    EventDelegate::List* onChange;
    Validator validator = nullptr;
    // ---- Old data, moved into the fields above outside play mode ----
    PelkSprite* legacySprite = nullptr;
    Animation* legacyAnimation = nullptr;
    // Sent legacyFunctionName with the state when onChange has nothing valid.
    GameObject* legacyReceiver = nullptr;
    ScriptString* legacyFunctionName;
    bool legacyStartsChecked = false;

    PelkToggle();

    // The state once started, else startsActive.
    bool get_value();
    // Before Start: the start state. After it: applied unless it would
    // switch a grouped toggle off without allowNoneInGroup.
    void set_value(bool state);
    // Obsolete (kObsoleteValueText): value.
    bool get_isChecked() { return get_value(); }
    void set_isChecked(bool state) { set_value(state); }
    bool get_started() const { return started; }

    // The full change: the validator, the grouped peers switched off, the
    // widget, the notification, the animation.
    void ApplyState(bool state);

    // The first live toggle of activeToggles in the group that is on; null
    // when there is none.
    static PelkToggle* ActiveInGroup(int32_t group);
    static BufferList<PelkToggle*>* GetActiveToggles();
    // The toggle on the follower's object runs the follower's parameterless
    // method on every change (added once). Without a toggle, one error
    // names the follower and its object, and nothing is added.
    static void Follow(OrvaneEngine::ScriptBehaviour* follower, const char* method);

    // ---- Engine messages ----
    void OnEnable();
    void OnDisable();
    void Start();

    // ---- UI event messages ----
    // Flips value while enabled.
    void OnClick();

private:
    ORVANE_SCRIPT_ACCESS;

    // Every other live toggle of the group switched off; the walk starts
    // again when the list changes size under it.
    void SwitchOffPeers();
    void ShowWidget();
    void Notify();
    void PlayAnimation();
    // Active and enabled: the looks may fade and play.
    bool get_animates();
    // Outside play mode: the old fields moved into the new ones.
    void ConvertLegacyFields();

    bool isOn = true;
    bool started = false;
};

}  // namespace Pelk
