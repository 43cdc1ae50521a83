// orvane-test: own-program
// Script audio filters: a script component's OnAudioFilterRead run by its
// kit unit over blocks of interleaved floats, on the main thread and on
// another thread, with the shared and the temporary arrays, a throwing
// script and a disabled component; and the audio module's slots for them.
#include "Runtime/sound/AudioCustomFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/scripthost/ScriptThreadAttachment.h"
#include "Runtime/sound/AudioListener.h"
#include "Runtime/sound/AudioModule.h"
#include "Runtime/sound/AudioSource.h"
#include "ScriptRuntime/ScriptException.h"
#include "tests/ConsoleCapture.h"
#include "tests/LogRecorder.h"
#include "tests/scripthost/ScriptComponentTestSupport.h"
#include "tests/sound/AudioTestSupport.h"

namespace Racing {

// Halves every sample; records the array's length and identity, the channel
// count and whether it ran off the main thread; throws when asked.
struct HalfGain : OrvaneEngine::ScriptBehaviour {
    // The array pointer is kept for comparing identity; the tests never read through it after the
    // call.
    struct Call {
        int length;
        int channels;
        ScriptArray* array;
    };
    // A function-local static outlives each test, so SetUp has to empty it. It has no lock: a test
    // that processes on another thread joins that thread before reading it.
    static std::vector<Call>& Calls()
    {
        static std::vector<Call> calls;
        return calls;
    }
    static bool& Throws()
    {
        static bool throws = false;
        return throws;
    }
    // The call is recorded first, the samples are halved next and the throw comes last. A throwing
    // call is therefore still counted and has already changed the array, which lets a test see
    // whether the changed samples are thrown away.
    void OnAudioFilterRead(ScriptArray* data, int channels)
    {
        const int length = ScriptApi::ArrayLength(data);
        Calls().push_back({length, channels, data});
        // The samples are changed in place inside the script array, so whatever reaches a unit's
        // output has been copied back from there.
        auto* samples = static_cast<float*>(ScriptApi::ArrayElementAddress(data, 0, sizeof(float)));
        for (int i = 0; i < length; ++i)
            samples[i] *= 0.5f;
        if (Throws()) {
            ScriptRuntime& runtime = ScriptRuntime::Get();
            throw ::ScriptException(runtime.NewException(runtime.CorlibClass("System", "ArgumentException"), "bad block"));
        }
    }
};

// A script without an audio filter callback.
struct Quiet : OrvaneEngine::ScriptBehaviour {
    void Update() {}
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::HalfGain, OrvaneEngine::ScriptBehaviour, METHOD(OnAudioFilterRead));
// Quiet lists Update and no OnAudioFilterRead, which makes it the case of a script that gets no
// filter unit.
ORVANE_SCRIPT_CLASS(Racing::Quiet, OrvaneEngine::ScriptBehaviour, METHOD(Update));

namespace {

class AudioCustomFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        // The manager comes after the scene runtime and script host have started, and before any
        // filter, because the filter's unit is made on the manager's kit system.
        manager = MakeSilentAudioManager();
        ASSERT_NE(manager->GetSystem(), nullptr);
        ASSERT_NE(AudioInterface(), nullptr) << "the module is registered with the audio classes";
        component = AddScript(MakeNode("radio"), "HalfGain");
        Racing::HalfGain::Calls().clear();
        Racing::HalfGain::Throws() = false;
    }
    // The filter goes before the manager, while the kit that holds its unit still exists. Tests
    // that let the component own its filter leave this pointer null, and deleting null does
    // nothing.
    void TearDown() override
    {
        delete filter;
        Object::DestroyByInstanceID(manager->GetInstanceID());
    }
    // The component's filter through the module, enabled as the component is.
    SoundKit::DSP* MakeFilterUnit()
    {
        // The fixture takes ownership here. A second call in the same test would overwrite the
        // pointer, and TearDown would then free just the later filter.
        filter = AudioInterface()->CreateScriptFilter(*component);
        SoundKit::DSP* unit = AudioInterface()->GetFilterUnit(filter);
        // The bypass is copied from the component once, at this moment. A test that enables the
        // component later sets the unit's bypass itself.
        AudioInterface()->SetUnitBypass(unit, !component->GetEnabled());
        return unit;
    }
    // `frames` frames of `channels` channels with sample i = i + 1.
    static std::vector<float> Ramp(uint32_t frames, int channels)
    {
        std::vector<float> samples(frames * static_cast<uint32_t>(channels));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(i + 1);
        return samples;
    }

