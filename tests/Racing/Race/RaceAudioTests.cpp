// orvane-test: game-scripts
// The race's music and cues over the WAV writer: the playlist in order with
// and without looping, the mute button, a race without a host for the
// sources, a second set-up, and when the race manager lets the music play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/RaceSceneSupport.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioManager.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/Racing/Race/RaceAudioManager.h"
#include "TemporaryFolder.h"
#include "tests/LogRecorder.h"
#include "tests/sound/AudioTestSupport.h"

using namespace RaceTests;
using Racing::RaceAudioManager;

namespace RaceAudioTests {

// Runs the race's audio component against an audio manager that writes to a WAV file in a
// temporary folder. SetUp builds the race scene first, then puts the component on the race
// manager's own object and binds the mute axis to the M key. A test either calls Initialise
// directly or goes through Enable and the whole race set-up, then steps Update by hand and reads
// the state of the music and cue sources. Played and PressMute bundle the steps that must happen
// in a fixed order within a frame.
class RaceAudio : public RaceScene {
protected:
    void SetUp() override
    {
        RaceScene::SetUp();
        manager = MakeWavAudioManager(folder.Path() + "/race.wav");
        ASSERT_NE(manager->GetSystem(), nullptr);
        audio = Add<RaceAudioManager>(race->get_gameObject());
        input = static_cast<InputManager*>(ManagerFromSlot(kInputManagerSlot));
        InputAxis mute(RaceAudioManager::MuteButtonName);
        mute.MakeButton(KeyNameToCode("m"), 0);
        input->GetAxes().push_back(mute);
    }
    void TearDown() override
    {
        // The manager is destroyed and its slot cleared before the base teardown, so nothing that
        // runs later can reach the dead object through the slot.
        Object::DestroyByInstanceID(manager->GetInstanceID());
        SetManagerSlot(kAudioManagerSlot, nullptr);
        RaceScene::TearDown();
    }

    OE::AudioClip* Clip(const char* name)
    {
        ::AudioClip* clip = MakeToneClip(false);
        clip->SetName(name);
        return Script<OE::AudioClip>(clip);
    }
    // A playlist of three clips, in order.
    void ThreeClips()
    {
        audio->musicPlaylist = Array<OE::AudioClip*>::New(3);
        for (int i = 0; i < 3; ++i)
            (*audio->musicPlaylist)[static_cast<uintptr_t>(i)] = Clip(std::to_string(i + 1).c_str());
        // With shuffling off the order can be predicted, so the tests can compare the names "1",
        // "2" and "3" directly.
        audio->shuffleMusic = false;
    }
    // The names of the clips the music plays over `count` frames, each
    // clip stopped after its frame as if it had ended.
    std::vector<std::string> Played(int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
        {
            audio->Update();
            OE::AudioSource* music = audio->musicSource;
            // A frame in which nothing plays adds no name, so the result can be shorter than
            // `count`: five frames over three clips without looping give three names.
            if (music->get_isPlaying())
                names.push_back(ScriptStringToUtf8(music->get_clip()->get_name()));
            music->Stop();
        }
        return names;
    }
    void PressMute()
    {
        // Press and release each get a frame of their own. Without the release, a second call
        // would find the key already down and there would be no new press. InputEndFrame comes
        // after Update so that the component sees the press first.
        input->SetKeyState(KeyNameToCode("m"), true);
        input->ProcessInput();
        audio->Update();
        input->InputEndFrame();
        input->SetKeyState(KeyNameToCode("m"), false);
        input->ProcessInput();
        audio->Update();
        input->InputEndFrame();
    }
    int SourceChildren()
    {
        // Searching backwards from position 0 matches the prefix only at the start of a name, so
        // other children of the host are not counted.
        OE::Transform* host = audio->audioHost->get_transform();
        int count = 0;
        for (int32_t i = 0; i < host->get_childCount(); ++i)
            count += ScriptStringToUtf8(host->GetChild(i)->get_name()).rfind(RaceAudioManager::AudioSourcePrefix, 0) == 0;
        return count;
    }

    TemporaryFolder folder;
    AudioManager* manager = nullptr;
    RaceAudioManager* audio = nullptr;
    InputManager* input = nullptr;
};

}  // namespace RaceAudioTests

using RaceAudioTests::RaceAudio;

