/*
 * Plays a legacy Animation or an Animator forwards or backwards on the real-time clock and reports
 * the end of each play. The static Play overloads get or add the component on the target's object
 * through Begin, then start the clip and pose it at once. While the component is enabled, Update
 * moves the playback on; when nothing is left to play, EndPlay disables the component, runs the
 * callbacks and may deactivate the object. Both kinds of playback share playDirection and
 * finishPending, which a play sets and EndPlay reads.
 */
#include "Scripts/UIToolkit/UI/PelkActiveAnimation.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// Null and the empty name name no clip alike.
bool ClipSameName(ScriptString* a, ScriptString* b)
{
    return PelkTools::SameText(a, b) || (PelkTools::IsEmptyText(a) && PelkTools::IsEmptyText(b));
}

// The state applies to a play of name (every state for no name).
bool Matches(AnimationState* state, ScriptString* name) { return PelkTools::IsEmptyText(name) || ClipSameName(state->get_name(), name); }

// The entries are nulled before the size drops, so the kept storage no longer refers to the old
// delegates. The raised version marks the change as the list's own edits would.
void ClearList(EventDelegate::List* list)
{
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        (*list)[i] = nullptr;
    list->_size = 0;
    ++list->_version;
}

}  // namespace

// The component whose callbacks are running, otherwise null. EndPlay also uses it to keep
// callbacks from nesting.
PelkActiveAnimation* PelkActiveAnimation::finishing = nullptr;

PelkActiveAnimation::PelkActiveAnimation()
    : onDone(NewScriptObject<EventDelegate::List>()), clipName(ScriptString::NewUtf8(""))
{
}

float PelkActiveAnimation::get_normalizedTime()
{
    if (!IsAlive(animator))
        return 0.0f;
    const float t = animator->GetCurrentAnimatorStateInfo(0).get_playedFraction();
    // The clamp must give exactly 0 or 1 at the ends, because get_isPlaying compares with those
    // values for equality. A fraction of 1.2 becomes 1, and -0.1 becomes 0.
    return t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
}

bool PelkActiveAnimation::get_isPlaying()
{
    if (IsAlive(animation)) {
        const int32_t count = animation->GetStateCount();
        for (int32_t i = 0; i < count; ++i) {
            AnimationState* state = animation->GetStateAtIndex(i);
            if (!animation->IsPlaying(state->get_name()))
                continue;
            // A clip the engine still calls playing counts only while it has time left in the play
            // direction: below its length going forward, above 0 in reverse.
            if (playDirection == Direction::Forward) {
                if (state->get_time() < state->get_length())
                    return true;
            } else if (playDirection == Direction::Reverse) {
                if (state->get_time() > 0.0f)
                    return true;
            } else {
                return true;
            }
        }
        return false;
    }
    if (IsAlive(animator))
        return get_normalizedTime() != (playDirection == Direction::Reverse ? 0.0f : 1.0f);
    return false;
}

void PelkActiveAnimation::Play(ScriptString* name, Direction direction)
{
    // Toggle is settled here, before either play path sees it: after Forward it becomes Reverse,
    // after anything else Forward.
    if (direction == Direction::Toggle)
        direction = playDirection == Direction::Forward ? Direction::Reverse : Direction::Forward;
    if (IsAlive(animation))
        PlayLegacy(name, direction);
    else if (IsAlive(animator))
        PlayAnimator(name, direction);
}

