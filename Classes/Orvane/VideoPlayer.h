#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Orvane/CMVideoSampling.h"
#include "Platform/Video/AssetReader.h"
#include "Platform/Video/Player.h"

class Application;
class NotificationCenter;

// What a video player tells its owner.
class VideoPlayerDelegate {
public:
    virtual ~VideoPlayerDelegate() = default;
    // The asset loaded and its item is the player's, ready to play.
    virtual void OnPlayerReady() = 0;
    // The item played to its end.
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
};

// A view that shows a player (nothing is drawn on this host): its layer
// holds the player, which the view clears when it goes.
class VideoPlayerView {
public:
    ~VideoPlayerView() { SetPlayer(nullptr); }
    media::Player* Player() const { return m_LayerPlayer; }
    void SetPlayer(media::Player* player) { m_LayerPlayer = player; }

private:
    media::Player* m_LayerPlayer = nullptr;
};

// Plays a movie file into a view or into a texture. LoadVideo loads the
// asset's keys; on a later turn of the main run loop the item is made and
// handed to the player, and once both the item is ready and is the player's,
// OnPlayerReady goes to the delegate. Playing to a texture reads the frames
// that match the player's clock with an asset reader (file URLs only) and
// samples them with CMVideoSampling. Errors print "[<category>]Error: <text>"
// and, for an error object, its failure reason on the next line. After an
// audio route change, the next frame read resumes a player that stopped
// (once: a player paused after that stays paused). Main thread, with the
// graphics device current for texture reads.
class VideoPlayer {
public:
    struct Size {
        double width = 0;
        double height = 0;
    };

    VideoPlayer(Application& application, NotificationCenter& notifications);
    // Unloads the player.
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Whether the URL is a file URL ("file://...").
    static bool CanPlayToTexture(const std::string& url);

    void SetDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    VideoPlayerDelegate* Delegate() const { return m_Delegate; }

    // False when no asset can be made of the URL (it is empty); else loads
    // its keys "tracks" and "playable", then prepares the asset; true.
    bool LoadVideo(const std::string& url);
    bool ReadyToPlay() const { return m_PlayerReady; }
    Size VideoSize() const { return m_VideoSize; }
    media::Time Duration() const { return m_Duration; }
    // 0 unless the duration is a valid time.
    float DurationSeconds() const;

    // False when not ready; else the view shows the player (PlayToView) or
    // the asset reader is prepared (PlayToTexture), and the player plays.
    bool PlayToView(VideoPlayerView* view);
    bool PlayToTexture();

    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    // Seeks to the whole seconds of `seconds` (timescale 1).
    void SeekTo(float seconds);
    void SeekToTimestamp(media::Time time);

    // The texture of the frame for the player's current time (0 without a
    // reader, or when the frames ran out); the last texture again when the
    // time has not moved.
    intptr_t CurFrameTexture();

    // False when not ready; else the item's sound tracks get the volume (kept
    // for them: sound is not played); true.
    bool SetAudioVolume(float volume);

    void UnloadPlayer();

    // What the last frame read was sampled with (its picture is kept there).
    const CMVideoSampling& VideoSampling() const { return m_VideoSampling; }

private:
    void PrepareAsset(const media::AssetRef& asset);
    void ObserveItemStatus(media::ItemStatus status);
    void ObserveCurrentItem(media::PlayerItem* item);
    void CheckPlayerReady();
    bool Play(VideoPlayerView* view);
    bool PrepareReader();
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();
    void ReleasePlayerItem();
    void PlayerItemDidReachEnd();
    static void ReportError(const media::MediaError& error, const char* category);
    static void ReportErrorWithString(const char* text, const char* category);

    Application& m_Application;
    NotificationCenter& m_Notifications;
    bool m_PlayerReady = false;
    bool m_ItemReady = false;
    bool m_AssetReady = false;
    Size m_VideoSize;
    media::Time m_Duration = media::Time::Zero();
    media::Time m_CurTime = media::Time::Zero();
    media::Time m_CurFrameTimestamp = media::Time::Zero();
    media::Time m_LastFrameTimestamp = media::Time::Zero();
    media::SampleBufferRef m_CMSampleBuffer;
    CMVideoSampling m_VideoSampling;
    media::AssetReaderRef m_Reader;
    std::shared_ptr<media::AssetReaderTrackOutput> m_VideoOut;
    std::unique_ptr<media::Player> m_Player;
    media::PlayerItemRef m_PlayerItem;
    VideoPlayerDelegate* m_Delegate = nullptr;

    uint64_t m_ItemStatusObserver = 0;
    uint64_t m_ItemEndObserver = 0;
    uint64_t m_CurrentItemObserver = 0;
    uint64_t m_RouteChangeObserver = 0;
    // Queued work holds a weak reference: it does nothing once the player is gone.
    std::shared_ptr<VideoPlayer*> m_Self;
};
