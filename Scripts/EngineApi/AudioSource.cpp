/*
 * Turns each playback command and setting of a sound source into a call to an engine function
 * named by signature text. Nothing is cached in the script object: getters ask the engine each
 * time and setters pass their value on without checking its range. Flags and enums cross as
 * int32_t and are converted here, while floats, doubles and integers go through unchanged. The
 * shorter forms of Play and PlayOneShot lead to the longer ones, and Pause goes through a static
 * function, so each of these pairs shares one engine call.
 */
#include "Scripts/EngineApi/AudioSource.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

// ---- Playback ----

AudioClip* AudioSource::get_clip()
{
    // As a local static, the callable is built on the first call and then shared by all sources;
    // the source is therefore passed in on each call and not bound to it.
    static ScriptCallable<AudioClip*(AudioSource*)> call("OrvaneEngine.AudioSource::get_clip()");
    return call(this);
}

void AudioSource::set_clip(AudioClip* clip)
{
    // The text lists only the declared parameter, while the template signature also has the source
    // in front. The compiler does not compare the two, so a change to one must be made in the
    // other.
    static ScriptCallable<void(AudioSource*, AudioClip*)> call(
        "OrvaneEngine.AudioSource::set_clip(OrvaneEngine.AudioClip)");
    call(this, clip);
}

void AudioSource::Play(uint64_t delay)
{
    // The delay is an unsigned 64-bit count, matching System.UInt64 in the text; a negative number
    // converted to it would become a huge delay.
    static ScriptCallable<void(AudioSource*, uint64_t)> call("OrvaneEngine.AudioSource::Play(System.UInt64)");
    call(this, delay);
}

// The typed zero picks the overload above, so both forms use the same engine function, and a zero
// delay brings no deprecation warning.
void AudioSource::Play() { Play(uint64_t{0}); }

void AudioSource::PlayDelayed(float seconds)
{
    // Negative values are not clamped here; they reach the engine as given.
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::PlayDelayed(System.Single)");
    call(this, seconds);
}

void AudioSource::PlayScheduled(double time)
{
    // The time stays a double from end to end. At 100000 seconds neighbouring float values lie
    // 1/128 second apart, about 344 samples at 44100 a second, too coarse for exact scheduling.
    static ScriptCallable<void(AudioSource*, double)> call("OrvaneEngine.AudioSource::PlayScheduled(System.Double)");
    call(this, time);
}

void AudioSource::SetScheduledStartTime(double time)
{
    // Kept as a double for the same reason as in PlayScheduled.
    static ScriptCallable<void(AudioSource*, double)> call(
        "OrvaneEngine.AudioSource::SetScheduledStartTime(System.Double)");
    call(this, time);
}

void AudioSource::Stop()
{
    static ScriptCallable<void(AudioSource*)> call("OrvaneEngine.AudioSource::Stop()");
    call(this);
}

// Static, with the source as an ordinary parameter, which is why this signature text names
// OrvaneEngine.AudioSource in its list while those of the instance methods leave it out.
void AudioSource::INTERNAL_CALL_Pause(AudioSource* self)
{
    static ScriptCallable<void(AudioSource*)> call(
        "OrvaneEngine.AudioSource::INTERNAL_CALL_Pause(OrvaneEngine.AudioSource)");
    call(self);
}

void AudioSource::Pause() { INTERNAL_CALL_Pause(this); }

bool AudioSource::get_isPlaying()
{
    // The answer arrives as an int32_t, and any nonzero value counts as true.
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_isPlaying()");
    return call(this) != 0;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    // volumeScale is passed on as given; the multiplication with the source's volume is not done
    // here.
    static ScriptCallable<void(AudioSource*, AudioClip*, float)> call(
        "OrvaneEngine.AudioSource::PlayOneShot(OrvaneEngine.AudioClip,System.Single)");
    call(this, clip, volumeScale);
}

// A scale of 1 leaves the source's volume as it is: at volume 0.5 the clip plays at 0.5, where a
// scale of 0.5 would give 0.25.
void AudioSource::PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0f); }

// ---- Settings ----

float AudioSource::get_volume()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_volume()");
    return call(this);
}