void PelkActiveAnimation::PlayLegacy(ScriptString* name, Direction direction)
{
    // Driven from here on the real-time clock, not by the engine.
    set_enabled(true);
    animation->set_enabled(false);
    if (PelkTools::IsEmptyText(name)) {
        // Without a name the default clip is started only when nothing plays, so a running clip is
        // not restarted.
        if (!animation->get_isPlaying())
            animation->Play();
    } else if (!animation->IsPlaying(name)) {
        animation->Play(name);
    }
    // The direction's numeric value multiplies the speed below, so renumbering the enum would
    // change playback.
    const float sign = static_cast<float>(static_cast<int32_t>(direction));
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i) {
        AnimationState* state = animation->GetStateAtIndex(i);
        if (!Matches(state, name))
            continue;
        // Taking the absolute speed first removes the sign left by an earlier play, so repeating a
        // direction does not flip it.
        state->set_speed(std::fabs(state->get_speed()) * sign);
        // Only a state already at its end in this direction jumps to the other end. With length 2,
        // a forward play from time 2 restarts at 0, while one from 0.5 goes on from there, so a
        // reversal midway turns around in place.
        if (direction == Direction::Forward && state->get_time() >= state->get_length())
            state->set_time(0.0f);
        else if (direction == Direction::Reverse && state->get_time() <= 0.0f)
            state->set_time(state->get_length());
    }
    playDirection = direction;
    // Arms EndPlay to report this play once.
    finishPending = true;
    animation->Sample();
}

void PelkActiveAnimation::PlayAnimator(ScriptString* name, Direction direction)
{
    // The same clip is already under way, so only the direction changes and Update steps the other
    // way from the current time. The test still uses the old direction, since playDirection is set
    // after it.
    if (get_enabled() && get_isPlaying() && ClipSameName(clipName, name)) {
        playDirection = direction;
        return;
    }
    set_enabled(true);
    finishPending = true;
    playDirection = direction;
    clipName = name != nullptr ? name : ScriptString::NewUtf8("");
    // The start is a fraction of the clip on layer 0: 0 going forward, 1 for reverse.
    animator->Play(clipName, 0, direction == Direction::Forward ? 0.0f : 1.0f);
}

// Moves the clip back to where its current direction starts, which is the full length or fraction
// 1 for reverse. Legacy states are left alone when the direction is Toggle, and their new times
// are not sampled here.
void PelkActiveAnimation::Reset()
{
    if (IsAlive(animation)) {
        if (playDirection != Direction::Toggle)
            SetLegacyTimes(playDirection == Direction::Reverse);
    } else if (IsAlive(animator)) {
        animator->Play(clipName, 0, playDirection == Direction::Reverse ? 1.0f : 0.0f);
    }
}

// Jumps to the end that the current direction leads to. No callback runs here; the end is reported
// by EndPlay when Update finds nothing left to play.
void PelkActiveAnimation::Finish()
{
    if (IsAlive(animation)) {
        SetLegacyTimes(playDirection == Direction::Forward);
        animation->Sample();
    } else if (IsAlive(animator)) {
        animator->Play(clipName, 0, playDirection == Direction::Forward ? 1.0f : 0.0f);
    }
}

void PelkActiveAnimation::SetLegacyTimes(bool atLength)
{
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i) {
        AnimationState* state = animation->GetStateAtIndex(i);
        state->set_time(atLength ? state->get_length() : 0.0f);
    }
}

// Advances each playing state by its own signed speed and returns whether one of them still has
// time left. With length 1 and speed 1, a step of 0.2 from 0.9 reaches 1.1, is set back to 1 and
// counts as finished; a step of 0.05 gives 0.95 and keeps playing.
bool PelkActiveAnimation::StepLegacy(float dt)
{
    bool playing = false;
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i) {
        AnimationState* state = animation->GetStateAtIndex(i);
        if (!animation->IsPlaying(state->get_name()))
            continue;
        const float movement = state->get_speed() * dt;
        state->set_time(state->get_time() + movement);
        // The sign of the movement decides which end applies, not playDirection, because states
        // that the last play did not name keep their own speed. A state with speed 0 takes the
        // forward test.
        if (movement < 0.0f) {
            if (state->get_time() > 0.0f)
                playing = true;
            else
                state->set_time(0.0f);
        } else if (state->get_time() < state->get_length()) {
            playing = true;
        } else {
            state->set_time(state->get_length());
        }
    }
    // Sampled on the last step too, so the final pose is the one at the clamped time.
    animation->Sample();
    return playing;
}

