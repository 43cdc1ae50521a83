/*
 * Runs a playing sound from its start to its return to the pool. The controller starts it through
 * StartDelayed or StartScheduled, and both end in OnStarted, which makes the object active. From
 * then on Update advances the object's clock, lets EndOfClip schedule the next sequence part, fade
 * out near the end or finish, and then turns fader values into gains. Fades, clip times and stops
 * near the end work on the primary source, so code that needs the same for the secondary one calls
 * SwitchSources, acts, and switches back. Awake has to run first, since it creates the faders that
 * nearly every other method uses.
 */
#include "Scripts/AudioToolkit/AudioObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/PoolController.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/AudioToolkit/SoundVariant.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSettings.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Transform.h"

namespace AudioToolkit {

namespace {

using OrvaneEngine::AudioSource;

// Where a paused scheduled start waits: beyond any real audio clock.
constexpr double kPausedScheduleDspTime = 9e9;

// A live source; the null test first spares the engine call for a source
// never added.
bool SourceIsLive(AudioSource* source) { return source != nullptr && Alive(source); }

bool SourceIsPlaying(AudioSource* source) { return SourceIsLive(source) && source->get_isPlaying(); }

}  // namespace

void* AudioObjectEvent::GetNativeFunction()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System.Runtime.InteropServices", "MarshalDirectiveException",
                  "Cannot marshal type 'AudioObject'.");
}

// ---- Conversions ----

float AudioObject::VolumeToGain(float volume) { return std::pow(volume, 1.6f); }

float AudioObject::GainToVolume(float gain) { return std::pow(gain, 0.625f); }

// Twelve semitones double the pitch: 12 gives 2.0, 7 gives about 1.5 and -12 gives 0.5.
float AudioObject::SemitonesToPitch(float semitones) { return std::pow(2.0f, semitones / 12.0f); }

// The divisor is the natural logarithm of 2, which makes this the inverse of SemitonesToPitch. The
// pitch must be above 0 for a finite result.
float AudioObject::PitchToSemitones(float pitch) { return 12.0f * std::log(pitch) / 0.6931472f; }

// ---- Properties ----

SoundItem* AudioObject::get_item() { return variant != nullptr ? variant->item : nullptr; }

float AudioObject::get_categoryVolume()
{
    return soundCategory != nullptr ? soundCategory->GetTotalVolume() : 1.0f;
}

float AudioObject::get_volume() { return get_categoryVolume() * itemVolume; }

float AudioObject::get_currentVolume() { return get_volume(); }

void AudioObject::set_volume(float value)
{
    // With a category total of 0.5, a value of 0.4 stores 0.8, and get_volume then answers 0.4.
    // With a total of 0 the value is stored undivided, and get_volume answers 0 until the category
    // is raised again.
    const float total = get_categoryVolume();
    itemVolume = total > 0.0f ? value / total : value;
    ApplyVolume();
}

// Takes the call's factor out again: an item volume of 0.4 played with call volume 0.5 gives 0.8.
// A call volume of 0 cannot be divided out, so the item volume is answered as it is.
float AudioObject::get_itemPartVolume() { return callVolume > 0.0f ? itemVolume / callVolume : itemVolume; }

void AudioObject::set_itemPartVolume(float value)
{
    itemVolume = callVolume * value;
    ApplyVolume();
}

float AudioObject::get_totalVolume() { return get_unfadedVolume() * primaryFadeVolume; }

AudioController* AudioObject::DecidingController()
{
    // The category's controller goes before the object's own, so volume and mute come from the
    // controller that owns the category. The result is null when neither is set.
    if (soundCategory != nullptr && soundCategory->controller != nullptr)
        return soundCategory->controller;
    return controller;
}

float AudioObject::get_unfadedVolume()
{
    float v = itemVolume;
    if (soundCategory != nullptr)
        v *= soundCategory->GetTotalVolume();
    AudioController* deciding = DecidingController();
    if (deciding == nullptr)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "The audio object has no audio controller.");
    }
    v *= deciding->volume;
    // The mute zeroes the volume and leaves the sources running, so a muted effect keeps its
    // position and still ends on time. As the value is worked out when a gain is written, a
    // changed mute or volume is heard after the next ApplyVolume or fade step.
    if (deciding->effectsMuted && !playsAsMusic)
        v = 0.0f;
    return v;
}

void AudioObject::set_scheduledDspTime(double time)
{
    // Besides noting the time, this moves the start already pending on the source; PauseNow and
    // ResumeNow use it for that.
    scheduledDspTime = time;
    if (SourceIsLive(primarySource))
        primarySource->SetScheduledStartTime(time);
}

