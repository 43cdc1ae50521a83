// orvane-test: game-scripts
// The player's two volumes: kept in the save data and pushed into the audio
// controller's music and effects categories, the mute of an ad, the music
// item, and the small components that follow the effects setting or play an
// item by name.
#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <functional>
#include <memory>

#include "AudioToolkit/ControllerSceneSupport.h"
#include "FrontEnd/FakeAdService.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/FrontEnd/AdNetwork.h"
#include "Scripts/FrontEnd/EffectsMuteFollower.h"
#include "Scripts/FrontEnd/NamedSoundPlayer.h"
#include "Scripts/FrontEnd/NamedSoundTrigger.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/SaveData.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "tests/LogRecorder.h"

namespace SoundManagerTests {

using ControllerSceneSupport::Add;
using ControllerSceneSupport::Text;
using FrontEnd::ProgressStore;
using FrontEnd::SoundManager;
namespace OE = OrvaneEngine;

// Checks that the player's saved volumes and the audio controller's category volumes stay in step
// through every path that can change them. The fixture builds a controller with a music and an
// effects category, sets both saved volumes to 1 and clears the mute flag. A test then acts on
// SoundManager, the ad network or a small component, and compares two sides: the saved value
// through SoundManager's getters and the live one through Music() and Effects(). Writing to the
// save data directly or to a category directly pulls the two sides apart on purpose, which shows
// which one a later call uses.
class SoundSettings : public ControllerSceneSupport::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        controller = Controller({Category(SoundManager::kMusicCategory, {Item(SoundManager::kMusicItem)}),
                                 Category(SoundManager::kEffectsCategory, {Item("Horn"), Item("ButtonClick")})});
        // Written straight into the save data and not through the setters, because setting the
        // music volume would also start the music item, and several tests need it silent at first.
        ProgressStore::GetSaveData()->musicVolume = 1.0f;
        ProgressStore::GetSaveData()->effectsVolume = 1.0f;
        sound = SoundManager::get_Instance();
        // The manager is reached through a shared accessor, so its flag is put into a known state
        // before each test.
        sound->muted = false;
    }

    // Asks the controller and not the save data, so a volume that was saved but never pushed
    // through shows up as a difference.
    static float Music() { return AudioController::GetCategoryVolume(Text(SoundManager::kMusicCategory)); }
    static float Effects() { return AudioController::GetCategoryVolume(Text(SoundManager::kEffectsCategory)); }
    static bool MusicPlaying() { return AudioController::IsPlaying(Text(SoundManager::kMusicItem)); }

    using AudioController = ControllerSceneSupport::AudioController;
    using AudioObject = ControllerSceneSupport::AudioObject;
    FrontEndTestSupport::TemporaryDocuments documents{"sound-manager"};
    AudioController* controller = nullptr;
    SoundManager* sound = nullptr;
};

// The limit itself counts as off: 0.1 is off and 0.11 is on. Being on is just a reading of the
// volume, so a volume that counts as off is still saved and applied exactly, not rounded down to
// 0.
TEST_F(SoundSettings, OnMeansStrictlyAboveOneTenth)
{
    struct Row {
        float volume;
        bool on;
    };
    for (const Row row : {Row{0.0f, false}, Row{0.1f, false}, Row{0.11f, true}, Row{1.0f, true}}) {
        SCOPED_TRACE(row.volume);
        SoundManager::SetEffectsVolume(row.volume);
        SoundManager::SetMusicVolume(row.volume);
        EXPECT_EQ(SoundManager::AreEffectsOn(), row.on);
        EXPECT_EQ(SoundManager::IsMusicOn(), row.on);
        EXPECT_FLOAT_EQ(SoundManager::GetEffectsVolume(), row.volume);
        EXPECT_FLOAT_EQ(SoundManager::GetMusicVolume(), row.volume);
        EXPECT_FLOAT_EQ(Effects(), row.volume) << "the category follows at once";
        EXPECT_FLOAT_EQ(Music(), row.volume);
    }
}

