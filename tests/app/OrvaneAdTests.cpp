// orvane-test: own-program
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Orvane/OrvaneADBanner.h"
#include "Classes/Orvane/OrvaneInterstitialAd.h"
#include "Classes/OrvaneAppController.h"
#include "Platform/Ads/AdFramework.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/player/TouchViewSets.h"
#include "Runtime/scripthost/PendingAppEvents.h"
#include "tests/ConsoleCapture.h"
#include "tests/app/RecordingPlayer.h"

namespace {

// PendingAdEvents reports pending events in this order, whatever order they were raised in. An
// advertisement event missing here would go unseen, and the checks for an empty list would still
// pass.
constexpr PendingAppEvent kAdEvents[] = {PendingAppEvent::AdBannerActionFinished, PendingAppEvent::AdBannerLoaded,
                                          PendingAppEvent::InterstitialAdLoaded};

// The view banners are added to.
class ParentView : public ADBannerParentView {
public:
    explicit ParentView(ViewSize size) : size(size) {}
    ViewSize BoundsSize() const override { return size; }
    void LayoutSubviews() override { ++layouts; }

    // Not const: the rotation test swaps it to 480 by 320 itself, because turning the controller
    // does not resize this parent.
    ViewSize size;
    // Stays 0 as long as no banner has asked its parent for a layout, which is how a refused
    // creation is told from one that got halfway.
    int layouts = 0;
};

// Asks about each advertisement event in turn. An event raised earlier in a test has to be
// dispatched before an empty list can mean that nothing new came.
std::vector<PendingAppEvent> PendingAdEvents()
{
    std::vector<PendingAppEvent> pending;
    for (PendingAppEvent event : kAdEvents)
        if (IsAppEventPending(event))
            pending.push_back(event);
    return pending;
}

long CountOf(const std::vector<std::string>& calls, const std::string& call)
{
    return std::count(calls.begin(), calls.end(), call);
}

// A launched controller with its view hierarchy (a portrait phone) and the
// framework's stand-in installed.
class AdTest : public ::testing::Test {
protected:
    // The orientation is requested and enabled before the view hierarchy is made, since the
    // request decides which root controller is created. The recorded calls are cleared last, so a
    // test can compare the whole list with, say, a single SetPaused(true).
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        screen = &static_cast<ScreenManagerIPhone&>(CreateScreenManager());
        screen->RequestOrientation(ScreenManager::kPortrait);
        screen->EnableOrientation(ScreenManager::kPortraitMask, true);
        controller.CreateViewHierarchy(320, 480, 2);
        controller.ShowGameUI();
        player.calls.clear();
        InstallAdFrameworkStandIn();
    }
    // Events still pending are dispatched here because they are kept outside the fixture: left
    // alone, they would show up in the next test's PendingAdEvents. The fixture's members are
    // destroyed only after this has run.
    void TearDown() override
    {
        RemoveAdFrameworkStandIn();
        DispatchPendingAppEvents();
        ReleaseScreenManager();
    }

    RecordingPlayer player;
    // Writes into the player's own list, so engine calls and rendering calls appear in one
    // sequence.
    RecordingFrameRendering rendering{player.calls};
    Application application;
    NotificationCenter notifications;
    // Declared after the four objects it is built from, so it is constructed after them and
    // destroyed before them.
    OrvaneAppController controller{player, rendering, application, notifications};
    ScreenManagerIPhone* screen = nullptr;
    ParentView parent{{320, 480}};
};

} // namespace

// A refused creation returns null for both banner types and for the interstitial, and leaves
// neither an event nor a layout of the parent behind.
TEST_F(AdTest, WithoutTheFrameworkNothingIsMadeOrRaised)
{
    RemoveAdFrameworkStandIn();
    EXPECT_EQ(OrvaneADBanner::Create(parent, 1, ADAdTypeBanner, notifications), nullptr);
    EXPECT_EQ(OrvaneADBanner::Create(parent, 1, ADAdTypeMediumRectangle, notifications), nullptr);
    EXPECT_EQ(OrvaneInterstitialAd::Create(nullptr, true, notifications), nullptr);
    EXPECT_TRUE(PendingAdEvents().empty());
    EXPECT_EQ(parent.layouts, 0);
}