float AudioObject::get_clipStart() { return variant != nullptr ? variant->clipStart : 0.0f; }

float AudioObject::get_clipEnd() { return variant != nullptr ? variant->clipEnd : 0.0f; }

float AudioObject::get_clipLength()
{
    // Without a live source or clip the length is 0. For a 10 second clip with clipStart 2, a
    // clipEnd of 6 gives 4 seconds, and a clipEnd of 0 means the clip's own end, which gives 8.
    OrvaneEngine::AudioClip* clip = SourceIsLive(primarySource) ? primarySource->get_clip() : nullptr;
    if (!Alive(clip))
        return 0.0f;
    if (variant != nullptr && variant->clipEnd > 0.0f)
        return variant->clipEnd - variant->clipStart;
    return clip->get_length() - get_clipStart();
}

float AudioObject::get_clipTime() { return SourceIsLive(primarySource) ? primarySource->get_time() - get_clipStart() : 0.0f; }

void AudioObject::set_clipTime(float value)
{
    // Times are counted from clipStart, so 0 is the first used moment of the clip and not the
    // start of its data.
    if (SourceIsLive(primarySource))
        primarySource->set_time(get_clipStart() + value);
}

float AudioObject::get_remainingTime() { return get_clipLength() - get_clipTime(); }

// The fade queries ask the primary fader alone: a previous sequence part that fades on the
// secondary source does not show up here.
bool AudioObject::get_isFadingOut() { return primaryFader->get_isFadingOut(); }

bool AudioObject::get_isFadeOutComplete() { return primaryFader->get_isFadeOutComplete(); }

bool AudioObject::get_isFadingOutOrScheduled() { return primaryFader->get_isFadingOutOrScheduled(); }

bool AudioObject::get_isFadingIn() { return primaryFader->get_isFadingIn(); }

float AudioObject::get_pitch() { return primarySource->get_pitch(); }

void AudioObject::set_pitch(float value) { primarySource->set_pitch(value); }

float AudioObject::get_pan() { return primarySource->get_pan(); }

void AudioObject::set_pan(float value) { primarySource->set_pan(value); }

// A pause fade has to end in silence without a stop, otherwise the sources would lose the position
// that a resume continues from.
bool AudioObject::get_stopsWhenFadedOut() { return stopWhenFadedOut && !pausingWithFade; }

// ---- Gains ----

void AudioObject::WriteGain(AudioSource* source, float fadeVolume)
{
    // The fade is multiplied in before the curve is applied: an unfaded volume of 0.8 at fade 0.5
    // is 0.4, which gives a gain of about 0.23.
    source->set_volume(VolumeToGain(get_unfadedVolume() * fadeVolume));
}

void AudioObject::ApplyPrimaryVolume()
{
    if (SourceIsLive(primarySource))
        WriteGain(primarySource, primaryFadeVolume);
}

void AudioObject::ApplyVolume()
{
    ApplyPrimaryVolume();
    if (SourceIsLive(secondarySource))
        WriteGain(secondarySource, secondaryFadeVolume);
}

float AudioObject::FadeFactor(VolumeFader* fader, bool& fadedOut)
{
    float factor = fader->Get(fadedOut);
    // Equal-power fades follow a sine in gain. The exponent 0.625 cancels the 1.6 that WriteGain
    // applies later: factor 0.5 becomes about 0.805 here and 0.707 as gain. Two sounds crossing at
    // that point have a summed power of 0.5 + 0.5 = 1, so the loudness does not dip.
    if (controller != nullptr && controller->equalPowerFades)
        factor = std::pow(std::sin(factor * 3.1415927f * 0.5f), 0.625f);
    return factor;
}

// ---- Starting ----

void AudioObject::Play(float delay) { StartDelayed(delay); }

void AudioObject::PlayScheduled(double dspTime) { StartScheduled(dspTime); }

bool AudioObject::HasClip()
{
    if (SourceIsLive(primarySource) && Alive(primarySource->get_clip()))
        return true;
    LogError("The audio object has no clip to play: " + NameOf(this));
    return false;
}

void AudioObject::StartDelayed(float delay)
{
    if (!HasClip())
        return;
    primarySource->PlayDelayed(delay);
    // Drops the time of an earlier scheduled start; PauseNow would otherwise take this sound for
    // one still waiting on the audio clock.
    scheduledDspTime = -1.0;
    // The start is noted on two clocks: the object's, which stands still during a pause, and the
    // controller's real time. At object time 5 a delay of 2 gives a start at 7.
    startObjectTime = delay + objectTime;
    playStartRealTime = delay + AudioController::get_realTime();
    OnStarted();
}

