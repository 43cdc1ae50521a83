// orvane-test: game-scripts
// The car's sounds over the WAV writer: what the effects volume and a paused
// race mute, the blow-off's boost bands, the high-speed sound, two engine
// layers cross-faded, a car with missing clips, the ground's clips handed
// from the engine to the audio, the basic car sound and the sound manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "Racing/CarTestSupport.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioManager.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Car/CarBasicAudio.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "TemporaryFolder.h"
#include "tests/LogRecorder.h"
#include "tests/sound/AudioTestSupport.h"

using Racing::CarAdvancedAudio;
using Racing::EngineSoundLayer;

namespace CarAudioTests {

// A curve through (0, 0) and (1, 1), straight.
OE::AnimationCurve* Rising()
{
    // Both tangents equal the slope between the keys, so the curve returns its input. The fade and
    // pitch checks can therefore use plain linear arithmetic.
    auto* keys = Array<OE::Keyframe>::New(2);
    (*keys)[0] = OE::Keyframe(0, 0, 1, 1);
    (*keys)[1] = OE::Keyframe(1, 1, 1, 1);
    return OE::AnimationCurve::New(keys);
}

// A car scene whose audio manager writes to a WAV file in a temporary folder. Tests call
// StartedAudio for a ready car, or build the car themselves when the layers must be in place
// before the audio starts. The race manager exists only where a test asks for it through
// RaceWithCarAudio.
class CarAudioTest : public CarScene {
protected:
    // The audio manager is made before the tone clip. The effects volume is put back to full
    // because several tests lower it in the saved data.
    void SetUp() override
    {
        CarScene::SetUp();
        manager = MakeWavAudioManager(folder.Path() + "/car.wav");
        ASSERT_NE(manager->GetSystem(), nullptr);
        engineClip = MakeToneClip(false);
        ASSERT_NE(engineClip, nullptr);
        clip = Script<OE::AudioClip>(engineClip);
        FrontEnd::ProgressStore::GetSaveData()->effectsVolume = 1.0f;
    }
    void TearDown() override
    {
        // The manager goes first and its slot is cleared, so no pointer to a destroyed manager is
        // left while the base class takes the scene down.
        Object::DestroyByInstanceID(manager->GetInstanceID());
        SetManagerSlot(kAudioManagerSlot, nullptr);
        CarScene::TearDown();
    }

    // A car whose audio has every clip (the tone), unless `allClips` is
    // false; the car started by one step (which starts no frame-only
    // component), then the audio.
    CarAdvancedAudio* StartedAudio(bool allClips = true)
    {
        car = BuildCar("Blue car", {0, 0.62f, 0});
        audio = AddScript<CarAdvancedAudio>(car.body);
        if (allClips)
        {
            // The list holds the addresses of the fields, so the loop fills the audio's own
            // members. All eight share one clip; a test that must tell two clips apart has to
            // replace one.
            for (OE::AudioClip** field :
                 {&audio->blowOffBigClip, &audio->blowOffSmallClip, &audio->skidClip, &audio->highSpeedClip,
                  &audio->roadClip, &audio->backfireSmallClip, &audio->backfireBigClip, &audio->gearShiftClip})
                *field = clip;
        }
        Step();
        audio->Start();
        // Nothing here hands the engine over: Start has to find it on the car.
        EXPECT_EQ(audio->engine, car.engine);
        return audio;
    }

    // With the straight curve the pitch is 0.5 + (rpm - minRpm) / (maxRpm - minRpm), from 0.5 at
    // the bottom of the band to 1.5 at the top. The on and off clips are the same, so the throttle
    // cannot change which clip a layer uses.
    EngineSoundLayer* Layer(float minRpm, float maxRpm)
    {
        auto* layer = Racing::NewConstructed<EngineSoundLayer>();
        layer->minRpm = minRpm;
        layer->maxRpm = maxRpm;
        layer->minPitch = 0.5f;
        layer->maxPitch = 1.5f;
        layer->onClip = layer->offClip = clip;
        layer->fadeCurve = layer->pitchCurve = Rising();
        return layer;
    }

    // A race manager whose cars play their road sound.
    void RaceWithCarAudio()
    {
        GameObject* host = Node("RaceManager");
        race = AddScript<Racing::RaceManager>(host);
        race->carAudioEnabled = true;
    }

