// orvane-test: game-scripts
// Audio objects over engine audio sources in a scene that mixes into the WAV
// writer: gains and conversions, stops and fades, pauses with and without
// fades, scheduled starts, loop sequences through the controller, the finish
// callback and the application pause. Frames are stepped by hand: the
// controller's real delta, the game clock of the coroutines and the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/sound/AudioManager.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/AudioObject.h"
#include "Scripts/AudioToolkit/ComponentRegistry.h"
#include "Scripts/AudioToolkit/PoolableObject.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/AudioToolkit/SoundVariant.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSettings.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "TemporaryFolder.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/LogRecorder.h"
#include "tests/platform/SoundFixtures.h"
#include "tests/sound/AudioTestSupport.h"

namespace AudioObjectTests {

namespace OE = OrvaneEngine;
using AudioToolkit::AudioController;
using AudioToolkit::AudioObject;
using AudioToolkit::AudioObjectEvent;
using AudioToolkit::SoundCategory;
using AudioToolkit::SoundItem;
using AudioToolkit::SoundVariant;

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

// Counts the entries that hold the part, not its occurrences: an entry with the part in it twice
// still adds one.
size_t LoggedContaining(const std::string& part)
{
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += entry.message.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// A scene with a controller, mixing into the WAV writer, and audio objects
// made by hand or played through the controller.
class AudioObjectScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        manager = MakeWavAudioManager(folder.Path() + "/objects.wav");
        ASSERT_NE(manager->GetSystem(), nullptr);
        uint32_t blockLength = 0;
        int blockCount = 0;
        manager->GetSystem()->GetDSPBufferSize(&blockLength, &blockCount);
        // The length of one mixed block, the smallest step by which Frame can move the audio
        // clock. A block of 1024 frames at 48000 Hz, for instance, would be about 0.021 s.
        blockSeconds = double(blockLength) / manager->GetOutputSampleRate();
        // The audio clock need not read zero here, so Frame measures its target from this reading.
        // It has to be taken before the first frame is stepped, or the mix would run ahead of the
        // game time.
        dspStart = DspNow();
        engineClip = MakeToneClip(false);
        ASSERT_NE(engineClip, nullptr);
        clip = Script<OE::AudioClip>(engineClip);
        OE::GameObject* host = OE::GameObject::New(Text("Controller"));
        {
            ConsoleCapture quiet;  // no template: the set-up reports it
            controller = static_cast<AudioController*>(host->AddComponent(TypeOf<AudioController>()));
        }
        ASSERT_EQ(AudioController::get_Instance(), controller);
        // The field is static and would otherwise keep the delta that the last frame of an earlier
        // test left in it.
        AudioController::s_RealDeltaTime = 0.0;
    }
    void TearDown() override
    {
        // The game objects with their sources go first, then the controller, then the clip the
        // sources played, and the audio manager last.
        for (OE::GameObject* go : made)
            OE::Object::DestroyImmediate(go);
        OE::Object::DestroyImmediate(controller->get_gameObject());
        Object::DestroyByInstanceID(engineClip->GetInstanceID());
        Object::DestroyByInstanceID(manager->GetInstanceID());
        // Without this the slot would still hold the pointer to the manager destroyed just above.
        SetManagerSlot(kAudioManagerSlot, nullptr);
    }