void AudioObject::StartScheduled(double dspTime)
{
    if (!HasClip())
        return;
    scheduledDspTime = dspTime;
    // The distance to the start is measured on the audio clock and carried over to the other two:
    // a start at 100 with the clock at 97 is 3 seconds away, so at object time 4 the sound starts
    // at 7.
    const double now = OrvaneEngine::AudioSettings::get_dspTime();
    startObjectTime = dspTime - now + objectTime;
    playStartRealTime = dspTime - now + AudioController::get_realTime();
    primarySource->PlayScheduled(dspTime);
    OnStarted();
}

void AudioObject::OnStarted()
{
    inactive = false;
    playRequestObjectTime = objectTime;
    paused = false;
    primaryWasPlaying = false;
    secondaryWasPlaying = false;
    // Any fade set before the start is lost here, so a fade-in has to be asked for after
    // StartDelayed or StartScheduled.
    primaryFader->Reset();
    // The fader runs on the object's clock: a fade asked before the next
    // update counts from now, not from the clock's origin.
    primaryFader->time = objectTime;
}

AudioObject* AudioObject::PlayWhenFinished(ScriptString* audioId, double extraDspDelay, float volume, float startTime)
{
    return AudioController::PlayWhenFinished(audioId, this, extraDspDelay, volume, startTime);
}

AudioObject* AudioObject::SwitchToItem(ScriptString* audioId, float delay, float volume, float startTime)
{
    // The item is looked up before anything is touched, so an unknown ID leaves the current sound
    // playing.
    SoundItem* item = AudioController::FindItem(audioId);
    if (item == nullptr)
    {
        LogWarning("The audio object cannot switch to the audio ID \"" + Utf8(audioId) + "\": no such item");
        return nullptr;
    }
    if (!Alive(controller))
    {
        LogWarning("The audio object " + NameOf(this) + " has no audio controller to switch to \"" + Utf8(audioId) +
                   "\"");
        return nullptr;
    }
    // Played onto this object, the item is neither refused as a repeat nor
    // counted against its instance limit.
    OrvaneEngine::Transform* transform = get_transform();
    return controller->PlayItem(audioId, transform->get_parent(), false, this, volume, transform->get_position(),
                                delay, startTime, 0.0);
}

// ---- Fading ----

void AudioObject::FadeIn(float length)
{
    // While the start is still ahead, the fade is tied to it and not to the present, or part of it
    // would pass in silence. With object time 5, a start at 7 and a length of 3, it runs from 7 to
    // 10.
    if (startObjectTime > 0.0 && startObjectTime - objectTime > 0.0)
    {
        primaryFader->fadeInLength = length;
        primaryFader->fadeInStart = startObjectTime;
    }
    else
    {
        primaryFader->FadeIn(length, objectTime, pausingWithFade || !stopWhenFadedOut);
    }
    // Applies the fade's first value at once, so the sound is not heard at its old volume until
    // the next Update.
    UpdateFadeVolumes();
}

void AudioObject::FadeOut(float length, float startDelay)
{
    // A negative length asks for the variant's own fade-out, or for none when there is no variant.
    if (length < 0.0f)
        length = variant != nullptr ? variant->fadeOut : 0.0f;
    if (startDelay > 0.0f || length > 0.0f)
    {
        primaryFader->FadeOut(length, startDelay);
        return;
    }
    // A length that is still negative came from the variant itself; without a delay, nothing
    // happens then.
    if (length != 0.0f)
        return;
    if (get_stopsWhenFadedOut())
        StopNow();
    else
        primaryFader->FadeOut(0.0f, 0.0f);
}

// ---- Stopping ----

