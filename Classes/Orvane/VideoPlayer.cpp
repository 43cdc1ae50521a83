/*
 * Loads a movie's asset, wraps it in an item for the player, and starts playback once two
 * observers have reported the item ready and current. For a texture, an asset reader decodes the
 * same file beside the player: the player supplies the clock, and CurFrameTexture pulls frames
 * from the reader until they catch up with it. The reader, the held frame and the sampling state
 * are rebuilt by each successful PrepareReader, while the player is kept from one load to the next
 * and goes only in UnloadPlayer.
 */
#include "Classes/Orvane/VideoPlayer.h"

#include <cmath>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/Video/AudioSessionNotifications.h"
#include "Runtime/core/logging/LogAssert.h"

using media::AssetReader;
using media::AssetReaderTrackOutput;
using media::ItemStatus;
using media::KeyStatus;
using media::Time;

namespace {

// An audio route change happened since a frame read last looked (for every
// video player of the process).
bool g_AudioRouteChanged = false;

}  // namespace

VideoPlayer::VideoPlayer(Application& application, NotificationCenter& notifications)
    : m_Application(application), m_Notifications(notifications), m_Self(std::make_shared<VideoPlayer*>(this))
{
}

VideoPlayer::~VideoPlayer()
{
    // Dropped first, so that queued work can no longer lock its weak reference and reach a player
    // being unloaded.
    m_Self.reset();
    UnloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url) { return media::Asset(url).IsFileURL(); }

float VideoPlayer::DurationSeconds() const
{
    return m_Duration.IsValid() ? static_cast<float>(m_Duration.Seconds()) : 0.0f;
}

bool VideoPlayer::LoadVideo(const std::string& url)
{
    media::AssetRef asset = media::Asset::CreateWithURL(url);
    if (asset == nullptr)
        return false;
    // The load may finish after this object is gone, so the callbacks carry a weak reference and
    // check it only in the dispatched step. The application is captured by reference and has to
    // outlive the load; the asset is kept alive by the captures.
    std::weak_ptr<VideoPlayer*> self = m_Self;
    Application& application = m_Application;
    asset->LoadValuesAsynchronously(m_Application, {"tracks", "playable"}, [self, asset, &application] {
        application.DispatchAsync([self, asset] {
            if (std::shared_ptr<VideoPlayer*> player = self.lock())
                (*player)->PrepareAsset(asset);
        });
    });
    return true;
}

