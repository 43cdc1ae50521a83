#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FrontEnd {

// The notifications of the ad service, grouped by ad kind.
enum class AdNotification : int32_t {
    InterstitialShouldDisplay,
    InterstitialDisplayed,
    InterstitialCached,
    InterstitialClicked,
    InterstitialClosed,
    InterstitialDismissed,
    InterstitialFailedToLoad,
    InterstitialFailedToRecordClick,
    MoreAppsShouldDisplay,
    MoreAppsDisplayed,
    MoreAppsCached,
    MoreAppsClicked,
    MoreAppsClosed,
    MoreAppsDismissed,
    MoreAppsFailedToLoad,
    RewardedVideoShouldDisplay,
    RewardedVideoDisplayed,
    RewardedVideoCached,
    RewardedVideoClicked,
    RewardedVideoClosed,
    RewardedVideoDismissed,
    RewardedVideoCompleted,
    RewardedVideoFailedToLoad,
    InPlayCached,
    InPlayFailedToLoad,
    VideoWillDisplay,
    StoreSheetCompleted,
    ClickPausedForConfirmation,
};
inline constexpr size_t kAdNotificationCount = 28;

// What a notification carries: the location for every notification but the
// two without arguments, the error's name for the failures, the reward
// amount for a completed rewarded video.
struct AdEvent {
    std::string location;
    std::string error;
    int32_t reward = 0;
};

// The outside interstitial, more-apps and rewarded-video service as the
// game reaches it: cache, query and show calls at a location, two options,
// the on-screen flag and the notifications, to which handlers are added and
// removed. A handler answers true or false; only the should-display
// questions read the answer. This host has no such service: the service in
// use is a device without it (nothing cached, no ad ever on screen, no
// notification), until a test installs one of its own. Main thread only.
class AdService {
public:
    using Handler = std::function<bool(const AdEvent&)>;
    using HandlerId = uint64_t;

    AdService() = default;
    virtual ~AdService() = default;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    virtual void CacheInterstitial(const std::string& location) = 0;
    virtual void ShowInterstitial(const std::string& location) = 0;
    virtual void CacheMoreApps(const std::string& location) = 0;
    virtual bool HasMoreApps(const std::string& location) = 0;
    virtual void ShowMoreApps(const std::string& location) = 0;
    virtual void CacheRewardedVideo(const std::string& location) = 0;
    virtual bool HasRewardedVideo(const std::string& location) = 0;
    virtual void ShowRewardedVideo(const std::string& location) = 0;
    // Whether interstitials may be requested during the app's first run.
    virtual void SetRequestInterstitialsInFirstSession(bool allowed) = 0;
    // Whether a loading view shows while the more-apps page loads.
    virtual void SetShowLoadingViewForMoreApps(bool shown) = 0;
    // True while one of the service's ads is on screen.
    virtual bool IsAdOnScreen() = 0;

    // Adds a handler to the notification; the id removes exactly it.
    HandlerId AddHandler(AdNotification notification, Handler handler);
    // Removes the handler; an id not (or no longer) added does nothing.
    void RemoveHandler(AdNotification notification, HandlerId id);
    // The handlers of the notification, in the order added.
    size_t HandlerCount(AdNotification notification) const;

protected:
    // A service that never notifies may keep no handler (adding one then
    // only hands out an id).
    explicit AdService(bool keepsHandlers) : m_KeepsHandlers(keepsHandlers) {}

    // Runs the handlers added when the notification arrives (a handler
    // removed or added meanwhile is not run); the answers in their order.
    std::vector<bool> Notify(AdNotification notification, const AdEvent& event);

private:
    using Entry = std::pair<HandlerId, std::shared_ptr<Handler>>;
    std::array<std::vector<Entry>, kAdNotificationCount> m_Handlers;
    HandlerId m_NextId = 1;
    bool m_KeepsHandlers = true;
};

// The service the game calls: the installed one, else the device without
// the service. Never null.
AdService& AdServiceInUse();
// Installs a service (null: back to the device without it).
void InstallAdService(std::shared_ptr<AdService> service);

}  // namespace FrontEnd
