#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Video/PlayerItem.h"

class Application;
class NotificationCenter;

namespace media {

// Plays one item at a time on the host's monotonic clock
// (MonotonicSecondsSinceStart): the current time runs at the rate from the
// last play, pause or seek, within 0 and the item's duration. Nothing is
// drawn and no sound is played. While it plays, the player looks once a turn
// of the main run loop whether the item reached its end: then it stops there
// (rate 0) and posts kPlayerItemDidPlayToEndTimeNotification for the item,
// once. An item it takes becomes ready or failed on a later turn.
// "currentItem" observers hear every replacement (with `initial`, the current
// item at once too). Main thread.
class Player {
public:
    using ItemObserver = std::function<void(PlayerItem*)>;
    using Token = uint64_t;

    Player(Application& application, NotificationCenter& notifications, PlayerItemRef item);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const PlayerItemRef& CurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(PlayerItemRef item);
    Token AddCurrentItemObserver(ItemObserver observer, bool initial);
    void RemoveCurrentItemObserver(Token token);

    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    // Moves the current time there (within 0 and the duration).
    void Seek(Time time);
    // Zero without an item.
    Time CurrentTime() const;

    bool AllowsExternalPlayback() const { return m_AllowsExternalPlayback; }
    void SetAllowsExternalPlayback(bool allows) { m_AllowsExternalPlayback = allows; }

private:
    // Where playback is now, in seconds, unclamped by the end.
    double PositionSeconds() const;
    Time Clamped(Time time) const;
    void Anchor(Time time);
    void ScheduleEndCheck();
    void CheckEnd();

    Application& m_Application;
    NotificationCenter& m_Notifications;
    PlayerItemRef m_Item;
    std::vector<std::pair<Token, ItemObserver>> m_ItemObservers;
    Token m_NextToken = 1;
    float m_Rate = 0.0f;
    // The current time at the host time of the last change.
    Time m_AnchorTime = Time::Zero();
    double m_AnchorHostSeconds = 0.0;
    bool m_EndCheckScheduled = false;
    bool m_AllowsExternalPlayback = true;
    // Queued work holds a weak reference: it does nothing once the player is gone.
    std::shared_ptr<Player*> m_Self;
};

}  // namespace media
