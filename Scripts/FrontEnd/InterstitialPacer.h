#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The screens' gate in front of the interstitials: at each of its two
// placements (break points of the screens) it counts the calls and shows an
// interstitial every thresholds[placement]-th time, never while the player
// has ads switched off in the save data. It also forwards the screens' two
// rewarded-video requests. The counts live for the run. Main thread only.
class InterstitialPacer : public PersistentSingleton<InterstitialPacer> {
public:
    using Callback = OrvaneEngine::EventAction<>;

    static constexpr int32_t kPlacements = 2;
    static constexpr int32_t kDefaultThreshold = 2;
    static constexpr const char* kCountPrefix = "InterstitialPacer: count ";
    static constexpr const char* kCountSeparator = " of ";

    // Per placement: calls per interstitial, {2, 2} when made.
    Array<int32_t>* thresholds = nullptr;
    // Per placement: calls since the last interstitial, {0, 0} when made.
    Array<int32_t>* counters = nullptr;

    InterstitialPacer();

    // Counts the call at placement 0 or 1; the threshold-th call shows an
    // interstitial (onClosed, may be null, runs once when it closes) and
    // starts the count again. With ads off nothing is logged or counted and
    // onClosed is dropped. Another placement raises the script's index error
    // before anything is logged or counted.
    void MaybeShowInterstitial(int32_t placement, Callback* onClosed);
    // Whether the rewarded-video service has a video ready.
    bool IsRewardedVideoReady();
    // Shows the rewarded video with the three callbacks when one is ready
    // (true); otherwise false and nothing shows.
    bool ShowRewardedVideo(Callback* onFinished, Callback* onSkipped, Callback* onFailed);
    // Nothing.
    void Start() {}
};

}  // namespace FrontEnd