    // A variant of the tone with that fade-out, on an item of its own.
    SoundVariant* Variant(float fadeOut = 0.0f)
    {
        SoundVariant* variant = SoundVariant::New();
        variant->clip = clip;
        variant->fadeOut = fadeOut;
        SoundItem* item = SoundItem::New();
        item->id = Text("tone");
        item->variants = Array<SoundVariant*>::New(1);
        (*item->variants)[0] = variant;
        item->NormaliseVariants();
        return variant;
    }
    // A game object with an audio source and an audio object that plays the
    // variant's clip, not yet started.
    AudioObject* MakeObject(SoundVariant* variant, bool loop = false)
    {
        OE::GameObject* go = OE::GameObject::New(Text("Sound"));
        made.push_back(go);
        auto* source = go->AddComponent<OE::AudioSource>();
        auto* object = static_cast<AudioObject*>(go->AddComponent(TypeOf<AudioObject>()));
        object->variant = variant;
        // A null variant leaves the source without a clip, which is how a test gets an object that
        // cannot start.
        source->set_clip(variant != nullptr ? variant->clip : nullptr);
        source->set_loop(loop);
        return object;
    }
    // Makes an object and plays it with no delay. The tone lasts one second, so a test that steps
    // further than that and wants the sound to go on has to pass loop as true.
    AudioObject* Started(float fadeOut = 0.0f, bool loop = false)
    {
        AudioObject* object = MakeObject(Variant(fadeOut), loop);
        object->Play(0.0f);
        return object;
    }
    // One frame: the controller's real delta, the objects' updates, the
    // coroutines on the game clock, the audio manager, and that much audio mixed.
    void Frame(double seconds, std::initializer_list<AudioObject*> objects = {})
    {
        // The delta and the real time are set before the updates, so that an object updated in
        // this frame already sees the frame's length.
        AudioController::s_RealDeltaTime = seconds;
        AudioController::s_RealTime += seconds;
        for (AudioObject* object : objects)
            object->Update();
        // An object that is both passed in and tracked would be updated twice in one frame and its
        // clock would run double, so a test should use one way or the other for an object.
        for (AudioObject* object : tracked)
            object->Update();
        // The game time moves on after the objects' updates and before the delayed calls, so a
        // call that falls due in this frame runs after the objects have been updated for it.
        gameTime += seconds;
        auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time.AdvanceFrame();
        time.SetTime(gameTime);
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        // The sources' requests reach the kit, then the audio clock follows
        // the frames to within a block.
        manager->Update();
        // Half a block of tolerance rounds the clock to the nearest block. With blocks of 0.02 s
        // and a target of 0.1 s it mixes five: at 0.08 the clock is still below 0.09, at 0.10 it
        // is not. The target is a sum from the start, so the rounding does not add up over frames,
        // and a frame of zero seconds mixes nothing once the clock has caught up.
        while (DspNow() + blockSeconds / 2 < dspStart + gameTime)
            manager->GetSystem()->MixBlocks(1);
    }
    void Frames(int count, double seconds, std::initializer_list<AudioObject*> objects = {})
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds, objects);
    }
    static double DspNow() { return OE::AudioSettings::get_dspTime(); }

    TemporaryFolder folder;
    AudioManager* manager = nullptr;
    double blockSeconds = 0.0;
    double dspStart = 0.0;
    // The sum of the frame lengths. Frame adds it to dspStart for the mix, so whoever sets it back
    // to zero must also read dspStart anew.
    double gameTime = 0.0;
    ::AudioClip* engineClip = nullptr;
    OE::AudioClip* clip = nullptr;
    AudioController* controller = nullptr;
    // The game objects that TearDown destroys. What a test creates outside MakeObject and PlayLoop
    // has to be added by hand.
    std::vector<OE::GameObject*> made;
    // Objects every Frame updates.
    std::vector<AudioObject*> tracked;
};

TEST_F(AudioObjectScene, VolumesBecomeGainsAndFadeFactorsBendOnTheEqualPowerCurve)
{
    // The gain is the volume to the power of 1.6: 0.5^1.6 is about 0.3299. The next line takes the
    // same pair backwards.
    EXPECT_NEAR(AudioObject::VolumeToGain(0.5f), 0.3299f, 1e-4);
    EXPECT_NEAR(AudioObject::GainToVolume(0.3299f), 0.5f, 1e-4);
    // Twelve semitones are an octave, so the pitch doubles upwards and halves downwards.
    EXPECT_FLOAT_EQ(AudioObject::SemitonesToPitch(12.0f), 2.0f);
    EXPECT_FLOAT_EQ(AudioObject::SemitonesToPitch(-12.0f), 0.5f);
    EXPECT_NEAR(AudioObject::PitchToSemitones(2.0f), 12.0f, 1e-4);

    AudioObject* object = Started();
    object->set_volume(0.5f);
    EXPECT_NEAR(object->primarySource->get_volume(), 0.3299f, 1e-4);
    EXPECT_FLOAT_EQ(object->get_volume(), 0.5f);
    controller->volume = 0.5f;
    EXPECT_FLOAT_EQ(object->get_unfadedVolume(), 0.25f) << "the controller's volume counts";
    controller->volume = 1.0f;

    controller->equalPowerFades = true;
    object->set_volume(1.0f);
    object->primarySource->set_loop(true);
    object->FadeOut(1.0f);
    Frame(0.5, {object});
    // Halfway through the fade the equal-power gain is sin(45°), about 0.7071. The fade factor is
    // held as a volume, so it is the 1/1.6 power of that: 0.7071^0.625 is about 0.8052. Raised to
    // 1.6 again for the source it gives back 0.7071.
    EXPECT_NEAR(object->primaryFadeVolume, 0.8052f, 1e-3);
    EXPECT_NEAR(object->primarySource->get_volume(), std::pow(0.8052f, 1.6f), 1e-3);
}

