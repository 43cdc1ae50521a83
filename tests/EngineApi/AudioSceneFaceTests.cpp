// orvane-test: engine-api
// The script-side audio source over the engine's own rows in a scene that
// plays into the sound kit's WAV writer: the deprecated delay, the one-shot
// scale, what is heard, and every member of a destroyed source.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/SoundKit/System.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/sound/AudioSource.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "TemporaryFolder.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/LogRecorder.h"
#include "tests/sound/AudioTestSupport.h"

namespace AudioSceneFaceTests {

using ScriptSource = OrvaneEngine::AudioSource;
using ScriptClip = OrvaneEngine::AudioClip;

// Logged compares whole messages, so this has to match the engine's warning letter for letter.
constexpr const char* kDeprecatedDelay =
    "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";

// Counts the recorded entries whose text equals the given one exactly; a message that merely
// contains it does not count.
size_t Logged(const char* text)
{
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += entry.message == text ? 1 : 0;
    return count;
}

// Root mean square of the first channel of an interleaved stereo mix.
double LeftRms(const std::vector<float>& frames)
{
    double sum = 0.0;
    // Steps over the right channel's samples. For {0.5, 9, -0.5, 9} the sum is 0.5 over 4 / 2 = 2
    // frames, giving 0.5. An empty mix gives 0 and so avoids dividing by zero.
    for (size_t i = 0; i < frames.size(); i += 2)
        sum += double(frames[i]) * frames[i];
    return frames.empty() ? 0.0 : std::sqrt(sum / double(frames.size() / 2));
}

// A listener and a 2D source of a looping tone, over the WAV writer.
class AudioSceneFaceTest : public ::testing::Test {
protected:
    // Builds the scene from the engine side and then wraps source and clip for the script side, so
    // a test can call through source and check the effect through engineSource.
    void SetUp() override
    {
        StartScriptBindings();
        wavPath = folder.Path() + "/scene.wav";
        manager = MakeWavAudioManager(wavPath);
        ASSERT_NE(manager->GetSystem(), nullptr);
        listener = CreateGameObject("Listener", {"Transform", "AudioListener"});
        GameObject* holder = CreateGameObject("Source", {"Transform"});
        engineSource = static_cast<AudioSource*>(AddComponentByName(*holder, "AudioSource"));
        // With play-on-awake off, playback starts when a test asks for it; looping keeps the tone
        // from running out while blocks are mixed.
        engineSource->SetPlayOnAwake(false);
        engineSource->SetLoop(true);
        engineClip = MakeToneClip(false);
        ASSERT_NE(engineClip, nullptr);
        source = Script<ScriptSource>(engineSource);
        clip = Script<ScriptClip>(engineClip);
        source->set_clip(clip);
    }
    void TearDown() override
    {
        // Null when the test has destroyed the source itself. Scene objects and the clip go before
        // the manager, and the slot is emptied so that the next test does not find a destroyed
        // manager there.
        if (engineSource != nullptr)
            DestroyGameObject(&engineSource->GetGameObject());
        DestroyGameObject(listener);
        Object::DestroyByInstanceID(engineClip->GetInstanceID());
        Object::DestroyByInstanceID(manager->GetInstanceID());
        SetManagerSlot(kAudioManagerSlot, nullptr);
    }
    // The start of the main channel on the kit's clock, once the pending
    // start reached the kit.
    uint64_t StartDelay()
    {
        manager->ProcessPendingSources();
        uint64_t start = 0;
        engineSource->GetMainChannel().GetStartDelay(&start);
        return start;
    }

