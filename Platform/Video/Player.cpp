/*
 * Computes the play position instead of ticking it: an anchor pairs a movie time with a host time,
 * and the position is the anchor plus the host seconds since then times the rate. SetRate, Seek
 * and ReplaceCurrentItem each set a new anchor. While the player runs, a CheckEnd queued on the
 * application queues the next one, until the end is reached, the rate is 0 or there is no item.
 */
#include "Platform/Video/Player.h"

#include <algorithm>

#include "Platform/System/MonotonicClock.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"

namespace media {

namespace {

// Times the player computes are in microseconds.
constexpr int32_t kPlayerTimescale = 1000000;

}  // namespace

Player::Player(Application& application, NotificationCenter& notifications, PlayerItemRef item)
    : m_Application(application), m_Notifications(notifications), m_Self(std::make_shared<Player*>(this))
{
    m_AnchorHostSeconds = MonotonicSecondsSinceStart();
    ReplaceCurrentItem(std::move(item));
}

Player::~Player() { m_Self.reset(); }

void Player::ReplaceCurrentItem(PlayerItemRef item)
{
    m_Item = std::move(item);
    Anchor(Time::Zero());
    if (m_Item != nullptr) {
        // The queued step holds the item weakly, so an item released before that turn is not
        // loaded.
        std::weak_ptr<PlayerItem> weakItem = m_Item;
        m_Application.DispatchAsync([weakItem] {
            if (PlayerItemRef taken = weakItem.lock())
                taken->ResolveStatus();
        });
    }
    // Walks a copy, as an observer that adds or removes observers would otherwise invalidate the
    // loop.
    const auto observers = m_ItemObservers;
    for (const auto& entry : observers)
        entry.second(m_Item.get());
}

Player::Token Player::AddCurrentItemObserver(ItemObserver observer, bool initial)
{
    const Token token = m_NextToken++;
    m_ItemObservers.emplace_back(token, observer);
    if (initial)
        observer(m_Item.get());
    return token;
}

void Player::RemoveCurrentItemObserver(Token token)
{
    std::erase_if(m_ItemObservers, [token](const auto& entry) { return entry.first == token; });
}

double Player::PositionSeconds() const
{
    // Anchored at 2 s with rate 0.5, the position 4 host seconds later is 2 + 4 * 0.5 = 4 s.
    const double elapsed = m_Rate != 0.0f ? MonotonicSecondsSinceStart() - m_AnchorHostSeconds : 0.0;
    return m_AnchorTime.Seconds() + elapsed * m_Rate;
}

Time Player::Clamped(Time time) const
{
    if (time < Time::Zero())
        return Time::Zero();
    const Time duration = m_Item != nullptr ? m_Item->Duration() : Time::Invalid();
    if (duration.IsValid() && time > duration)
        return duration;
    return time;
}

Time Player::CurrentTime() const
{
    if (m_Item == nullptr)
        return Time::Zero();
    if (m_Rate == 0.0f)
        return m_AnchorTime;
    return Clamped(Time::FromSeconds(PositionSeconds(), kPlayerTimescale));
}

void Player::Anchor(Time time)
{
    m_AnchorTime = time;
    m_AnchorHostSeconds = MonotonicSecondsSinceStart();
}

void Player::SetRate(float rate)
{
    // Must come before m_Rate changes: CurrentTime still applies the old rate, so the time played
    // so far is fixed at the speed it was played at.
    Anchor(CurrentTime());
    m_Rate = rate;
    if (m_Rate != 0.0f)
        ScheduleEndCheck();
}

void Player::Seek(Time time)
{
    Anchor(Clamped(time));
}

void Player::ScheduleEndCheck()
{
    // Keeps at most one check queued, however often SetRate is called.
    if (m_EndCheckScheduled)
        return;
    m_EndCheckScheduled = true;
    std::weak_ptr<Player*> self = m_Self;
    m_Application.DispatchAsync([self] {
        if (std::shared_ptr<Player*> player = self.lock())
            (*player)->CheckEnd();
    });
}

void Player::CheckEnd()
{
    m_EndCheckScheduled = false;
    if (m_Rate == 0.0f || m_Item == nullptr)
        return;
    const Time duration = m_Item->Duration();
    const bool forward = m_Rate > 0.0f;
    // Only forward play ends here. While the duration is still invalid, the check just queues
    // itself again.
    if (duration.IsValid() && forward && Time::FromSeconds(PositionSeconds(), kPlayerTimescale) >= duration) {
        Anchor(duration);
        m_Rate = 0.0f;
        // The observers may replace the item or drop the player: nothing after this.
        m_Notifications.Post(kPlayerItemDidPlayToEndTimeNotification, m_Item.get());
        return;
    }
    ScheduleEndCheck();
}

}  // namespace media
