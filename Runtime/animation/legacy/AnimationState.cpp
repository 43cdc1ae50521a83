/*
 * Advances one clip's playback: each update adds the scaled time step to an unwrapped time, maps
 * that into the clip's range by wrap mode, fires the events passed on the way and then runs the
 * weight fade, which may stop the state. Event handlers can call back into the state in the middle
 * of a walk, so the walk compares speed, wrapped time and cursor before and after each event, and
 * the update keeps a wrapped time that a handler changed. Init must run before the state plays,
 * and Release detaches it from the clip's list and its script object.
 */
#include "Runtime/animation/legacy/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/animation/clip/AnimationEvent.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

int Sign(float value) { return (value > 0.0f) - (value < 0.0f); }

// Gives 0 when there is no time manager, so a state can be constructed without one.
double CurrentGlobalTime()
{
    return HasManagerInSlot(kTimeManagerSlot) ? TimeManagerInstance().GetCurTime() : 0.0;
}

// Which half of a ping-pong cycle value (measured from the range start) lies
// in: floor(value / len), in single precision.
int HalfCycle(double value, float length)
{
    if (!(length > 0.0f))
        return 0;
    float x = static_cast<float>(value) / length;
    // The cast truncates towards zero, so negatives are shifted down first: -0.25 becomes about
    // -1.25 and then -1. Truncation alone would give 0 and merge the half before the range start
    // with the one after it.
    if (x < 0.0f)
        x -= 0.99999994f;
    return static_cast<int>(x);
}

// Testing the low bit also works for negative halves, where -1 % 2 would give -1 rather than 1.
bool IsOdd(int value) { return (value & 1) != 0; }

float RepeatWrap(double t, float start, float length)
{
    double d = t - start;
    return static_cast<float>(start + (d - length * std::floor(d / length)));
}

float PingPongWrap(float t, float start, float length)
{
    float d = t - start;
    float twice = 2.0f * length;
    return start + (length - std::fabs(d - twice * std::floor(d / twice) - length));
}

// Neighbours are joined before the link's own pointers are cleared; a link that is in no list
// passes through unchanged.
void UnlinkClipLink(ClipStateLink& link)
{
    if (link.previous != nullptr)
        link.previous->next = link.next;
    if (link.next != nullptr)
        link.next->previous = link.previous;
    link.previous = nullptr;
    link.next = nullptr;
}

// The list is a ring through head, so head.previous is the tail and must not be null. The link
// must be unlinked beforehand, or its old neighbours would keep pointing at it.
void AppendClipLink(ClipStateLink& head, ClipStateLink& link)
{
    link.previous = head.previous;
    link.next = &head;
    head.previous->next = &link;
    head.previous = &link;
}

// The address just behind the script object's header, where Release clears the pointer.
void** ScriptRecordSlot(ScriptObject* twin)
{
    return reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(twin) + kScriptObjectHeaderSize);
}

}  // namespace

// One pass of the event walk: fire the events from the cursor up to limit in
// direction; when a handler turns the state round without moving it, its time
// becomes offset + (t − base), negated when negate is set.
struct AnimationState::EventPass {
    bool forward;
    bool negate;
    // Inclusive: an event exactly at the limit still fires.
    float limit;
    float base;
    double offset;
};

// The owner pointer is what lets OnClipChangedForStates get from a link in the clip's list back to
// the state.
AnimationState::AnimationState() : m_LastGlobalTime(CurrentGlobalTime()) { m_ClipLink.owner = this; }

AnimationState::~AnimationState() { Release(); }