TEST_F(AudioObjectScene, TheVolumeCountsTheCategoryChainAndTheEffectsMuteSparesMusic)
{
    SoundCategory* category = SoundCategory::New(controller);
    category->name = Text("Effects");
    category->volume = 0.5f;
    AudioObject* object = Started();
    object->soundCategory = category;
    // The setter takes the volume including the category's share: 0.4 divided by the category's
    // 0.5 leaves 0.8 for the item, and the product 0.4 is what becomes the gain.
    object->set_volume(0.4f);
    EXPECT_FLOAT_EQ(object->itemVolume, 0.8f) << "the category's share is taken out";
    EXPECT_FLOAT_EQ(object->get_categoryVolume(), 0.5f);
    EXPECT_NEAR(object->primarySource->get_volume(), std::pow(0.4f, 1.6f), 1e-5);
    EXPECT_TRUE(object->IsInCategory(Text("Effects")));
    EXPECT_FALSE(object->IsInCategory(Text("Music")));
    // With a category volume of zero there is no share to divide out, so this is the edge case of
    // the division above.
    category->volume = 0.0f;
    object->set_volume(0.4f);
    EXPECT_FLOAT_EQ(object->itemVolume, 0.4f) << "a silent category takes the value as it is";
    // Raised again so that the silence checked next can come from the mute alone and not from the
    // category.
    category->volume = 0.5f;

    controller->effectsMuted = true;
    // The flags here are plain fields and setting them does not touch the source; the gain changes
    // when ApplyVolume works it out again.
    object->ApplyVolume();
    EXPECT_FLOAT_EQ(object->primarySource->get_volume(), 0.0f);
    object->playsAsMusic = true;
    object->ApplyVolume();
    EXPECT_GT(object->primarySource->get_volume(), 0.0f);
}

TEST_F(AudioObjectScene, StoppingUsesTheVariantsFadeOrStopsAtOnce)
{
    struct Case {
        const char* what;
        float variantFadeOut, fadeOut;
        bool pausedFirst, fadingAfterwards;
    };
    for (const Case& c : {Case{"-1 takes the variant's fade-out", 0.5f, -1.0f, false, true},
                          Case{"a variant fade-out of 0 stops at once", 0.0f, -1.0f, false, false},
                          Case{"a fade of 0 stops at once", 0.5f, 0.0f, false, false},
                          Case{"a paused object stops at once", 0.5f, 2.0f, true, false}})
    {
        // The tone loops, so an object that no longer plays was silenced by the stop and not by
        // the end of its clip.
        AudioObject* object = Started(c.variantFadeOut, true);
        if (c.pausedFirst)
            object->Pause();
        object->Stop(c.fadeOut);
        EXPECT_EQ(object->IsPlaying(), c.fadingAfterwards) << c.what;
        EXPECT_FALSE(object->IsPaused()) << c.what;
        EXPECT_TRUE(object->stopRequested) << c.what;
        if (c.fadingAfterwards)
        {
            EXPECT_FLOAT_EQ(object->primaryFader->fadeOutLength, c.variantFadeOut) << c.what;
            // Four frames reach 0.4 s of the 0.5 s fade, and the next three go past its end to 0.7
            // s. Neither check sits on the boundary, where rounding of the summed frames could
            // decide it.
            Frames(4, 0.1, {object});
            EXPECT_TRUE(object->IsPlaying()) << c.what;
            Frames(3, 0.1, {object});
            EXPECT_TRUE(object->inactive) << c.what << ": faded out and returned";
        }
    }
}

TEST_F(AudioObjectScene, AShorterFadeOutShortensTheRunningOneAndALaterOneIsIgnored)
{
    AudioObject* object = Started(0.0f, true);
    object->Stop(4.0f);
    // One second of a four-second fade leaves 1 - 1/4 = 0.75.
    Frame(1.0, {object});
    const float level = object->primaryFadeVolume;
    ASSERT_NEAR(level, 0.75f, 1e-3);
    // Asked at one second, this fade would end at 11 s, later than the running one's 4 s, and so
    // it is dropped.
    object->Stop(10.0f);
    // A frame of zero seconds works the fade out again without moving the clock, so a jump in the
    // level would show at once.
    Frame(0.0, {object});
    EXPECT_NEAR(object->primaryFadeVolume, level, 1e-3) << "a later end changes nothing";
    // This one would end at 2 s, before the running fade's 4 s, and so it takes over. It goes on
    // from the level reached: 0.75 falls to 0.375 after half a second and to silence after a whole
    // one.
    object->Stop(1.0f);
    Frame(0.0, {object});
    EXPECT_NEAR(object->primaryFadeVolume, level, 1e-3) << "no jump";
    Frame(0.5, {object});
    EXPECT_NEAR(object->primaryFadeVolume, level / 2, 1e-3);
    Frame(0.6, {object});
    EXPECT_FALSE(object->IsPlaying()) << "silent one second after the shorter fade began";
}

TEST_F(AudioObjectScene, AFadeAskedRightAfterARestartCountsFromTheObjectsClock)
{
    AudioObject* object = Started(0.0f, true);
    // Two seconds of play put the object's clock well past the length of the fade asked for below;
    // a fade measured against that old clock would be over at its first update.
    Frames(20, 0.1, {object});
    ASSERT_GT(object->objectTime, 1.5);
    object->Play(0.0f);
    // No update runs between the restart and the stop, so the fade's start must come from the
    // clock as the restart leaves it. One frame of 0.1 s into a one-second fade then gives 0.9.
    object->Stop(1.0f);
    Frame(0.1, {object});
    EXPECT_TRUE(object->IsPlaying()) << "not already past the fade's end";
    EXPECT_NEAR(object->primaryFadeVolume, 0.9f, 1e-3);
}

