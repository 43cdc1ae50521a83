#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

// What a play does with an animated object that is inactive.
enum class EnableCondition : int32_t { DoNothing = 0, EnableThenPlay = 1, IgnoreDisabledState = 2 };
// In which finished direction the animated object is deactivated.
enum class DisableCondition : int32_t { DisableAfterReverse = -1, DoNotDisable = 0, DisableAfterForward = 1 };

// Plays a legacy animation (all its clips or one) or an animator state
// forwards or backwards on the toolkit's real-time clock, so that menus
// animate while the game is paused, and runs its finish callbacks once per
// play when the end is reached. While it plays it drives the legacy
// animation itself (the Animation component is switched off); it switches
// itself off at the end. The static Play finds or adds it on the animated
// object. Main thread only.
class PelkActiveAnimation : public OrvaneEngine::ScriptBehaviour {
public:
    using Animation = OrvaneEngine::Animation;
    using Animator = OrvaneEngine::Animator;

    enum class Direction : int32_t { Reverse = -1, Toggle = 0, Forward = 1 };

    static constexpr const char* kComponentMenu = "Pelk/Internal/Active Animation";

    // The instance whose finish callbacks are running; null otherwise.
    static PelkActiveAnimation* finishing;

    // ---- Fields, in scene-data order ----
    EventDelegate::List* onDone;
    // Old data: an object sent legacyMessage at the finish.
    OrvaneEngine::GameObject* legacyReceiver = nullptr;
    ScriptString* legacyMessage = nullptr;
    Animation* animation = nullptr;
    Direction playDirection = Direction::Toggle;
    // Not Toggle: the object is deactivated after a play in this direction.
    Direction deactivateOn = Direction::Toggle;
    bool finishPending = false;
    Animator* animator = nullptr;
    // The animator state last played.
    ScriptString* clipName;

    PelkActiveAnimation();

    // The animator's layer-0 state time, clamped to 0..1.
    float get_normalizedTime();
    // A legacy state still has way to go in the play direction, or the
    // animator is not at the direction's end.
    bool get_isPlaying();
    // Plays the named clip or state (null or empty: every legacy clip)
    // in the direction (Toggle: the opposite of the last play's).
    void Play(ScriptString* name, Direction direction);
    // Back to the start of the last play's direction: every legacy state's
    // time at 0 (Forward) or its length (Reverse), not sampled, nothing for
    // Toggle; an animator plays clipName on layer 0 from 0, or from 1 after
    // a Reverse.
    void Reset();
    // To the end of the last play's direction: every legacy state's time at
    // its length (Forward) or 0 (otherwise), then sampled; an animator plays
    // clipName on layer 0 at 1 after a Forward, else at 0. The finish
    // callbacks run on the next frame's advance.
    void Finish();

    // ---- Starting on an animated object ----
    // With DoNothing and DoNotDisable.
    static PelkActiveAnimation* Play(Animation* anim, Direction direction);
    static PelkActiveAnimation* Play(Animation* anim, ScriptString* name, Direction direction);
    // On the animation's object (activated first with EnableThenPlay, else
    // an inactive object gives null): the object's active animation, added
    // when missing, drives anim, deactivates the object as disableCondition
    // says, loses its finish callbacks and plays; then samples once.
    static PelkActiveAnimation* Play(Animation* anim, ScriptString* name, Direction direction,
                                     EnableCondition enableCondition, DisableCondition disableCondition);
    // The same for an animator (the sample is an update by 0).
    static PelkActiveAnimation* Play(Animator* anim, ScriptString* name, Direction direction,
                                     EnableCondition enableCondition, DisableCondition disableCondition);

    // ---- Engine messages ----
    // The onDone list wins over a legacy receiver.
    void Awake();
    // Advances by the real-time clock's frame time; the finish at the end.
    void Update();

private:
    ORVANE_SCRIPT_ACCESS;

    void PlayLegacy(ScriptString* name, Direction direction);
    void PlayAnimator(ScriptString* name, Direction direction);
    // Every legacy state's time at its length, else at 0.
    void SetLegacyTimes(bool atLength);
    // Moves the playing legacy states; whether any is still playing.
    bool StepLegacy(float dt);
    // Callbacks (once per play, never nested), then the deactivation.
    void EndPlay();
    // The object is active, or activated with EnableThenPlay (its panels
    // refreshed); false when it stays inactive.
    static bool MakeActive(OrvaneEngine::GameObject* go, EnableCondition enableCondition);
    // The active animation of anim's object (added when missing), the
    // object made active first unless mayStayInactive, deactivating as
    // disableCondition says, without finish callbacks; null when anim is
    // absent, the object stays inactive or none can be added.
    static PelkActiveAnimation* Begin(OrvaneEngine::Behaviour* anim, bool mayStayInactive,
                                      EnableCondition enableCondition, DisableCondition disableCondition);
    // Play, then the legacy animation sampled, else the animator updated by 0.
    void PlayAndSample(ScriptString* name, Direction direction);
};

}  // namespace Pelk
