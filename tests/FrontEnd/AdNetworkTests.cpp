// orvane-test: game-scripts
// The ad glue over a service the test drives: the standing log handlers of
// the 28 notifications, the one-shot callbacks of the show calls, the input
// gate and mute while an ad is on screen, and the device without the service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontEnd/FakeAdService.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/FrontEnd/AdNetwork.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"
#include "tests/LogRecorder.h"

namespace AdNetworkTests {

using FakeAdServiceSupport::FakeAdService;
using FrontEnd::AdNetwork;
using FrontEnd::AdNotification;
using RaceTests::Add;
namespace OE = OrvaneEngine;

// Drives the ad glue through a fake service that notes requests as text and lets a test deliver
// notifications by hand. The fixture installs that service before it first asks for the glue,
// because the glue subscribes and caches ads as it comes up. Show calls add one-shot handlers
// beside the standing ones, and tests observe them through handler counts, log lines and the
// tagged call counters. The on-screen state takes another path: Update() polls it and switches
// input and sound.
struct FirstTag {};
struct SecondTag {};
struct ThirdTag {};
using First = FrontEndTestSupport::CallCounter<FirstTag>;
using Second = FrontEndTestSupport::CallCounter<SecondTag>;
using Third = FrontEndTestSupport::CallCounter<ThirdTag>;

// Counts log entries and not occurrences: an entry that holds the text twice still adds one.
size_t LinesWith(const std::string& part)
{
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += entry.message.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// Entries store a mode, so it is mapped to a log type before the comparison.
size_t LinesOfType(LogType type)
{
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += LogTypeForMode(entry.mode) == type ? 1 : 0;
    return count;
}

// Sets up the scene objects the glue acts on: a UI camera for input, the UI manager that leads to
// it, and the sound manager for muting.
class AdNetworkGlue : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        // The counts are reached through static functions and outlive a test, so they are reset
        // here.
        First::Count() = Second::Count() = Third::Count() = 0;
        service = std::make_shared<FakeAdService>();
        // This must come before AdNetwork::get_Instance() below, or the new glue would find no
        // fake service to subscribe to.
        FrontEnd::InstallAdService(service);
        OE::GameObject* eye = Root("Eye");
        eye->AddComponent<OE::Camera>();
        events = static_cast<Pelk::UICamera*>(eye->AddComponent(TypeOf<Pelk::UICamera>()));
        events->set_enabled(true);
        manager = Add<FrontEnd::GameUIManager>(Root("UI"));
        // The glue reaches the input switch through the UI manager. With the manager gone it logs
        // kNoUiManager instead.
        manager->uiCamera = events;
        sound = FrontEnd::SoundManager::get_Instance();
        // A known start value lets a test put a later change of the flag down to the glue.
        sound->muted = false;
        ads = AdNetwork::get_Instance();
    }
    void TearDown() override
    {
        // The glue goes first, while the fake is still installed, so that it can take its handlers
        // off the service it subscribed to.
        DropAdNetwork();
        FrontEnd::InstallAdService(nullptr);
        PelkTestScene::Scene::TearDown();
    }
    // Destroys the run's ad glue (its next use makes a new one).
    void DropAdNetwork()
    {
        // A test may already have destroyed the glue and left `ads` pointing at it. The engine's
        // own conversion to bool is false for a destroyed object, so a second drop does nothing.
        if (OE::Object::op_Implicit(ads))
            OE::Object::DestroyImmediate(ads->get_gameObject());
    }
    static OE::EventAction<>* On(void (*run)()) { return OE::EventAction<>::New(run); }
    // The standing handler is included, so a notification with no show call waiting gives 1.
    size_t Handlers(AdNotification notification) const { return service->HandlerCount(notification); }

    FrontEndTestSupport::TemporaryDocuments documents{"ad-network"};
    std::shared_ptr<FakeAdService> service;
    Pelk::UICamera* events = nullptr;
    FrontEnd::GameUIManager* manager = nullptr;
    FrontEnd::SoundManager* sound = nullptr;
    AdNetwork* ads = nullptr;
};