void VideoPlayer::PrepareAsset(const media::AssetRef& asset)
{
    for (const char* key : {"tracks", "playable"}) {
        media::MediaError error;
        if (asset->StatusOfValue(key, &error) == KeyStatus::kFailed) {
            ReportError(error, "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable()) {
        ReportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }

    // The old item's observers must go while m_PlayerItem still points to it, since the ids kept
    // here are overwritten for the new item just below.
    ReleasePlayerItem();
    m_PlayerItem = std::make_shared<media::PlayerItem>(asset);
    m_ItemStatusObserver =
        m_PlayerItem->AddStatusObserver([this](ItemStatus status) { ObserveItemStatus(status); }, true);
    m_ItemEndObserver = m_Notifications.AddObserver(media::kPlayerItemDidPlayToEndTimeNotification, m_PlayerItem.get(),
                                                    [this](const NotificationCenter::Notification&) {
                                                        PlayerItemDidReachEnd();
                                                    });

    if (m_Player == nullptr) {
        m_Player = std::make_unique<media::Player>(m_Application, m_Notifications, m_PlayerItem);
        m_CurrentItemObserver =
            m_Player->AddCurrentItemObserver([this](media::PlayerItem* item) { ObserveCurrentItem(item); }, true);
        m_Player->SetAllowsExternalPlayback(false);
        // There is no audio session to activate on this host; its route
        // changes still arrive as notifications.
        if (GetSystemVersionFlags().systemAtLeast6)
            m_RouteChangeObserver = m_Notifications.AddObserver(
                kAudioSessionRouteChangeNotification, nullptr,
                [](const NotificationCenter::Notification&) { g_AudioRouteChanged = true; });
    }
    // A player made just above already holds the new item and is only sent to the start. One kept
    // from an earlier load still holds the previous item and gets the new one here.
    if (m_Player->CurrentItem() != m_PlayerItem)
        m_Player->ReplaceCurrentItem(m_PlayerItem);
    else
        m_Player->Seek(Time::Zero());
}

void VideoPlayer::ObserveItemStatus(ItemStatus status)
{
    if (status == ItemStatus::kFailed) {
        ReportError(m_PlayerItem->Error(), "prepareAsset");
    } else if (status == ItemStatus::kReadyToPlay) {
        // The track's natural size serves until the first sampled frame replaces it with the real
        // picture size. Without a video track the size stays as it was.
        if (const media::AssetTrack* track = m_PlayerItem->GetAsset()->FirstTrack(media::TrackKind::kVideo))
            m_VideoSize = {track->naturalWidth, track->naturalHeight};
        m_Duration = m_PlayerItem->Duration();
        m_AssetReady = true;
    }
    CheckPlayerReady();
}

void VideoPlayer::ObserveCurrentItem(media::PlayerItem* item)
{
    if (item != nullptr)
        m_ItemReady = true;
    CheckPlayerReady();
}

// The two conditions may come true in either order, so both observers end here and the later one
// gets through. The flags stay set until UnloadPlayer, so a further notification tells the
// delegate again.
void VideoPlayer::CheckPlayerReady()
{
    if (!m_ItemReady || !m_AssetReady)
        return;
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerReady();
}

bool VideoPlayer::PlayToView(VideoPlayerView* view) { return Play(view); }

bool VideoPlayer::PlayToTexture() { return Play(nullptr); }

bool VideoPlayer::Play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (view != nullptr)
        view->SetPlayer(m_Player.get());
    else
        PrepareReader();
    m_CurFrameTimestamp = m_LastFrameTimestamp = Time::Zero();
    m_Player->Play();
    return true;
}

bool VideoPlayer::PrepareReader()
{
    if (!m_PlayerReady)
        return false;
    CleanupAssetReader();
    const media::AssetRef& asset = m_PlayerItem->GetAsset();
    if (!asset->IsFileURL()) {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    media::MediaError error;
    m_Reader = AssetReader::Create(asset, &error);
    if (error.IsSet())
        ReportError(error, "prepareReader");
    const media::AssetTrack* track = asset->FirstTrack(media::TrackKind::kVideo);
    if (track != nullptr) {
        m_VideoOut = std::make_shared<AssetReaderTrackOutput>(*track, media::kPixelFormat32BGRA);
        // Without the copy, a sample may share its memory with the reader, so the frames are for
        // reading only.
        m_VideoOut->SetAlwaysCopiesSampleData(false);
    }
    // The null tests come first because CanAddOutput needs both objects. A reader that could not
    // be created, or a file without a video track, therefore also ends with this message.
    if (m_Reader == nullptr || m_VideoOut == nullptr || !m_Reader->CanAddOutput(*m_VideoOut)) {
        ReportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    m_Reader->SetTimeRange({Time::Zero(), m_Duration});
    m_Reader->AddOutput(m_VideoOut);
    if (!m_Reader->StartReading()) {
        ReportError(m_Reader->Error(), "prepareReader");
        return false;
    }
    // Frames and textures of the previous reading are released before the sampling state is set up
    // again; initialising it first would lose track of them.
    CleanupCVTextureCache();
    InitCMVideoSampling(&m_VideoSampling);
    return true;
}

// m_PlayerReady is set only once a player exists and is cleared when it is unloaded, so testing it
// first guards the call to Rate.
bool VideoPlayer::IsPlaying() const { return m_PlayerReady && m_Player->Rate() != 0.0f; }

void VideoPlayer::Pause()
{
    if (m_PlayerReady && IsPlaying())
        m_Player->Pause();
}

void VideoPlayer::Resume()
{
    if (m_PlayerReady && !IsPlaying())
        m_Player->Play();
}

void VideoPlayer::Rewind() { SeekToTimestamp(Time::Zero()); }

void VideoPlayer::SeekTo(float seconds)
{
    // The fraction is cut toward zero: 7.9 seeks to 7/1, and -0.5 to 0/1.
    SeekToTimestamp(Time{static_cast<int64_t>(std::trunc(seconds)), 1});
}

void VideoPlayer::SeekToTimestamp(Time time)
{
    if (m_Player != nullptr)
        m_Player->Seek(time);
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

intptr_t VideoPlayer::CurFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    // Fetched up front as the answer for the early returns below, where no new frame is sampled.
    intptr_t result = LastSampledTexture(&m_VideoSampling);
    const Time time = m_Player != nullptr ? m_Player->CurrentTime() : Time::Zero();
    // One resume per route change: a player paused after it stays paused.
    if (g_AudioRouteChanged) {
        g_AudioRouteChanged = false;
        if (m_Player != nullptr && m_Player->Rate() == 0.0f)
            m_Player->SetRate(1.0f);
    }
    if (time == m_CurTime || m_Reader->Status() != media::ReaderStatus::kReading)
        return result;
    m_CurTime = time;
    // Reads until a frame lies past the clock, skipping those that are late. With frames at 0,
    // 0.04, 0.08 and 0.12 s and the clock at 0.1, it stops on 0.12 and that frame is sampled. At
    // 0.11 the loop does not run, and the same texture is returned.
    while (m_Reader->Status() == media::ReaderStatus::kReading && m_CurFrameTimestamp <= m_CurTime) {
        // The held frame is let go before the next is asked for, so this player holds no more than
        // one at a time.
        m_CMSampleBuffer.reset();
        m_CMSampleBuffer = m_VideoOut->CopyNextSampleBuffer();
        if (m_CMSampleBuffer == nullptr) {
            CleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = m_CMSampleBuffer->presentationTime;
    }
    // No frame newer than the last one sampled was read, so the texture already made still stands.
    if (m_LastFrameTimestamp >= m_CurFrameTimestamp)
        return result;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    int width = 0;
    int height = 0;
    result = SampleIntoTexture(&m_VideoSampling, *m_CMSampleBuffer, &width, &height);
    m_VideoSize = {static_cast<double>(width), static_cast<double>(height)};
    return result;
}

bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    // One entry for each audio track, in force from time zero: a file with one video and two audio
    // tracks gets two entries. The new mix is set as a whole.
    std::vector<media::AudioMixInputParameters> mix;
    for (const media::AssetTrack& track : m_PlayerItem->GetAsset()->Tracks()) {
        if (track.kind == media::TrackKind::kAudio)
            mix.push_back({track.trackID, volume, Time::Zero()});
    }
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

// Works at any stage of loading, and again after an earlier unload, because the cleanup steps test
// for what exists. Clearing the three flags makes the next load wait for both observers again.
void VideoPlayer::UnloadPlayer()
{
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoSize = {};
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = Time::Zero();
    m_PlayerReady = m_ItemReady = m_AssetReady = false;
}

void VideoPlayer::CleanupCVTextureCache()
{
    m_CMSampleBuffer.reset();
    ReleaseCMVideoSampling(&m_VideoSampling);
}

void VideoPlayer::CleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->CancelReading();
    m_Reader.reset();
    m_VideoOut.reset();
}

void VideoPlayer::CleanupPlayer()
{
    // Observers are removed while the player and the item they watch still exist. An id of 0 means
    // none is registered, so zeroing the status id here keeps ReleasePlayerItem from removing it a
    // second time.
    if (m_Player != nullptr) {
        if (m_RouteChangeObserver != 0)
            m_Notifications.RemoveObserver(m_RouteChangeObserver);
        m_RouteChangeObserver = 0;
        if (m_PlayerItem != nullptr)
            m_PlayerItem->RemoveStatusObserver(m_ItemStatusObserver);
        m_ItemStatusObserver = 0;
        m_Player->RemoveCurrentItemObserver(m_CurrentItemObserver);
        m_CurrentItemObserver = 0;
        m_Player->Pause();
        m_Player.reset();
    }
    ReleasePlayerItem();
}

void VideoPlayer::ReleasePlayerItem()
{
    if (m_PlayerItem == nullptr)
        return;
    if (m_ItemStatusObserver != 0)
        m_PlayerItem->RemoveStatusObserver(m_ItemStatusObserver);
    m_ItemStatusObserver = 0;
    if (m_ItemEndObserver != 0)
        m_Notifications.RemoveObserver(m_ItemEndObserver);
    m_ItemEndObserver = 0;
    m_PlayerItem.reset();
}

void VideoPlayer::PlayerItemDidReachEnd()
{
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerDidFinishPlayingVideo();
}

void VideoPlayer::ReportError(const media::MediaError& error, const char* category)
{
    ConsolePrint("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    ConsolePrint("%s\n", error.localizedFailureReason.c_str());
}

void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    ConsolePrint("[%s]Error: %s\n", category, text);
}