TEST_F(AudioObjectScene, ResumingDuringAPauseFadeCancelsThePauseAndFadesBackFromTheLevel)
{
    AudioObject* object = Started(0.0f, true);
    Frame(0.1, {object});
    // With a fade the pause takes effect when the fade ends. Until then IsPaused(true) counts the
    // pending pause and IsPaused(false) does not.
    object->Pause(1.0f);
    EXPECT_TRUE(object->IsPaused(true));
    EXPECT_FALSE(object->IsPaused(false)) << "not yet in effect";
    Frame(0.5, {object});
    const float level = object->primaryFadeVolume;
    ASSERT_NEAR(level, 0.5f, 1e-2);
    object->Resume(1.0f);
    EXPECT_FALSE(object->IsPaused(true));
    EXPECT_FALSE(object->pausingWithFade);
    EXPECT_NEAR(object->primaryFadeVolume, level, 1e-2) << "no jump";
    // The way back runs at the fade's full rate, one per second here, but begins at the level
    // reached: from 0.5 it is at 0.75 after a quarter of a second.
    Frame(0.25, {object});
    EXPECT_NEAR(object->primaryFadeVolume, level + 0.25f, 2e-2);
    // One more second goes past the moment at which the cancelled pause would have acted, half a
    // second after the resume, so a pause left pending would stop the source here.
    Frames(4, 0.25, {object});
    EXPECT_FLOAT_EQ(object->primaryFadeVolume, 1.0f);
    EXPECT_TRUE(object->IsPrimaryPlaying()) << "the delayed pause did not act";
    EXPECT_FALSE(object->IsPaused(true));
}

TEST_F(AudioObjectScene, APauseFadeEndsInAPauseAndAPlainResumeGoesOn)
{
    AudioObject* object = Started(0.0f, true);
    object->Pause(0.5f);
    // Six frames make 0.6 s and outlast the 0.5 s fade, so the pause is in effect by now.
    Frames(6, 0.1, {object});
    EXPECT_TRUE(object->IsPaused(false));
    EXPECT_FALSE(object->IsPrimaryPlaying());
    // The pause records that the source was playing, as the paused source itself no longer reports
    // it.
    EXPECT_TRUE(object->primaryWasPlaying);
    const double clock = object->objectTime;
    Frames(3, 0.1, {object});
    EXPECT_DOUBLE_EQ(object->objectTime, clock) << "the object's clock stops while paused";
    EXPECT_FALSE(object->inactive) << "a paused object is not finished";
    object->Resume();
    EXPECT_TRUE(object->IsPrimaryPlaying());
    Frame(0.1, {object});
    EXPECT_FLOAT_EQ(object->primaryFadeVolume, 1.0f) << "the pause's fade is gone";
}

TEST_F(AudioObjectScene, AScheduledSoundPausedBeforeItsStartKeepsItsRemainingTime)
{
    AudioObject* object = MakeObject(Variant());
    object->PlayScheduled(DspNow() + 2.0);
    EXPECT_NEAR(object->startObjectTime, 2.0, 1e-6);
    Frame(0.5, {object});
    object->Pause();
    const double remaining = object->pauseRemainingDsp;
    // Half of the two seconds has not passed, only 0.5 s, which leaves 1.5 s. The tolerance allows
    // for the audio clock moving in whole blocks.
    EXPECT_NEAR(remaining, 1.5, 0.05);
    // During the pause the scheduled time lies far beyond what the clock reaches here, so the
    // sound cannot start, and the time still to wait is kept in pauseRemainingDsp instead.
    EXPECT_DOUBLE_EQ(object->scheduledDspTime, 9e9);
    // Two seconds of pause are longer than the wait that was left, yet the sound neither starts
    // nor counts as finished.
    Frames(10, 0.2, {object});
    EXPECT_FALSE(object->inactive);
    object->Resume();
    // The start is set anew from the clocks at the moment of resuming, on the audio clock and on
    // the real clock alike, so the length of the pause drops out.
    EXPECT_NEAR(object->scheduledDspTime - DspNow(), remaining, 1e-6);
    EXPECT_NEAR(object->playStartRealTime - AudioController::s_RealTime, remaining, 1e-6);
    EXPECT_DOUBLE_EQ(object->pauseRemainingDsp, -1.0);
    EXPECT_TRUE(object->IsPrimaryPlaying());
    // One second of the remaining 1.5 s leaves the source waiting. The second frame takes it about
    // 0.5 s into the clip, and the limit of 0.3 s leaves room for the block steps.
    Frame(1.0, {object});
    EXPECT_LT(object->get_clipTime(), 0.01f) << "not started before its time";
    Frame(1.0, {object});
    EXPECT_GT(object->get_clipTime(), 0.3f) << "started after it";
}