TEST_F(AdNetworkGlue, SubscribingAddsOneStandingHandlerPerNotificationSetsBothOptionsAndCachesEveryKind)
{
    // The cast relies on the notification values running from 0 to kAdNotificationCount - 1
    // without gaps.
    for (size_t i = 0; i < FrontEnd::kAdNotificationCount; ++i)
        EXPECT_EQ(Handlers(static_cast<AdNotification>(i)), 1u) << "notification " << i;
    EXPECT_TRUE(service->firstSessionInterstitials);
    EXPECT_TRUE(service->moreAppsLoadingView);
    // The comparison covers the whole list, so an extra request or another order fails as well.
    EXPECT_EQ(service->calls, (std::vector<std::string>{"cache rewarded Default", "cache interstitial Default",
                                                        "cache more-apps Default"}));
    ads->Subscribe();
    EXPECT_EQ(Handlers(AdNotification::InterstitialClosed), 1u) << "a second subscribe adds none";

    DropAdNetwork();
    // A handler left behind would still be called by the service after its glue is destroyed, so
    // all of them must be gone at once.
    for (size_t i = 0; i < FrontEnd::kAdNotificationCount; ++i)
        EXPECT_EQ(Handlers(static_cast<AdNotification>(i)), 0u) << "notification " << i;
}

TEST_F(AdNetworkGlue, EachStandingHandlerWritesOnePlainLineAndEveryAdMayShow)
{
    using N = AdNotification;
    // Expected content of the one line a notification logs. The exact wording stays free; the
    // parts and their order do not.
    struct Row {
        N notification;
        std::vector<std::string> inOrder;  // parts of the line, in this order
    };
    const std::vector<std::string> at = {"Spot"};
    const std::vector<std::string> failed = {"NoAdFound", "Spot"};
    const Row rows[] = {
        {N::InterstitialShouldDisplay, at},  {N::InterstitialDisplayed, at},
        {N::InterstitialCached, at},         {N::InterstitialClicked, at},
        {N::InterstitialClosed, at},         {N::InterstitialDismissed, at},
        {N::InterstitialFailedToLoad, failed}, {N::InterstitialFailedToRecordClick, failed},
        {N::MoreAppsShouldDisplay, at},      {N::MoreAppsDisplayed, at},
        {N::MoreAppsCached, at},             {N::MoreAppsClicked, at},
        {N::MoreAppsClosed, at},             {N::MoreAppsDismissed, at},
        {N::MoreAppsFailedToLoad, failed},   {N::RewardedVideoShouldDisplay, at},
        {N::RewardedVideoDisplayed, at},     {N::RewardedVideoCached, at},
        {N::RewardedVideoClicked, at},       {N::RewardedVideoClosed, at},
        {N::RewardedVideoDismissed, at},     {N::RewardedVideoCompleted, {"reward 5", "Spot"}},
        {N::RewardedVideoFailedToLoad, failed}, {N::InPlayCached, at},
        {N::InPlayFailedToLoad, failed},     {N::VideoWillDisplay, at},
        {N::StoreSheetCompleted, {"app-store sheet"}}, {N::ClickPausedForConfirmation, {"click paused"}},
    };
    // Catches a notification added to the enum without a row here. It does not notice a row that
    // is listed twice.
    ASSERT_EQ(std::size(rows), FrontEnd::kAdNotificationCount);
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.notification));
        // A new recorder for each row starts empty, which the check for exactly one entry depends
        // on.
        LogRecorder log;
        const std::vector<bool> answers = service->Deliver(row.notification, "Spot", "NoAdFound", 5);
        // A single answer means that a single handler ran, and `true` lets the ad go ahead.
        EXPECT_EQ(answers, std::vector<bool>{true});
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        const LoggedEntry& line = LogRecorder::Entries()[0];
        EXPECT_EQ(LogTypeForMode(line.mode), LogType::Log);
        size_t from = 0;
        for (const std::string& part : row.inOrder) {
            const size_t found = line.message.find(part, from);
            EXPECT_NE(found, std::string::npos) << line.message << " lacks " << part;
            // The next search starts behind the part just found. For a failure line, "Spot" must
            // therefore follow "NoAdFound", and the reverse order fails. After a missing part the
            // position stays, so the remaining parts are still checked.
            from = found == std::string::npos ? from : found + part.size();
        }
    }
}