void AudioSource::set_volume(float value)
{
    // No clamping on this side; the same holds for the other numeric setters below.
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_volume(System.Single)");
    call(this, value);
}

float AudioSource::get_pitch()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_pitch()");
    return call(this);
}

void AudioSource::set_pitch(float value)
{
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_pitch(System.Single)");
    call(this, value);
}

float AudioSource::get_time()
{
    // Asked of the engine on each call; a caller that needs one steady position for several steps
    // should keep the value it got.
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_time()");
    return call(this);
}

void AudioSource::set_time(float value)
{
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_time(System.Single)");
    call(this, value);
}

bool AudioSource::get_loop()
{
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_loop()");
    return call(this) != 0;
}

void AudioSource::set_loop(bool value)
{
    // Converted explicitly to 1 or 0, because the engine function is called with an int32_t and
    // not a C++ bool.
    static ScriptCallable<void(AudioSource*, int32_t)> call("OrvaneEngine.AudioSource::set_loop(System.Boolean)");
    call(this, value ? 1 : 0);
}

bool AudioSource::get_ignoreListenerVolume()
{
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_ignoreListenerVolume()");
    return call(this) != 0;
}

void AudioSource::set_ignoreListenerVolume(bool value)
{
    static ScriptCallable<void(AudioSource*, int32_t)> call(
        "OrvaneEngine.AudioSource::set_ignoreListenerVolume(System.Boolean)");
    call(this, value ? 1 : 0);
}

bool AudioSource::get_ignoreListenerPause()
{
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_ignoreListenerPause()");
    return call(this) != 0;
}

void AudioSource::set_ignoreListenerPause(bool value)
{
    static ScriptCallable<void(AudioSource*, int32_t)> call(
        "OrvaneEngine.AudioSource::set_ignoreListenerPause(System.Boolean)");
    call(this, value ? 1 : 0);
}

AudioVelocityUpdateMode AudioSource::get_velocityUpdateMode()
{
    // The number is cast without a check. The enum has int32_t as its fixed underlying type, so a
    // value outside 0 to 2 would be kept and simply match no named constant; a switch over the
    // result should allow for that.
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_velocityUpdateMode()");
    return static_cast<AudioVelocityUpdateMode>(call(this));
}

void AudioSource::set_velocityUpdateMode(AudioVelocityUpdateMode value)
{
    // The text names the enum type while the argument is its number, so Dynamic crosses as 2.
    static ScriptCallable<void(AudioSource*, int32_t)> call(
        "OrvaneEngine.AudioSource::set_velocityUpdateMode(OrvaneEngine.AudioVelocityUpdateMode)");
    call(this, static_cast<int32_t>(value));
}

float AudioSource::get_panLevel()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_panLevel()");
    return call(this);
}

void AudioSource::set_panLevel(float value)
{
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_panLevel(System.Single)");
    call(this, value);
}

bool AudioSource::get_bypassEffects()
{
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_bypassEffects()");
    return call(this) != 0;
}

void AudioSource::set_bypassEffects(bool value)
{
    static ScriptCallable<void(AudioSource*, int32_t)> call(
        "OrvaneEngine.AudioSource::set_bypassEffects(System.Boolean)");
    call(this, value ? 1 : 0);
}

float AudioSource::get_dopplerLevel()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_dopplerLevel()");
    return call(this);
}

void AudioSource::set_dopplerLevel(float value)
{
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_dopplerLevel(System.Single)");
    call(this, value);
}

float AudioSource::get_spread()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_spread()");
    return call(this);
}

void AudioSource::set_spread(float value)
{
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_spread(System.Single)");
    call(this, value);
}

int32_t AudioSource::get_priority()
{
    // Here the int32_t is the value itself and not a flag, so it is returned without a comparison
    // to zero.
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_priority()");
    return call(this);
}

void AudioSource::set_priority(int32_t value)
{
    static ScriptCallable<void(AudioSource*, int32_t)> call("OrvaneEngine.AudioSource::set_priority(System.Int32)");
    call(this, value);
}

bool AudioSource::get_mute()
{
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_mute()");
    return call(this) != 0;
}