void AnimationState::Init(const CoreString& name, AnimationClip* clip, int32_t wrapMode, bool isClone,
                          double globalTime)
{
    m_Clip = clip;
    SetFlag(kIsClone, isClone);
    SetFlag(kClipHasEvents, false);
    if (clip != nullptr) {
        m_Range = clip->GetRange();
        // Taken out first, so that a state set up a second time is not in two lists at once.
        UnlinkClipLink(m_ClipLink);
        AppendClipLink(clip->GetLegacyStates(), m_ClipLink);
        m_Name = name;
        SetFlag(kClipHasEvents, clip->HasEvents());
    }
    m_BlendMode = kBlend;
    m_Weight = 0.0f;
    m_AutoFadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_NextEvent = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_EffectiveSpeed = 1.0f;
    // The clone, clip-events and curve-ownership flags are left out of this mask and survive it.
    m_Flags &= ~(kFading | kEnabled | kStopWhenFadeDone | kAutoDestroy | kAutoFadeStarted | kPendingDestroy);
    // Must follow the range, time and speed assignments, because it derives the wrapped time and
    // the stop time from them.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0);
    SetCursor(kCursorReseek);
    m_Dirty = kDirtyRebind | kDirtySort;
}

// Can run again harmlessly, as it does from the destructor: each step leaves a null, empty or
// unlinked value that the next run accepts.
void AnimationState::Release()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name = CoreString();
    ReleaseCurves();
    UnlinkClipLink(m_ClipLink);
    m_ParentName = CoreString();
    if (m_ScriptHandle != 0) {
        // The script object is reached through the handle, so its pointer back is cleared before
        // the handle is freed.
        if (ScriptObject* twin = ScriptApi::HandleTarget(m_ScriptHandle))
            *ScriptRecordSlot(twin) = nullptr;
        ScriptApi::FreeHandle(m_ScriptHandle);
        m_ScriptHandle = 0;
    }
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(m_Time);
    RecomputeStopTime();
}

// A range of zero length samples at its start under every wrapping mode.
float AnimationState::WrapTime(double t) const
{
    const float start = m_Range.first;
    const float end = m_Range.second;
    const float length = end - start;
    const float time = static_cast<float>(t);
    // Play-once and hold-end clamp, so the end stays the end. Under repeat the end already belongs
    // to the next cycle: for a range of 0 to 2, time 2 gives 0. Ping-pong gives 2 there, its
    // turning point. Times already inside the range are returned unchanged, without rounding from
    // the wrap arithmetic.
    switch (m_WrapMode) {
        case kPlayOnce:
        case kHoldEnd:
            return time < start ? start : (time >= end ? end : time);
        case kRepeat:
            if (time >= start && time < end)
                return time;
            return length > 0.0f ? RepeatWrap(time, start, length) : start;
        case kPingPong:
            if (time >= start && time < end)
                return time;
            return length > 0.0f ? PingPongWrap(time, start, length) : start;
        default:
            return time;
    }
}

// Only the default and play-once modes have a stop time: the end of the range when playing
// forward, the start when playing backward. The others get an infinity in the direction of play.
// The sign comes from the set speed, not the effective one.
void AnimationState::RecomputeStopTime()
{
    if (m_WrapMode == kDefault || m_WrapMode == kPlayOnce)
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
    else
        m_StopTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
}

// Jumps without firing the events in between; the next walk looks for its event from the new
// wrapped time.
void AnimationState::SetTime(double t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(t);
    SetCursor(kCursorReseek);
}

void AnimationState::SetSpeed(float speed)
{
    // The cursor rests on an event that has already fired, so resuming steps over it in the
    // direction the clip will play. In an odd ping-pong half that is the reverse of the speed's
    // sign. A speed of 0 leaves the state paused there.
    if (GetEventCursor() == kCursorPausedOnEvent) {
        if (speed != 0.0f) {
            bool forward = speed > 0.0f;
            const float length = m_Range.second - m_Range.first;
            if (m_WrapMode == kPingPong && IsOdd(HalfCycle(m_Time - m_Range.first, length)))
                forward = !forward;
            m_NextEvent += forward ? 1 : -1;
            SetCursor(kCursorValid);
        }
    } else if (Sign(speed) != Sign(m_Speed)) {
        // The cursor points at the next event for the old direction and is useless after a change
        // of sign. WalkEvents also reads this mark to learn that a handler changed the speed.
        SetCursor(kCursorReseek);
    }
    m_Speed = speed;
    m_EffectiveSpeed = speed;
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool on) { SetEnabled(on, CurrentGlobalTime()); }

void AnimationState::SetEnabled(bool on, double globalTime)
{
    // Without this the first update would advance by the whole time spent disabled. A state that
    // is already on keeps its reference, so no elapsed time is lost.
    if (on && !IsEnabled())
        m_LastGlobalTime = globalTime;
    SetFlag(kEnabled, on);
}