    AudioManager* manager = nullptr;
    ScriptBehaviour* component = nullptr;
    AudioCustomFilter* filter = nullptr;
};

TEST_F(AudioCustomFilterTest, BlocksOfTheMixersSizeUseTheSharedArrayOthersATemporaryOne)
{
    SoundKit::DSP* unit = MakeFilterUnit();
    ASSERT_NE(unit, nullptr);
    ScriptArray* shared = manager->GetSharedFilterBuffer();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(ScriptApi::ArrayLength(shared), 2048) << "1024 frames, stereo";

    const std::vector<float> stereo = Ramp(1024, 2);
    std::vector<float> out(stereo.size());
    ASSERT_EQ(unit->Process(stereo.data(), out.data(), 1024, 2), SoundKit::kOk);
    const std::vector<float> mono = Ramp(1024, 1);
    std::vector<float> monoOut(mono.size());
    // The frame count is the same but one channel needs 1024 floats, not 2048. The script takes
    // its length from the array, so the shared one would be too long and another array has to be
    // used.
    ASSERT_EQ(unit->Process(mono.data(), monoOut.data(), 1024, 1), SoundKit::kOk);

    const auto& calls = Racing::HalfGain::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].length, 2048);
    EXPECT_EQ(calls[0].channels, 2);
    EXPECT_EQ(calls[0].array, shared);
    EXPECT_EQ(calls[1].length, 1024);
    EXPECT_EQ(calls[1].channels, 1);
    EXPECT_NE(calls[1].array, shared);
    // Exact comparison is fine because halving these whole numbers loses nothing: sample 0 is 1
    // and gives 0.5, sample 2047 is 2048 and gives 1024, and the last mono sample is 1024 and
    // gives 512.
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[2047], 1024.0f);
    EXPECT_EQ(monoOut[1023], 512.0f);
}

TEST_F(AudioCustomFilterTest, AThrowingScriptIsLoggedOncePerBlockAndTheBlockPassesThrough)
{
    SoundKit::DSP* unit = MakeFilterUnit();
    ASSERT_NE(unit, nullptr);
    Racing::HalfGain::Throws() = true;
    const std::vector<float> in = Ramp(256, 2);
    ConsoleCapture capture;
    for (int block = 0; block < 2; ++block) {
        // The ramp holds no negative numbers, so a -7 left in the output would mean that nobody
        // wrote that sample.
        std::vector<float> out(in.size(), -7.0f);
        unit->Process(in.data(), out.data(), 256, 2);
        // The script halved its array before it threw, so equality with the input shows that the
        // array is not copied out after an exception.
        EXPECT_EQ(out, in) << "the kit's copy of the input stays";
        // The count runs on over both blocks: 1 after the first, 2 after the second. Logging just
        // once per filter, or twice per block, would fail.
        EXPECT_EQ(ConsoleCapture::Count("(Filename: "), static_cast<size_t>(block + 1)) << ConsoleCapture::Text();
    }
}

