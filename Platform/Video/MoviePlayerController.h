#pragma once

#include <memory>
#include <string>

#include "Platform/Video/Player.h"

class Application;
class NotificationCenter;

namespace media {

// Posted, with the controller as the object, when its movie has played to
// its end or could not be played.
constexpr const char kMoviePlayerPlaybackDidFinishNotification[] = "MPMoviePlayerPlaybackDidFinishNotification";
// Posted when the movie leaves full screen: nothing here leaves it, so never.
constexpr const char kMoviePlayerDidExitFullscreenNotification[] = "MPMoviePlayerDidExitFullscreenNotification";

// What the movie is shown in: only its frame and background colour are kept,
// since the movie is not drawn.
struct MovieView {
    float x = 0, y = 0, width = 0, height = 0;
    float background[4] = {0, 0, 0, 1};
};

// A full-screen movie on a Player: PrepareToPlay loads the movie on a later
// turn of the main run loop and, as it starts by itself, plays it; it runs
// its duration on the host clock, nothing drawn and no sound played, then
// the finish notification is posted. A movie that cannot be played posts it
// on loading. Main thread.
class MoviePlayerController {
public:
    // Null for an empty URL.
    static std::unique_ptr<MoviePlayerController> Create(Application& application, NotificationCenter& notifications,
                                                         const std::string& contentURL);
    MoviePlayerController(Application& application, NotificationCenter& notifications, AssetRef asset);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    MovieView& View() { return m_View; }
    MovieView& BackgroundView() { return m_BackgroundView; }
    int ControlStyle() const { return m_ControlStyle; }
    void SetControlStyle(int style) { m_ControlStyle = style; }
    int ScalingMode() const { return m_ScalingMode; }
    void SetScalingMode(int mode) { m_ScalingMode = mode; }

    void PrepareToPlay();
    void Play();
    void Pause();
    // Pauses and goes back to the start; posts nothing.
    void Stop();
    bool IsPlaying() const { return m_Player != nullptr && m_Player->Rate() != 0.0f; }
    // Null until loaded.
    const Player* GetPlayer() const { return m_Player.get(); }

private:
    void Loaded();
    void PlayedToEnd();

    Application& m_Application;
    NotificationCenter& m_Notifications;
    AssetRef m_Asset;
    std::unique_ptr<Player> m_Player;
    MovieView m_View;
    MovieView m_BackgroundView;
    int m_ControlStyle = 0;
    int m_ScalingMode = 0;
    bool m_Preparing = false;
    bool m_PlayRequested = true;
    uint64_t m_EndObserver = 0;
    std::shared_ptr<MoviePlayerController*> m_Self;
};

}  // namespace media