void PelkActiveAnimation::Update()
{
    const float dt = PelkRealClock::get_deltaTime();
    // No time has passed, so nothing is moved and no end is reported.
    if (dt == 0.0f)
        return;
    if (IsAlive(animator)) {
        // Reverse play is done by stepping the animator with negative time.
        animator->Update(playDirection == Direction::Reverse ? -dt : dt);
        if (get_isPlaying())
            return;
        // The animator is disabled only when its play ends, whereas the legacy component is
        // disabled as soon as its play starts.
        animator->set_enabled(false);
    } else if (IsAlive(animation)) {
        if (StepLegacy(dt))
            return;
    } else {
        // Neither target is alive any more: the component turns itself off without running
        // callbacks.
        set_enabled(false);
        return;
    }
    EndPlay();
}

void PelkActiveAnimation::EndPlay()
{
    // Disabling and clearing finishPending come before the callbacks, so a callback can start a
    // new play on this component and its settings are not undone afterwards.
    set_enabled(false);
    if (!finishPending)
        return;
    finishPending = false;
    // When a callback ends another active animation, that one's callbacks are skipped, but its
    // deactivation below still applies.
    if (finishing == nullptr) {
        // The destructor clears finishing on every way out of the block, including an exception
        // from a callback.
        struct Reset {
            ~Reset() { finishing = nullptr; }
        } reset;
        finishing = this;
        EventDelegate::Execute(onDone);
        if (IsAlive(legacyReceiver) && !PelkTools::IsEmptyText(legacyMessage))
            legacyReceiver->SendMessage(legacyMessage, nullptr, SendMessageOptions::DontRequireReceiver);
    }
    // Toggle in deactivateOn means the object stays active. The direction is read after the
    // callbacks, so a play started by one of them is what counts here.
    if (deactivateOn != Direction::Toggle && deactivateOn == playDirection)
        PelkTools::SetActiveTree(get_gameObject(), false);
}

void PelkActiveAnimation::Awake()
{
    // A valid onDone replaces the older receiver and message; clearing them keeps both from firing
    // at the end of a play.
    if (IsAlive(legacyReceiver) && EventDelegate::IsValid(onDone)) {
        legacyReceiver = nullptr;
        legacyMessage = nullptr;
    }
}

// Returns whether playing may go ahead: at once for an active object, otherwise only after
// activating it, which needs EnableThenPlay. Panels in the activated subtree are refreshed before
// the clip starts.
bool PelkActiveAnimation::MakeActive(GameObject* go, EnableCondition enableCondition)
{
    if (go->get_activeInHierarchy())
        return true;
    if (enableCondition != EnableCondition::EnableThenPlay)
        return false;
    PelkTools::SetActiveTree(go, true);
    Array<UIPanel*>* panels = go->GetComponentsInSubtree<UIPanel>();
    for (int32_t i = 0; panels != nullptr && i < panels->Count(); ++i)
        if (UIPanel* panel = (*panels)[static_cast<uintptr_t>(i)]; IsAlive(panel))
            panel->ForceRefresh();
    return true;
}

// Does the steps common to both kinds of target and returns null when playing is not possible. The
// caller must still store its animation or animator before starting the play.
PelkActiveAnimation* PelkActiveAnimation::Begin(Behaviour* anim, bool mayStayInactive,
                                                EnableCondition enableCondition, DisableCondition disableCondition)
{
    if (!IsAlive(anim))
        return nullptr;
    GameObject* go = anim->get_gameObject();
    if (!mayStayInactive && !MakeActive(go, enableCondition))
        return nullptr;
    auto* active = PelkTools::GetOrAddComponent<PelkActiveAnimation>(go);
    if (!IsAlive(active))
        return nullptr;
    // The number is carried over unchanged, so DisableCondition and Direction must keep matching
    // values.
    active->deactivateOn = static_cast<Direction>(static_cast<int32_t>(disableCondition));
    // The component is reused between plays, so callbacks from an earlier one are dropped here.
    // Callers therefore add theirs to onDone after Play returns.
    ClearList(active->onDone);
    return active;
}

