#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/OptionTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace FrontEnd {

// How the front end shows and hides its panels: a panel is a game object
// whose tweens describe how it comes in; playing them forward shows it,
// playing them in reverse takes it out. One completion callback runs when
// the first played tween ends (at once for a panel without tweens, or when
// that tween ends inside its first step). Also one-axis setters for
// transforms. Stateless; main thread only. A null panel, tween or transform
// raises a null-reference error.
class PanelTweenHelper {
public:
    // Told the game object of the tween that finished (or the panel itself
    // when it has no tweens).
    class CompletionHandler : public DelegateType<CompletionHandler, OrvaneEngine::GameObject*> {};

    // What PlayTween attaches to a tween as a one-shot finish callback: runs
    // the callback with the tween's object, then puts back the tween's own
    // delay, so that a delay override lasts one play.
    class TweenCompletion : public System::Object {
    public:
        CompletionHandler* callback = nullptr;
        Pelk::PelkTweener* tween = nullptr;
        float savedDelay = 0.0f;

        static TweenCompletion* New(CompletionHandler* callback, Pelk::PelkTweener* tween);
        void Run();
    };

    // SetPanelShown's hiding callback: deactivates the panel.
    class PanelDeactivation : public System::Object {
    public:
        OrvaneEngine::GameObject* panel = nullptr;

        static PanelDeactivation* New(OrvaneEngine::GameObject* panel);
        void Run(OrvaneEngine::GameObject* finished);
    };

    // ---- Option table keys ----
    static constexpr const char* kForwardKey = "forward";
    static constexpr const char* kRewindKey = "rewind";
    static constexpr const char* kCallbackKey = "callback";
    static constexpr const char* kGroupKey = "tweenGroup";

    // ---- One-axis setters ----
    static void SetPositionX(OrvaneEngine::Transform* t, float value);
    static void SetPositionY(OrvaneEngine::Transform* t, float value);
    static void SetPositionZ(OrvaneEngine::Transform* t, float value);
    static void SetLocalPositionX(OrvaneEngine::Transform* t, float value);
    static void SetLocalPositionY(OrvaneEngine::Transform* t, float value);
    static void SetLocalPositionZ(OrvaneEngine::Transform* t, float value);
    static void AddPositionX(OrvaneEngine::Transform* t, float value);
    static void AddPositionY(OrvaneEngine::Transform* t, float value);
    static void AddPositionZ(OrvaneEngine::Transform* t, float value);
    // World Euler angles in degrees.
    static void SetEulerX(OrvaneEngine::Transform* t, float value);
    static void SetEulerY(OrvaneEngine::Transform* t, float value);
    static void SetEulerZ(OrvaneEngine::Transform* t, float value);
    static void AddEulerX(OrvaneEngine::Transform* t, float value);
    static void AddEulerY(OrvaneEngine::Transform* t, float value);
    static void AddEulerZ(OrvaneEngine::Transform* t, float value);

    // ---- Panels and tweens ----
    // Plays one tween: delay >= 0 overrides its delay for this play; rewind
    // starts it from its start; clearCallbacks empties its finish list; the
    // callback is attached as a one-shot completion. A tween that ended
    // inside its first step (no duration) runs the completion at once.
    static void PlayTween(Pelk::PelkTweener* tween, bool forward, CompletionHandler* callback, bool rewind,
                          bool clearCallbacks, float delay);
    // Activates the panel and plays its own object's tweens of the group (-1:
    // all), the first played one carrying the callback; delay < 0 keeps each
    // tween's own delay. Without tweens the callback runs at once.
    static void PlayPanel(OrvaneEngine::GameObject* panel, bool forward, CompletionHandler* callback, bool rewind,
                          int32_t group, float delay);
    // PlayPanel when play is set, else deactivates the panel at once.
    static void PlayOrHidePanel(OrvaneEngine::GameObject* panel, bool play, bool forward,
                                CompletionHandler* callback, bool rewind, int32_t group, float delay);
    // Shows or hides with the panel's tweens, ignoring a request already met
    // or under way. Needs a tween on the panel's own object.
    static void SetPanelShown(OrvaneEngine::GameObject* panel, bool show);
    // Activates the object; full alpha on its widget and its panel when there.
    static void ShowImmediately(OrvaneEngine::GameObject* go);
    // Drops the tween's finish callbacks (also from a list being fired).
    static void ResetTweenCallbacks(Pelk::PelkTweener* tween);
    // The option-driven forms (keys above).
    static void PlayTweenWithOptions(Pelk::PelkTweener* tween, OptionTable* options);
    static void PlayPanelWithOptions(OrvaneEngine::GameObject* panel, OptionTable* options);

    // The value under the key as T, or the default when the key is absent.
    // A reference T is a strict cast (null stays null); a bool or int must be
    // exactly that boxed type (else an invalid-cast error; a stored null is
    // a null-reference error).
    template <class T>
    static T GetOption(OptionTable* options, ScriptString* key, T defaultValue)
    {
        if (!RequireTable(options)->ContainsKey(key))
            return defaultValue;
        ScriptObject* value = options->Get(key);
        if constexpr (std::is_pointer_v<T>) {
            return ScriptCasts::StrictCast<std::remove_pointer_t<T>>(value);
        } else {
            RequireExactBox(value, ScriptClassOf<T>());
            return *static_cast<const T*>(Unboxed(value));
        }
    }

private:
    static OptionTable* RequireTable(OptionTable* options);
    static void RequireExactBox(ScriptObject* value, ScriptClass* wanted);
    static const void* Unboxed(ScriptObject* value);
};

}  // namespace FrontEnd