void AudioSource::set_mute(bool value)
{
    static ScriptCallable<void(AudioSource*, int32_t)> call("OrvaneEngine.AudioSource::set_mute(System.Boolean)");
    call(this, value ? 1 : 0);
}

float AudioSource::get_minDistance()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_minDistance()");
    return call(this);
}

void AudioSource::set_minDistance(float value)
{
    // Sent alone: the maximum distance is neither read nor adjusted here, and set_maxDistance
    // likewise leaves the minimum untouched.
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_minDistance(System.Single)");
    call(this, value);
}

float AudioSource::get_maxDistance()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_maxDistance()");
    return call(this);
}

void AudioSource::set_maxDistance(float value)
{
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_maxDistance(System.Single)");
    call(this, value);
}

float AudioSource::get_pan()
{
    static ScriptCallable<float(AudioSource*)> call("OrvaneEngine.AudioSource::get_pan()");
    return call(this);
}

void AudioSource::set_pan(float value)
{
    static ScriptCallable<void(AudioSource*, float)> call("OrvaneEngine.AudioSource::set_pan(System.Single)");
    call(this, value);
}

AudioRolloffMode AudioSource::get_rolloffMode()
{
    // Cast unchecked, as in get_velocityUpdateMode.
    static ScriptCallable<int32_t(AudioSource*)> call("OrvaneEngine.AudioSource::get_rolloffMode()");
    return static_cast<AudioRolloffMode>(call(this));
}

void AudioSource::set_rolloffMode(AudioRolloffMode value)
{
    // Custom, for example, crosses as 2; renumbering the enum would change what the engine
    // receives.
    static ScriptCallable<void(AudioSource*, int32_t)> call(
        "OrvaneEngine.AudioSource::set_rolloffMode(OrvaneEngine.AudioRolloffMode)");
    call(this, static_cast<int32_t>(value));
}

void AudioSource::set_playOnAwake(bool value)
{
    // The class has no getter for this flag, so a script that needs the value later must remember
    // it.
    static ScriptCallable<void(AudioSource*, int32_t)> call(
        "OrvaneEngine.AudioSource::set_playOnAwake(System.Boolean)");
    call(this, value ? 1 : 0);
}
}  // namespace OrvaneEngine

// Play and PlayOneShot are listed once per overload with their signatures, since the name alone
// would not tell which one is meant. A new overload of another method needs the same treatment.
ORVANE_SCRIPT_CLASS(OrvaneEngine::AudioSource, OrvaneEngine::Behaviour, METHOD(get_clip), METHOD(set_clip),
                    METHOD_SIG(Play, void()), METHOD_SIG(Play, void(uint64_t)), METHOD(PlayDelayed),
                    METHOD(PlayScheduled), METHOD(SetScheduledStartTime), METHOD(Stop), METHOD(Pause),
                    METHOD(get_isPlaying), METHOD_SIG(PlayOneShot, void(OrvaneEngine::AudioClip*)),
                    METHOD_SIG(PlayOneShot, void(OrvaneEngine::AudioClip*, float)), METHOD(INTERNAL_CALL_Pause),
                    METHOD(get_volume), METHOD(set_volume), METHOD(get_pitch), METHOD(set_pitch), METHOD(get_time), METHOD(set_time), METHOD(get_loop), METHOD(set_loop), METHOD(get_ignoreListenerVolume), METHOD(set_ignoreListenerVolume), METHOD(get_ignoreListenerPause), METHOD(set_ignoreListenerPause), METHOD(get_velocityUpdateMode), METHOD(set_velocityUpdateMode), METHOD(get_panLevel), METHOD(set_panLevel), METHOD(get_bypassEffects), METHOD(set_bypassEffects), METHOD(get_dopplerLevel), METHOD(set_dopplerLevel), METHOD(get_spread), METHOD(set_spread), METHOD(get_priority), METHOD(set_priority), METHOD(get_mute), METHOD(set_mute), METHOD(get_minDistance), METHOD(set_minDistance), METHOD(get_maxDistance), METHOD(set_maxDistance), METHOD(get_pan), METHOD(set_pan), METHOD(get_rolloffMode), METHOD(set_rolloffMode), METHOD(set_playOnAwake));