    // TearDown runs before the fixture's members are destroyed, so the manager writing into this
    // folder is gone before the folder is.
    TemporaryFolder folder;
    AudioManager* manager = nullptr;
    ::AudioClip* engineClip = nullptr;
    OE::AudioClip* clip = nullptr;
    Car car;
    CarAdvancedAudio* audio = nullptr;
    Racing::RaceManager* race = nullptr;
};

}  // namespace CarAudioTests

using CarAudioTests::CarAudioTest;

TEST_F(CarAudioTest, EverySoundIsAChildOfTheCarAndTheLayersAlternateBetweenTheEngineSources)
{
    car = BuildCar("Car", {0, 0.62f, 0});
    audio = AddScript<CarAdvancedAudio>(car.body);
    // The layers are set before Start, because Start is what gives each one its source.
    audio->layers = Array<EngineSoundLayer*>::New(3);
    for (int i = 0; i < 3; ++i)
        (*audio->layers)[static_cast<uintptr_t>(i)] = Layer(1000.0f * i, 1000.0f * (i + 1));
    Step();
    audio->Start();
    // Without clips only the engine, skid and road sources exist.
    EXPECT_EQ(audio->blowOffSource, nullptr);
    EXPECT_EQ(audio->highSpeedSource, nullptr);
    EXPECT_EQ(audio->backfireSource, nullptr);
    EXPECT_EQ(audio->gearShiftSource, nullptr);
    for (OE::AudioSource* source : {audio->engineSourceA, audio->engineSourceB, audio->skidSource, audio->roadSource})
    {
        ASSERT_TRUE(Racing::Exists(source));
        EXPECT_EQ(source->get_transform()->get_parent(), Script<OE::GameObject>(car.body)->get_transform());
        EXPECT_TRUE(source->get_loop());
    }
    EXPECT_EQ(audio->engineSourceA->get_volume(), 0.0f);
    // Even layers get source A and odd ones source B, so two neighbouring layers never share a
    // source and can sound together while one fades into the other.
    EXPECT_EQ((*audio->layers)[0]->source, audio->engineSourceA);
    EXPECT_EQ((*audio->layers)[1]->source, audio->engineSourceB);
    EXPECT_EQ((*audio->layers)[2]->source, audio->engineSourceA);
}

TEST_F(CarAudioTest, LowEffectsVolumeOrAPausedRaceMutesTheEngine)
{
    StartedAudio();
    RaceWithCarAudio();
    // 100 km/h is fast enough for the high-speed sound, so a mute in the cases below comes from
    // the volume or the race mode and not from the speed.
    car.engine->speedKmh = 100.0f;
    struct Case {
        const char* what;
        float effects;
        int sceneMode;  // -1: no scene controller
        bool engineMuted;
        bool speedMuted;
    };
    GameObject* scene = Node("Race scene");
    auto* controller = AddScript<FrontEnd::RaceSceneController>(scene);
    controller->Awake();
    // Only scene mode 2 lets the car sound. An effects volume of 0.1 already counts as off,
    // although it is not zero.
    for (const Case& c : {Case{"effects on, running", 1.0f, 2, false, false},
                          Case{"effects at 0.1", 0.1f, 2, true, true}, Case{"effects at 0", 0.0f, 2, true, true},
                          Case{"paused", 1.0f, 0, true, true}, Case{"slow motion", 1.0f, 3, true, true}})
    {
        SCOPED_TRACE(c.what);
        FrontEnd::ProgressStore::GetSaveData()->effectsVolume = c.effects;
        controller->mode = c.sceneMode;
        audio->Update();
        EXPECT_EQ(audio->engineSourceA->get_mute(), c.engineMuted);
        EXPECT_EQ(audio->engineSourceB->get_mute(), c.engineMuted);
        EXPECT_EQ(audio->highSpeedSource->get_mute(), c.speedMuted);
        EXPECT_EQ(audio->roadSource->get_mute(), c.speedMuted);
    }
    // The skid follows the slip scaled by the effects volume: none at 0.
    for (Racing::CarWheel* wheel : car.wheels)
        wheel->slipVelocity = 10.0f;
    FrontEnd::ProgressStore::GetSaveData()->effectsVolume = 0.5f;
    audio->UpdateSkidVolume();
    EXPECT_NEAR(audio->skidSource->get_volume(), 0.85f, 1e-5f);
    FrontEnd::ProgressStore::GetSaveData()->effectsVolume = 0.0f;
    audio->UpdateSkidVolume();
    EXPECT_EQ(audio->skidSource->get_volume(), 0.0f);
}

