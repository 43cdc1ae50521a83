/*
 * Plays the race's music and cues through two audio sources that Initialise creates under a host
 * object. After that, Update does the continuing work each frame: it reads the mute button, starts
 * the next clip once the music source falls silent, and copies the volumes and the mute state to
 * the sources. The cue methods go directly to the cue source and do not wait for Update.
 */
#include "Scripts/Racing/Race/RaceAudioManager.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

OrvaneEngine::AudioSource* RaceAudioManager::CreateSource(OrvaneEngine::Transform* parent, ScriptString* name)
{
    const std::string fullName = std::string(AudioSourcePrefix) + Utf8(name);
    OrvaneEngine::AudioSource* source = CarAdvancedAudio::NewChildSource(parent, fullName.c_str());
    source->set_loop(false);
    source->Play();
    return source;
}

void RaceAudioManager::Initialise()
{
    // A host that is already set is kept; the search by name is only the default.
    if (!Exists(audioHost))
        audioHost = OrvaneEngine::GameObject::Find(Text(RaceNames::CameraObjectName));
    if (!Exists(audioHost))
    {
        LogWarning(std::string("The race audio has no host object \"") + RaceNames::CameraObjectName +
                   "\": the race is silent");
        // Stops Update from handling playback until a later Initialise finds a host.
        audioActive = false;
        return;
    }
    audioActive = true;
    OrvaneEngine::Transform* host = audioHost->get_transform();
    // Each source is tested separately, so a repeated set-up recreates only one that is gone.
    if (!Exists(musicSource))
        musicSource = CreateSource(host, Text(MusicSourceName));
    if (!Exists(effectsSource))
        effectsSource = CreateSource(host, Text(EffectsSourceName));
}

void RaceAudioManager::Update()
{
    // The button is read before the audioActive test, so muted keeps following it even without a
    // host. Its own try block means that a script exception here does not keep the music and
    // volumes from being handled in the same frame.
    try
    {
        ReadMuteButton();
    }
    catch (const ScriptException&)
    {
    }
    if (!audioActive)
        return;
    try
    {
        // The two steps share a try block: if choosing a clip raises, the volumes are not applied
        // in that frame.
        PlayNextClip();
        ApplyVolumes();
    }
    catch (const ScriptException&)
    {
    }
}

void RaceAudioManager::ReadMuteButton()
{
    if (OrvaneEngine::Input::GetButtonDown(Text(MuteButtonName)))
        muted = !muted;
}

void RaceAudioManager::PlayNextClip()
{
    const int32_t count = CountOf(musicPlaylist);
    // Switching the music off only prevents the next clip from starting; the one playing is left
    // to finish.
    if (!musicEnabled || count == 0 || !Exists(musicSource) || musicSource->get_isPlaying())
        return;
    int32_t index;
    // Each draw is independent, so the same clip can come up twice in a row, and playlistIndex
    // does not move.
    if (shuffleMusic)
        index = OrvaneEngine::Random::Range(0, count);
    else
    {
        // In order without looping, the music ends after the last clip.
        if (playlistIndex >= count || playlistIndex < 0)
            return;
        // With three clips, playing index 2 moves playlistIndex to 3. Looping resets it to 0;
        // otherwise it stays at 3 and the test above returns on every later frame.
        index = playlistIndex++;
        if (playlistIndex >= count && loopPlaylist)
            playlistIndex = 0;
    }
    musicSource->set_clip(At(musicPlaylist, index));
    musicSource->Play();
}

void RaceAudioManager::ApplyVolumes()
{
    if (musicPlaylist != nullptr && Exists(musicSource))
    {
        // Applied every frame, so a change to the volume or mute fields is heard during a clip. A
        // musicVolume of 1.4 is applied as 1, while the field keeps its value.
        musicSource->set_volume(Clamp01(musicVolume));
        musicSource->set_mute(muted);
    }
    if (Exists(effectsSource))
    {
        effectsSource->set_volume(Clamp01(effectsVolume));
        effectsSource->set_mute(muted);
    }
}

// The cues share one source, so a new cue replaces the clip of the one before. A missing clip or
// source makes the call do nothing, which covers cues left unassigned and calls made before
// Initialise.
void RaceAudioManager::PlayCue(OrvaneEngine::AudioClip* clip)
{
    if (!Exists(clip) || !Exists(effectsSource))
        return;
    effectsSource->set_clip(clip);
    effectsSource->Play();
}

void RaceAudioManager::PlayCountdown() { PlayCue(countdownClip); }
void RaceAudioManager::PlayStart() { PlayCue(startClip); }
void RaceAudioManager::PlayCheckpoint() { PlayCue(checkpointClip); }
void RaceAudioManager::PlayCueA() { PlayCue(cueClipA); }
void RaceAudioManager::PlayCueB() { PlayCue(cueClipB); }

}  // namespace Racing

// The sources, the music switch, the playlist position and audioActive are state of the running
// race, so they are marked as not serialised, unlike the settings before them.
ORVANE_SCRIPT_CLASS(Racing::RaceAudioManager, OrvaneEngine::ScriptBehaviour, FIELD(audioHost), FIELD(countdownClip),
                    FIELD(checkpointClip), FIELD(startClip), FIELD(cueClipA), FIELD(cueClipB), FIELD(musicPlaylist),
                    FIELD(shuffleMusic), FIELD(loopPlaylist), FIELD(musicVolume), FIELD(effectsVolume),
                    FIELD(muted), FIELD(musicSource, System::NonSerializedAttribute),
                    FIELD(effectsSource, System::NonSerializedAttribute),
                    FIELD(musicEnabled, System::NonSerializedAttribute),
                    FIELD(playlistIndex, System::NonSerializedAttribute),
                    FIELD(audioActive, System::NonSerializedAttribute), METHOD(Initialise), METHOD(Update),
                    METHOD(PlayCountdown), METHOD(PlayStart), METHOD(PlayCheckpoint), METHOD(PlayCueA),
                    METHOD(PlayCueB), METHOD(SetMusicEnabled), METHOD(CreateSource));