TEST_F(AdNetworkGlue, ShowCallsRunTheirCallbacksAtTheNextClosedNotificationOnlyOnce)
{
    // What differs between the two show calls; the loop body below is the same for both.
    struct Row {
        const char* kind;
        AdNotification closed;
        const char* line;
        const char* show;
    };
    const Row rows[] = {
        {"interstitial", AdNotification::InterstitialClosed, AdNetwork::kInterstitialShowClosed,
         "show interstitial Default"},
        {"more-apps", AdNotification::MoreAppsClosed, AdNetwork::kMoreAppsShowClosed, "show more-apps Default"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        First::Count() = Second::Count() = 0;
        // Drops the cache requests made during SetUp, and on the second pass the calls of the
        // first row.
        service->calls.clear();
        const bool interstitial = row.closed == AdNotification::InterstitialClosed;
        // The null needs the cast because the elements of a braced list in a range-for must share
        // one type, and a bare nullptr has another.
        for (auto* callback : {On(&First::Run), On(&Second::Run), static_cast<OE::EventAction<>*>(nullptr)}) {
            if (interstitial)
                ads->ShowInterstitial(callback);
            else
                ads->ShowMoreApps(callback);
        }
        EXPECT_EQ(service->calls, std::vector<std::string>(3, row.show));
        // One standing handler plus one for each of the three show calls, the null callback
        // included.
        EXPECT_EQ(Handlers(row.closed), 4u);
        LogRecorder log;
        // Dismissed is a neighbouring notification of the same ad kind, so this would expose a
        // handler hooked to the wrong one.
        service->Deliver(interstitial ? AdNotification::InterstitialDismissed : AdNotification::MoreAppsDismissed);
        EXPECT_EQ(First::Count(), 0) << "other notifications do not touch the handlers";
        service->Deliver(row.closed);
        EXPECT_EQ(First::Count(), 1);
        EXPECT_EQ(Second::Count(), 1);
        EXPECT_EQ(LinesWith(row.line), 3u) << "the null callback's handler logs too";
        EXPECT_EQ(Handlers(row.closed), 1u) << "each removed itself; the standing one stays";
        // By now the one-shot handlers are gone. The standing handler still logs, but its line
        // does not contain row.line, so the count stays at 3.
        service->Deliver(row.closed);
        EXPECT_EQ(First::Count(), 1);
        EXPECT_EQ(LinesWith(row.line), 3u);
    }
}

TEST_F(AdNetworkGlue, RewardedVideoHandlersEachRemoveOnlyThemselves)
{
    // The three callbacks wait for different notifications. The third belongs to the failure and
    // must stay quiet while the video completes and closes.
    AdNetwork::ShowRewardedVideo(On(&First::Run), On(&Second::Run), On(&Third::Run));
    EXPECT_EQ(service->calls.back(), "show rewarded Default");
    LogRecorder log;
    service->Deliver(AdNotification::RewardedVideoCompleted, "Default", "", 10);
    service->Deliver(AdNotification::RewardedVideoClosed);
    EXPECT_EQ(First::Count(), 1);
    EXPECT_EQ(Second::Count(), 1);
    EXPECT_EQ(Third::Count(), 0);
    EXPECT_EQ(LinesWith(AdNetwork::kRewardedShowCompleted), 1u);
    EXPECT_EQ(Handlers(AdNotification::RewardedVideoCompleted), 1u);
    // The standing handler and the unused one from the show call above: 1 + 1.
    EXPECT_EQ(Handlers(AdNotification::RewardedVideoFailedToLoad), 2u) << "the failure handler still waits";

    // Null callbacks still register handlers. The failure notification now has three: the standing
    // one, the one left from the first call and the new one. The delivery below removes the last
    // two, which leaves 1.
    AdNetwork::ShowRewardedVideo(nullptr, nullptr, nullptr);
    service->Deliver(AdNotification::RewardedVideoFailedToLoad, "Default", "NoAdFound");
    EXPECT_EQ(Third::Count(), 1) << "the earlier call's handler runs at the next failure";
    EXPECT_EQ(Handlers(AdNotification::RewardedVideoFailedToLoad), 1u);
    // No close was delivered after the second show call, so its handler is still waiting beside
    // the standing one.
    EXPECT_EQ(Handlers(AdNotification::RewardedVideoClosed), 2u);
}

TEST_F(AdNetworkGlue, TheQueriesAskTheServiceAtTheDefaultLocation)
{
    // Nothing is marked as cached yet, so the answer has to come from the service and cannot be a
    // fixed true.
    EXPECT_FALSE(ads->HasRewardedVideo());
    service->rewardedCached = true;
    service->moreAppsCached = true;
    EXPECT_TRUE(ads->HasRewardedVideo());
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    EXPECT_TRUE(ads->HasMoreApps());
    EXPECT_EQ(service->calls.back(), "has more-apps Default");
}

TEST_F(AdNetworkGlue, AnAdOnScreenKeepsInputOffEveryFrameAndMutesOnce)
{
    LogRecorder log;
    service->onScreen = true;
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        // Input is switched on again before every update, so the glue has to switch it off each
        // frame and not just when the ad appears.
        events->set_enabled(true);
        ads->Update();
        EXPECT_FALSE(events->get_enabled());
        EXPECT_TRUE(ads->adShowing);
        // Frame 0 finds the flag set by the glue. The test then clears it, and on frames 1 to 4 it
        // must stay clear, which shows that muting happens at the change and not on every frame.
        EXPECT_EQ(sound->muted, frame == 0) << "muted once (the test clears the flag after)";
        sound->muted = false;
    }
    EXPECT_EQ(LinesWith(AdNetwork::kAdAppeared), 1u);
    // The loop left the flag false, so it is set by hand to make the unmuting visible.
    sound->muted = true;
    service->onScreen = false;
    ads->Update();
    EXPECT_TRUE(events->get_enabled());
    EXPECT_FALSE(sound->muted) << "volumes restored";
    EXPECT_FALSE(ads->adShowing);
    // Input that something else switched off must stay off: the glue gives it back at the moment
    // an ad leaves, not on every frame without one.
    events->set_enabled(false);
    ads->Update();
    EXPECT_FALSE(events->get_enabled()) << "no ad: input left alone";
    EXPECT_EQ(LinesWith(AdNetwork::kAdLeft), 1u);
}