TEST_F(CarAudioTest, TheBlowOffPicksItsClipByBoost)
{
    StartedAudio();
    // A second clip takes the place of the shared one, otherwise the big and small blow-off could
    // not be told apart.
    audio->blowOffSmallClip = Script<OE::AudioClip>(MakeToneClip(false));
    struct Case {
        float boost;
        OE::AudioClip* clip;
    };
    // The small clip covers 0.5 and 0.6 and the big one 0.95. At 0.4 the boost is too low, and 0.9
    // falls into a gap between the two bands, so neither plays.
    for (const Case& c : {Case{0.9f, nullptr}, Case{0.95f, audio->blowOffBigClip}, Case{0.6f, audio->blowOffSmallClip},
                          Case{0.4f, nullptr}, Case{0.5f, audio->blowOffSmallClip}})
    {
        SCOPED_TRACE(c.boost);
        // Each case starts stopped and without a clip, so a case that expects silence cannot see
        // what the case before it left behind.
        audio->blowOffSource->Stop();
        audio->blowOffSource->set_clip(nullptr);
        audio->PlayBlowOff(c.boost);
        EXPECT_EQ(audio->blowOffSource->get_clip(), c.clip);
        EXPECT_EQ(audio->blowOffSource->get_isPlaying(), c.clip != nullptr);
    }
    // With the effects off nothing plays.
    audio->blowOffSource->Stop();
    // The boost of 0.95 played the big clip above, so only the volume can silence it here.
    FrontEnd::ProgressStore::GetSaveData()->effectsVolume = 0.1f;
    audio->PlayBlowOff(0.95f);
    EXPECT_FALSE(audio->blowOffSource->get_isPlaying());
}

TEST_F(CarAudioTest, TheHighSpeedSoundFollowsTheRoadSpeed)
{
    StartedAudio();
    RaceWithCarAudio();
    struct Case {
        float kmh;
        bool muted;
        float volume;
        float pitch;
    };
    // The volume is speed / 170, at most 1, and the pitch is speed / 150 within [0.5, 1.5]. At 85
    // km/h that gives 0.5 and 0.567; at 71 the pitch of 0.473 is raised to 0.5, and at 250 the
    // 1.667 is cut to 1.5. At 60 the sound is muted.
    for (const Case& c : {Case{85, false, 0.5f, 0.56667f}, Case{200, false, 1.0f, 1.33333f},
                          Case{71, false, 0.4176f, 0.5f}, Case{250, false, 1.0f, 1.5f}, Case{60, true, 0, 0}})
    {
        SCOPED_TRACE(c.kmh);
        car.engine->speedKmh = c.kmh;
        audio->Update();
        EXPECT_EQ(audio->highSpeedSource->get_mute(), c.muted);
        // The zeros of the muted case are only fillers, so its volume and pitch are not compared.
        if (c.muted)
            continue;
        EXPECT_NEAR(audio->highSpeedSource->get_volume(), c.volume, 1e-3f);
        EXPECT_NEAR(audio->highSpeedSource->get_pitch(), c.pitch, 1e-4f);
        // The road sound: speed / 130, at least 0.3.
        EXPECT_FALSE(audio->roadSource->get_mute());
        // The slowest speed checked here, 71 km/h, gives 0.546, so the lower limit of 0.3 never
        // comes into play.
        EXPECT_NEAR(audio->roadSource->get_volume(), std::min(c.kmh / 130.0f, 1.0f), 1e-4f);
        EXPECT_TRUE(audio->roadSource->get_isPlaying());
    }
    // The road sound waits for the race manager's permission.
    race->carAudioEnabled = false;
    car.engine->speedKmh = 85;
    audio->Update();
    EXPECT_TRUE(audio->roadSource->get_mute());
}