void AudioObject::Stop(float fadeOut, float startDelay)
{
    // The object's clock stands still in a finished pause, so a fade started now would not
    // advance. During a pause fade the clock runs, and the requested fade is kept.
    if (paused && !pausingWithFade)
    {
        fadeOut = 0.0f;
        startDelay = 0.0f;
    }
    if (startDelay > 0.0f)
    {
        StartCoroutine(StopAfterDelay(startDelay, fadeOut));
        return;
    }
    // From here on no further sequence part is scheduled and onFinished is not called at the end;
    // a completed fade now stops both sources.
    stopRequested = true;
    if (fadeOut < 0.0f)
        fadeOut = variant != nullptr ? variant->fadeOut : 0.0f;
    if (fadeOut == 0.0f && startDelay == 0.0f)
    {
        StopNow();
        return;
    }
    FadeOut(fadeOut, startDelay);
    // FadeOut reaches the primary source only. The exchange lets the same call fade the secondary
    // one, and the second exchange puts sources, faders and variants back in place. The length was
    // settled above, so both fade equally long even if their variants differ.
    if (IsSecondaryPlaying())
    {
        SwitchSources();
        FadeOut(fadeOut, startDelay);
        SwitchSources();
    }
}

OrvaneEngine::IEnumerator AudioObject::StopAfterDelay(float wait, float fadeOut)
{
    co_yield OrvaneEngine::WaitForSeconds::New(wait);
    // The sound may have ended and gone back to the pool during the wait; an inactive object is
    // left alone. The call passes no delay, so it does not end up in another coroutine.
    if (!inactive)
        Stop(fadeOut);
}

void AudioObject::StopNow()
{
    primaryFader->Reset();
    secondaryFader->Reset();
    if (SourceIsLive(primarySource))
        primarySource->Stop();
    if (SourceIsLive(secondarySource))
        secondarySource->Stop();
    // The object is not handed back here. With the pause cleared, a later Update finds neither
    // source playing, and EndOfClip then finishes the object.
    paused = false;
    primaryWasPlaying = false;
    secondaryWasPlaying = false;
}

// ---- Pausing ----

void AudioObject::Pause()
{
    if (paused)
        return;
    paused = true;
    PauseNow();
}

void AudioObject::Pause(float fadeOut)
{
    if (paused)
        return;
    paused = true;
    if (fadeOut <= 0.0f)
    {
        PauseNow();
        return;
    }
    // Set before FadeOut, because it makes get_stopsWhenFadedOut false and keeps the object's
    // clock running although paused is already true.
    pausingWithFade = true;
    FadeOut(fadeOut, 0.0f);
    // Lets an outdated wait recognise itself. Pause for 2 seconds, resume after 1 and pause again
    // at 1.5: the first coroutine wakes at 2, finds a different counter and does nothing, and the
    // second one pauses at 3.5.
    ++pauseCounter;
    StartCoroutine(PauseAfterDelay(fadeOut, pauseCounter));
}

OrvaneEngine::IEnumerator AudioObject::PauseAfterDelay(float wait, int32_t counter)
{
    co_yield OrvaneEngine::WaitForSeconds::New(wait);
    if (pausingWithFade && pauseCounter == counter)
        PauseNow();
}

void AudioObject::PauseNow()
{
    // A start still pending on the audio clock would come during the pause. The time left is kept
    // for ResumeNow and the start is pushed out of reach.
    if (scheduledDspTime > 0.0)
    {
        pauseRemainingDsp = scheduledDspTime - OrvaneEngine::AudioSettings::get_dspTime();
        set_scheduledDspTime(kPausedScheduleDspTime);
    }
    // Both flags are taken before the sources are paused, so that ResumeNow restarts just those
    // that were playing.
    primaryWasPlaying = IsPrimaryPlaying();
    secondaryWasPlaying = IsSecondaryPlaying();
    if (primaryWasPlaying)
        primarySource->Pause();
    if (secondaryWasPlaying)
        secondarySource->Pause();
    // The fade is dropped after the sources are paused; resetting it sooner could let the volume
    // jump back up while they are still heard.
    if (pausingWithFade)
    {
        pausingWithFade = false;
        primaryFader->Reset();
        primaryFader->time = objectTime;
    }
}

void AudioObject::Resume()
{
    if (paused)
        ResumeNow();
    // Also calls off a pause whose fade is still running, since PauseAfterDelay checks this flag
    // when it wakes.
    pausingWithFade = false;
}

void AudioObject::Resume(float fadeIn)
{
    if (paused)
    {
        ResumeNow();
        if (fadeIn > 0.0f)
            FadeIn(fadeIn);
    }
    // Cleared after FadeIn, which passes the flag on to the fader when the resume interrupts a
    // pause fade.
    pausingWithFade = false;
}

