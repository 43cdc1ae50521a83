/*
 * Takes a movie from request to end around one process-wide record of the current context and a
 * playing flag. InitAndPlay fills the record, pauses the player and queues ActuallyStartTheMovie,
 * which creates the movie player, registers the observers and builds the holder view. Both end
 * notifications, a touch and StopCurrentMovie lead to Finish, which undoes this and resumes the
 * player.
 */
#include "Runtime/sound/MoviePlayerContext.h"

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/Video/AudioSessionNotifications.h"
#include "Runtime/player/PlayerRuntime.h"

namespace {

// The pause state that tells the game it is paused, and the running state.
constexpr int32_t kNotifyingPause = 2;
constexpr int32_t kRunning = 0;

// The one movie playing, for the whole process (the class-level state).
struct MoviePlayback {
    bool isPlaying = false;
    MoviePlayerContext* current = nullptr;
};

MoviePlayback& Playback()
{
    static MoviePlayback playback;
    return playback;
}

}  // namespace

MoviePlayerContext::MoviePlayerContext(Application& application, NotificationCenter& notifications,
                                       MovieHolderView::Bounds rootBounds)
    : m_Application(application),
      m_Notifications(notifications),
      m_RootBounds(rootBounds),
      m_Self(std::make_shared<MoviePlayerContext*>(this))
{
}

MoviePlayerContext::~MoviePlayerContext()
{
    // Dropping the shared handle first makes the weak lock in a start that is still queued fail,
    // so the callback cannot call into a destroyed context.
    m_Self.reset();
    if (m_MovieHolderView != nullptr)
        Finish();
    StopObserving();
    if (Playback().current == this)
        Playback().current = nullptr;
}

bool MoviePlayerContext::IsPlaying() { return Playback().isPlaying; }

MoviePlayerContext* MoviePlayerContext::CurrentPlayingContext() { return Playback().current; }

void MoviePlayerContext::InitAndPlay(const std::string& movieURL, Colour backgroundColor, int movieControlMode,
                                     int scalingMode, bool cancelOnTouch)
{
    Playback().isPlaying = true;
    Playback().current = this;
    SetPlayerPause(kNotifyingPause);
    m_MoviePlayer.reset();
    m_MovieHolderView.reset();
    m_BackgroundColor = backgroundColor;
    m_MovieControlMode = movieControlMode;
    m_ScalingMode = scalingMode;
    m_CancelOnTouch = cancelOnTouch;
    // The callback holds only a weak handle and its own copy of the URL, so it keeps neither this
    // context nor the caller's string alive.
    std::weak_ptr<MoviePlayerContext*> self = m_Self;
    m_Application.PerformAfterDelay(0, [self, movieURL] {
        if (std::shared_ptr<MoviePlayerContext*> context = self.lock())
            (*context)->ActuallyStartTheMovie(movieURL);
    });
}

void MoviePlayerContext::ActuallyStartTheMovie(const std::string& movieURL)
{
    m_MoviePlayer = media::MoviePlayerController::Create(m_Application, m_Notifications, movieURL);
    if (m_MoviePlayer == nullptr)
        return;
    float* background = m_MoviePlayer->BackgroundView().background;
    background[0] = m_BackgroundColor.red;
    background[1] = m_BackgroundColor.green;
    background[2] = m_BackgroundColor.blue;
    background[3] = m_BackgroundColor.alpha;
    m_MoviePlayer->PrepareToPlay();
    m_MoviePlayer->SetControlStyle(m_MovieControlMode);
    m_MoviePlayer->SetScalingMode(m_ScalingMode);

    // Both end notifications share this handler. Whichever arrives first removes the other's
    // observer through Finish.
    auto finished = [this](const NotificationCenter::Notification&) { MoviePlayBackDidFinish(); };
    m_FinishObserver =
        m_Notifications.AddObserver(media::kMoviePlayerPlaybackDidFinishNotification, m_MoviePlayer.get(), finished);
    m_ExitFullscreenObserver =
        m_Notifications.AddObserver(media::kMoviePlayerDidExitFullscreenNotification, m_MoviePlayer.get(), finished);
    if (GetSystemVersionFlags().systemAtLeast6)
        m_RouteChangeObserver =
            m_Notifications.AddObserver(kAudioSessionRouteChangeNotification, nullptr,
                                        [this](const NotificationCenter::Notification&) { AudioRouteChanged(); });

    m_MovieHolderView = std::make_unique<MovieHolderView>(m_MoviePlayer->View(), m_CancelOnTouch, m_RootBounds);
}

void MoviePlayerContext::MoviePlayBackDidFinish()
{
    // The status bar would be set back to the information dictionary's
    // "UIStatusBarHidden" here: this host shows none.
    Finish();
}

void MoviePlayerContext::AudioRouteChanged()
{
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->Play();
}

void MoviePlayerContext::StopObserving()
{
    // A token of 0 means not registered, which is how the route observer stays on systems before
    // 6. Zeroing each token after removal lets Finish and the destructor both come through here.
    for (uint64_t* token : {&m_FinishObserver, &m_ExitFullscreenObserver, &m_RouteChangeObserver}) {
        if (*token != 0)
            m_Notifications.RemoveObserver(*token);
        *token = 0;
    }
}

void MoviePlayerContext::Finish()
{
    // Cleared before the player is touched, so code that runs during Pause or Stop already finds
    // no current context, while IsPlaying stays true until the last line.
    Playback().current = nullptr;
    if (m_MoviePlayer != nullptr) {
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        // The movie player is stopped but not destroyed here: Finish may be running inside one of
        // its notifications. It lives until the next InitAndPlay or the destructor.
        StopObserving();
    }
    m_MovieHolderView.reset();
    SetPlayerPause(kRunning);
    Playback().isPlaying = false;
}

void StopCurrentMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext())
        context->Stop();
}