void AnimationState::Stop()
{
    // Tested before the enabled flag is cleared, so only a state that was running gets marked for
    // destruction, and a second Stop does not mark it.
    if (IsEnabled() && IsAutoDestroy())
        SetFlag(kPendingDestroy, true);
    SetFlag(kEnabled, false);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0);
    SetFlag(kFading | kStopWhenFadeDone, false);
    SetCursor(kCursorReseek);
}

void AnimationState::StartFade(float target, float length, bool stopWhenDone)
{
    // The speed is weight per second: from 0.2 to 1 in 0.4 s is 2. Lengths up to 0.001 avoid the
    // division and cover the whole difference in 0.00001 s.
    float newSpeed = static_cast<double>(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // Repeating a request must not slow a fade down. Halfway through a one-second fade from 0 to
    // 1, asking again gives 0.5 per second, so the running speed of 1 is kept.
    bool keepRunning = IsFading() && std::fabs(m_FadeTarget - target) <= 1e-4f && std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
    if (!keepRunning)
        m_FadeSpeed = newSpeed;
    // A weight already at its target gives speed 0, and AdvanceFade would never see it pass the
    // target. The large positive speed makes the next step overshoot and complete, so a requested
    // stop still happens.
    if (std::fabs(m_FadeSpeed) < 1e-4f)
        m_FadeSpeed = 100000.0f;
    m_FadeTarget = target;
    SetFlag(kFading, true);
    SetFlag(kAutoFadeStarted, false);
    SetFlag(kStopWhenFadeDone, stopWhenDone);
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenDone)
{
    m_Weight = weight;
    SetFlag(kFading | kAutoFadeStarted, false);
    SetFlag(kStopWhenFadeDone, stopWhenDone);
}

// Returns true only when the state was stopped, not whenever a fade completes. Completion means
// passing the target in the fade's direction; the weight is then set exactly to it.
bool AnimationState::AdvanceFade(float dt, bool force)
{
    m_Weight += m_FadeSpeed * dt;
    bool complete = force || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) ||
                    (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!complete)
        return false;
    m_Weight = m_FadeTarget;
    SetFlag(kFading | kAutoFadeStarted, false);
    if (!HasFlag(kStopWhenFadeDone))
        return false;
    // Stop rewinds the wrapped time, so the pose position is saved first for BeginFinalSample.
    m_SavedStopTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFades(float delta)
{
    bool stopped = false;
    if (!HasFlag(kAutoFadeStarted) && (m_WrapMode == kDefault || m_WrapMode == kPlayOnce)) {
        // How far playback has passed the point where the closing fade starts. With stop time 2,
        // fade length 0.3 and time 1.8, the fade starts at 1.7 and the overshoot is 0.1.
        float overshoot = m_Speed >= 0.0f ? static_cast<float>(m_Time - (m_StopTime - m_AutoFadeLength))
                                          : static_cast<float>((m_StopTime + m_AutoFadeLength) - m_Time);
        if (overshoot > 0.0f) {
            StartFade(0.0f, m_AutoFadeLength, true);
            // Set after StartFade, which clears this flag; it keeps later updates from starting
            // the fade again.
            SetFlag(kAutoFadeStarted, true);
            // The fade catches up by the overshoot. With no fade length it is forced to complete,
            // so the state stops in this same update.
            stopped = AdvanceFade(overshoot, m_AutoFadeLength == 0.0f);
        }
    }
    if (IsFading())
        stopped = AdvanceFade(delta, false) || stopped;
    return stopped;
}

bool AnimationState::UpdateAnimationState(double globalTime, Component& animation)
{
    // Subtracted in double and only then narrowed, so small steps survive a large global time.
    float delta = static_cast<float>(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    float step = m_EffectiveSpeed * delta;
    // At speed 0 time stands still and no events are walked, but the fade below still runs on the
    // unscaled delta.
    if (step != 0.0f) {
        double oldTime = m_Time;
        m_Time += step;
        float oldWrapped = m_WrappedTime;
        float wrapped = AdvanceWrapped(oldTime, oldWrapped, step, animation);
        // A handler may have moved the state during the walk through SetTime, Stop or a turn on an
        // event. Its wrapped time then stands, and the computed one is stored only if nothing
        // changed it.
        if (m_WrappedTime == oldWrapped)
            m_WrappedTime = wrapped;
    }
    return UpdateFades(delta);
}

float AnimationState::AdvanceWrapped(double oldTime, float oldWrapped, float step, Component& animation)
{
    const float start = m_Range.first;
    const float end = m_Range.second;
    const float length = end - start;
    const bool forward = m_EffectiveSpeed >= 0.0f;
    const bool walk = HasFlag(kClipHasEvents) && m_Clip != nullptr;
    const float moved = oldWrapped + step;
    // Counts as completed when there are no events to walk.
    auto run = [&](const EventPass& pass) { return !walk || WalkEvents(pass, animation); };
    auto placeCursor = [&](int32_t index) {
        m_NextEvent = index;
        SetCursor(kCursorValid);
    };

    switch (m_WrapMode) {
        case kDefault:
            run({forward, false, moved, start, start});
            return moved;
        case kPlayOnce:
        case kHoldEnd: {
            float w = m_Time < start ? start : (m_Time > end ? end : static_cast<float>(m_Time));
            // The limit is the unclamped time, so events lying beyond the range's end can still
            // fire.
            run({forward, false, static_cast<float>(m_Time), start, start});
            return w;
        }
        case kRepeat: {
            if (!(length > 0.0f) || (moved >= start && moved < end)) {
                float w = length > 0.0f ? moved : start;
                // The offset is the unwrapped time at which the current cycle began.
                run({forward, false, w, start, m_Time - (w - start)});
                return w;
            }
            float w = RepeatWrap(m_Time, start, length);
            if (moved >= end) {
                // For a range of 0 to 2, going from time 3.8 to 4.2 gives w = 0.2 and offset 2,
                // the start of the cycle being left. The first pass runs to the end, the second
                // from event 0 to 0.2 with offset 4. Two passes are made however many cycles the
                // step spans.
                double offset = m_Time - (w - start) - length;
                if (run({forward, false, end, start, offset}) && walk) {
                    placeCursor(0);
                    run({forward, false, w, start, offset + length});
                }
            } else {
                // The mirror case: from 2.1 back to 1.8 gives w = 1.8 and offset 2, again the
                // start of the cycle being left. The second pass begins at the last event.
                double offset = m_Time + (end - w);
                if (run({forward, false, start, start, offset}) && walk) {
                    placeCursor(static_cast<int32_t>(m_Clip->GetEvents().size()) - 1);
                    run({forward, false, w, start, offset - length});
                }
            }
            return w;
        }
        case kPingPong:
            return AdvancePingPong(oldTime, animation);
        default:
            ErrorString("Unknown wrapMode");
            return moved;
    }
}

// Each bounce pass fires the events up to the turning point in the old
// direction; the cursor is then placed so that an event exactly on the
// turning point does not fire twice.
float AnimationState::AdvancePingPong(double oldTime, Component& animation)
{
    const float start = m_Range.first;
    const float end = m_Range.second;
    const float length = end - start;
    const float w = WrapTime(m_Time);
    if (!(length > 0.0f))
        return w;
    const bool walk = HasFlag(kClipHasEvents) && m_Clip != nullptr;
    const bool backwardSpeed = m_EffectiveSpeed < 0.0f;
    const int newHalf = HalfCycle(m_Time - start, length);
    bool forward = !backwardSpeed;
    // Odd halves play the clip against the sign of the speed, so from here on the direction is
    // that of clip time.
    if (IsOdd(newHalf))
        forward = !forward;
    if (!walk)
        return w;
    if (HalfCycle(oldTime - start, length) == newHalf) {
        WalkEvents({forward, false, w, start, m_Time - (w - start)}, animation);
        return w;
    }
    const auto& events = m_Clip->GetEvents();
    const int32_t count = static_cast<int32_t>(events.size());
    if (!forward) {
        // The unwrapped time of the turning point: for a range of 0 to 2 and time 2.3, w is 1.7
        // and the offset 2.3 - 0.3 = 2.
        double offset = backwardSpeed ? m_Time + (end - w) : m_Time - (end - w);
        if (!WalkEvents({true, backwardSpeed, end, end, offset}, animation) || m_Clip == nullptr)
            return w;
        bool lastAtEnd = count > 0 && m_Clip->GetEvents()[count - 1].time == end;
        // An event on the end has just fired, since limits are inclusive, so the way back starts
        // one before it. If it is the only event the index becomes -1, which ends the walk at
        // once.
        m_NextEvent = lastAtEnd ? count - 2 : count - 1;
        SetCursor(kCursorValid);
        WalkEvents({false, !backwardSpeed, w, start, offset}, animation);
    } else {
        double offset = backwardSpeed ? m_Time + (w - start) : m_Time - (w - start);
        if (!WalkEvents({false, !backwardSpeed, start, start, offset}, animation) || m_Clip == nullptr)
            return w;
        bool firstAtStart = count > 0 && m_Clip->GetEvents()[0].time == start;
        // With a single event on the start this equals the event count, and the next walk has
        // nothing to fire.
        m_NextEvent = firstAtStart ? 1 : 0;
        SetCursor(kCursorValid);
        WalkEvents({true, backwardSpeed, w, end, offset}, animation);
    }
    return w;
}

// Searches from the wrapped time before the step, which the update has not replaced yet. With
// events at 0.5, 1 and 1.5 and wrapped time 1.2, forward finds index 2 and backward index 1; an
// event exactly at the wrapped time qualifies both ways. The clip must not be null.
void AnimationState::ReseekCursor(bool forward)
{
    const auto& events = m_Clip->GetEvents();
    const int32_t count = static_cast<int32_t>(events.size());
    int32_t found = -1;
    if (forward) {
        for (int32_t i = 0; i < count && found < 0; ++i)
            if (events[i].time >= m_WrappedTime)
                found = i;
    } else {
        for (int32_t i = count - 1; i >= 0 && found < 0; --i)
            if (events[i].time <= m_WrappedTime)
                found = i;
    }
    if (found >= 0) {
        m_NextEvent = found;
        SetCursor(kCursorValid);
    } else {
        SetCursor(kCursorReseekNoneFound);
    }
}

// Returns false when a handler interrupted the walk, which tells the caller to skip its second
// pass.
bool AnimationState::WalkEvents(const EventPass& pass, Component& animation)
{
    if (m_Clip == nullptr)
        return false;
    if (GetEventCursor() == kCursorReseek)
        ReseekCursor(pass.forward);
    // A backward walk has already gone past the first event.
    if (m_NextEvent < 0)
        return true;
    const float speedBefore = m_EffectiveSpeed;
    const float wrappedBefore = m_WrappedTime;
    // The clip and its event count are read again each round because a handler may have changed
    // them.
    while (m_Clip != nullptr && m_NextEvent < static_cast<int32_t>(m_Clip->GetEvents().size())) {
        AnimationEvent& event = m_Clip->GetEvents()[m_NextEvent];
        const float t = event.time;
        if (pass.forward ? t > pass.limit : t < pass.limit)
            return true;
        FireAnimationEvent(event, this, animation);
        // The cursor cannot be in this state before the event fires, so the handler must have set
        // it through SetTime, Stop or a change of the speed's sign.
        if (GetEventCursor() == kCursorReseek) {
            // If the handler moved the state, or the direction is the same as before, the cursor
            // stays marked and the next walk seeks afresh.
            if (Sign(m_EffectiveSpeed) == Sign(speedBefore) || m_WrappedTime != wrappedBefore)
                return false;
            // The handler turned the state round or stopped it where it stood:
            // it stays on this event.
            float along = pass.negate ? -(t - pass.base) : (t - pass.base);
            m_Time = static_cast<float>(pass.offset + along);
            m_WrappedTime = t;
            if (m_EffectiveSpeed == 0.0f) {
                // SetSpeed steps off the event once the speed is nonzero again.
                SetCursor(kCursorPausedOnEvent);
            } else {
                // Moves to the neighbour in the new direction, so the event that caused the turn
                // does not fire again at once.
                m_NextEvent += pass.forward ? -1 : 1;
                SetCursor(kCursorValid);
            }
            return false;
        }
        m_NextEvent += pass.forward ? 1 : -1;
        if (m_NextEvent < 0)
            return true;
    }
    return m_Clip != nullptr;
}

void AnimationState::SetCursor(uint16_t cursor) { m_Flags = (m_Flags & ~kEventCursorMask) | cursor; }

void AnimationState::SetFlag(uint16_t flag, bool on)
{
    if (on)
        m_Flags |= flag;
    else
        m_Flags &= ~flag;
}

// No entries means every transform is animated. Otherwise one match is enough: a plain entry
// matches by instance ID alone, a recursive one when its root is the transform or an ancestor.
// Recursive entries whose root no longer resolves are skipped.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, entry] : m_MixingTransforms) {
        if (!entry.second) {
            if (transform.GetInstanceID() == instanceID)
                return true;
            continue;
        }
        Transform* root = entry.first.Resolve();
        if (root == nullptr)
            continue;
        for (Transform* walk = &transform; walk != nullptr; walk = walk->GetParent())
            if (walk == root)
                return true;
    }
    return false;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    PPtr<Transform> reference;
    reference.SetInstanceID(transform.GetInstanceID());
    // Adding the same transform again replaces its entry, including the recursive choice.
    m_MixingTransforms[transform.GetInstanceID()] = {reference, recursive};
    m_Dirty |= kDirtyRebind;
}

