#pragma once

#include <memory>

#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/FrontEnd/AdService.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The game's connection to the ad service (AdServiceInUse()): keeps the
// service's 28 notifications wired to log handlers, keeps one ad of each kind
// cached, shows ads with one-shot completion callbacks, and while an ad of
// the service is on screen turns the menus' input off and mutes the sound.
// Subscribed when it becomes the instance, unsubscribed when destroyed.
// Main thread only.
class AdNetwork : public PersistentSingleton<AdNetwork> {
public:
    using Callback = OrvaneEngine::EventAction<>;

    // Passed to every cache, query and show call.
    static constexpr const char* kDefaultLocation = "Default";
    static constexpr const char* kAdAppeared = "AdNetwork: an ad is on screen, input off and sound muted";
    static constexpr const char* kAdLeft = "AdNetwork: the ad has left, input and sound back";
    static constexpr const char* kInterstitialShowClosed = "AdNetwork: shown interstitial closed at ";
    static constexpr const char* kMoreAppsShowClosed = "AdNetwork: shown more-apps page closed at ";
    static constexpr const char* kRewardedShowCompleted = "AdNetwork: shown rewarded video completed at ";
    static constexpr const char* kNoUiManager = "AdNetwork: no UI manager in the scene, menu input not switched";

    // True from the frame the game reacted to an ad appearing until the frame
    // it reacted to the ad leaving.
    bool adShowing = false;

    // The one-shot completion handlers of one show call: the caller's
    // callbacks, kept from the collector, and the handlers subscribed for
    // them, so that each removes exactly itself.
    class ShowCallback;

    // Subscribes.
    void Initialize();
    // Unsubscribes, then lets the instance go.
    void OnDestroy();

    // Adds the 28 standing handlers, sets both options, caches every kind.
    void Subscribe();
    // Removes the 28 standing handlers (the show calls' handlers stay).
    void Unsubscribe();
    // Caches a rewarded video, an interstitial and the more-apps page.
    void CacheAll();
    // Shows an interstitial; callback (may be null) runs at the next
    // interstitial closed notification.
    void ShowInterstitial(Callback* callback);
    // The same with the more-apps page.
    void ShowMoreApps(Callback* callback);
    bool HasRewardedVideo();
    bool IsRewardedVideoAvailable() { return HasRewardedVideo(); }
    bool HasMoreApps();
    // Input gating and mute while the service shows an ad.
    void Update();

    // Shows a rewarded video; each callback (may be null) runs once at its
    // notification: completed, closed, failed to load.
    static void ShowRewardedVideo(Callback* onCompleted, Callback* onClosed, Callback* onFailed);

private:
    ORVANE_SCRIPT_ACCESS;

    // Sets the menus' input when the scene has a UI manager; without one,
    // warns once per ad.
    void SetMenuInput(bool enabled);

    // The ids of the standing handlers, one per notification; 0: none.
    std::array<AdService::HandlerId, kAdNotificationCount> standingHandlers{};
    bool warnedNoUiManager = false;
};

}  // namespace FrontEnd