TEST_F(CarAudioTest, OverlappingLayersBothSoundCrossFaded)
{
    car = BuildCar("Car", {0, 0.62f, 0});
    audio = AddScript<CarAdvancedAudio>(car.body);
    audio->layers = Array<EngineSoundLayer*>::New(2);
    // The two bands share 2500 to 3000 rpm, and only there do both layers sound.
    EngineSoundLayer* low = (*audio->layers)[0] = Layer(0, 3000);
    EngineSoundLayer* high = (*audio->layers)[1] = Layer(2500, 6000);
    Step();
    audio->Start();
    car.engine->throttle = 1.0f;
    car.engine->rpm = 2800.0f;
    audio->Update();
    // The slot pointers are taken once and read again after later updates, so the audio has to
    // change its slots in place instead of replacing them.
    const auto* first = (*audio->slots)[0];
    const auto* second = (*audio->slots)[1];
    ASSERT_EQ(first->layer, low);
    ASSERT_EQ(second->layer, high);
    // s = (2800 - 2500) / (3000 - 2500) = 0.6 through the straight fade curve.
    EXPECT_NEAR(low->fade, 0.4f, 1e-5f);
    EXPECT_NEAR(high->fade, 0.6f, 1e-5f);
    EXPECT_NEAR(low->source->get_volume(), 0.4f, 1e-5f);
    EXPECT_NEAR(high->source->get_volume(), 0.6f, 1e-5f);
    EXPECT_NEAR(low->source->get_pitch(), 0.5f + 2800.0f / 3000.0f, 1e-4f);
    // Each layer's pitch follows its own band: at 2800 rpm the low layer is near its top at about
    // 1.43, while the high one has just begun at about 0.59.
    EXPECT_NEAR(high->source->get_pitch(), 0.5f + 300.0f / 3500.0f, 1e-4f);
    EXPECT_TRUE(low->source->get_isPlaying());
    EXPECT_TRUE(high->source->get_isPlaying());
    EXPECT_FALSE(low->source->get_mute());
    EXPECT_FALSE(high->source->get_mute());
    // Past the overlap only the upper layer drives; outside every band the slots stay.
    car.engine->rpm = 4000.0f;
    audio->Update();
    // The upper layer moves into the first slot but keeps the source it was given at the start.
    // That is why source A falls silent and B plays on.
    EXPECT_EQ(first->layer, high);
    EXPECT_EQ(second->layer, nullptr);
    EXPECT_TRUE(audio->engineSourceA->get_mute());
    EXPECT_FALSE(audio->engineSourceB->get_mute());
    // 7000 rpm lies above both bands. The last layer stays in its slot and its pitch is held at
    // the band's top, 1.5, where the straight line would give about 1.79.
    car.engine->rpm = 7000.0f;
    audio->Update();
    EXPECT_EQ(first->layer, high);
    EXPECT_NEAR(high->source->get_pitch(), 1.5f, 1e-5f);
}

TEST_F(CarAudioTest, MissingClipsLeaveTheirSourcesSilentWithOneWarningNamingTheCar)
{
    // The recorder has to exist before the audio starts, since the warning is logged during
    // StartedAudio.
    LogRecorder log;
    StartedAudio(false);
    int warnings = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        if (entry.message.find("has no sound clip") != std::string::npos)
        {
            ++warnings;
            EXPECT_NE(entry.message.find("\"Blue car\""), std::string::npos) << entry.message;
        }
    // All eight clips are missing, yet they share a single warning.
    EXPECT_EQ(warnings, 1);
    // 120 km/h is well inside the range of the high-speed and road sounds, so the updates reach
    // the code for clips that are not there. Those updates and the direct calls after them must
    // pass without an exception.
    car.engine->speedKmh = 120;
    for (int i = 0; i < 3; ++i)
        audio->Update();
    EXPECT_FALSE(audio->PlayBackfire(true));
    audio->PlayGearShift();
    audio->PlayBlowOff(1.0f);
    audio->RefreshSkidSound();
    EXPECT_EQ(LoggedExceptions(), 0);
}