void AudioObject::ResumeNow()
{
    paused = false;
    if (secondaryWasPlaying && SourceIsLive(secondarySource))
        secondarySource->Play();
    // A start that was pending is set again with the same time left: scheduled for 120 and paused
    // at 117, it has 3 seconds left, so a resume at 200 starts it at 203. startObjectTime needs no
    // change, as the object's clock did not move in between.
    if (pauseRemainingDsp > 0.0)
    {
        if (primaryWasPlaying)
        {
            playStartRealTime = AudioController::get_realTime() + pauseRemainingDsp;
            const double start = OrvaneEngine::AudioSettings::get_dspTime() + pauseRemainingDsp;
            primarySource->PlayScheduled(start);
            set_scheduledDspTime(start);
        }
        pauseRemainingDsp = -1.0;
    }
    else if (primaryWasPlaying)
    {
        primarySource->Play();
    }
}

// With false as argument, a pause counts only once its fade is over and the sources are really
// paused.
bool AudioObject::IsPaused(bool includePausingWithFade) { return (includePausingWithFade || !pausingWithFade) && paused; }

bool AudioObject::IsPlaying() { return IsPrimaryPlaying() || IsSecondaryPlaying(); }

bool AudioObject::IsPrimaryPlaying() { return SourceIsPlaying(primarySource); }

bool AudioObject::IsSecondaryPlaying() { return SourceIsPlaying(secondarySource); }

// ---- Sequences ----

bool AudioObject::IsSequenceMode()
{
    SoundItem* item = get_item();
    if (item == nullptr)
        return false;
    // Modes 2 and 3 go on scheduling parts. Modes 4 and 5 do so until a part is set to loop on its
    // own source; from then on that source repeats, and the object no longer counts as a sequence
    // until FinishSequence ends the loop.
    switch (item->loopMode)
    {
    case 2:
    case 3:
        return true;
    case 4:
    case 5:
        return SourceIsLive(primarySource) && !primarySource->get_loop();
    default:
        return false;
    }
}

void AudioObject::ScheduleNextInSequence()
{
    SoundItem* item = get_item();
    if (item == nullptr || !Alive(controller))
        return;
    const int32_t variantCount = item->variants != nullptr ? item->variants->Count() : 0;
    // Without a set sequence length, the number of variants counts as the length.
    const int32_t length = item->sequenceLength >= 1 ? item->sequenceLength : variantCount;
    // A finished sequence schedules nothing more, except that mode 5 still owes its last part.
    // With length 3 the second part loops while sequenceCount is 1, which equals 3 - 2, so the
    // third part follows once.
    if (finishSequence && !(item->loopMode == 5 && sequenceCount == length - 2))
        return;
    // The first sound is not in sequenceCount: with a length of 4, three more are scheduled and
    // the count of 3 ends it.
    if (item->sequenceLength >= 1 && sequenceCount + 1 >= item->sequenceLength)
        return;
    const float gap = item->sequenceRandomGap > 0.0f
                          ? OrvaneEngine::Random::Range(0.0f, item->sequenceRandomGap) - item->sequenceOverlap
                          : -item->sequenceOverlap;
    // The start is the end of the current clip plus the gap, and an overlap makes the gap
    // negative: at audio time 50 with 0.8 seconds left and an overlap of 0.3, the next part starts
    // at 50.5.
    const double start = OrvaneEngine::AudioSettings::get_dspTime() + (get_clipLength() - get_clipTime()) + gap;
    const int32_t mode = item->loopMode;
    // Moves the sounding part to the secondary source, where it plays on to its end, and frees the
    // primary one for PlayItem to set up the next part.
    SwitchSources();
    controller->PlayItem(item->id, nullptr, false, this, callVolume, OrvaneEngine::Vector3{}, 0.0f, 0.0f, start);
    const int32_t count = sequenceCount;
    sequenceCount = count + 1;
    // The primary source now holds the part just scheduled. With length 3, mode 4 loops the third
    // part (count 1, 1 + 2 >= 3) and mode 5 the second (count 0, 0 + 3 >= 3), keeping the third as
    // an ending.
    if (mode == 4 && count + 2 >= length)
        primarySource->set_loop(true);
    if (mode == 5 && !finishSequence && count + 3 >= length)
        primarySource->set_loop(true);
}

void AudioObject::FinishSequence()
{
    SoundItem* item = get_item();
    if (finishSequence || item == nullptr)
        return;
    switch (item->loopMode)
    {
    case 2:
    case 3:
        finishSequence = true;
        break;
    case 4:
    case 5:
        // Ending the loop lets the current pass play out, and IsSequenceMode answers true again,
        // which mode 5 needs to schedule its last part.
        if (SourceIsLive(primarySource))
            primarySource->set_loop(false);
        finishSequence = true;
        break;
    default:
        break;
    }
}

