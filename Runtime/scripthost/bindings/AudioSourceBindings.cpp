// The script-callable functions behind the script-side audio source:
// playback with its three ways of giving a start time, one-shots, the clip,
// and the settings, each clamped by the source's own setter.
#include <cmath>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioSource.h"

// Gives scripts control over an AudioSource: starting and stopping it, its clip, and its settings.
// Most functions resolve the wrapper through Self and forward a single call, with booleans
// crossing as int32_t. The three play functions share one engine entry, Play(double), and use the
// sign of its argument to say what they mean: a negative value carries a delay in seconds, a
// positive one a scheduled time, and zero neither. Clips and warnings use lookups that may find
// nothing, so a missing clip or source is handled here.
template <>
struct ScriptBindingClassID<AudioSource> {
    static constexpr ClassID value = ClassIDs::AudioSource;
};

namespace {

// The mode of the binding warnings.
constexpr int kScriptWarningMode = 0x200;
// Play's deprecated delay counts samples at this rate, whatever the output's.
constexpr double kDelaySampleRate = 44100.0;

// The wrapper is resolved again on each call and the result dereferenced directly; nothing is kept
// between calls.
AudioSource& Self(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<AudioSource>(self);
}

// Unlike Self, this lookup may give null, and the callers deal with that: PlayOneShot returns
// early, while set_clip passes the null on.
AudioClip* ClipOf(ScriptObject* clip)
{
    return static_cast<AudioClip*>(ScriptWrapperToObject(clip, ClassIDs::AudioClip));
}

// A warning for the source when it resolves, else for no object.
void WarnFor(ScriptObject* self, const char* message)
{
    // The lookup without the check is used on purpose: the warning is still logged when the
    // wrapper does not resolve, with instance ID 0 in place of the source's.
    const AudioSource* source = ScriptWrapperToObject<AudioSource>(self);
    ReportLogEntry(message, 0, "", 0, kScriptWarningMode, source != nullptr ? source->GetInstanceID() : 0, 0);
}

// ---- Playback ----

void AudioSource_Play(ScriptObject* self, uint64_t delay)
{
    // The warning does not stop playback; the delay is still honoured below. It is also logged
    // before Self checks the wrapper.
    if (delay != 0)
        WarnFor(self, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
    // The cast comes before the minus sign because negating the unsigned value would wrap to a
    // huge number. A delay of 22050 samples gives -0.5, half a second; a delay of 0 gives -0.0,
    // which compares equal to zero.
    Self(self).Play(-static_cast<double>(delay) / kDelaySampleRate);
}
void AudioSource_PlayDelayed(ScriptObject* self, float delay)
{
    // A negative delay is raised to zero, since flipping its sign would make it look like a
    // scheduled time. For example 1.5 is passed as -1.5, while -2 is passed as 0.
    Self(self).Play(delay < 0.0f ? 0.0 : -static_cast<double>(delay));
}
void AudioSource_PlayScheduled(ScriptObject* self, double time)
{
    // The mirror case of PlayDelayed: a negative time would be read as a delay, so it becomes 0. A
    // time of 12.25 goes through unchanged.
    Self(self).Play(time < 0.0 ? 0.0 : time);
}
void AudioSource_SetScheduledStartTime(ScriptObject* self, double time)
{
    // No clamping here, unlike PlayScheduled; a negative time reaches the source as it is.
    Self(self).SetScheduledStartTime(time);
}
void AudioSource_Stop(ScriptObject* self)
{
    Self(self).Stop(true);
}
void AudioSource_INTERNAL_CALL_Pause(ScriptObject* self)
{
    Self(self).Pause();
}
int32_t AudioSource_get_isPlaying(ScriptObject* self)
{
    return Self(self).IsPlaying() ? 1 : 0;
}
void AudioSource_PlayOneShot(ScriptObject* self, ScriptObject* clip, float volumeScale)
{
    // The clip is resolved before the source. With no clip the call ends silently, and the
    // source's own wrapper is never checked.
    AudioClip* resolved = ClipOf(clip);
    if (resolved == nullptr)
        return;
    Self(self).PlayOneShot(resolved, volumeScale);
}
ScriptObject* AudioSource_get_clip(ScriptObject* self)
{
    return ObjectToScriptWrapper(Self(self).GetClip());
}
void AudioSource_set_clip(ScriptObject* self, ScriptObject* clip)
{
    // A clip that resolves to null is not filtered out, so SetClip receives the null.
    Self(self).SetClip(ClipOf(clip));
}
float AudioSource_get_time(ScriptObject* self)
{
    return Self(self).GetTime();
}
void AudioSource_set_time(ScriptObject* self, float seconds)
{
    // The position is passed on as given; nothing here compares it with the clip's length.
    Self(self).SetTime(seconds);
}

// ---- Settings ----

float AudioSource_get_volume(ScriptObject* self) { return Self(self).GetVolume(); }
void AudioSource_set_volume(ScriptObject* self, float value) { Self(self).SetVolume(value); }
float AudioSource_get_pitch(ScriptObject* self) { return Self(self).GetPitch(); }
void AudioSource_set_pitch(ScriptObject* self, float value)
{
    // Non-finite pitches are stopped before the setter, and the old pitch stays in force. Both
    // positive and negative infinity are caught here.
    if (std::isinf(value)) {
        WarnFor(self, "Attempt to set pitch to infinite value from script ignored!");
        return;
    }
    // NaN needs its own test because it compares false with everything, so an ordinary range
    // comparison could let it through.
    if (std::isnan(value)) {
        WarnFor(self, "Attempt to set pitch to NaN value from script ignored!");
        return;
    }
    Self(self).SetPitch(value);
}
int32_t AudioSource_get_loop(ScriptObject* self) { return Self(self).GetLoop() ? 1 : 0; }
// Any nonzero value turns looping on; the other boolean setters convert in the same way.
void AudioSource_set_loop(ScriptObject* self, int32_t value) { Self(self).SetLoop(value != 0); }
int32_t AudioSource_get_ignoreListenerVolume(ScriptObject* self) { return Self(self).GetIgnoreListenerVolume() ? 1 : 0; }
void AudioSource_set_ignoreListenerVolume(ScriptObject* self, int32_t value)
{
    AudioSource& source = Self(self);
    // The setter is reached only on a real change. Reducing the value to a bool first matters: a
    // script value of 2 then equals an already set flag and is skipped.
    if (source.GetIgnoreListenerVolume() != (value != 0))
        source.SetIgnoreListenerVolume(value != 0);
}
void AudioSource_set_playOnAwake(ScriptObject* self, int32_t value) { Self(self).SetPlayOnAwake(value != 0); }
int32_t AudioSource_get_ignoreListenerPause(ScriptObject* self) { return Self(self).GetIgnoreListenerPause() ? 1 : 0; }
void AudioSource_set_ignoreListenerPause(ScriptObject* self, int32_t value)
{
    Self(self).SetIgnoreListenerPause(value != 0);
}
int32_t AudioSource_get_velocityUpdateMode(ScriptObject* self) { return Self(self).GetVelocityUpdateMode(); }
// The mode crosses as a plain integer, and values outside the known modes are not filtered here.
// The rolloff mode is handled alike.
void AudioSource_set_velocityUpdateMode(ScriptObject* self, int32_t value) { Self(self).SetVelocityUpdateMode(value); }
float AudioSource_get_panLevel(ScriptObject* self) { return Self(self).GetPanLevel(); }
void AudioSource_set_panLevel(ScriptObject* self, float value) { Self(self).SetPanLevel(value); }
int32_t AudioSource_get_bypassEffects(ScriptObject* self) { return Self(self).GetBypassEffects() ? 1 : 0; }
void AudioSource_set_bypassEffects(ScriptObject* self, int32_t value) { Self(self).SetBypassEffects(value != 0); }
float AudioSource_get_dopplerLevel(ScriptObject* self) { return Self(self).GetDopplerLevel(); }
void AudioSource_set_dopplerLevel(ScriptObject* self, float value) { Self(self).SetDopplerLevel(value); }
float AudioSource_get_spread(ScriptObject* self) { return Self(self).GetSpread(); }
void AudioSource_set_spread(ScriptObject* self, float value) { Self(self).SetSpread(value); }
int32_t AudioSource_get_priority(ScriptObject* self) { return Self(self).GetPriority(); }
void AudioSource_set_priority(ScriptObject* self, int32_t value) { Self(self).SetPriority(value); }
int32_t AudioSource_get_mute(ScriptObject* self) { return Self(self).GetMute() ? 1 : 0; }
void AudioSource_set_mute(ScriptObject* self, int32_t value) { Self(self).SetMute(value != 0); }
float AudioSource_get_minDistance(ScriptObject* self) { return Self(self).GetMinDistance(); }
void AudioSource_set_minDistance(ScriptObject* self, float value) { Self(self).SetMinDistance(value); }
float AudioSource_get_maxDistance(ScriptObject* self) { return Self(self).GetMaxDistance(); }
void AudioSource_set_maxDistance(ScriptObject* self, float value) { Self(self).SetMaxDistance(value); }
float AudioSource_get_pan(ScriptObject* self) { return Self(self).GetPan(); }
void AudioSource_set_pan(ScriptObject* self, float value) { Self(self).SetPan(value); }
int32_t AudioSource_get_rolloffMode(ScriptObject* self) { return Self(self).GetRolloffMode(); }
void AudioSource_set_rolloffMode(ScriptObject* self, int32_t value) { Self(self).SetRolloffMode(value); }

}  // namespace

// One token yields both names: #member makes the text that joins the class prefix, and ## builds
// the function name. Play gives "OrvaneEngine.AudioSource::Play" and &AudioSource_Play, so a
// function must be called AudioSource_ plus the exact script member name, or the line will not
// compile.
#define ORVANE_AUDIO_SOURCE_CALLABLE(member) \
    ORVANE_SCRIPT_CALLABLE("OrvaneEngine.AudioSource::" #member, &AudioSource_##member)

// A new function above also needs a line here, as defining it does not register it. The functions
// sit in an unnamed namespace but remain visible to the rest of this source file.
ORVANE_AUDIO_SOURCE_CALLABLE(Play);
ORVANE_AUDIO_SOURCE_CALLABLE(PlayDelayed);
ORVANE_AUDIO_SOURCE_CALLABLE(PlayScheduled);
ORVANE_AUDIO_SOURCE_CALLABLE(SetScheduledStartTime);
ORVANE_AUDIO_SOURCE_CALLABLE(Stop);
// The INTERNAL_CALL_ prefix is part of the token, so it appears in the script-side name as well.
ORVANE_AUDIO_SOURCE_CALLABLE(INTERNAL_CALL_Pause);
ORVANE_AUDIO_SOURCE_CALLABLE(get_isPlaying);
ORVANE_AUDIO_SOURCE_CALLABLE(PlayOneShot);
ORVANE_AUDIO_SOURCE_CALLABLE(get_clip);
ORVANE_AUDIO_SOURCE_CALLABLE(set_clip);
ORVANE_AUDIO_SOURCE_CALLABLE(get_time);
ORVANE_AUDIO_SOURCE_CALLABLE(set_time);
ORVANE_AUDIO_SOURCE_CALLABLE(get_volume);
ORVANE_AUDIO_SOURCE_CALLABLE(set_volume);
ORVANE_AUDIO_SOURCE_CALLABLE(get_pitch);
ORVANE_AUDIO_SOURCE_CALLABLE(set_pitch);
ORVANE_AUDIO_SOURCE_CALLABLE(get_loop);
ORVANE_AUDIO_SOURCE_CALLABLE(set_loop);
ORVANE_AUDIO_SOURCE_CALLABLE(get_ignoreListenerVolume);
ORVANE_AUDIO_SOURCE_CALLABLE(set_ignoreListenerVolume);
ORVANE_AUDIO_SOURCE_CALLABLE(set_playOnAwake);
ORVANE_AUDIO_SOURCE_CALLABLE(get_ignoreListenerPause);
ORVANE_AUDIO_SOURCE_CALLABLE(set_ignoreListenerPause);
ORVANE_AUDIO_SOURCE_CALLABLE(get_velocityUpdateMode);
ORVANE_AUDIO_SOURCE_CALLABLE(set_velocityUpdateMode);
ORVANE_AUDIO_SOURCE_CALLABLE(get_panLevel);
ORVANE_AUDIO_SOURCE_CALLABLE(set_panLevel);
ORVANE_AUDIO_SOURCE_CALLABLE(get_bypassEffects);
ORVANE_AUDIO_SOURCE_CALLABLE(set_bypassEffects);
ORVANE_AUDIO_SOURCE_CALLABLE(get_dopplerLevel);
ORVANE_AUDIO_SOURCE_CALLABLE(set_dopplerLevel);
ORVANE_AUDIO_SOURCE_CALLABLE(get_spread);
ORVANE_AUDIO_SOURCE_CALLABLE(set_spread);
ORVANE_AUDIO_SOURCE_CALLABLE(get_priority);
ORVANE_AUDIO_SOURCE_CALLABLE(set_priority);
ORVANE_AUDIO_SOURCE_CALLABLE(get_mute);
ORVANE_AUDIO_SOURCE_CALLABLE(set_mute);
ORVANE_AUDIO_SOURCE_CALLABLE(get_minDistance);
ORVANE_AUDIO_SOURCE_CALLABLE(set_minDistance);
ORVANE_AUDIO_SOURCE_CALLABLE(get_maxDistance);
ORVANE_AUDIO_SOURCE_CALLABLE(set_maxDistance);
ORVANE_AUDIO_SOURCE_CALLABLE(get_pan);
ORVANE_AUDIO_SOURCE_CALLABLE(set_pan);
ORVANE_AUDIO_SOURCE_CALLABLE(get_rolloffMode);
ORVANE_AUDIO_SOURCE_CALLABLE(set_rolloffMode);