// The switch writes plain 0 or 1 into the saved volume, so the 0.4 set before is lost and is not
// remembered anywhere for the way back.
TEST_F(SoundSettings, SwitchingOffAndOnGivesZeroThenOneNotTheEarlierVolume)
{
    SoundManager::SetMusicVolume(0.4f);
    SoundManager::SetEffectsVolume(0.4f);
    sound->SetMusicOn(false);
    sound->SetEffectsOn(false);
    EXPECT_FLOAT_EQ(SoundManager::GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(SoundManager::GetEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    sound->SetMusicOn(true);
    sound->SetEffectsOn(true);
    EXPECT_FLOAT_EQ(SoundManager::GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(SoundManager::GetEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Music(), 1.0f);
    EXPECT_FLOAT_EQ(Effects(), 1.0f);
}

// Setting a music volume has a side effect: it starts the music item if that is not already
// playing.
TEST_F(SoundSettings, AnyMusicVolumeStartsTheMusicItemOnceEvenZero)
{
    // The first volume set here is 0, so the controller has to be allowed to play an item that
    // cannot be heard.
    controller->allowSilentPlay = true;
    ASSERT_FALSE(MusicPlaying());
    SoundManager::SetMusicVolume(0.0f);
    EXPECT_TRUE(MusicPlaying()) << "plays silently";
    // The playing object must also be the controller's current music, which shows that it was
    // started as music and not as an ordinary sound.
    EXPECT_EQ(AudioController::CurrentMusic(), (*AudioController::ListActiveObjects(Text(SoundManager::kMusicItem)))[0]);
    SoundManager::SetMusicVolume(1.0f);
    EXPECT_EQ(Count(SoundManager::kMusicItem), 1) << "a playing item is not started again";
}

TEST_F(SoundSettings, StartAppliesTheSavedVolumesAndPlaysTheMusic)
{
    // Changed behind the manager's back, so the categories can get these values from Start alone.
    ProgressStore::GetSaveData()->musicVolume = 0.3f;
    ProgressStore::GetSaveData()->effectsVolume = 0.6f;
    sound->Start();
    EXPECT_FLOAT_EQ(Music(), 0.3f);
    EXPECT_FLOAT_EQ(Effects(), 0.6f);
    EXPECT_TRUE(MusicPlaying());
}

// Walks through restore without a mute, a mute with a restore, and a second restore. Restoring
// depends on the muted flag and clears it.
TEST_F(SoundSettings, RestoreAfterMuteUsesTheSavedVolumesAndWithoutMuteDoesNothing)
{
    SoundManager::SetMusicVolume(0.7f);
    SoundManager::SetEffectsVolume(0.5f);
    // Moves the live volume away from the saved 0.7, so an unwanted restore would be visible as a
    // jump from 0.25 to 0.7.
    AudioController::SetCategoryVolume(Text(SoundManager::kMusicCategory), 0.25f);
    sound->RestoreVolumes();
    EXPECT_FLOAT_EQ(Music(), 0.25f) << "not muted: nothing changes";
    EXPECT_FALSE(sound->muted);

    sound->Mute();
    EXPECT_TRUE(sound->muted);
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    EXPECT_FLOAT_EQ(Effects(), 0.0f);
    // The saved volume changes from 0.7 to 0.9 while muted. Ending at 0.9 proves that the mute
    // keeps no copy of its own and that the save data is read at restore time.
    ProgressStore::GetSaveData()->musicVolume = 0.9f;
    sound->RestoreVolumes();
    EXPECT_FALSE(sound->muted);
    EXPECT_FLOAT_EQ(Music(), 0.9f) << "the saved volume, not the one before the mute";
    EXPECT_FLOAT_EQ(Effects(), 0.5f);
    // The same trick again: the flag is now clear, so a second restore must leave 0.25 alone.
    AudioController::SetCategoryVolume(Text(SoundManager::kMusicCategory), 0.25f);
    sound->RestoreVolumes();
    EXPECT_FLOAT_EQ(Music(), 0.25f) << "restored once";
}

// A mute sets the categories to 0 once and does not hold back later changes, so a setter called
// meanwhile is heard immediately.
TEST_F(SoundSettings, AVolumeChangedWhileMutedIsAppliedAtOnce)
{
    sound->Mute();
    SoundManager::SetEffectsVolume(0.8f);
    EXPECT_FLOAT_EQ(Effects(), 0.8f);
}

TEST_F(SoundSettings, AfterAnAdBothCategoriesReturnToTheSavedVolumesNotThePreAdOnes)
{
    // The test keeps its own pointer to the service it installs, so it can put an ad on the screen
    // and take it off again.
    auto service = std::make_shared<FakeAdServiceSupport::FakeAdService>();
    FrontEnd::InstallAdService(service);
    FrontEnd::AdNetwork* ads = FrontEnd::AdNetwork::get_Instance();
    SoundManager::SetMusicVolume(0.6f);
    SoundManager::SetEffectsVolume(0.4f);
    // Live volumes of 0.9 differ from the saved 0.6 and 0.4, so the values after the ad tell which
    // pair was used.
    AudioController::SetCategoryVolume(Text(SoundManager::kMusicCategory), 0.9f);
    AudioController::SetCategoryVolume(Text(SoundManager::kEffectsCategory), 0.9f);
    service->onScreen = true;
    ads->Update();
    // A second update with the ad still showing must keep the silence, since an ad lasts many
    // frames.
    ads->Update();
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    EXPECT_FLOAT_EQ(Effects(), 0.0f);
    service->onScreen = false;
    ads->Update();
    EXPECT_FLOAT_EQ(Music(), 0.6f);
    EXPECT_FLOAT_EQ(Effects(), 0.4f);
    // The ad object and the service are both reachable from outside this test, so they are removed
    // here to keep later tests from meeting them.
    OE::Object::DestroyImmediate(ads->get_gameObject());
    FrontEnd::InstallAdService(nullptr);
}

TEST_F(SoundSettings, TheFollowerMutesItsSourceExactlyWhileEffectsAreOff)
{
    OE::GameObject* holder = OE::GameObject::New(Text("Engine"));
    auto* source = Add<OE::AudioSource>(holder);
    auto* follower = Add<FrontEnd::EffectsMuteFollower>(holder);
    // Awake looks for the audio source on the follower's own object and stores it for the updates.
    follower->Awake();
    ASSERT_EQ(follower->source, source);
    // Each state is visited twice in a row, then changed: muted, muted, sounding, sounding, muted.
    // This covers the updates that have nothing to change as well as both switches, and 0.1 itself
    // counts as off.
    for (const float volume : {0.1f, 0.1f, 0.5f, 0.5f, 0.0f}) {
        SCOPED_TRACE(volume);
        SoundManager::SetEffectsVolume(volume);
        follower->Update();
        EXPECT_EQ(source->get_mute(), volume <= 0.1f);
    }
}

// Each row must leave the saved and the live volumes at 0.6 and 0.4 and log exactly one error that
// contains the given name.
TEST_F(SoundSettings, BadInputChangesNothingAndLogsOneErrorNamingTheObject)
{
    SoundManager::SetMusicVolume(0.6f);
    SoundManager::SetEffectsVolume(0.4f);
    OE::GameObject* bare = OE::GameObject::New(Text("BareEngine"));
    struct Row {
        const char* name;
        std::function<void()> act;
        const char* named;
    };
    const Row rows[] = {
        {"music volume NaN", [] { SoundManager::SetMusicVolume(std::nanf("")); }, "SoundManager"},
        {"effects volume NaN", [] { SoundManager::SetEffectsVolume(std::nanf("")); }, "SoundManager"},
        {"follower without a source",
         [bare] {
             auto* follower = Add<FrontEnd::EffectsMuteFollower>(bare);  // wakes here
             // Two updates but one error in total: a missing source is reported once and not again
             // on every frame.
             follower->Update();
             follower->Update();
         },
         "BareEngine"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A recorder per row, so the errors are counted for that row alone.
        LogRecorder log;
        EXPECT_NO_THROW(row.act());
        size_t errors = 0;
        for (const LoggedEntry& entry : LogRecorder::Entries())
            if (LogTypeForMode(entry.mode) == LogType::Error) {
                ++errors;
                EXPECT_NE(entry.message.find(row.named), std::string::npos) << entry.message;
            }
        EXPECT_EQ(errors, 1u);
        EXPECT_FLOAT_EQ(SoundManager::GetMusicVolume(), 0.6f);
        EXPECT_FLOAT_EQ(SoundManager::GetEffectsVolume(), 0.4f);
        EXPECT_FLOAT_EQ(Music(), 0.6f);
        EXPECT_FLOAT_EQ(Effects(), 0.4f);
    }
}

TEST_F(SoundSettings, NamedPlayersPlayAndStopTheirItemAndIgnoreAnEmptyName)
{
    OE::GameObject* holder = OE::GameObject::New(Text("Buttons"));
    auto* player = Add<FrontEnd::NamedSoundPlayer>(holder);
    // The first call comes before any name is set. This one, and the two after it, must neither
    // play nor raise.
    player->Play();
    player->audioId = Text("");
    player->Play();
    player->Stop();
    EXPECT_EQ(AudioController::ListActiveObjects(true)->Count(), 0) << "no name: nothing plays";
    player->audioId = Text("Horn");
    player->Play();
    ASSERT_EQ(Count("Horn"), 1);
    // Fetched before Stop, because the check afterwards concerns this very object: stopping begins
    // a fade-out instead of cutting the sound.
    AudioObject* horn = (*AudioController::ListActiveObjects(Text("Horn")))[0];
    player->Stop();
    EXPECT_TRUE(horn->get_isFadingOut());

    auto* trigger = Add<FrontEnd::NamedSoundTrigger>(holder);
    EXPECT_EQ(ScriptString::ToUtf8(trigger->audioId), FrontEnd::NamedSoundTrigger::kDefaultItem);
    // The two blocks are tried one at a time. The suppressed flag is cleared before the component
    // is disabled, so each has to be enough by itself to stop the click.
    trigger->suppressed = true;
    trigger->OnClick();
    trigger->suppressed = false;
    trigger->set_enabled(false);
    trigger->OnClick();
    EXPECT_EQ(Count("ButtonClick"), 0) << "suppressed or disabled: nothing";
    trigger->set_enabled(true);
    trigger->OnClick();
    // The default name was left in place, so this also shows that it leads to the button click
    // item.
    EXPECT_EQ(Count("ButtonClick"), 1);
}

}  // namespace SoundManagerTests