TEST_F(AudioObjectScene, StartingWithoutAClipIsAnErrorAndTheObjectStaysInactive)
{
    LogRecorder log;
    AudioObject* object = MakeObject(nullptr);
    object->Play(0.0f);
    object->PlayScheduled(DspNow() + 1.0);
    EXPECT_TRUE(object->inactive);
    // Each of the two starts logs its own message, the immediate one and the scheduled one.
    EXPECT_EQ(LoggedContaining("no clip"), 2u);
    EXPECT_EQ(LoggedContaining("Sound"), 2u) << "the message names the game object";
}

TEST_F(AudioObjectScene, TheUsedPartOfTheClipSetsLengthAndTime)
{
    SoundVariant* variant = Variant();
    variant->clipStart = 0.25f;
    AudioObject* object = MakeObject(variant);
    // Without an end set, the part runs to the end of the one-second clip: 1 - 0.25 = 0.75. With
    // the end at 0.5 it is 0.5 - 0.25 = 0.25.
    EXPECT_NEAR(object->get_clipLength(), 0.75f, 1e-4);
    variant->clipEnd = 0.5f;
    EXPECT_FLOAT_EQ(object->get_clipLength(), 0.25f);
    // Times on the object count from the start of the used part: 0.1 is 0.25 + 0.1 = 0.35 on the
    // source, and 0.25 - 0.1 = 0.15 remains.
    object->set_clipTime(0.1f);
    EXPECT_NEAR(object->primarySource->get_time(), 0.35f, 1e-3);
    EXPECT_NEAR(object->get_clipTime(), 0.1f, 1e-3);
    EXPECT_NEAR(object->get_remainingTime(), 0.15f, 1e-3);
    object->primarySource->set_clip(nullptr);
    EXPECT_FLOAT_EQ(object->get_clipLength(), 0.0f);
}

TEST_F(AudioObjectScene, SwitchingSourcesAddsASecondSourceLikeTheFirst)
{
    AudioObject* object = Started();
    OE::AudioSource* first = object->primarySource;
    first->set_minDistance(3.0f);
    first->set_maxDistance(40.0f);
    first->set_priority(7);
    first->set_spread(90.0f);
    first->set_bypassEffects(true);
    first->set_ignoreListenerPause(true);
    object->primaryFadeVolume = 0.25f;
    AudioToolkit::VolumeFader* fader = object->primaryFader;
    SoundVariant* variant = object->variant;
    // The primary source moves to the secondary place together with its fader, variant and fade
    // level, and goes on playing there. The new primary takes over the settings but is not
    // started.
    object->SwitchSources();
    OE::AudioSource* second = object->primarySource;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(object->secondarySource, first);
    EXPECT_EQ(object->secondaryFader, fader);
    EXPECT_EQ(object->secondaryVariant, variant);
    EXPECT_FLOAT_EQ(object->secondaryFadeVolume, 0.25f);
    EXPECT_FLOAT_EQ(second->get_minDistance(), 3.0f);
    EXPECT_FLOAT_EQ(second->get_maxDistance(), 40.0f);
    EXPECT_EQ(second->get_priority(), 7);
    EXPECT_FLOAT_EQ(second->get_spread(), 90.0f);
    EXPECT_TRUE(second->get_bypassEffects());
    EXPECT_TRUE(second->get_ignoreListenerPause());
    EXPECT_TRUE(object->IsSecondaryPlaying());
    EXPECT_FALSE(object->IsPrimaryPlaying());
    // A second switch finds both sources there, so it exchanges them and adds no third.
    object->SwitchSources();
    EXPECT_EQ(object->primarySource, first);
    EXPECT_EQ(object->secondarySource, second) << "the second source stays";

    int a = 1, b = 2;
    AudioObject::Swap(a, b);
    // Packs both values into one number: 21 means that a holds 2 and b holds 1.
    EXPECT_EQ(a * 10 + b, 21);
}

// Restarts the object it is called with, once.
int s_restarts = 0;
void RestartOnce(AudioObject* object)
{
    // The increment counts every call, but the restart happens on the call that finds zero. A test
    // that starts the counter at one gets a callback that just counts.
    if (s_restarts++ == 0)
        object->Play(0.0f);
}

TEST_F(AudioObjectScene, AnObjectWhoseCallbackRestartsItIsNotReturned)
{
    s_restarts = 0;
    AudioObject* object = Started();
    object->onFinished = AudioObjectEvent::New(&RestartOnce);
    // Twelve frames make 1.2 s, past the end of the one-second tone. The callback runs before the
    // object is given back, and since it left the object playing, the return is skipped.
    Frames(12, 0.1, {object});
    EXPECT_EQ(s_restarts, 1);
    EXPECT_FALSE(object->inactive);
    EXPECT_TRUE(object->IsPlaying());
    Frames(12, 0.1, {object});
    EXPECT_EQ(s_restarts, 2);
    EXPECT_TRUE(object->inactive) << "returned once the callback left it silent";
}

// Appends its tag to the calls seen, for the order of chained callbacks.
std::string s_calls;
void First(AudioObject*) { s_calls += "first "; }
void Second(AudioObject*) { s_calls += "second"; }

