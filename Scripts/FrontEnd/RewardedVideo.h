#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"
#include "Scripts/FrontEnd/VideoAdService.h"

namespace FrontEnd {

// Rewarded videos of the second video-ads service (VideoAdServiceInUse()):
// the service is initialised once with the store's game id; a showing turns
// the menu input off, and when it ends runs the callback of its result,
// turns the input on again and restarts the music. On a device without the
// service nothing is initialised, IsReady answers false and Show does
// nothing. Main thread only.
//
// Faults kept out: a result other than the three known ones logs a warning,
// runs no callback and still restores input and music, as does a callback
// that raises; without a UI manager in the scene the input is left alone
// (one warning).
class RewardedVideo : public PersistentSingleton<RewardedVideo> {
public:
    using Callback = OrvaneEngine::EventAction<>;

    static constexpr const char* kResultLog = "RewardedVideo: video ended: ";
    static constexpr const char* kUnknownResult = "RewardedVideo: unknown video result ";
    static constexpr const char* kNoUIManager = "RewardedVideo: no GameUIManager in the scene, menu input left as it is";

    // One Show call's callbacks (each may be null), held until the service
    // reports how the showing ended.
    class ShowRequest : public System::Object {
    public:
        Callback* onFinished = nullptr;
        Callback* onSkipped = nullptr;
        Callback* onFailed = nullptr;

        static ShowRequest* New(Callback* onFinished, Callback* onSkipped, Callback* onFailed);
        // The result handler: a log line, the result's callback, input on, music.
        void OnShowResult(ShowResult result);

    private:
        // The callback of a known result (when set); a warning for another.
        void RunCallbackOf(ShowResult result);
    };

    // ---- Fields, in scene-data order ----
    bool testMode = false;
    // The game id for every store platform other than 0 and 1.
    ScriptString* gameId = nullptr;
    ScriptString* gameIdPlatform0 = nullptr;
    ScriptString* gameIdPlatform1 = nullptr;

    // The game id for a store platform: 0 and 1 have their own.
    ScriptString* GameIdFor(int32_t storePlatform);

    // Initialises the service with the build's game id (kStorePlatform),
    // when it is supported; once per instance. It runs when the instance
    // wakes (Initialize), so a Show right after the first use finds the
    // service ready.
    void Start();
    void Initialize() { Start(); }
    // Whether the service has a video ready.
    static bool IsReady();
    // Shows a video when one is ready (input off until it ends); otherwise
    // nothing happens and no callback runs.
    static void Show(Callback* onFinished, Callback* onSkipped, Callback* onFailed);

private:
    ORVANE_SCRIPT_ACCESS;

    // Start has initialised the service (once per instance).
    bool started = false;
};

}  // namespace FrontEnd