PelkActiveAnimation* PelkActiveAnimation::Play(Animation* anim, ScriptString* name, Direction direction,
                                               EnableCondition enableCondition, DisableCondition disableCondition)
{
    PelkActiveAnimation* active = Begin(anim, false, enableCondition, disableCondition);
    if (active != nullptr) {
        active->animation = anim;
        active->PlayAndSample(name, direction);
    }
    return active;
}

PelkActiveAnimation* PelkActiveAnimation::Play(Animator* anim, ScriptString* name, Direction direction,
                                               EnableCondition enableCondition, DisableCondition disableCondition)
{
    // Unlike a legacy animation, an animator may play on an inactive object.
    const bool mayStayInactive = enableCondition == EnableCondition::IgnoreDisabledState;
    PelkActiveAnimation* active = Begin(anim, mayStayInactive, enableCondition, disableCondition);
    if (active != nullptr) {
        active->animator = anim;
        active->PlayAndSample(name, direction);
    }
    return active;
}

// Applies the first pose within this call instead of waiting for the next Update. A step of 0
// makes the animator evaluate its new state without moving on.
void PelkActiveAnimation::PlayAndSample(ScriptString* name, Direction direction)
{
    Play(name, direction);
    if (IsAlive(animation))
        animation->Sample();
    else if (IsAlive(animator))
        animator->Update(0.0f);
}

PelkActiveAnimation* PelkActiveAnimation::Play(Animation* anim, Direction direction)
{
    // The null name selects the default clip. With DoNothing an inactive object is not activated,
    // and the result is null.
    return Play(anim, nullptr, direction, EnableCondition::DoNothing, DisableCondition::DoNotDisable);
}

PelkActiveAnimation* PelkActiveAnimation::Play(Animation* anim, ScriptString* name, Direction direction)
{
    return Play(anim, name, direction, EnableCondition::DoNothing, DisableCondition::DoNotDisable);
}

}  // namespace Pelk

namespace PelkActiveAnimationSignatures {
using Pelk::DisableCondition;
using Pelk::EnableCondition;
using Direction = Pelk::PelkActiveAnimation::Direction;
using Result = Pelk::PelkActiveAnimation*;
using OrvaneEngine::Animation;
using OrvaneEngine::Animator;
using Short = Result(Animation*, Direction);
using Named = Result(Animation*, ScriptString*, Direction);
using Legacy = Result(Animation*, ScriptString*, Direction, EnableCondition, DisableCondition);
using OfAnimator = Result(Animator*, ScriptString*, Direction, EnableCondition, DisableCondition);
}  // namespace PelkActiveAnimationSignatures

ORVANE_SCRIPT_ENUM(Pelk::EnableCondition);
ORVANE_SCRIPT_ENUM(Pelk::DisableCondition);
ORVANE_SCRIPT_ENUM(Pelk::PelkActiveAnimation::Direction);
// The overloads of Play share one name, so each is registered with its full signature.
ORVANE_SCRIPT_CLASS(Pelk::PelkActiveAnimation, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkActiveAnimation::kComponentMenu),
                    STATIC_FIELD(finishing), FIELD(onDone), FIELD(legacyReceiver), FIELD(legacyMessage),
                    PRIVATE_FIELD(animation), PRIVATE_FIELD(playDirection), PRIVATE_FIELD(deactivateOn),
                    PRIVATE_FIELD(finishPending), PRIVATE_FIELD(animator), PRIVATE_FIELD(clipName),
                    METHOD(get_normalizedTime), METHOD(get_isPlaying),
                    METHOD_SIG(Play, void(ScriptString*, PelkActiveAnimationSignatures::Direction)), METHOD(Reset), METHOD(Finish),
                    STATIC_METHOD_SIG(Play, PelkActiveAnimationSignatures::Short),
                    STATIC_METHOD_SIG(Play, PelkActiveAnimationSignatures::Named),
                    STATIC_METHOD_SIG(Play, PelkActiveAnimationSignatures::Legacy),
                    STATIC_METHOD_SIG(Play, PelkActiveAnimationSignatures::OfAnimator), METHOD(Awake), METHOD(Update));
