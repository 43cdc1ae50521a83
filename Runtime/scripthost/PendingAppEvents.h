#pragma once

// App events that arrive between frames (the display list changed, an
// advertisement event) and reach scripts during the next frame. An app bridge
// raises an event's pending flag; DispatchPendingAppEvents, called once per
// frame before the fixed steps, calls each raised event's static script
// method and lowers its flag, in the order of the enumeration. An event
// raised twice before a frame is delivered once. Main thread only.
enum class PendingAppEvent : int {
    DisplaysUpdated = 0,          // Display.FireDisplaysUpdated
    AdBannerActionFinished = 1,   // ADBannerView.FireBannerWasClicked
    AdBannerLoaded = 2,           // ADBannerView.FireBannerWasLoaded
    InterstitialAdLoaded = 3,     // ADInterstitialAd.FireInterstitialWasLoaded
};

// Raises the event's pending flag.
void RaisePendingAppEvent(PendingAppEvent event);
bool IsAppEventPending(PendingAppEvent event);

// Delivers the raised events in order. The script method comes from the
// script manager's common classes; when there is no script manager or the
// method was not found, the flag is lowered without a call. A script
// exception is logged and delivery goes on.
void DispatchPendingAppEvents();
