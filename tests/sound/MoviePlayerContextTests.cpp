// orvane-test: own-program
#include <gtest/gtest.h>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Platform/Video/AudioSessionNotifications.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TouchTable.h"
#include "Runtime/sound/MoviePlayerContext.h"
#include "TemporaryFolder.h"
#include "platform/video/VideoTestSupport.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// The engine's pause states are real here: the player runtime with its build
// settings, as the movie pauses and resumes it.
class MoviePlayerContextTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so no test runs without the movie
    // file. The runtime is started first, since the build settings object is created in it.
    void SetUp() override
    {
        StartSceneRuntime();
        InitializeManagerClassIDs();
        CreateScreenManager();
        SetManagerSlot(kBuildSettingsSlot, CreateSceneObject<BuildSettings>(ClassIDs::BuildSettings));
        ASSERT_TRUE(WriteVideoFixture(m_Movie));
    }
    // Runs before the fixture's members are destroyed, so the movie context outlives the screen
    // manager.
    void TearDown() override { ReleaseScreenManager(); }

    // The four colour components differ from one another, as do the 2 and the 1, so the first test
    // can tell whether each value reached the right setting of the player.
    void Start(bool cancelOnTouch, const std::string& url)
    {
        m_Context.InitAndPlay(url, {0.25f, 0.5f, 0.75f, 1.0f}, 2, 1, cancelOnTouch);
    }

    // Declaration order matters here: the movie path needs the folder, and the context is built
    // from the application and the notification centre. Destruction runs the other way, so the
    // context goes first.
    ManualHostClock m_Clock;
    TemporaryFolder m_Folder;
    std::string m_Movie = m_Folder.Path() + "/colours.mp4";
    Application m_Application;
    NotificationCenter m_Notifications;
    MoviePlayerContext m_Context{m_Application, m_Notifications, {640, 480}};
};

TEST_F(MoviePlayerContextTest, TheMovieRunsItsDurationWithTheEnginePausedThenResumesIt)
{
    Start(false, "file://" + m_Movie);
    EXPECT_EQ(GetPlayerPause(), 2);
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(MoviePlayerContext::CurrentPlayingContext(), &m_Context);
    EXPECT_EQ(m_Context.MoviePlayer(), nullptr) << "the movie starts on a later turn";

    // One turn is enough for the player and its view to exist; playing is checked only after a
    // second turn.
    m_Application.RunTurn();
    ASSERT_NE(m_Context.MoviePlayer(), nullptr);
    ASSERT_NE(m_Context.HolderView(), nullptr);
    EXPECT_EQ(m_Context.HolderView()->Frame().width, 640);
    EXPECT_EQ(m_Context.HolderView()->MovieView().height, 480);
    EXPECT_EQ(m_Context.MoviePlayer()->BackgroundView().background[2], 0.75f);
    EXPECT_EQ(m_Context.MoviePlayer()->ControlStyle(), 2);
    EXPECT_EQ(m_Context.MoviePlayer()->ScalingMode(), 1);
    m_Application.RunTurn();
    EXPECT_TRUE(m_Context.MoviePlayer()->IsPlaying());

    // Time moves only by hand. At 0.95 s the movie must still run, and 0.05 s later, at 1.00 s,
    // the next turn must end it.
    m_Clock.Advance(0.95);
    m_Application.RunTurn();
    EXPECT_EQ(GetPlayerPause(), 2) << "still playing";
    m_Clock.Advance(0.05);
    m_Application.RunTurn();
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(MoviePlayerContext::CurrentPlayingContext(), nullptr);
    EXPECT_EQ(m_Context.HolderView(), nullptr);
    // The holder view is gone by now, but the player object remains and can still be asked for its
    // state.
    EXPECT_FALSE(m_Context.MoviePlayer()->IsPlaying());
}