void AudioObject::SwitchSources()
{
    if (!SourceIsLive(secondarySource))
    {
        // The settings are copied once, when the source is added; clip, volume and pitch are not
        // among them and are left to whoever starts a sound on it.
        AudioSource* added = get_gameObject()->AddComponent<AudioSource>();
        added->set_rolloffMode(primarySource->get_rolloffMode());
        added->set_minDistance(primarySource->get_minDistance());
        added->set_maxDistance(primarySource->get_maxDistance());
        added->set_dopplerLevel(primarySource->get_dopplerLevel());
        added->set_spread(primarySource->get_spread());
        added->set_panLevel(primarySource->get_panLevel());
        added->set_velocityUpdateMode(primarySource->get_velocityUpdateMode());
        added->set_ignoreListenerVolume(primarySource->get_ignoreListenerVolume());
        added->set_playOnAwake(false);
        added->set_priority(primarySource->get_priority());
        added->set_bypassEffects(primarySource->get_bypassEffects());
        added->set_ignoreListenerPause(primarySource->get_ignoreListenerPause());
        secondarySource = added;
    }
    // Fader, variant and fade volume move together with their source, so a running fade stays with
    // its sound. Two calls in a row restore the former state.
    Swap(primarySource, secondarySource);
    Swap(primaryFader, secondaryFader);
    Swap(variant, secondaryVariant);
    Swap(primaryFadeVolume, secondaryFadeVolume);
}

bool AudioObject::IsInCategory(ScriptString* categoryName)
{
    return soundCategory != nullptr && soundCategory->BelongsTo(categoryName);
}

// ---- Per frame ----

void AudioObject::Update()
{
    if (inactive)
        return;
    // The clock also runs during a pause fade, which could not progress otherwise. Real pauses
    // hold it, so fades and start times resume where they stood.
    if (!paused || pausingWithFade)
    {
        objectTime += AudioController::get_realDeltaTime();
        primaryFader->time = objectTime;
        secondaryFader->time = objectTime;
    }
    // The start has passed, so a pause no longer reschedules it and EndOfClip may schedule the
    // next sequence part.
    if (scheduledDspTime > 0.0 && objectTime > startObjectTime)
        scheduledDspTime = -1.0;
    // A paused source does not count as playing, and without this test a pause would be taken for
    // the end of the sound.
    if (!paused && !applicationPaused && EndOfClip())
        return;
    UpdateFadeVolumes();
}

// The end-of-clip handling of a frame; true when the frame's update ends here.
bool AudioObject::EndOfClip()
{
    const bool primaryPlaying = IsPrimaryPlaying();
    if (primaryPlaying || IsSecondaryPlaying())
    {
        SoundItem* item = get_item();
        // The next part is scheduled at least a second ahead so the audio clock can place its
        // start exactly: an overlap of 0.3 opens the window 1.3 seconds before the end. It waits
        // while the secondary source is still sounding or the primary one has yet to start, as no
        // source is free then.
        if (!stopRequested && IsSequenceMode() && !IsSecondaryPlaying() &&
            get_clipLength() - get_clipTime() < std::max(0.0f, item->sequenceOverlap) + 1.0f &&
            !(scheduledDspTime > 0.0))
            ScheduleNextInSequence();
        // A primary source that plays is live; only the other case asks.
        if ((primaryPlaying || SourceIsLive(primarySource)) && primarySource->get_loop())
            return false;
        // With crossfades the playlist is told when the music fade-out should begin and not at the
        // end: for a 60 second track and a fade of 4 seconds, after 56 seconds.
        if (playlistTrack && controller != nullptr && controller->playlistCrossfades &&
            get_clipTime() > get_clipLength() - controller->get_musicFadeOutTime())
        {
            if (AudioController::DoesInstanceExist())
                AudioController::get_Instance()->NotifyTrackEnd(this);
            UpdateFadeVolumes();
            return true;
        }
        FadeOutNearEnd();
        if (IsSecondaryPlaying())
        {
            SwitchSources();
            FadeOutNearEnd();
            SwitchSources();
        }
        return false;
    }
    bool done = true;
    if (!stopRequested && onFinished != nullptr)
    {
        onFinished->Invoke(this);
        // The callback may have started another sound on this object, for instance through
        // SwitchToItem. The object then stays out of the pool and the frame goes on.
        done = !IsPlaying();
    }
    if (playlistTrack && AudioController::DoesInstanceExist())
        AudioController::get_Instance()->NotifyTrackEnd(this);
    if (!done)
        return false;
    ReturnToPool();
    return true;
}

