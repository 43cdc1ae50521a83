// orvane-test: game-scripts
// The interstitial pacing of the two placements over a fake ad service, the
// save data's ads switch, bad placements, and the rewarded-video forwarding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontEnd/FakeAdService.h"
#include "FrontEnd/FakeVideoAdService.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/FrontEnd/AdNetwork.h"
#include "Scripts/FrontEnd/InterstitialPacer.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/SaveData.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/LogRecorder.h"

namespace InterstitialPacerTests {

using FakeAdServiceSupport::FakeAdService;
using FrontEnd::AdNotification;
using FrontEnd::InterstitialPacer;
namespace OE = OrvaneEngine;

// The empty tag gives this use of CallCounter a type of its own, so its count stays apart from the
// counters built on other tags. Run is handed out as a plain static function, which is why the
// count is static too and has to be reset for each test.
struct ClosedTag {};
using Closed = FrontEndTestSupport::CallCounter<ClosedTag>;

size_t PacerLines()
{
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += entry.message.find(InterstitialPacer::kCountPrefix) != std::string::npos ? 1 : 0;
    return count;
}

// Runs the pacer against a fake ad service whose list of call strings is the evidence for what was
// shown. The pacer's arrays are read directly, so a test can check the counters as well as the
// outcome.
class InterstitialPacing : public RaceTests::RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceTests::RaceScriptTest::SetUp();
        Closed::Count() = 0;
        service = std::make_shared<FakeAdService>();
        // The fake goes in before the ad network is first asked for here, so the network does not
        // start without a service.
        FrontEnd::InstallAdService(service);
        FrontEnd::AdNetwork::get_Instance();
        pacer = InterstitialPacer::get_Instance();
        // Whatever the setup itself asked of the service is dropped, so the list holds just the
        // calls a test causes.
        service->calls.clear();
    }
    void TearDown() override
    {
        // The network object goes while its service is still installed; the service is taken out
        // after it.
        OE::Object::DestroyImmediate(FrontEnd::AdNetwork::get_Instance()->get_gameObject());
        FrontEnd::InstallAdService(nullptr);
    }
    // Compares the whole call string, so other kinds of call in the list add nothing.
    size_t Shown() const
    {
        size_t shown = 0;
        for (const std::string& call : service->calls)
            shown += call == "show interstitial Default" ? 1 : 0;
        return shown;
    }
    int32_t Counter(int32_t placement) const { return (*pacer->counters)[static_cast<uintptr_t>(placement)]; }
    // Makes a new action at every call, but all of them raise the same count, so two callbacks run
    // by one notification give 2.
    static OE::EventAction<>* OnClosed() { return OE::EventAction<>::New(&Closed::Run); }

    FrontEndTestSupport::TemporaryDocuments documents{"interstitial-pacer"};
    std::shared_ptr<FakeAdService> service;
    InterstitialPacer* pacer = nullptr;
};

TEST_F(InterstitialPacing, StartsWithThresholdsTwoAndCountersZero)
{
    ASSERT_EQ(pacer->thresholds->Count(), 2);
    ASSERT_EQ(pacer->counters->Count(), 2);
    EXPECT_EQ((*pacer->thresholds)[0], 2);
    EXPECT_EQ((*pacer->thresholds)[1], 2);
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(Counter(1), 0);
}

// Four calls alternate between the placements, two for each. With thresholds of 2 that would be
// enough to show an interstitial on both, so the zeros below come from the switch and not from too
// few calls.
TEST_F(InterstitialPacing, WithAdsOffNothingIsLoggedCountedOrShownAndTheCallbackIsDropped)
{
    FrontEnd::ProgressStore::GetSaveData()->adsEnabled = false;
    LogRecorder log;
    for (int call = 0; call < 4; ++call)
        pacer->MaybeShowInterstitial(call % 2, OnClosed());
    // A callback that had been kept would run on this notification.
    service->Deliver(AdNotification::InterstitialClosed);
    EXPECT_EQ(PacerLines(), 0u);
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(Counter(1), 0);
    EXPECT_EQ(Shown(), 0u);
    EXPECT_EQ(Closed::Count(), 0);
}