TEST_F(MoviePlayerContextTest, OnlyAnEndedTouchWithCancelOnTouchEndsTheMovieAndNoTouchReachesTheEngine)
{
    TouchEvent touch;
    touch.touches.resize(1);
    // Both passes share one context. In the first the movie is still playing at the end, so the
    // Stop that closes the loop body is what lets the second pass start afresh.
    for (bool cancelOnTouch : {false, true}) {
        SCOPED_TRACE(cancelOnTouch ? "cancelOnTouch" : "no cancelOnTouch");
        Start(cancelOnTouch, "file://" + m_Movie);
        m_Application.RunTurn();
        MovieHolderView* holder = m_Context.HolderView();
        ASSERT_NE(holder, nullptr);
        // These three phases must leave the movie running even when cancelOnTouch is true.
        holder->TouchesBegan(touch);
        holder->TouchesMoved(touch);
        holder->TouchesCancelled(touch);
        EXPECT_TRUE(MoviePlayerContext::IsPlaying());
        holder->TouchesEnded(touch);
        EXPECT_EQ(MoviePlayerContext::IsPlaying(), !cancelOnTouch);
        EXPECT_EQ(GetPlayerPause(), cancelOnTouch ? 0 : 2);
        // The touch table is settled into the snapshot before counting, so that a touch passed on
        // to the engine would show up in the count.
        GetTouchTable().SettleIntoSnapshot(GetTouchSnapshot());
        EXPECT_EQ(GetTouchSnapshot().GetFrameTouchCount(), 0);
        m_Context.Stop();
    }
}

TEST_F(MoviePlayerContextTest, StoppingTheCurrentMovieEndsItAndAFinishAgainResumesAgain)
{
    StopCurrentMovie();
    EXPECT_EQ(GetPlayerPause(), 0) << "no movie: nothing happens";
    Start(false, "file://" + m_Movie);
    m_Application.RunTurn();
    m_Application.RunTurn();
    StopCurrentMovie();
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(m_Context.HolderView(), nullptr);
    EXPECT_FALSE(m_Context.MoviePlayer()->IsPlaying());
    // The pause was already back to 0, so it is raised to 2 by hand; otherwise a resume by Finish
    // could not be seen.
    SetPlayerPause(2);
    m_Context.Finish();
    EXPECT_EQ(GetPlayerPause(), 0);
    // The stopped movie's end never comes.
    m_Clock.Advance(2);
    // Two seconds is past the movie's one-second length, so an end still scheduled would be due in
    // this turn.
    m_Application.RunTurn();
    EXPECT_EQ(m_Application.PendingTasks(), 0u);
}

TEST_F(MoviePlayerContextTest, AMovieThatCannotBePlayedFinishesAndOneThatCannotBeMadeLeavesTheEnginePaused)
{
    // The failure takes the same two turns as a normal start, and then ends like a finished movie:
    // pause 0 and nothing playing.
    Start(false, "file://" + m_Folder.Path() + "/missing.mp4");
    m_Application.RunTurn();
    m_Application.RunTurn();
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());

    Start(false, "");
    m_Application.RunTurn();
    EXPECT_EQ(m_Context.MoviePlayer(), nullptr);
    // With no player made, nothing has ended the movie: the pause of 2 and the current context set
    // at the start both stay.
    EXPECT_EQ(GetPlayerPause(), 2);
    EXPECT_EQ(MoviePlayerContext::CurrentPlayingContext(), &m_Context);
}

TEST_F(MoviePlayerContextTest, ARouteChangeKeepsTheMoviePlaying)
{
    Start(false, "file://" + m_Movie);
    m_Application.RunTurn();
    m_Application.RunTurn();
    // Paused by hand first, so that only the notification can account for the player running
    // again. No turn is run after the post, so the handler must act within it.
    m_Context.MoviePlayer()->Pause();
    m_Notifications.Post(kAudioSessionRouteChangeNotification, this);
    EXPECT_TRUE(m_Context.MoviePlayer()->IsPlaying());
}

}  // namespace