TEST_F(AudioObjectScene, ChainedCallbacksRunInTheOrderTheyWereAdded)
{
    s_calls.clear();
    AudioObject* object = Started();
    object->onFinished = static_cast<AudioObjectEvent*>(
        ScriptDelegate::Combine(AudioObjectEvent::New(&First), AudioObjectEvent::New(&Second)));
    Frames(12, 0.1, {object});
    EXPECT_EQ(s_calls, "first second");
    EXPECT_TRUE(object->inactive);
}

TEST_F(AudioObjectScene, AFadeInOfADelayedSoundStartsWithTheSound)
{
    AudioObject* object = MakeObject(Variant(), true);
    object->Play(1.0f);
    object->FadeIn(0.5f);
    // The fade's start lies on the object's clock, at the end of the one-second delay. After 1.2 s
    // the fade has run 0.2 of its 0.5 s, hence 0.4; after 1.7 s it is over.
    EXPECT_DOUBLE_EQ(object->primaryFader->fadeInStart, 1.0);
    Frames(12, 0.1, {object});
    EXPECT_NEAR(object->primaryFadeVolume, 0.4f, 1e-3) << "0.2 s into the sound";
    Frames(5, 0.1, {object});
    EXPECT_FLOAT_EQ(object->primaryFadeVolume, 1.0f);
}

TEST_F(AudioObjectScene, TheApplicationPauseKeepsAPlayingObjectFromFinishing)
{
    AudioObject* object = Started();
    object->OnApplicationPause(true);
    // Stopping the source directly leaves the object silent, which normally finishes it at its
    // next update, as the last frame of this test shows once the application pause is lifted.
    object->primarySource->Stop();
    Frames(3, 0.1, {object});
    EXPECT_FALSE(object->inactive);
    object->OnApplicationPause(false);
    Frame(0.1, {object});
    EXPECT_TRUE(object->inactive);
}

TEST_F(AudioObjectScene, AnObjectWhoseSourcesWereDestroyedFinishesWithoutRaising)
{
    AudioObject* onlyOther = Started(0.0f, true);
    // After the switch the playing source is the secondary one, so destroying the primary takes
    // away the silent one of the two.
    onlyOther->SwitchSources();
    OE::Object::DestroyImmediate(onlyOther->primarySource);
    EXPECT_EQ(RaisedBy([&] { Frames(2, 0.1, {onlyOther}); }), "") << "the other source still plays";
    EXPECT_FALSE(onlyOther->inactive);

    AudioObject* none = Started(0.0f, true);
    OE::Object::DestroyImmediate(none->primarySource);
    EXPECT_EQ(RaisedBy([&] { Frame(0.1, {none}); }), "");
    EXPECT_TRUE(none->inactive) << "nothing plays: finished";
    EXPECT_FLOAT_EQ(none->get_clipLength(), 0.0f);
}

TEST_F(AudioObjectScene, ObjectsAreRegisteredWhileTheyLive)
{
    AudioObject* object = Started();
    EXPECT_TRUE(object->registered);
    const int32_t before = AudioToolkit::ComponentRegistry::Count<AudioObject>();
    EXPECT_GE(before, 1);
    OE::Object::DestroyImmediate(object->get_gameObject());
    // The game object is gone already, so it is taken off the list TearDown destroys. This works
    // because it was the last one added.
    made.pop_back();
    EXPECT_EQ(AudioToolkit::ComponentRegistry::Count<AudioObject>(), before - 1);
}

TEST_F(AudioObjectScene, ADelayedStopWaitsAndSkipsAnObjectThatHasFinished)
{
    AudioObject* object = Started(0.0f, true);
    object->Stop(0.0f, 0.5f);
    EXPECT_FALSE(object->stopRequested) << "nothing before the delay";
    // The stop's second argument is the delay: after 0.4 s nothing has happened, and by 0.6 s the
    // 0.5 s are over.
    Frames(4, 0.1, {object});
    EXPECT_TRUE(object->IsPlaying());
    Frames(2, 0.1, {object});
    EXPECT_FALSE(object->IsPlaying());
    EXPECT_TRUE(object->stopRequested);

    AudioObject* gone = Started(0.0f, true);
    gone->Stop(0.0f, 0.5f);
    gone->ReturnToPool();
    // Cleared by hand, so that a true value at the end could come from nothing but the delayed
    // stop falling due on the returned object.
    gone->stopRequested = false;
    Frames(6, 0.1, {gone});
    EXPECT_FALSE(gone->stopRequested) << "an inactive object is not stopped again";
}

TEST_F(AudioObjectScene, TheFinishCallbackCannotBeHandedToNativeCode)
{
    s_restarts = 1;
    AudioObjectEvent* callback = AudioObjectEvent::New(&RestartOnce);
    const std::string raised = RaisedBy([&] { callback->GetNativeFunction(); });
    EXPECT_NE(raised.find(":Cannot marshal type 'AudioObject'."), std::string::npos) << raised;
}