TEST_F(AdTest, TheLayoutPlacesTheBanner)
{
    struct Row {
        const char* what;
        int adType;
        // The rows show how a medium rectangle reads this value: the low two bits place it
        // vertically (0 top, 1 bottom, 2 centre) and the next two horizontally (0 left, 1 right, 2
        // centre), with 3 meaning manual. So 6, binary 01 10, is right and centred, and 9, binary
        // 10 01, is centred and at the bottom. A value of -1 is manual as a whole and must be
        // recognised before the bits are read, since its bit 0 would otherwise put a normal banner
        // at the bottom.
        int layout;
        bool showing;
        ViewPoint manual;
        // The centre, not the corner: a 50 high banner at the bottom of 480 has its centre at 480
        // - 25 = 455. A hidden one sits a full height below the edge, at 480 + 50 = 530, so its
        // top is at 505. Only the vertical place changes, so the hidden medium rectangle keeps x
        // at 170.
        ViewPoint center;
        ViewSize size;
    } rows[] = {
        {"bottom, shown", ADAdTypeBanner, 1, true, {}, {160, 480 - 25}, {320, 50}},
        {"bottom, hidden: wholly below the edge", ADAdTypeBanner, 1, false, {}, {160, 480 + 50}, {320, 50}},
        {"top", ADAdTypeBanner, 0, true, {}, {160, 25}, {320, 50}},
        {"a normal banner takes only bit 0", ADAdTypeBanner, 6, true, {}, {160, 25}, {320, 50}},
        {"manual: the parent's horizontal centre", ADAdTypeBanner, -1, true, {10, 200}, {160, 200}, {320, 50}},
        {"medium rectangle, right edge, centred", ADAdTypeMediumRectangle, 6, true, {}, {320 - 150, 240}, {300, 250}},
        {"medium rectangle, left and top", ADAdTypeMediumRectangle, 0, true, {}, {150, 125}, {300, 250}},
        {"medium rectangle, centre and bottom", ADAdTypeMediumRectangle, 9, true, {}, {160, 480 - 125}, {300, 250}},
        {"medium rectangle, manual bits", ADAdTypeMediumRectangle, 15, true, {70, 90}, {70, 90}, {300, 250}},
        {"medium rectangle, manual layout", ADAdTypeMediumRectangle, -1, true, {100, 200}, {100, 200}, {300, 250}},
        {"medium rectangle, hidden", ADAdTypeMediumRectangle, 6, false, {}, {170, 480 + 250}, {300, 250}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto banner = OrvaneADBanner::Create(parent, row.layout, row.adType, notifications);
        ASSERT_NE(banner, nullptr);
        banner->PositionForUserLayout(row.manual);
        banner->ShowBanner(row.showing);
        EXPECT_EQ(banner->AdVisible(), row.showing);
        // Not showing means moved past the edge; the view's hidden flag stays clear in both cases.
        EXPECT_FALSE(banner->View().IsHidden());
        EXPECT_EQ(banner->View().Center(), row.center);
        EXPECT_EQ(banner->View().Bounds().size, row.size);
    }
}

// Without banner types the medium rectangle asked for becomes a normal banner, so layout 2 is read
// by bit 0 alone, which is 0, and lands at the top.
TEST_F(AdTest, AnOlderFrameworkMakesNormalBannersOfTheIdentifiersSize)
{
    InstallAdFrameworkStandIn({.bannerAdTypes = false, .bannerSizeThatFits = false});
    auto banner = OrvaneADBanner::Create(parent, 2, ADAdTypeMediumRectangle, notifications);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->View().AdType(), ADAdTypeBanner);
    banner->ShowBanner(true);
    EXPECT_EQ(banner->View().Center(), (ViewPoint{160, 25})) << "vertical bits beyond bit 0 do not count";
    EXPECT_EQ(banner->View().Bounds().size, (ViewSize{320, 50}));
    banner->OrientBanner(3);
    banner->LayoutBannerImpl();
    // The parent is still 320 wide, so the width of 480 comes from the landscape identifier and
    // not from the parent.
    EXPECT_EQ(banner->View().Bounds().size, (ViewSize{480, 32}));
}