TEST_F(AudioCustomFilterTest, ADisabledComponentsScriptIsNeverCalled)
{
    // Disabled before the unit is made, so that MakeFilterUnit hands the bypass on.
    component->SetEnabled(false);
    SoundKit::DSP* unit = MakeFilterUnit();
    ASSERT_NE(unit, nullptr);
    // Starts at the opposite of the expected value, so a GetBypass that writes nothing fails the
    // test.
    bool bypass = false;
    unit->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
    // Should the kit call the bridge anyway, the script is left alone.
    const std::vector<float> in = Ramp(64, 2);
    std::vector<float> out(in.size(), 0.0f);
    // Lifting the bypass on the unit alone leaves the component disabled, so the next Process gets
    // past the kit's check and reaches the component's own enabled state.
    ASSERT_EQ(unit->SetBypass(false), SoundKit::kOk);
    unit->Process(in.data(), out.data(), 64, 2);
    EXPECT_TRUE(Racing::HalfGain::Calls().empty());
    EXPECT_EQ(out, in);

    component->SetEnabled(true);
    // Both switches are set again: the component's state and the unit's bypass. One call in the
    // log then shows that the same unit works once more.
    AudioInterface()->SetUnitBypass(unit, false);
    unit->Process(in.data(), out.data(), 64, 2);
    EXPECT_EQ(Racing::HalfGain::Calls().size(), 1u);
}

TEST_F(AudioCustomFilterTest, AnotherThreadIsAttachedForTheCallAndDetachedAfter)
{
    SoundKit::DSP* unit = MakeFilterUnit();
    ASSERT_NE(unit, nullptr);
    const std::vector<float> in = Ramp(1024, 2);
    std::vector<float> out(in.size());
    bool detached = false;
    std::thread mixer([&] {
        unit->Process(in.data(), out.data(), 1024, 2);
        // Must run on the mixer thread, since the question is whether that thread is still
        // attached. Detaching returns false when there is nothing to detach, hence the negation.
        detached = !DetachThreadFromScripting();  // no attachment left over
    });
    // Joining makes the thread's writes to out, detached and the call list visible here; reading
    // them earlier would be a data race.
    mixer.join();
    EXPECT_TRUE(detached);
    ASSERT_EQ(Racing::HalfGain::Calls().size(), 1u);
    // Sample 9 of the ramp is 10, halved to 5, so the script's result also reaches the output from
    // another thread.
    EXPECT_EQ(out[9], 5.0f);
}

TEST_F(AudioCustomFilterTest, TheModulesSlotsFindAndReleaseTheUnit)
{
    IAudio& audio = *AudioInterface();
    filter = audio.CreateScriptFilter(*component);
    SoundKit::DSP* unit = audio.GetExistingFilterUnit(filter);
    ASSERT_NE(unit, nullptr) << "made with the filter";
    EXPECT_EQ(audio.GetFilterUnit(filter), unit);
    EXPECT_EQ(AudioCustomFilter::FromUnit(unit), filter);
    // Drops the unit but leaves the filter object alive; the fixture still deletes that object in
    // TearDown.
    filter->ReleaseUnit();
    EXPECT_EQ(audio.GetExistingFilterUnit(filter), nullptr);
    EXPECT_EQ(audio.GetExistingFilterUnit(nullptr), nullptr);
    // Nothing can be read back here; the check is that a null unit is accepted without a crash.
    audio.SetUnitBypass(nullptr, true);  // nothing
}

TEST_F(AudioCustomFilterTest, AScriptComponentMakesItsFilterOnceAndFollowsItsEnabledState)
{
    // With false the component just looks for a unit, with true it makes one if needed. The later
    // tests use false to find out whether somebody else has already made it.
    EXPECT_EQ(component->GetAudioFilterUnit(false), nullptr) << "nothing before it is asked for";
    SoundKit::DSP* unit = component->GetAudioFilterUnit(true);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(component->GetAudioFilterUnit(true), unit);
    EXPECT_EQ(component->GetAudioFilterUnit(false), unit);
    bool bypass = true;
    unit->GetBypass(&bypass);
    EXPECT_FALSE(bypass);
    // Here the component owns the filter, so SetEnabled alone moves the bypass, with no call to
    // SetUnitBypass.
    component->SetEnabled(false);
    unit->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
    component->SetEnabled(true);
    unit->GetBypass(&bypass);
    EXPECT_FALSE(bypass);

    // A script without OnAudioFilterRead gets none.
    ScriptBehaviour* other = AddScript(MakeNode("plain"), "Quiet");
    EXPECT_EQ(other->GetAudioFilterUnit(true), nullptr);
}

