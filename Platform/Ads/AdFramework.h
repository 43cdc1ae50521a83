#pragma once

#include <string>

// The advertising framework. This host has none: no banner view or
// interstitial advertisement can be made (their Make answers null) unless a
// test installs the stand-in, whose advertisements load, fail, are clicked
// and close when the test says so (the Deliver... calls of ADBannerView and
// ADInterstitialAd). Main thread only.

// What the installed framework's banner views answer: older frameworks make
// banners only of the normal type and cannot size one for a parent.
struct AdFrameworkFeatures {
    bool bannerAdTypes = true; // initWithAdType: and adType
    bool bannerSizeThatFits = true;
};

void InstallAdFrameworkStandIn(const AdFrameworkFeatures& features = {});
// Advertisements already made keep working; no new one can be made.
void RemoveAdFrameworkStandIn();
bool IsAdFrameworkAvailable();
const AdFrameworkFeatures& GetAdFrameworkFeatures();

// A failure the framework reports, with its localized description.
struct ADError {
    std::string localizedDescription;
};
