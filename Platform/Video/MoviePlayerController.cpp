/*
 * Plays one movie by joining an Asset, a PlayerItem and a Player. Play or PrepareToPlay starts the
 * asset's load, Loaded builds the player on a later turn of the run loop, and the finish
 * notification is posted at the item's end or when the asset cannot be played. m_PlayRequested
 * carries the caller's latest wish across the wait.
 */
#include "Platform/Video/MoviePlayerController.h"

#include "Platform/UIKit/NotificationCenter.h"

namespace media {

std::unique_ptr<MoviePlayerController> MoviePlayerController::Create(Application& application,
                                                                     NotificationCenter& notifications,
                                                                     const std::string& contentURL)
{
    AssetRef asset = Asset::CreateWithURL(contentURL);
    if (asset == nullptr)
        return nullptr;
    return std::make_unique<MoviePlayerController>(application, notifications, std::move(asset));
}

MoviePlayerController::MoviePlayerController(Application& application, NotificationCenter& notifications,
                                             AssetRef asset)
    : m_Application(application),
      m_Notifications(notifications),
      m_Asset(std::move(asset)),
      m_Self(std::make_shared<MoviePlayerController*>(this))
{
}

MoviePlayerController::~MoviePlayerController()
{
    // Pending load closures hold only a weak reference to m_Self, so after this their lock fails
    // and they do not touch the destroyed controller.
    m_Self.reset();
    if (m_EndObserver != 0)
        m_Notifications.RemoveObserver(m_EndObserver);
}

void MoviePlayerController::PrepareToPlay()
{
    // m_Preparing stays set after the load, so a controller asks for its asset once, whatever the
    // outcome.
    if (m_Preparing || m_Player != nullptr)
        return;
    m_Preparing = true;
    std::weak_ptr<MoviePlayerController*> self = m_Self;
    m_Asset->LoadValuesAsynchronously(m_Application, {"tracks", "playable"}, [self] {
        if (std::shared_ptr<MoviePlayerController*> controller = self.lock())
            (*controller)->Loaded();
    });
}

void MoviePlayerController::Loaded()
{
    if (m_Asset->StatusOfValue("playable", nullptr) != KeyStatus::kLoaded || !m_Asset->IsPlayable()) {
        // Listeners get the same notification as for a movie played to its end, and m_Player stays
        // null.
        m_Notifications.Post(kMoviePlayerPlaybackDidFinishNotification, this);
        return;
    }
    auto item = std::make_shared<PlayerItem>(m_Asset);
    // Taken before item is moved into the player; it limits the observer to this item's
    // notifications.
    const PlayerItem* itemAddress = item.get();
    m_Player = std::make_unique<Player>(m_Application, m_Notifications, std::move(item));
    m_EndObserver = m_Notifications.AddObserver(kPlayerItemDidPlayToEndTimeNotification, itemAddress,
                                                [this](const NotificationCenter::Notification&) { PlayedToEnd(); });
    // Play followed by Pause during loading leaves the flag false, so the player is built but not
    // started.
    if (m_PlayRequested)
        m_Player->Play();
}

void MoviePlayerController::PlayedToEnd()
{
    m_Notifications.Post(kMoviePlayerPlaybackDidFinishNotification, this);
}

void MoviePlayerController::Play()
{
    m_PlayRequested = true;
    if (m_Player != nullptr)
        m_Player->Play();
    else
        PrepareToPlay();
}

void MoviePlayerController::Pause()
{
    m_PlayRequested = false;
    if (m_Player != nullptr)
        m_Player->Pause();
}

void MoviePlayerController::Stop()
{
    // Also withdraws a Play still waiting for the load; there is nothing to rewind until a player
    // exists.
    Pause();
    if (m_Player != nullptr)
        m_Player->Seek(Time::Zero());
}

}  // namespace media