TEST_F(AdTest, TheBannerAsksForTheSizesOfTheOrientationsTheScreenMayTake)
{
    struct Row {
        int mask;
        std::set<std::string> required;
    } rows[] = {
        {ScreenManager::kLandscapeLeftMask | ScreenManager::kLandscapeRightMask,
         {ADBannerContentSizeIdentifierLandscape}},
        {ScreenManager::kPortraitUpsideDownMask, {ADBannerContentSizeIdentifierPortrait}},
        {ScreenManager::kPortraitMask | ScreenManager::kLandscapeRightMask,
         {ADBannerContentSizeIdentifierPortrait, ADBannerContentSizeIdentifierLandscape}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        // Enabling adds to what is already allowed. Without clearing all four bits first, the
        // portrait set in SetUp would stay and the landscape row would ask for both sizes.
        screen->EnableOrientation(15, false);
        screen->EnableOrientation(row.mask, true);
        auto banner = OrvaneADBanner::Create(parent, 0, ADAdTypeBanner, notifications);
        EXPECT_EQ(banner->View().RequiredContentSizeIdentifiers(), row.required);
    }
}

TEST_F(AdTest, BannerEventsReachScriptsAndAnActionInsideTheApplicationPausesUntilItFinishes)
{
    auto banner = OrvaneADBanner::Create(parent, 1, ADAdTypeBanner, notifications);
    EXPECT_TRUE(GetTouchViewSets().UsesOwnCoordinates(&banner->View()));
    banner->ShowBanner(true);
    banner->View().DeliverAdLoaded();
    EXPECT_EQ(PendingAdEvents(), std::vector<PendingAppEvent>{PendingAppEvent::AdBannerLoaded});

    // Leaving the application pauses through the resign, not here.
    EXPECT_TRUE(banner->View().DeliverActionBegin(true));
    EXPECT_EQ(CountOf(player.calls, "SetPaused(true)"), 0);
    EXPECT_TRUE(banner->View().DeliverActionBegin(false));
    // The whole list is compared, so neither showing the banner nor the loaded advertisement may
    // have called the player.
    EXPECT_EQ(player.calls, std::vector<std::string>{"SetPaused(true)"});
    // Read just before the action finishes, so that the difference counts that one step only.
    const int transitions = controller.RootControllerTransitions();
    banner->View().DeliverActionFinished();
    EXPECT_EQ(CountOf(player.calls, "SetPaused(false)"), 1);
    EXPECT_EQ(controller.RootControllerTransitions(), transitions + 1) << "the view takes the root's orientation";
    EXPECT_TRUE(IsAppEventPending(PendingAppEvent::AdBannerActionFinished));
    EXPECT_EQ(banner->View().Center(), (ViewPoint{160, 455})) << "shown again after the turn";

    // A failed load hides the banner and tells scripts nothing.
    DispatchPendingAppEvents();
    ConsoleCapture console;
    banner->View().DeliverFailure("The operation couldn't be completed");
    EXPECT_EQ(ConsoleCapture::Count("ADBannerView error: The operation couldn't be completed\n"), 1u)
        << ConsoleCapture::Text();
    EXPECT_FALSE(banner->AdVisible());
    // 480 + 50, the same place ShowBanner(false) gives.
    EXPECT_EQ(banner->View().Center(), (ViewPoint{160, 530}));
    EXPECT_TRUE(PendingAdEvents().empty());

    // Kept as a plain address, used only as a key for the lookup after the banner is destroyed and
    // never dereferenced.
    const void* view = &banner->View();
    banner.reset();
    EXPECT_FALSE(GetTouchViewSets().UsesOwnCoordinates(view));
    controller.OrientOrvane(1); // the rotation notifications reach no banner that went
}

TEST_F(AdTest, TheBannerHidesWhileTheViewTurnsAndTakesTheNewOrientationsSize)
{
    screen->EnableOrientation(15, true);
    auto banner = OrvaneADBanner::Create(parent, 1, ADAdTypeBanner, notifications);
    banner->ShowBanner(true);
    bool hiddenDuringTurn = false;
    // The hidden state lasts only while OrientOrvane runs, so it has to be sampled from inside the
    // notification. The lambda refers to local variables, which is why the token is removed before
    // the test ends.
    const NotificationCenter::Token watch = notifications.AddObserver(
        "kOrvaneViewWillRotate", nullptr,
        [&](const NotificationCenter::Notification&) { hiddenDuringTurn = banner->View().IsHidden(); });
    // Must come before the turn, because the banner is laid out during it and reads the parent's
    // bounds then.
    parent.size = {480, 320};
    controller.OrientOrvane(3);
    EXPECT_TRUE(hiddenDuringTurn);
    EXPECT_FALSE(banner->View().IsHidden());
    EXPECT_EQ(banner->View().CurrentContentSizeIdentifier(), ADBannerContentSizeIdentifierLandscape);
    EXPECT_EQ(banner->View().Center().y, 320 - 16) << "laid out in the turned parent at the landscape height";
    notifications.RemoveObserver(watch);

    // A banner that is not showing stays hidden after the turn.
    banner->ShowBanner(false);
    controller.OrientOrvane(1);
    EXPECT_TRUE(banner->View().IsHidden());
}

TEST_F(AdTest, AnInterstitialPausesWhileItCoversTheGameAndUnpausesOnce)
{
    auto interstitial = OrvaneInterstitialAd::Create(nullptr, true, notifications);
    ASSERT_NE(interstitial, nullptr);
    ASSERT_NE(interstitial->View(), nullptr);
    interstitial->View()->DeliverLoaded();
    EXPECT_EQ(PendingAdEvents(), std::vector<PendingAppEvent>{PendingAppEvent::InterstitialAdLoaded});

    // The main view disappearing for another reason pauses nothing.
    controller.GetRootViewController()->ViewDidDisappear();
    EXPECT_TRUE(player.calls.empty());

    interstitial->Show();
    EXPECT_TRUE(interstitial->View()->IsPresented());
    // The state is asked of the class and not of one interstitial.
    EXPECT_EQ(OrvaneInterstitialAd::GetPresentState(), OrvaneInterstitialAd::kCovering);
    EXPECT_EQ(player.calls, std::vector<std::string>{"SetPaused(true)"});
    EXPECT_TRUE(interstitial->View()->DeliverActionBegin(false));
    interstitial->View()->DeliverClose();
    EXPECT_EQ(OrvaneInterstitialAd::GetPresentState(), OrvaneInterstitialAd::kIdle);
    // The action begun while the interstitial covered the game added no second pause, so one pause
    // is matched by one unpause.
    EXPECT_EQ(CountOf(player.calls, "SetPaused(true)"), 1);
    EXPECT_EQ(CountOf(player.calls, "SetPaused(false)"), 1);

    // Auto-reload: a fresh advertisement, not presented; a later appearance
    // of the main view unpauses nothing.
    ASSERT_NE(interstitial->View(), nullptr);
    EXPECT_FALSE(interstitial->View()->IsPresented());
    controller.GetRootViewController()->ViewWillAppear();
    EXPECT_EQ(CountOf(player.calls, "SetPaused(false)"), 1);

    // A failure prints its text and makes a new advertisement.
    ConsoleCapture console;
    interstitial->View()->DeliverFailure("No ad to show");
    EXPECT_EQ(ConsoleCapture::Count("ADInterstitialAd error: No ad to show\n"), 1u) << ConsoleCapture::Text();
    EXPECT_NE(interstitial->View(), nullptr);
}

// After the close the view is null, so Show has nothing to present and the state stays idle.
// ReloadAD is what makes a new advertisement, and an unload drops that one in the same way.
TEST_F(AdTest, WithoutAutoReloadAFinishedInterstitialIsGoneAndShowDoesNothing)
{
    auto interstitial = OrvaneInterstitialAd::Create(nullptr, false, notifications);
    interstitial->Show();
    interstitial->View()->DeliverClose();
    EXPECT_EQ(interstitial->View(), nullptr);
    player.calls.clear();
    interstitial->Show();
    EXPECT_EQ(OrvaneInterstitialAd::GetPresentState(), OrvaneInterstitialAd::kIdle);
    controller.GetRootViewController()->ViewDidDisappear();
    EXPECT_TRUE(player.calls.empty()) << "nothing covers the game, nothing pauses it";

    interstitial->ReloadAD();
    ASSERT_NE(interstitial->View(), nullptr);
    interstitial->View()->DeliverUnload();
    EXPECT_EQ(interstitial->View(), nullptr);
    interstitial.reset();
    controller.GetRootViewController()->ViewWillAppear(); // reaches no interstitial that went
}