void AudioObject::FadeOutNearEnd()
{
    if (variant == nullptr)
    {
        LogWarning("The audio object " + NameOf(this) + " has no variant to fade out at the end of its clip");
        return;
    }
    // A fade-out length of 0 or more means one is already set. Without this test the fade would
    // start over in each frame near the end.
    if (primaryFader->fadeOutLength >= 0.0f || !(variant->fadeOut > 0.0f))
        return;
    // For a used length of 8 seconds and a fade-out of 2, the fade starts once the clip time
    // passes 6.
    if (get_clipTime() > get_clipLength() - variant->fadeOut)
        FadeOut(variant->fadeOut, 0.0f);
}

void AudioObject::UpdateFadeVolumes()
{
    bool fadedOut = false;
    const float factor = FadeFactor(primaryFader, fadedOut);
    if (fadedOut)
    {
        if (stopRequested)
        {
            StopNow();
            return;
        }
        // A faded-out sequence part does not end the object, because the next part may already be
        // scheduled; its silent value is just applied below. Outside a sequence the sound stops
        // here, unless it is fading towards a pause or is set not to stop.
        if (!IsSequenceMode())
        {
            if (get_stopsWhenFadedOut())
                StopNow();
            return;
        }
    }
    if (factor != primaryFadeVolume)
    {
        primaryFadeVolume = factor;
        ApplyPrimaryVolume();
    }
    if (!SourceIsLive(secondarySource))
        return;
    bool secondaryFadedOut = false;
    const float secondaryFactor = FadeFactor(secondaryFader, secondaryFadedOut);
    // Only the secondary source stops, as the primary one may carry the next part of the sequence.
    if (secondaryFadedOut)
    {
        secondarySource->Stop();
    }
    else if (secondaryFactor != secondaryFadeVolume)
    {
        secondaryFadeVolume = secondaryFactor;
        WriteGain(secondarySource, secondaryFadeVolume);
    }
}

void AudioObject::ReturnToPool()
{
    if (IsPlaying())
        StopNow();
    PoolController::Destroy(get_gameObject());
    // Update and a waiting StopAfterDelay leave the object alone from here until OnStarted clears
    // the flag.
    inactive = true;
}

// ---- Life cycle ----

void AudioObject::Awake()
{
    TrackedComponent::Awake();
    // Faders and sources from an earlier use are kept, so an object taken from the pool again does
    // not add new ones.
    if (primaryFader == nullptr)
        primaryFader = VolumeFader::New();
    if (secondaryFader == nullptr)
        secondaryFader = VolumeFader::New();
    AudioSource* own = get_gameObject()->GetComponent<AudioSource>();
    // The last use may have left the sources exchanged. The one GetComponent answers is made
    // primary again, before ResetState clears the variants and fades that move along.
    if (!SourceIsLive(primarySource))
        primarySource = own;
    else if (SourceIsLive(secondarySource) && !OrvaneEngine::Object::op_Equality(primarySource, own))
        SwitchSources();
    ResetState();
    controller = AudioController::get_Instance();
}

void AudioObject::ResetState()
{
    soundCategory = nullptr;
    variant = nullptr;
    secondaryVariant = nullptr;
    onFinished = nullptr;
    objectTime = 0.0;
    if (SourceIsLive(primarySource))
        primarySource->set_playOnAwake(false);
    if (SourceIsLive(secondarySource))
        secondarySource->set_playOnAwake(false);
    lastVariantIndex = -1;
    // Both faders must exist by now, which is why Awake creates them before it calls this.
    primaryFader->Reset();
    secondaryFader->Reset();
    playRequestObjectTime = -1.0;
    startObjectTime = -1.0;
    playStartRealTime = -1.0;
    scheduledDspTime = -1.0;
    // The object stays inactive until a start succeeds; with no clip, OnStarted is not reached and
    // Update keeps ignoring it.
    inactive = true;
    paused = false;
    applicationPaused = false;
    stopRequested = false;
    finishSequence = false;
    pausingWithFade = false;
    playlistTrack = false;
    primaryWasPlaying = false;
    secondaryWasPlaying = false;
    sequenceCount = 0;
    itemVolume = 1.0f;
    primaryFadeVolume = 1.0f;
    secondaryFadeVolume = 1.0f;
    callVolume = 1.0f;
    stopWhenFadedOut = true;
    pauseRemainingDsp = -1.0;
    savedMinDistance = 1.0f;
    savedMaxDistance = 500.0f;
}

