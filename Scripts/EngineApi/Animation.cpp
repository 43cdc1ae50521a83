/*
 * Forwards the animation component's members to the engine, where playback and the states live.
 * Most methods hold a callable bound to an engine signature and only convert arguments and
 * results. The shorter overloads fill in a default mode and end in the same engine calls as the
 * full ones. The enumerator keeps nothing but an index and its animation, and goes back to the
 * engine for the count and for the current state.
 */
#include "Scripts/EngineApi/Animation.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void Animation::INTERNAL_CALL_Sample(Animation* self)
{
    // A function-local static is built on the first call and reused afterwards. The signature text
    // has to agree with the template types, since the compiler can't compare the two.
    static ScriptCallable<void(Animation*)> call("OrvaneEngine.Animation::INTERNAL_CALL_Sample(OrvaneEngine.Animation)");
    call(self);
}

void Animation::Sample() { INTERNAL_CALL_Sample(this); }

bool Animation::get_isPlaying()
{
    // The engine's boolean arrives as an int32_t, so it is compared with zero instead of being
    // declared as bool.
    static ScriptCallable<int32_t(Animation*)> call("OrvaneEngine.Animation::get_isPlaying()");
    return call(this) != 0;
}

bool Animation::IsPlaying(ScriptString* name)
{
    static ScriptCallable<int32_t(Animation*, ScriptString*)> call("OrvaneEngine.Animation::IsPlaying(System.String)");
    return call(this, name) != 0;
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    // The enum crosses as int32_t although the signature names the script type.
    static ScriptCallable<int32_t(Animation*, int32_t)> call(
        "OrvaneEngine.Animation::PlayDefaultAnimation(OrvaneEngine.PlayMode)");
    return call(this, static_cast<int32_t>(mode)) != 0;
}

bool Animation::Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }

bool Animation::Play(PlayMode mode) { return PlayDefaultAnimation(mode); }

bool Animation::Play(ScriptString* animation, PlayMode mode)
{
    static ScriptCallable<int32_t(Animation*, ScriptString*, int32_t)> call(
        "OrvaneEngine.Animation::Play(System.String,OrvaneEngine.PlayMode)");
    return call(this, animation, static_cast<int32_t>(mode)) != 0;
}

// A bare name picks a state to play, whereas the forms without a name go through
// PlayDefaultAnimation.
bool Animation::Play(ScriptString* animation) { return Play(animation, PlayMode::StopSameLayer); }

// Returns nothing, so unlike with Play the caller gets no sign of whether the fade began.
void Animation::CrossFade(ScriptString* animation, float fadeLength, PlayMode mode)
{
    static ScriptCallable<void(Animation*, ScriptString*, float, int32_t)> call(
        "OrvaneEngine.Animation::CrossFade(System.String,System.Single,OrvaneEngine.PlayMode)");
    call(this, animation, fadeLength, static_cast<int32_t>(mode));
}

void Animation::CrossFade(ScriptString* animation, float fadeLength)
{
    CrossFade(animation, fadeLength, PlayMode::StopSameLayer);
}

// Counts clips, which is a separate engine query from GetStateCount; the enumerator is bounded by
// states, not by this.
int32_t Animation::GetClipCount()
{
    static ScriptCallable<int32_t(Animation*)> call("OrvaneEngine.Animation::GetClipCount()");
    return call(this);
}

int32_t Animation::GetStateCount()
{
    static ScriptCallable<int32_t(Animation*)> call("OrvaneEngine.Animation::GetStateCount()");
    return call(this);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    static ScriptCallable<AnimationState*(Animation*, int32_t)> call(
        "OrvaneEngine.Animation::GetStateAtIndex(System.Int32)");
    return call(this, index);
}

// Each call gives an enumerator with its own index, so nested walks don't disturb each other.
Animation::StateEnumerator* Animation::GetEnumerator() { return StateEnumerator::New(this); }

// ---- State enumerator ----

Animation::StateEnumerator* Animation::StateEnumerator::New(Animation* outer)
{
    StateEnumerator* enumerator = NewScriptObject<StateEnumerator>();
    enumerator->m_Outer = outer;
    // One before the first state, because MoveNext increments before it compares.
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

// With two states the index goes from -1 to 0 and 1, returning true, then to 2, returning false.
bool Animation::StateEnumerator::MoveNext()
{
    if (m_Outer == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    // Asked before the index moves, so an exception here leaves the position unchanged.
    const int32_t count = m_Outer->GetStateCount();
    return ++m_CurrentIndex < count;
}

ScriptObject* Animation::StateEnumerator::get_Current()
{
    if (m_Outer == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    // Not cached: repeated reads ask the engine again, and after MoveNext has returned false the
    // index is out of range.
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

void Animation::StateEnumerator::Reset() { m_CurrentIndex = -1; }

}  // namespace OrvaneEngine

namespace {
using OrvaneEngine::PlayMode;
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::Animation::StateEnumerator, System::Object,
                    IMPLEMENTS(System::Collections::IEnumerator), PRIVATE_FIELD(m_Outer),
                    PRIVATE_FIELD(m_CurrentIndex), VIRTUAL_METHOD(MoveNext), VIRTUAL_METHOD(get_Current),
                    VIRTUAL_METHOD(Reset));

// The overloaded names need METHOD_SIG to say which form is meant; a plain METHOD can't choose
// between them.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Animation, OrvaneEngine::Behaviour, METHOD(Sample), METHOD(get_isPlaying),
                    METHOD(IsPlaying), METHOD_SIG(Play, bool()), METHOD_SIG(Play, bool(PlayMode)),
                    METHOD_SIG(Play, bool(ScriptString*)), METHOD_SIG(Play, bool(ScriptString*, PlayMode)),
                    METHOD_SIG(CrossFade, void(ScriptString*, float)),
                    METHOD_SIG(CrossFade, void(ScriptString*, float, PlayMode)), METHOD(GetClipCount),
                    METHOD(GetEnumerator), METHOD(PlayDefaultAnimation), METHOD(GetStateCount),
                    METHOD(GetStateAtIndex));