TEST_F(AudioCustomFilterTest, AListenersGameObjectsScriptFilterJoinsTheEffectsGroup)
{
    GameObject& gameObject = component->GetGameObject();
    auto* listener = CreateSceneObject<AudioListener>(ClassIDs::AudioListener);
    gameObject.AddComponentInternal(listener);
    listener->OnAwake(0);
    // Asked with false, so a unit found here must have been made while the listener woke up on the
    // same game object.
    SoundKit::DSP* unit = component->GetAudioFilterUnit(false);
    ASSERT_NE(unit, nullptr) << "collected by the listener";
    SoundKit::ChannelGroup* group = manager->GetChannelGroupFXIgnoreVolume();
    int count = 0;
    group->GetNumDSPs(&count);
    // Fatal on failure, because GetDSP below needs an entry at index 0.
    ASSERT_EQ(count, 1);
    SoundKit::DSP* placed = nullptr;
    group->GetDSP(0, &placed);
    EXPECT_EQ(placed, unit);
}

TEST_F(AudioCustomFilterTest, AKitReloadForgetsTheUnitAndTheComponentFreesItsFilter)
{
    ASSERT_NE(component->GetAudioFilterUnit(true), nullptr);
    manager->ReloadAudio();
    EXPECT_EQ(component->GetAudioFilterUnit(false), nullptr);
    SoundKit::DSP* remade = component->GetAudioFilterUnit(true);
    ASSERT_NE(remade, nullptr) << "made again on the new kit";
    bool bypass = true;
    remade->GetBypass(&bypass);
    EXPECT_FALSE(bypass) << "the enabled component's unit processes again";
    // This filter was made by the component and not through MakeFilterUnit, so the component has
    // to free it; the fixture's own pointer is still null.
    Object::DestroyByInstanceID(component->GetInstanceID());  // the filter goes with it (ASan)
}

TEST_F(AudioCustomFilterTest, ASourceWithoutAClipPlaysItsFirstScriptFilterAsItsSound)
{
    GameObject& gameObject = component->GetGameObject();
    auto* listener = CreateSceneObject<AudioListener>(ClassIDs::AudioListener);
    // The listener sits on another game object. On the script's own object it would collect the
    // script filter as a listener effect, as the earlier test shows, and the source could not be
    // seen using it as its sound.
    MakeNode("ears")->AddComponentInternal(listener);
    listener->OnAwake(0);
    auto* source = CreateSceneObject<AudioSource>(ClassIDs::AudioSource);
    gameObject.AddComponentInternal(source);
    source->OnAwake(0);
    // Sources play with audio on (the kit still renders silently).
    AudioManager::Settings settings = manager->GetSettings();
    settings.disableAudio = false;
    manager->SetSettings(settings);
    // Starts after the setup, so the check for an empty log covers Play and not what came before
    // it.
    LogRecorder log;
    source->Play();
    EXPECT_TRUE(LogRecorder::Entries().empty()) << "no warning for a script filter";
    EXPECT_TRUE(source->IsPlaying());
    SoundKit::DSP* unit = component->GetAudioFilterUnit(false);
    ASSERT_NE(unit, nullptr);
    // The frame update runs before the blocks are mixed, in the order a frame would do it. Mixing
    // by hand then renders the playing source, and the script's call list shows that the filter
    // ran.
    manager->Update();
    ASSERT_EQ(manager->GetSystem()->MixBlocks(2), SoundKit::kOk);
    EXPECT_FALSE(Racing::HalfGain::Calls().empty()) << "the mixer renders the unit through the script";
    source->Stop(true);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
