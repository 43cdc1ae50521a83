#pragma once

// An ad service a test drives: it records the calls the game makes, reports
// what the test says is cached and on screen, and delivers any of the 28
// notifications on request.

#include <string>
#include <vector>

#include "Scripts/FrontEnd/AdService.h"

namespace FakeAdServiceSupport {

class FakeAdService : public FrontEnd::AdService {
public:
    void CacheInterstitial(const std::string& location) override { Called("cache interstitial", location); }
    void ShowInterstitial(const std::string& location) override { Called("show interstitial", location); }
    void CacheMoreApps(const std::string& location) override { Called("cache more-apps", location); }
    bool HasMoreApps(const std::string& location) override
    {
        Called("has more-apps", location);
        return moreAppsCached;
    }
    void ShowMoreApps(const std::string& location) override { Called("show more-apps", location); }
    void CacheRewardedVideo(const std::string& location) override { Called("cache rewarded", location); }
    bool HasRewardedVideo(const std::string& location) override
    {
        Called("has rewarded", location);
        return rewardedCached;
    }
    void ShowRewardedVideo(const std::string& location) override { Called("show rewarded", location); }
    void SetRequestInterstitialsInFirstSession(bool allowed) override { firstSessionInterstitials = allowed; }
    void SetShowLoadingViewForMoreApps(bool shown) override { moreAppsLoadingView = shown; }
    bool IsAdOnScreen() override { return onScreen; }

    // Delivers the notification; the handlers' answers in their order.
    std::vector<bool> Deliver(FrontEnd::AdNotification notification, const std::string& location = "Default",
                              const std::string& error = "", int32_t reward = 0)
    {
        return Notify(notification, FrontEnd::AdEvent{location, error, reward});
    }

    // "call location" per call, in order.
    std::vector<std::string> calls;
    bool moreAppsCached = false;
    bool rewardedCached = false;
    bool onScreen = false;
    bool firstSessionInterstitials = false;
    bool moreAppsLoadingView = false;

private:
    void Called(const char* call, const std::string& location) { calls.push_back(std::string(call) + " " + location); }
};

}  // namespace FakeAdServiceSupport
