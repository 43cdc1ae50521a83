#pragma once

#include <memory>
#include <string>

#include "Platform/Video/MoviePlayerController.h"
#include "Runtime/sound/MovieHolderView.h"

class Application;
class NotificationCenter;

// Plays one full-screen movie from start to finish while the engine is
// paused: InitAndPlay pauses the player (the notifying pause, state 2) and
// makes this the current context; the movie starts on a later turn of the
// main run loop, shown in a holder view over the root view (the movie is not
// drawn here: it runs its duration). Its end, a touch with cancelOnTouch,
// Stop or the application resigning active (StopCurrentMovie) finish it:
// the player resumes (state 0). One movie plays at a time. Main thread.
class MoviePlayerContext {
public:
    struct Colour {
        float red = 0, green = 0, blue = 0, alpha = 1;
    };

    // A context that schedules on this run loop, observes through this
    // notification centre and lays its view over a root view of these bounds.
    MoviePlayerContext(Application& application, NotificationCenter& notifications,
                       MovieHolderView::Bounds rootBounds);
    // Finishes when the holder view is still shown; a context destroyed
    // before its movie started stops being the current one.
    ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    void InitAndPlay(const std::string& movieURL, Colour backgroundColor, int movieControlMode, int scalingMode,
                     bool cancelOnTouch);
    void Stop() { Finish(); }
    // Ends the playback: no current context, the movie player paused and
    // stopped, the holder view gone, the player resumed and nothing playing.
    // Safe to call again.
    void Finish();

    static bool IsPlaying();
    static MoviePlayerContext* CurrentPlayingContext();

    // Null until the movie started.
    media::MoviePlayerController* MoviePlayer() const { return m_MoviePlayer.get(); }
    // Null when not shown.
    MovieHolderView* HolderView() const { return m_MovieHolderView.get(); }

private:
    void ActuallyStartTheMovie(const std::string& movieURL);
    void MoviePlayBackDidFinish();
    void AudioRouteChanged();
    void StopObserving();

    Application& m_Application;
    NotificationCenter& m_Notifications;
    MovieHolderView::Bounds m_RootBounds;
    std::unique_ptr<media::MoviePlayerController> m_MoviePlayer;
    std::unique_ptr<MovieHolderView> m_MovieHolderView;
    Colour m_BackgroundColor;
    int m_MovieControlMode = 0;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    uint64_t m_FinishObserver = 0;
    uint64_t m_ExitFullscreenObserver = 0;
    uint64_t m_RouteChangeObserver = 0;
    std::shared_ptr<MoviePlayerContext*> m_Self;
};

// Stops the current context's movie, when there is one. The application
// controller calls it when the application resigns being active.
void StopCurrentMovie();
