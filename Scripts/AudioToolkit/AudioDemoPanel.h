#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/AudioToolkit/AudioObject.h"
#include "Scripts/AudioToolkit/PooledRef.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace AudioToolkit {

// A GUI panel that exercises the audio controller: music, volumes, pause,
// one-shot and fading sounds, the playlist, a custom item made from a clip
// and a loop sequence. Draws nothing while no controller exists.
class AudioDemoPanel : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kMusicCategory = "Music";
    static constexpr const char* kFirstMusicId = "MusicA";
    static constexpr const char* kSecondMusicId = "MusicB";
    static constexpr const char* kSoundId = "Click";
    static constexpr const char* kLoggedSoundId = "Chime";
    static constexpr const char* kOtherLoggedSoundId = "Whoosh";
    static constexpr const char* kFadingSoundId = "Engine";
    static constexpr const char* kLoopSequenceId = "LoopSequence";
    static constexpr const char* kCustomCategory = "Custom";
    static constexpr const char* kCustomItemId = "CustomClip";
    static constexpr const char* kWebAddress = "https://orvane.example/audio-toolkit";

    OrvaneEngine::AudioClip* customClip = nullptr;
    float categoryVolume = 1.0f;
    bool pausedAll = false;
    // Not serialized: the sequence played last.
    PooledRef<AudioObject> sequenceRef;
    bool customItemRemovable = false;
    bool customItemAdded = false;
    System::Collections::Generic::List<bool>* disabledStack = nullptr;

    AudioDemoPanel();

    void OnGUI();
    void OnDestroy() { sequenceRef.Reset(); }

    // What the right group shows.
    bool ShowsCustomClipButton();
    bool ShowsCustomPlayButton() { return customItemAdded; }
    bool ShowsCustomDeleteButton() { return customItemAdded && customItemRemovable; }
    bool FinishSequenceDisabled();

    // The right group's actions.
    void AddCustomItem();
    void DeleteCustomItem();
    void PlaySequence();
    void FinishSequence();

    // Enters a group disabled when `disabled` is set, and leaves it; the GUI
    // is enabled exactly when no entered group is disabled.
    void BeginDisabledGroup(bool disabled);
    void EndDisabledGroup();

    // Logs a finished object's sound ID and clip.
    static void LogFinished(AudioObject* finished);

private:
    void DrawLeftGroup();
    void DrawRightGroup(float screenWidth);
    void DrawBottom(float screenWidth, float screenHeight);
    void ApplyDisabledStack();
};

}  // namespace AudioToolkit