// Erases only the transform's own entry: a child covered by a recursive ancestor stays covered.
// Removing the last entry lets the state animate everything again.
void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) != 0)
        m_Dirty |= kDirtyRebind;
}

void AnimationState::AllocateCurves(int32_t count)
{
    ReleaseCurves();
    // The trailing parentheses set every entry to null, meaning no curve. A count of zero or less
    // still gets one entry, so the table pointer is never null.
    m_Curves = new void*[count > 0 ? count : 1]();
    SetFlag(kOwnsCurves, true);
}

void AnimationState::ReleaseCurves()
{
    // A table borrowed through ShareCurves is only forgotten, never deleted.
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
    SetFlag(kOwnsCurves, false);
}

// Borrows the table without taking ownership, so the source must keep it for as long as this state
// uses it.
void AnimationState::ShareCurves(const AnimationState& source)
{
    ReleaseCurves();
    m_Curves = source.m_Curves;
}

// Puts the state back at the wrapped time saved when its fade stopped it, with a tiny weight, and
// enables it. EndFinalSample must follow exactly once, since it undoes the swap and there is one
// slot for the weight.
void AnimationState::BeginFinalSample()
{
    std::swap(m_WrappedTime, m_SavedStopTime);
    m_SavedWeight = m_Weight;
    m_Weight = 1.00100005e-4f;
    SetFlag(kEnabled, true);
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_SavedStopTime);
    m_Weight = m_SavedWeight;
    SetFlag(kEnabled, false);
}

void AnimationState::OnClipChanged(AnimationClip* clip)
{
    if (clip != nullptr) {
        m_Range = clip->GetRange();
        SetFlag(kClipHasEvents, clip->HasEvents());
    } else {
        // The link stays in the list here, so the loop in OnClipChangedForStates can still read
        // its next pointer.
        m_Clip = nullptr;
        SetFlag(kClipHasEvents, false);
    }
    m_Dirty |= kDirtyRebind;
}

void AnimationState::OnClipChangedForStates(AnimationClip* clip, ClipStateLink& legacyStates)
{
    // The cast holds because the links this code appends to the list are ClipLink members of
    // states.
    for (ClipStateLink* link = legacyStates.next; link != nullptr && link != &legacyStates; link = link->next)
        static_cast<ClipLink*>(link)->owner->OnClipChanged(clip);
}

ScriptObject* AnimationState::GetScriptObject()
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    ScriptClass* stateClass = ScriptingManagerInstance().GetCommonClasses().animationState;
    return stateClass != nullptr ? GetOrCreateTrackedReferenceWrapper(this, stateClass) : nullptr;
}