TEST_F(AudioObjectScene, SwitchingToAnUnknownItemWarnsAndAnswersNull)
{
    LogRecorder log;
    AudioObject* object = Started();
    EXPECT_EQ(object->SwitchToItem(Text("missing")), nullptr);
    EXPECT_EQ(LoggedContaining("missing"), 1u);
    EXPECT_TRUE(object->IsPlaying()) << "what plays goes on";
}

// ---- Loop sequences through the controller ----

// Three seconds of the tone: the next variant of a sequence is scheduled in
// the last second of the current one.
::AudioClip* MakeLongToneClip()
{
    // Encoded once and static, so the bytes stay valid longer than any clip set up from them.
    static const std::vector<uint8_t> bytes = SoundFixtures::Encode(
        SF_FORMAT_WAV | SF_FORMAT_FLOAT, kToneRate, 1, SoundFixtures::Sine(1000.0, kToneRate, 1, 3.0, 0.5f));
    auto* made = static_cast<::AudioClip*>(
        Object::CreateByClassID(ClassIDs::AudioClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    made->InitFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), false, false,
                         ::AudioClip::kDecompressOnLoad, kAudioTypeWAV, 0);
    return made;
}

class AudioSequenceScene : public AudioObjectScene {
protected:
    void SetUp() override
    {
        // The base set-up creates the controller that the template is handed to below, so it has
        // to run first.
        AudioObjectScene::SetUp();
        longClip = MakeLongToneClip();
        OE::GameObject* prefab = OE::GameObject::New(Text("Audio object template"));
        made.push_back(prefab);
        prefab->AddComponent<OE::AudioSource>();
        prefab->AddComponent(TypeOf<AudioObject>());
        controller->objectTemplate = prefab;
        controller->usePool = false;
    }
    void TearDown() override
    {
        // The base destroys the played objects and the template first; the long clip their sources
        // use goes after them.
        AudioObjectScene::TearDown();
        Object::DestroyByInstanceID(longClip->GetInstanceID());
    }
    // An item of three variants of the long tone in that loop mode, chosen
    // in order.
    void Item(int32_t loopMode)
    {
        SoundCategory* category = SoundCategory::New(controller);
        category->name = Text("Loops");
        SoundItem* item = SoundItem::New();
        item->id = Text("loop");
        item->loopMode = loopMode;
        item->variantChoice = AudioToolkit::kChooseInOrder;
        item->variants = Array<SoundVariant*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i)
        {
            SoundVariant* variant = SoundVariant::New();
            variant->clip = Script<OE::AudioClip>(longClip);
            (*item->variants)[i] = variant;
        }
        category->items = Array<SoundItem*>::New(1);
        (*category->items)[0] = item;
        controller->categories = Array<SoundCategory*>::New(1);
        (*controller->categories)[0] = category;
        // Called after the new categories are in place, since a test can replace them while the
        // controller is already in use.
        controller->InvalidateItems();
    }
    AudioObject* PlayLoop()
    {
        AudioObject* object = AudioController::Play(Text("loop"), OE::Vector3{}, nullptr);
        // A refused play answers null, and then nothing is tracked or listed for destruction.
        if (object != nullptr)
        {
            tracked.push_back(object);
            made.push_back(object->get_gameObject());
        }
        return object;
    }
    // Runs frames of 0.1 s up to that time since the first play.
    void RunTo(double seconds)
    {
        // The 0.05 is half a frame and absorbs rounding in the sum. For 1.5 s the loop still steps
        // at 1.4 and stops at 1.5, even if the sum comes out as 1.4999999.
        while (gameTime + 0.05 < seconds)
            Frame(0.1);
    }
    // The index of the variant on the primary source.
    static int32_t Playing(AudioObject* object) { return object->variant != nullptr ? object->variant->index : -1; }

    ::AudioClip* longClip = nullptr;
};