    TemporaryFolder folder;
    std::string wavPath;
    AudioManager* manager = nullptr;
    GameObject* listener = nullptr;
    AudioSource* engineSource = nullptr;
    ::AudioClip* engineClip = nullptr;
    ScriptSource* source = nullptr;
    ScriptClip* clip = nullptr;
};

TEST_F(AudioSceneFaceTest, OnlyADelayedPlayWarnsAndItWaitsOneSecond)
{
    LogRecorder log;
    source->Play();
    EXPECT_EQ(StartDelay(), 0u);
    EXPECT_EQ(Logged(kDeprecatedDelay), 0u);
    // The delay of 44100 counts as one second whatever the output rate: the expected start is the
    // clock plus one second of output samples, which at a 48000 Hz output would be 48000 and not
    // 44100.
    source->Play(uint64_t{44100});
    const uint64_t clock = manager->GetDSPClock();
    EXPECT_EQ(StartDelay(), clock + static_cast<uint64_t>(manager->GetOutputSampleRate()));
    ASSERT_EQ(Logged(kDeprecatedDelay), 1u);
    for (const LoggedEntry& entry : LogRecorder::Entries())
        if (entry.message == kDeprecatedDelay)
            EXPECT_EQ(entry.context, engineSource->GetInstanceID());
    // A negative delay means an immediate start: the start returns to 0, and the count of 1 shows
    // that PlayDelayed does not add the deprecation warning.
    source->PlayDelayed(-1.0f);
    EXPECT_EQ(StartDelay(), 0u);
    EXPECT_EQ(Logged(kDeprecatedDelay), 1u);
}

TEST_F(AudioSceneFaceTest, OneShotsPlayAtFullScaleAndANullClipPlaysNothing)
{
    // The script side has to get back the same wrapper object it set, not a second one for the
    // same engine clip.
    EXPECT_EQ(source->get_clip(), clip);
    EXPECT_EQ(ScriptApi::ObjectClass(source->get_clip()), ScriptClassOf<ScriptClip*>());
    // A null clip is ignored and adds no entry, so the entry of the next call is the first.
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(engineSource->GetOneShots().empty());
    source->PlayOneShot(clip);
    ASSERT_EQ(engineSource->GetOneShots().size(), 1u);
    EXPECT_EQ(engineSource->GetOneShots()[0]->volumeScale, 1.0f);
    EXPECT_EQ(engineSource->GetOneShots()[0]->clip, engineClip);
}

TEST_F(AudioSceneFaceTest, ThePlayingToneIsHeardAtTheVolumeTheScriptSets)
{
    source->set_volume(0.5f);
    source->Play();
    EXPECT_TRUE(source->get_isPlaying());
    manager->Update();
    manager->GetSystem()->MixBlocks(16);
    source->Stop();
    EXPECT_FALSE(source->get_isPlaying());
    // The manager is destroyed before its file is read, and its slot is cleared at once so that
    // the later steps cannot reach it through the slot.
    Object::DestroyByInstanceID(manager->GetInstanceID());
    SetManagerSlot(kAudioManagerSlot, nullptr);
    int channels = 0;
    const std::vector<float> frames = ReadWav(wavPath, &channels);
    ASSERT_EQ(channels, 2);
    // A sine of amplitude 0.5 at volume 0.5 has an RMS of 0.25 / sqrt 2
    // before panning; a centred 2D source splits it between the sides.
    const double rms = LeftRms(frames);
    // 0.25 / sqrt 2 is about 0.177, and an equal-power centre would bring it to about 0.125. The
    // wide bounds accept different pan laws but not silence.
    EXPECT_GT(rms, 0.05);
    EXPECT_LT(rms, 0.25);
    // TearDown destroys a manager through this pointer, so the test leaves it a live one; a second
    // file name keeps it off the recording.
    manager = MakeWavAudioManager(folder.Path() + "/after.wav");
}

TEST_F(AudioSceneFaceTest, EveryMemberOfADestroyedSourceRaisesTheNullReferenceException)
{
    // The script object outlives its engine object, and the calls below go to that leftover
    // wrapper. Clearing engineSource keeps TearDown from destroying the game object a second time.
    DestroyGameObject(&engineSource->GetGameObject());
    engineSource = nullptr;
    // Overloads have entries of their own, as one member's check says nothing about another's. The
    // lambdas capture by reference and run in the loop below, while the fixture's members are
    // still alive.
    const std::vector<std::pair<const char*, std::function<void()>>> members = {
        {"get_clip", [&] { source->get_clip(); }},
        {"set_clip", [&] { source->set_clip(clip); }},
        {"Play", [&] { source->Play(); }},
        {"Play(delay)", [&] { source->Play(uint64_t{44100}); }},
        {"PlayDelayed", [&] { source->PlayDelayed(1.0f); }},
        {"PlayScheduled", [&] { source->PlayScheduled(1.0); }},
        {"SetScheduledStartTime", [&] { source->SetScheduledStartTime(1.0); }},
        {"Stop", [&] { source->Stop(); }},
        {"Pause", [&] { source->Pause(); }},
        {"get_isPlaying", [&] { source->get_isPlaying(); }},
        {"get_time", [&] { source->get_time(); }},
        {"set_time", [&] { source->set_time(1.0f); }},
        {"PlayOneShot", [&] { source->PlayOneShot(clip); }},
        {"PlayOneShot(scale)", [&] { source->PlayOneShot(clip, 0.5f); }},
        {"get_volume", [&] { source->get_volume(); }},
        {"set_volume", [&] { source->set_volume(1.0f); }},
        {"get_pitch", [&] { source->get_pitch(); }},
        {"set_pitch", [&] { source->set_pitch(1.0f); }},
        {"get_loop", [&] { source->get_loop(); }},
        {"set_loop", [&] { source->set_loop(true); }},
        {"get_mute", [&] { source->get_mute(); }},
        {"set_mute", [&] { source->set_mute(true); }},
        {"get_priority", [&] { source->get_priority(); }},
        {"set_priority", [&] { source->set_priority(1); }},
        {"get_ignoreListenerVolume", [&] { source->get_ignoreListenerVolume(); }},
        {"set_ignoreListenerVolume", [&] { source->set_ignoreListenerVolume(true); }},
        {"get_ignoreListenerPause", [&] { source->get_ignoreListenerPause(); }},
        {"set_ignoreListenerPause", [&] { source->set_ignoreListenerPause(true); }},
        {"set_playOnAwake", [&] { source->set_playOnAwake(true); }},
        {"get_bypassEffects", [&] { source->get_bypassEffects(); }},
        {"set_bypassEffects", [&] { source->set_bypassEffects(true); }},
        {"get_pan", [&] { source->get_pan(); }},
        {"set_pan", [&] { source->set_pan(0.5f); }},
        {"get_panLevel", [&] { source->get_panLevel(); }},
        {"set_panLevel", [&] { source->set_panLevel(0.5f); }},
        {"get_dopplerLevel", [&] { source->get_dopplerLevel(); }},
        {"set_dopplerLevel", [&] { source->set_dopplerLevel(0.5f); }},
        {"get_spread", [&] { source->get_spread(); }},
        {"set_spread", [&] { source->set_spread(0.5f); }},
        {"get_minDistance", [&] { source->get_minDistance(); }},
        {"set_minDistance", [&] { source->set_minDistance(0.5f); }},
        {"get_maxDistance", [&] { source->get_maxDistance(); }},
        {"set_maxDistance", [&] { source->set_maxDistance(5.0f); }},
        {"get_rolloffMode", [&] { source->get_rolloffMode(); }},
        {"set_rolloffMode", [&] { source->set_rolloffMode(OrvaneEngine::AudioRolloffMode::Linear); }},
        {"get_velocityUpdateMode", [&] { source->get_velocityUpdateMode(); }},
        {"set_velocityUpdateMode",
         [&] { source->set_velocityUpdateMode(OrvaneEngine::AudioVelocityUpdateMode::Fixed); }},
    };
    for (const auto& [name, call] : members)
        EXPECT_EQ(RaisedBy(call).rfind("System.NullReferenceException:", 0), 0u) << name;
}

}  // namespace AudioSceneFaceTests
