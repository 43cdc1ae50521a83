/*
 * Counts calls per placement and passes the one that reaches its threshold on to AdNetwork, while
 * rewarded videos go to RewardedVideo without a count. The two arrays are parallel, indexed by
 * placement and filled in the constructor. The save data's ads flag is consulted for interstitials
 * only.
 */
#include "Scripts/FrontEnd/InterstitialPacer.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/AdNetwork.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RewardedVideo.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

namespace {

Array<int32_t>* PlacementsFilledWith(int32_t value)
{
    Array<int32_t>* values = Array<int32_t>::New(InterstitialPacer::kPlacements);
    for (int32_t i = 0; i < InterstitialPacer::kPlacements; ++i)
        (*values)[static_cast<uintptr_t>(i)] = value;
    return values;
}

}  // namespace

InterstitialPacer::InterstitialPacer()
    : thresholds(PlacementsFilledWith(kDefaultThreshold)), counters(PlacementsFilledWith(0))
{
}

void InterstitialPacer::MaybeShowInterstitial(int32_t placement, Callback* onClosed)
{
    if (!ProgressStore::GetSaveData()->adsEnabled)
        return;
    // The shorter array sets the bound, because the same placement indexes both.
    const int32_t placements = std::min(Required(thresholds)->Count(), Required(counters)->Count());
    if (placement < 0 || placement >= placements)
        Racing::RaiseScriptError("IndexOutOfRangeException", "InterstitialPacer: placement " +
                                                                 std::to_string(placement) +
                                                                 " was outside the bounds of the array");
    int32_t& counter = (*counters)[static_cast<uintptr_t>(placement)];
    const int32_t threshold = (*thresholds)[static_cast<uintptr_t>(placement)];
    // The logged count excludes this call: with threshold 2 the lines end in 0 of 2, then 1 of 2,
    // and the second call shows the interstitial.
    const std::string line = kCountPrefix + std::to_string(counter) + kCountSeparator + std::to_string(threshold);
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(line.c_str()));
    counter += 1;
    // A threshold of 1 or less lets every call through.
    if (counter < threshold)
        return;
    // The counter is a reference into the array, and it is cleared before the request, so a call
    // made during ShowInterstitial counts from 0.
    counter = 0;
    AdNetwork::get_Instance()->ShowInterstitial(onClosed);
}

bool InterstitialPacer::IsRewardedVideoReady()
{
    RewardedVideo::get_Instance();
    return RewardedVideo::IsReady();
}

bool InterstitialPacer::ShowRewardedVideo(Callback* onFinished, Callback* onSkipped, Callback* onFailed)
{
    // On false none of the callbacks has been handed on, so the caller must continue by itself.
    if (!IsRewardedVideoReady())
        return false;
    RewardedVideo::Show(onFinished, onSkipped, onFailed);
    return true;
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::InterstitialPacer, OrvaneEngine::ScriptBehaviour, FIELD(thresholds),
                    FIELD(counters), METHOD(Awake), METHOD(OnDestroy), METHOD(Start), METHOD(get_Instance),
                    METHOD(MaybeShowInterstitial), METHOD(IsRewardedVideoReady), METHOD(ShowRewardedVideo));