void AudioObject::OnDestroy()
{
    TrackedComponent::OnDestroy();
    // The sources may stand exchanged: either variant tells the item.
    SoundItem* item = get_item();
    if (item == nullptr && secondaryVariant != nullptr)
        item = secondaryVariant->item;
    // Gives both sources their saved distances back, so an item's override does not carry over to
    // the next sound played on them.
    if (item != nullptr && item->overrideDistances)
    {
        for (AudioSource* source : {primarySource, secondarySource})
            if (SourceIsLive(source))
            {
                source->set_minDistance(savedMinDistance);
                source->set_maxDistance(savedMaxDistance);
            }
    }
    controller = nullptr;
    if (SourceIsLive(primarySource))
        primarySource->set_clip(nullptr);
    if (SourceIsLive(secondarySource))
    {
        secondarySource->set_clip(nullptr);
        secondarySource->set_playOnAwake(false);
    }
    onFinished = nullptr;
    soundCategory = nullptr;
    variant = nullptr;
}

void AudioObject::OnApplicationPause(bool pausedNow) { applicationPaused = pausedNow; }

}  // namespace AudioToolkit

ORVANE_SCRIPT_CLASS(AudioToolkit::AudioObjectEvent, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));
// Pause and Resume have two forms each, so they are registered with their signatures; a bare name
// would be ambiguous.
ORVANE_SCRIPT_CLASS(
    AudioToolkit::AudioObject, AudioToolkit::TrackedComponent, FIELD(soundCategory), FIELD(variant),
    FIELD(secondaryVariant), FIELD(onFinished), FIELD(pauseCounter), FIELD(itemVolume), FIELD(primaryFadeVolume),
    FIELD(secondaryFadeVolume), FIELD(callVolume), FIELD(paused), FIELD(applicationPaused), FIELD(primaryFader),
    FIELD(secondaryFader), FIELD(playRequestObjectTime), FIELD(startObjectTime), FIELD(playStartRealTime),
    FIELD(scheduledDspTime), FIELD(objectTime), FIELD(inactive), FIELD(stopRequested), FIELD(finishSequence),
    FIELD(sequenceCount), FIELD(stopWhenFadedOut), FIELD(pausingWithFade), FIELD(pauseRemainingDsp),
    FIELD(controller), FIELD(playlistTrack), FIELD(savedMinDistance), FIELD(savedMaxDistance),
    FIELD(lastVariantIndex), FIELD(primarySource), FIELD(secondarySource), FIELD(primaryWasPlaying),
    FIELD(secondaryWasPlaying), FIELD(soundId), FIELD(playsAsMusic), METHOD(Awake), METHOD(Update),
    METHOD(OnDestroy), METHOD(OnApplicationPause), METHOD(StopAfterDelay), METHOD(PauseAfterDelay),
    METHOD(get_item), METHOD(get_volume), METHOD(set_volume), METHOD(get_currentVolume),
    METHOD(get_itemPartVolume), METHOD(set_itemPartVolume), METHOD(get_categoryVolume), METHOD(get_totalVolume),
    METHOD(get_unfadedVolume), METHOD(set_scheduledDspTime), METHOD(get_clipLength), METHOD(get_clipTime),
    METHOD(set_clipTime), METHOD(get_remainingTime), METHOD(get_clipStart), METHOD(get_clipEnd),
    METHOD(get_isFadingOut), METHOD(get_isFadeOutComplete), METHOD(get_isFadingOutOrScheduled),
    METHOD(get_isFadingIn), METHOD(get_pitch), METHOD(set_pitch), METHOD(get_pan), METHOD(set_pan),
    METHOD(get_stopsWhenFadedOut), METHOD(Play), METHOD(PlayScheduled), METHOD(PlayWhenFinished),
    METHOD(SwitchToItem), METHOD(Stop), METHOD(FadeOut), METHOD(FadeIn), METHOD_SIG(Pause, void()),
    METHOD_SIG(Pause, void(float)), METHOD_SIG(Resume, void()), METHOD_SIG(Resume, void(float)), METHOD(IsPaused),
    METHOD(IsPlaying), METHOD(IsPrimaryPlaying), METHOD(IsSecondaryPlaying), METHOD(FinishSequence),
    METHOD(SwitchSources), METHOD(IsInCategory), METHOD(ReturnToPool), METHOD(VolumeToGain), METHOD(GainToVolume),
    METHOD(SemitonesToPitch), METHOD(PitchToSemitones));