// The counters go 1/0, 1/1, then 0/1 with the first show and 0/0 with the second. One counter
// shared by both placements would already show at the second call.
TEST_F(InterstitialPacing, PlacementsCountApartAndEverySecondCallShows)
{
    LogRecorder log;
    const int32_t placements[] = {0, 1, 0, 1};
    const size_t shownAfter[] = {0, 0, 1, 2};
    for (size_t call = 0; call < 4; ++call) {
        SCOPED_TRACE(call + 1);
        pacer->MaybeShowInterstitial(placements[call], OnClosed());
        EXPECT_EQ(Shown(), shownAfter[call]);
    }
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(Counter(1), 0);
    std::vector<std::string> lines;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        if (entry.message.find(InterstitialPacer::kCountPrefix) == 0)
            lines.push_back(entry.message);
    const std::string prefix = InterstitialPacer::kCountPrefix, of = InterstitialPacer::kCountSeparator;
    // The number logged is the counter before the current call is added: the first call on a
    // placement logs 0, and the second logs 1 although it is the one that shows.
    EXPECT_EQ(lines, (std::vector<std::string>{prefix + "0" + of + "2", prefix + "0" + of + "2",
                                               prefix + "1" + of + "2", prefix + "1" + of + "2"}));
    EXPECT_EQ(Closed::Count(), 0);
    // Four callbacks were passed in and a single notification runs two of them, so the calls that
    // showed nothing left no callback waiting.
    service->Deliver(AdNotification::InterstitialClosed);
    EXPECT_EQ(Closed::Count(), 2) << "the callbacks of the two shown interstitials";
}

TEST_F(InterstitialPacing, AThresholdOfOneShowsEveryCall)
{
    (*pacer->thresholds)[1] = 1;
    pacer->MaybeShowInterstitial(1, nullptr);
    pacer->MaybeShowInterstitial(1, nullptr);
    EXPECT_EQ(Shown(), 2u);
}

TEST_F(InterstitialPacing, APlacementOutOfRangeIsAnIndexErrorWithNothingLoggedOrCounted)
{
    // Brings counter 0 to 1, so a bad call that reset or raised it would be noticed in the rows
    // below.
    pacer->MaybeShowInterstitial(0, nullptr);
    struct Row {
        const char* name;
        int32_t placement;
        int32_t thresholdSlots;
    };
    // The first three placements miss both arrays. The last is valid for the two counters but not
    // for the single threshold, and it has to stay last because the shortened array is not put
    // back.
    const Row rows[] = {{"placement 2", 2, 2}, {"placement -1", -1, 2}, {"far placement", 1000, 2},
                        {"placement 1 with one threshold", 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.thresholdSlots != pacer->thresholds->Count()) {
            Array<int32_t>* shorter = Array<int32_t>::New(row.thresholdSlots);
            (*shorter)[0] = 2;
            pacer->thresholds = shorter;
        }
        LogRecorder log;
        const std::string raised = RaisedBy([&] { pacer->MaybeShowInterstitial(row.placement, OnClosed()); });
        // Searching backwards from position 0 can match just at the start, so this checks the
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(raised.rfind("System.IndexOutOfRangeException:InterstitialPacer", 0), 0u) << raised;
        EXPECT_EQ(PacerLines(), 0u);
        EXPECT_EQ(Counter(0), 1);
        EXPECT_EQ(Counter(1), 0);
        EXPECT_EQ(Shown(), 0u);
    }
}

// Three tags keep the three outcomes in separate counters, so a result sent to the wrong callback
// shows up.
struct FinishedTag {};
struct SkippedTag {};
struct FailedTag {};
using Finished = FrontEndTestSupport::CallCounter<FinishedTag>;
using Skipped = FrontEndTestSupport::CallCounter<SkippedTag>;
using Failed = FrontEndTestSupport::CallCounter<FailedTag>;

TEST_F(InterstitialPacing, TheRewardedVideoIsForwardedOnlyWhenReady)
{
    Finished::Count() = Skipped::Count() = Failed::Count() = 0;
    auto* onFinished = OE::EventAction<>::New(&Finished::Run);
    auto* onSkipped = OE::EventAction<>::New(&Skipped::Run);
    auto* onFailed = OE::EventAction<>::New(&Failed::Run);
    EXPECT_FALSE(pacer->IsRewardedVideoReady()) << "the device without the service";
    EXPECT_FALSE(pacer->ShowRewardedVideo(onFinished, onSkipped, onFailed));

    auto video = std::make_shared<FakeVideoAdServiceSupport::FakeVideoAdService>();
    FrontEnd::InstallVideoAdService(video);
    video->ready = false;
    EXPECT_FALSE(pacer->IsRewardedVideoReady());
    EXPECT_FALSE(pacer->ShowRewardedVideo(onFinished, onSkipped, onFailed));
    EXPECT_TRUE(video->shown.empty());
    video->ready = true;
    EXPECT_TRUE(pacer->IsRewardedVideoReady());
    EXPECT_TRUE(pacer->ShowRewardedVideo(onFinished, onSkipped, onFailed));
    // Exactly one showing also proves that the refused calls above did not reach the service
    // later. The check stops the test before Finish, which needs a showing to end.
    ASSERT_EQ(video->shown.size(), 1u);
    video->Finish(FrontEnd::ShowResult::Skipped);
    EXPECT_EQ(Skipped::Count(), 1);
    EXPECT_EQ(Finished::Count() + Failed::Count(), 0);
    // The installed service is global, and this test's first checks expect none, so it is taken
    // out again.
    FrontEnd::InstallVideoAdService(nullptr);
}

}  // namespace InterstitialPacerTests