TEST_F(AdNetworkGlue, AFlagThatRisesAndFallsBetweenFramesLeavesNoTrace)
{
    LogRecorder log;
    service->onScreen = true;
    // Both changes happen before Update() runs. The glue compares the state frame by frame, so it
    // sees no change and logs nothing.
    service->onScreen = false;
    ads->Update();
    EXPECT_FALSE(ads->adShowing);
    EXPECT_TRUE(events->get_enabled());
    EXPECT_TRUE(LogRecorder::Entries().empty());
}

TEST_F(AdNetworkGlue, WithoutAUiManagerAnAdStillMutesAndWarnsOnce)
{
    // Takes away the way to the UI camera, while the sound manager stays reachable.
    OE::Object::DestroyImmediate(manager->get_gameObject());
    LogRecorder log;
    service->onScreen = true;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_NO_THROW(ads->Update());
    EXPECT_TRUE(sound->muted);
    service->onScreen = false;
    EXPECT_NO_THROW(ads->Update());
    EXPECT_FALSE(sound->muted);
    // Four updates have run, three with the ad and one as it left, yet there is one warning.
    EXPECT_EQ(LinesWith(AdNetwork::kNoUiManager), 1u);
    EXPECT_EQ(LinesOfType(LogType::Warning), 1u);
    EXPECT_EQ(LinesOfType(LogType::Error) + LinesOfType(LogType::Exception), 0u);
    // A second ad after the first has left warns anew, so the guard is reset between ads.
    service->onScreen = true;
    ads->Update();
    EXPECT_EQ(LinesWith(AdNetwork::kNoUiManager), 2u) << "once per ad";
}

TEST_F(AdNetworkGlue, OnTheDeviceWithoutTheServiceNothingRunsAndNothingIsLogged)
{
    // The glue from SetUp is bound to the fake, so it has to go before a new one can come up
    // without a service.
    DropAdNetwork();
    FrontEnd::InstallAdService(nullptr);
    LogRecorder log;
    // Also stored in `ads`, so that TearDown destroys this glue and not the one already dropped.
    AdNetwork* absent = ads = AdNetwork::get_Instance();
    absent->ShowInterstitial(On(&First::Run));
    absent->ShowMoreApps(On(&First::Run));
    AdNetwork::ShowRewardedVideo(On(&First::Run), On(&First::Run), On(&First::Run));
    EXPECT_FALSE(absent->HasRewardedVideo());
    EXPECT_FALSE(absent->HasMoreApps());
    for (int frame = 0; frame < 3; ++frame)
        absent->Update();
    EXPECT_FALSE(absent->adShowing);
    EXPECT_TRUE(events->get_enabled());
    EXPECT_FALSE(sound->muted);
    EXPECT_EQ(First::Count(), 0);
    // With nothing installed there is still a service object to ask, and it keeps no handlers.
    EXPECT_EQ(FrontEnd::AdServiceInUse().HandlerCount(AdNotification::InterstitialClosed), 0u);
    EXPECT_TRUE(LogRecorder::Entries().empty());
}

}  // namespace AdNetworkTests