TEST_F(RaceAudio, InOrderThePlaylistLoopsOrEndsAfterItsLastClip)
{
    ThreeClips();
    audio->Initialise();
    audio->SetMusicEnabled(true);
    EXPECT_EQ(Played(5), (std::vector<std::string>{"1", "2", "3", "1", "2"}));
    audio->loopPlaylist = false;
    audio->playlistIndex = 0;
    EXPECT_EQ(Played(5), (std::vector<std::string>{"1", "2", "3"}));
    // The index rests one past the last clip, which is the length of the list, and frames four and
    // five start nothing.
    EXPECT_EQ(audio->playlistIndex, 3);
    // Without permission nothing plays.
    audio->playlistIndex = 0;
    audio->SetMusicEnabled(false);
    EXPECT_TRUE(Played(2).empty());
}

TEST_F(RaceAudio, TheMuteButtonPressedTwiceRestoresBothSources)
{
    ThreeClips();
    audio->Initialise();
    audio->musicVolume = 1.5f;
    audio->effectsVolume = -1.0f;
    // The volumes set above lie outside 0 to 1. Update hands them to the sources clamped, 1.5 as 1
    // and -1 as 0.
    audio->Update();
    EXPECT_EQ(audio->musicSource->get_volume(), 1.0f);
    EXPECT_EQ(audio->effectsSource->get_volume(), 0.0f);
    PressMute();
    EXPECT_TRUE(audio->muted);
    EXPECT_TRUE(audio->musicSource->get_mute());
    EXPECT_TRUE(audio->effectsSource->get_mute());
    PressMute();
    EXPECT_FALSE(audio->muted);
    EXPECT_FALSE(audio->musicSource->get_mute());
    EXPECT_FALSE(audio->effectsSource->get_mute());
}

TEST_F(RaceAudio, ANewSetUpReusesTheSourcesOfTheFirst)
{
    audio->countdownClip = Clip("Beep");
    Slots(1);
    Enable();
    ASSERT_EQ(audio->audioHost, race->raceCameraHost);
    OE::AudioSource* music = audio->musicSource;
    OE::AudioSource* cues = audio->effectsSource;
    EXPECT_EQ(SourceChildren(), 2);
    EXPECT_EQ(ScriptStringToUtf8(music->get_gameObject()->get_name()), "Race audio: music");
    // A second set-up that made its own sources would show here as four children or as changed
    // pointers.
    Enable();
    EXPECT_EQ(SourceChildren(), 2);
    EXPECT_EQ(audio->musicSource, music);
    EXPECT_EQ(audio->effectsSource, cues);
    // A cue puts its clip on the cue source.
    audio->PlayCountdown();
    EXPECT_EQ(cues->get_clip(), audio->countdownClip);
    EXPECT_TRUE(cues->get_isPlaying());
}

TEST_F(RaceAudio, WithoutAHostTheCuesAreSilent)
{
    // The host is looked up by name, so renaming it is enough to make the search fail.
    race->raceCameraHost->set_name(Text("Elsewhere"));
    audio->startClip = Clip("Go");
    LogRecorder log;
    audio->Initialise();
    EXPECT_FALSE(audio->audioActive);
    EXPECT_EQ(audio->musicSource, nullptr);
    EXPECT_EQ(audio->effectsSource, nullptr);
    int warnings = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        warnings += entry.message.find("no host object \"RaceCamera\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Both sources are null here; the check is that these calls return without using them.
    audio->PlayStart();
    audio->PlayCueA();
    audio->Update();
}

TEST_F(RaceAudio, TheMusicStartsAtTheStartSignalOrAtSpawning)
{
    Slots(1);
    race->countdownSeconds = 1;
    Enable();
    EXPECT_FALSE(audio->musicEnabled);
    // The limit of 400 frames, 6.25 s, makes a countdown that never ends fail at the assertion
    // below instead of hanging.
    for (int i = 0; i < 400 && !race->racing; ++i)
        Frame(1.0f / 64);
    ASSERT_TRUE(race->racing);
    EXPECT_TRUE(audio->musicEnabled);

    // Permission is withdrawn first, so the true expected below can only come from the second
    // set-up.
    audio->SetMusicEnabled(false);
    race->musicOnStart = false;
    Enable();
    EXPECT_TRUE(audio->musicEnabled);
    EXPECT_FALSE(race->racing);
}
