// orvane-test: game-scripts
// The audio controller's music and playlist: crossfades between musics,
// music switched off, and the choice of playlist tracks in order and
// shuffled, looping or not, with a playlist shortened under its history.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AudioToolkit/ControllerSceneSupport.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"

namespace MusicPlaylistTests {

using namespace ControllerSceneSupport;

// Index i of the playlist holds the ID "Track" plus i, so an index from the history and the ID of
// the playing music can be matched directly.
class MusicPlaylistScene : public ControllerScene {
protected:
    // A controller whose "Music" category holds the tracks "Track0" ...
    AudioController* WithTracks(int count, bool shuffles, bool loops)
    {
        std::vector<SoundItem*> items;
        for (int i = 0; i < count; ++i)
            items.push_back(Item("Track" + std::to_string(i)));
        // Capturing the parameters by reference is sound because Controller runs the lambda before
        // it returns.
        AudioController* controller = Controller({Category("Music", items)}, [&](AudioController* c) {
            c->playlistShuffles = shuffles;
            c->playlistLoops = loops;
            c->playlist = Array<ScriptString*>::New(count);
            for (int i = 0; i < count; ++i)
                (*c->playlist)[static_cast<uintptr_t>(i)] = Text("Track" + std::to_string(i));
        });
        // Half a second, 30 frames, passes before the caller's first music.
        Frames(0.5);
        return controller;
    }
    // SetUp leaves trackHistory null, so call this only once the playlist has been started. The
    // newest play is at the back.
    static std::vector<int> History()
    {
        std::vector<int> history;
        for (int32_t i = 0; i < AudioController::trackHistory->get_Count(); ++i)
            history.push_back((*AudioController::trackHistory)[i]);
        return history;
    }
    static std::string CurrentId()
    {
        AudioObject* music = AudioController::CurrentMusic();
        // The placeholder makes a failed comparison readable when no music is current.
        return music == nullptr ? std::string("<none>") : ScriptString::ToUtf8(music->soundId);
    }
};

TEST_F(MusicPlaylistScene, ANewMusicCrossfadesWithThePlayingOneButStartsAtFullLevelAlone)
{
    Controller({Category("Music", {Item("First"), Item("Second")})}, [](AudioController* c) { c->musicFadeTime = 2; });
    Frames(0.5);
    AudioObject* first = AudioController::StartMusic(Text("First"));
    ASSERT_NE(first, nullptr);
    // With nothing playing there is no music to cross with, so the two-second fade time is not
    // applied to the first one.
    EXPECT_LE(first->primaryFader->fadeInLength, 0.0f);
    EXPECT_NEAR(first->primarySource->get_volume(), 1.0f, 1e-6f);
    Frames(0.2);
    AudioObject* second = AudioController::StartMusic(Text("Second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AudioController::CurrentMusic(), second);
    EXPECT_FLOAT_EQ(first->primaryFader->fadeOutLength, 2.0f);
    EXPECT_FLOAT_EQ(second->primaryFader->fadeInLength, 2.0f);
    Frames(1.0);
    // Half way: the old one at about half its level, the new one rising to it.
    EXPECT_NEAR(first->primaryFadeVolume, 0.5f, 0.05f);
    EXPECT_NEAR(second->primaryFadeVolume, 0.5f, 0.05f);
    // Together with the second before it this makes 2.1 seconds, past the 2-second fade: the old
    // music has stopped and the new one is at full level.
    Frames(1.1);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FLOAT_EQ(second->primaryFadeVolume, 1.0f);
}

TEST_F(MusicPlaylistScene, MusicSwitchedOffPausesAtOnceAndResumeAllLeavesItPaused)
{
    Controller({Category("Music", {Item("Song")}), Category("Effects", {Item("Beep")})});
    Frames(0.5);
    AudioObject* music = AudioController::StartMusic(Text("Song"));
    ASSERT_NE(music, nullptr);
    AudioController::SetMusicOn(false);
    EXPECT_TRUE(AudioController::IsMusicPaused());
    EXPECT_FALSE(music->IsPlaying());
    // While music is off a start is refused with null, and the paused song stays the current one.
    EXPECT_EQ(AudioController::StartMusic(Text("Song")), nullptr);
    // Neither the general resume nor the one for music overrides the switch. SetMusicOn(true)
    // below brings the song back on the same object, with no new StartMusic.
    AudioController::ResumeAll(0.0f);
    EXPECT_TRUE(AudioController::IsMusicPaused());
    EXPECT_FALSE(AudioController::ResumeMusic(0.0f));
    AudioController::SetMusicOn(true);
    EXPECT_FALSE(AudioController::IsMusicPaused());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(AudioController::StopMusic());
    EXPECT_EQ(AudioController::CurrentMusic(), nullptr);
    // The result tells whether there was music to stop, so a second stop gives false.
    EXPECT_FALSE(AudioController::StopMusic());
}

// A shuffled looping playlist avoids the tracks of the last
// min(history, length - clamp(length / 4, 2, 10)) plays.
TEST_F(MusicPlaylistScene, AShuffledLoopingPlaylistAvoidsItsRecentTracks)
{
    // A fixed seed gives the same shuffles in each run, so a failure can be repeated.
    EngineRandomGenerator().Seed(11);
    // The quarter is an integer division: 8 / 4 = 2 leaves 8 - 2 = 6, 40 / 4 = 10 leaves 30, and 3
    // / 4 = 0 is raised to 2 and leaves 1.
    const struct {
        int length;
        size_t avoided;
    } cases[] = {{8, 6}, {40, 30}, {3, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        // All cases share one scene, so the previous case's controller has to go first; otherwise
        // get_Instance could still give the one with the old playlist.
        if (AudioController* previous = AudioController::get_Instance())
            OE::Object::DestroyImmediate(previous->get_gameObject());
        WithTracks(c.length, true, true);
        AudioController::StartPlaylist();
        // StartPlaylist was play 0, so 8 tracks get 23 more plays, enough to go well beyond the
        // avoided window.
        for (int play = 1; play < 3 * c.length; ++play)
        {
            Frames(0.2);
            const std::vector<int> before = History();
            ASSERT_NE(AudioController::NextTrack(), nullptr);
            const std::vector<int> after = History();
            ASSERT_EQ(after.size(), before.size() + 1);
            // Early on the history is shorter than the window: with 2 plays of 8 tracks both are
            // avoided, and from 6 plays on the last 6 are.
            const size_t recent = std::min(before.size(), c.avoided);
            const std::vector<int> avoided(before.end() - static_cast<std::ptrdiff_t>(recent), before.end());
            EXPECT_EQ(std::count(avoided.begin(), avoided.end(), after.back()), 0) << "play " << play;
        }
    }
}

TEST_F(MusicPlaylistScene, AShuffledPlaylistWithoutLoopingPlaysEachTrackOnceAndEnds)
{
    WithTracks(3, true, false);
    ASSERT_NE(AudioController::StartPlaylist(), nullptr);
    // StartPlaylist and two NextTrack calls make three plays; a repeated track would leave fewer
    // than three values in the set.
    for (int i = 0; i < 2; ++i)
    {
        Frames(0.2);
        ASSERT_NE(AudioController::NextTrack(), nullptr);
    }
    std::vector<int> played = History();
    EXPECT_EQ(std::set<int>(played.begin(), played.end()).size(), 3u);
    // No track is left, yet the playlist stays active while its last track is the current music.
    // It ends with that track's end, which the test reports itself instead of waiting for the clip
    // to run out.
    EXPECT_EQ(AudioController::NextTrack(), nullptr);
    EXPECT_TRUE(AudioController::IsPlaylistActive());
    AudioObject* last = AudioController::CurrentMusic();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->playlistTrack);
    AudioController::get_Instance()->NotifyTrackEnd(last);
    EXPECT_FALSE(AudioController::IsPlaylistActive());
}

TEST_F(MusicPlaylistScene, PreviousTrackInOrderAtTheFirstTrackPlaysTheLastWhenLooping)
{
    WithTracks(4, false, true);
    AudioController::StartPlaylist();
    EXPECT_EQ(CurrentId(), "Track0");
    Frames(0.2);
    // A step back from index 0 wraps to 3, the last of four, and a step forward from there wraps
    // to 0 again.
    ASSERT_NE(AudioController::PreviousTrack(), nullptr);
    EXPECT_EQ(CurrentId(), "Track3");
    Frames(0.2);
    ASSERT_NE(AudioController::NextTrack(), nullptr);
    EXPECT_EQ(CurrentId(), "Track0");
    Frames(0.2);
    ASSERT_NE(AudioController::NextTrack(), nullptr);
    EXPECT_EQ(CurrentId(), "Track1");
    Frames(0.2);
    // Away from the edge a step back is plain, from 1 to 0.
    ASSERT_NE(AudioController::PreviousTrack(), nullptr);
    EXPECT_EQ(CurrentId(), "Track0");
}

// A track of the history beyond a shortened playlist is no track: the
// playlist ends with a warning, nothing is raised.
TEST_F(MusicPlaylistScene, AStaleTrackIndexEndsThePlaylistWithAWarning)
{
    WithTracks(6, true, true);
    AudioController::StartPlaylist();
    // The history now ends in 5, 1, so 1 counts as the current play and a step back lands on 5.
    // Which track the shuffle chose first does not matter.
    AudioController::trackHistory->Add(5);
    AudioController::trackHistory->Add(1);
    Array<ScriptString*>* shorter = Array<ScriptString*>::New(3);
    for (int i = 0; i < 3; ++i)
        (*shorter)[static_cast<uintptr_t>(i)] = Text("Track" + std::to_string(i));
    AudioController::ReplacePlaylist(shorter);
    // Replacing the list neither ends the playlist nor trims its history; the stale index shows up
    // when it is used.
    ASSERT_TRUE(AudioController::IsPlaylistActive());
    LogRecorder log;
    EXPECT_EQ(AudioController::PreviousTrack(), nullptr);
    EXPECT_EQ(LoggedWith("Playlist track 5 is beyond the playlist's 3 tracks"), 1u);
    EXPECT_FALSE(AudioController::IsPlaylistActive());
    // An ended playlist gives no next track, although three valid ones are listed.
    EXPECT_EQ(AudioController::NextTrack(), nullptr);
}

TEST_F(MusicPlaylistScene, ThePlaylistIsEditedByCopy)
{
    Controller({Category("Music", {Item("A")})});
    // With no tracks the copy is an empty array rather than null, so its length can be read
    // without a check.
    EXPECT_EQ(AudioController::CopyPlaylist()->Count(), 0);
    EXPECT_EQ(AudioController::AppendToPlaylist(Text("A")), 1);
    // The result is the new length. "B" has no item in the category and is accepted all the same.
    EXPECT_EQ(AudioController::AppendToPlaylist(Text("B")), 2);
    // Writing to this array must not reach the controller's own, so a second copy still shows "A".
    Array<ScriptString*>* copy = AudioController::CopyPlaylist();
    (*copy)[0] = Text("Changed");
    EXPECT_EQ(ScriptString::ToUtf8((*AudioController::CopyPlaylist())[0]), "A");
    AudioController::ReplacePlaylist(nullptr);
    EXPECT_EQ(AudioController::CopyPlaylist()->Count(), 0);
    AudioController::AppendToPlaylist(Text("A"));
    AudioController::ClearPlaylist();
    // Clearing leaves null rather than an empty array, and starting a playlist then gives null as
    // well.
    EXPECT_EQ(AudioController::get_Instance()->playlist, nullptr);
    EXPECT_EQ(AudioController::StartPlaylist(), nullptr);
}

}  // namespace MusicPlaylistTests
