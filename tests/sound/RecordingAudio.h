/*
 * Turns calls on the audio interface into text entries in a log that the caller owns. The pause,
 * update, video texture and awake calls each append one fixed string, so a test can compare the
 * order of calls with a list. Clip creation, format queries and filter calls leave no entry and
 * answer null or false.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/sound/IAudio.h"

// An audio interface that records the name of every operation called on it,
// for the tests of the engine's calls into audio.
class RecordingAudio : public IAudio {
public:
    explicit RecordingAudio(std::vector<std::string>& log) : m_Log(log) {}

    // The flag picks the entry: true logs "audio pause", false "audio resume".
    void SetPause(bool paused) override { Record(paused ? "audio pause" : "audio resume"); }
    void FixedUpdate() override { Record("audio fixed"); }
    void Update() override { Record("audio update"); }
    void ReleaseVideoTextures() override { Record("audio release video"); }
    void UpdateVideoTextures() override { Record("audio end of frame"); }
    void PauseVideoTextures() override { Record("audio pause video"); }
    AudioClip* CreateAudioClipFromWWW(WWW&, bool, bool, bool, int32_t) override { return nullptr; }
    AudioClip* CreateOggClipFromWWW(WWW&) override { return nullptr; }
    bool IsFormatSupported(const char*) override { return false; }
    SoundKit::DSP* GetFilterUnit(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateScriptFilter(ScriptBehaviour&) override { return nullptr; }
    SoundKit::DSP* GetExistingFilterUnit(AudioCustomFilter*) override { return nullptr; }
    void SetUnitBypass(SoundKit::DSP*, bool) override {}
    void AwakeManager(int32_t) override { Record("audio awake"); }

private:
    void Record(const char* entry) { m_Log.push_back(entry); }

    // Held by reference, so the log must outlive this object.
    std::vector<std::string>& m_Log;
};