// The ground's clips reach the audio on the second step in a row that reports them.
TEST_F(CarAudioTest, AGroundClipReachesTheAudioOnTheSecondStep)
{
    StartedAudio();
    OE::AudioClip* sceneRoad = audio->roadClip;
    car.setup->useSurfaceEffects = true;
    ::AudioClip* gravel = MakeToneClip(false);
    gravel->SetName("Gravel");
    OE::AudioClip* gravelClip = Script<OE::AudioClip>(gravel);
    for (Racing::CarWheel* wheel : car.wheels)
    {
        wheel->surfaceRollClip = gravelClip;
        wheel->surfaceSkidClip = gravelClip;
        wheel->surfaceDrag = 0.5f;
    }
    // The engine's fixed step is called by hand, so exactly one report of the new ground has been
    // made when the clip is checked.
    car.engine->FixedUpdate();
    EXPECT_EQ(audio->roadClip, sceneRoad);
    // Unlike the clip, the drag applies on the first step. Four wheels at 0.5 give 0.5 on the
    // body, so their values are not added up.
    EXPECT_NEAR(BodyOf(car.body)->GetDrag(), 0.5f, 1e-6f);
    car.engine->FixedUpdate();
    EXPECT_EQ(audio->roadClip, gravelClip);
    EXPECT_EQ(audio->skidClip, gravelClip);
    EXPECT_EQ(audio->skidSource->get_clip(), gravelClip);
    // No clip reaches the audio at once, as none; the body's own drag returns.
    for (Racing::CarWheel* wheel : car.wheels)
    {
        wheel->surfaceRollClip = nullptr;
        wheel->surfaceDrag = 0.0f;
    }
    car.engine->FixedUpdate();
    EXPECT_EQ(audio->roadClip, nullptr);
    EXPECT_EQ(BodyOf(car.body)->GetDrag(), car.engine->defaultDrag);
}

TEST_F(CarAudioTest, TheBasicSoundPitchesTheEngineByItsSpeedAndTheSkidBySlip)
{
    car = BuildCar("Car", {0, 0.62f, 0});
    auto* basic = AddScript<Racing::CarBasicAudio>(car.body);
    // Only the engine gets a clip. The skid source still exists, and its volume can be checked
    // without one.
    basic->engineClip = clip;
    Step();
    basic->Start();
    ASSERT_TRUE(Racing::Exists(basic->engineSource));
    EXPECT_TRUE(basic->engineSource->get_isPlaying());
    EXPECT_EQ(basic->engineSource->get_volume(), 0.0f);
    struct Case {
        float rpm;
        float throttle;
        float slip;
        float pitch;
        float engineVolume;
        float skidVolume;
    };
    // maxRPM 8000: pitch = rpm × 1.3 / 8000 within [0.5, 1.7].
    for (const Case& c : {Case{4000, 0.5f, 0, 0.65f, 0.7f, 0}, Case{1000, 0, 5, 0.5f, 0.4f, 0.5f},
                          Case{12000, 1, 10, 1.7f, 1.0f, 1.0f}})
    {
        SCOPED_TRACE(c.rpm);
        car.engine->rpm = c.rpm;
        car.engine->throttle = c.throttle;
        for (Racing::CarWheel* wheel : car.wheels)
            wheel->slipVelocity = c.slip;
        basic->Update();
        // 4000 rpm gives 0.65. 1000 rpm would give 0.1625 and is raised to 0.5, while 12000 would
        // give 1.95 and is cut to 1.7.
        EXPECT_NEAR(basic->engineSource->get_pitch(), c.pitch, 1e-5f);
        // The volume is 0.4 + 0.6 × throttle, so a closed throttle still leaves the engine audible
        // at 0.4.
        EXPECT_NEAR(basic->engineSource->get_volume(), c.engineVolume, 1e-5f);
        // The skid volume is slip / 10, so a slip of 5 gives 0.5.
        EXPECT_NEAR(basic->skidSource->get_volume(), c.skidVolume, 1e-5f);
    }
}

// The sound settings the car audio reads: one sound manager for the run,
// over a saved effects volume that starts at full.
TEST_F(CarAudioTest, TheSoundManagerReadsTheSavedEffectsVolume)
{
    EXPECT_EQ(FrontEnd::SaveData::New()->effectsVolume, 1.0f);
    FrontEnd::SoundManager* sound = FrontEnd::SoundManager::get_Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(FrontEnd::SoundManager::get_Instance(), sound);
    // The effects count as on only above 0.1: 0.1 itself is off and 0.11 is on. This is the same
    // limit that mutes the engine and stops the blow-off in the tests above.
    for (const auto& [volume, on] : {std::pair{0.1f, false}, std::pair{0.11f, true}, std::pair{0.0f, false}})
    {
        FrontEnd::ProgressStore::GetSaveData()->effectsVolume = volume;
        EXPECT_EQ(sound->GetEffectsVolume(), volume);
        EXPECT_EQ(sound->AreEffectsOn(), on) << volume;
    }
}