TEST_F(AudioSequenceScene, ModesFourAndFiveLoopTheirVariantUntilTheSequenceFinishes)
{
    // What plays at each time: the variant on the primary source and whether
    // it loops; the sequence is told to finish at finishAt.
    struct Step {
        double time;
        int32_t variant;
        bool loops, finished;
    };
    struct Case {
        const char* what;
        int32_t loopMode;
        double finishAt;
        std::vector<Step> steps;
    };
    // Each variant lasts 3 s, so changes fall on multiples of three. In mode 4 the third starts at
    // 6 s and loops; told at 12.5 s, it ends with the pass that runs to 15 s. In mode 5 the second
    // loops from 3 s; told at 10 s, it ends at 12 s and the third plays to 15 s. Both are finished
    // when looked at at 16 s.
    const Case cases[] = {
        {"mode 4 loops the third, then lets it end", AudioToolkit::kSequenceLoopingLast, 12.5,
         {{1.5, 0, false, false}, {3.5, 1, false, false}, {6.5, 2, true, false}, {12.5, 2, true, false},
          {12.6, 2, false, false}, {16.0, 2, false, true}}},
        {"mode 5 loops the second, then plays the third once", AudioToolkit::kIntroLoopOutro, 10.0,
         {{1.5, 0, false, false}, {3.5, 1, true, false}, {10.0, 1, true, false}, {12.5, 2, false, false},
          {16.0, 2, false, true}}},
    };
    for (const Case& c : cases)
    {
        Item(c.loopMode);
        gameTime = 0.0;
        // Read anew together with the zeroed game time; with the old start the mix would stand
        // still until the game time had caught up with the previous case.
        dspStart = DspNow();
        // Drops the previous case's object, which has finished, from the frames' updates.
        tracked.clear();
        AudioObject* object = PlayLoop();
        ASSERT_NE(object, nullptr) << c.what;
        bool told = false;
        for (const Step& step : c.steps)
        {
            RunTo(step.time);
            EXPECT_EQ(object->inactive, step.finished) << c.what << " at " << step.time;
            if (!step.finished)
            {
                EXPECT_EQ(Playing(object), step.variant) << c.what << " at " << step.time;
                EXPECT_EQ(object->primarySource->get_loop(), step.loops) << c.what << " at " << step.time;
            }
            // The sequence is told after the step's checks, so the step at finishAt still sees the
            // loop and the following one sees the effect.
            if (!told && gameTime + 0.05 >= c.finishAt)
            {
                object->FinishSequence();
                EXPECT_TRUE(object->finishSequence) << c.what;
                told = true;
            }
        }
        EXPECT_EQ(object->sequenceCount, 2) << c.what << ": two variants followed the first";
        AudioController::s_RealTime += 1.0;
    }
}

TEST_F(AudioSequenceScene, SwitchingToAnItemPlaysItOnTheSameObjectDespiteTheRepeatGuard)
{
    Item(AudioToolkit::kNoLoop);
    AudioController::s_RealTime = 10.0;
    AudioObject* object = PlayLoop();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(PlayLoop(), nullptr) << "the repeat guard refuses a second play at once";
    object->set_volume(0.5f);
    // No time has passed since the refused play, yet the switch goes through. The refusal used up
    // no variant: the first play took 0, so the switch gets 1.
    EXPECT_EQ(object->SwitchToItem(Text("loop"), 0.0f, 0.5f), object);
    EXPECT_EQ(Playing(object), 1) << "the next variant in order, on the same object";
    EXPECT_TRUE(object->IsPrimaryPlaying());
    EXPECT_FLOAT_EQ(object->callVolume, 0.5f);
}

TEST_F(AudioSequenceScene, APooledObjectComesBackWithItsOwnSourceFirstAndItsStateReset)
{
    // Added to the template before the first play, so that the objects made from it carry the
    // component.
    controller->objectTemplate->AddComponent(TypeOf<AudioToolkit::PoolableObject>());
    controller->usePool = true;
    Item(AudioToolkit::kNoLoop);
    // Taken before the first play and used as a base, so the check below does not depend on what
    // else is registered.
    const int32_t listed = AudioToolkit::ComponentRegistry::Count<AudioObject>();
    SoundItem* item = (*(*controller->categories)[0]->items)[0];
    item->overrideDistances = true;
    item->distanceMin = 5.0f;
    item->distanceMax = 50.0f;
    AudioObject* object = PlayLoop();
    ASSERT_NE(object, nullptr);
    OE::AudioSource* own = object->primarySource;
    EXPECT_FLOAT_EQ(own->get_minDistance(), 5.0f);
    // Puts the added source first before the object goes back, so that the return or the next play
    // has an order to restore.
    object->SwitchSources();
    ASSERT_NE(object->primarySource, own);
    object->Stop(0.0f);
    Frame(0.1);
    ASSERT_TRUE(object->inactive);
    EXPECT_FALSE(object->registered) << "a parked object is not listed";
    EXPECT_FLOAT_EQ(own->get_minDistance(), 1.0f) << "the distances before the item's are back";
    EXPECT_FLOAT_EQ(own->get_maxDistance(), 500.0f);
    EXPECT_EQ(own->get_clip(), nullptr);

    // Moves the real time on, because the repeat guard would refuse a play of the same item at the
    // same time.
    AudioController::s_RealTime += 1.0;
    AudioObject* again = PlayLoop();
    ASSERT_EQ(again, object) << "the same object from the pool";
    EXPECT_TRUE(again->registered);
    // An object registered a second time on its way out of the pool would make this two more than
    // the base count.
    EXPECT_EQ(AudioToolkit::ComponentRegistry::Count<AudioObject>(), listed + 1) << "registered once";
    EXPECT_EQ(again->primarySource, own) << "the game object's first source is primary again";
    EXPECT_FALSE(again->inactive);
    EXPECT_FALSE(again->stopRequested);
    EXPECT_LT(again->objectTime, 0.01);
}

}  // namespace AudioObjectTests
