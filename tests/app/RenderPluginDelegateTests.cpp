// orvane-test: own-program
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/OrvaneAppController.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "tests/ConsoleCapture.h"
#include "tests/app/RecordingPlayer.h"

namespace {

// The loops in the first two tests walk this table, so a selector left out of it would escape
// them; a new one has to be added by hand.
constexpr RenderDelegateSelector kAllSelectors[] = {
    RenderDelegateSelector::mainDisplayInited,
    RenderDelegateSelector::onBeforeMainDisplaySurfaceRecreate,
    RenderDelegateSelector::onAfterMainDisplaySurfaceRecreate,
    RenderDelegateSelector::onOrientationChange,
    RenderDelegateSelector::onFrameResolved,
    RenderDelegateSelector::onDidBecomeActive,
    RenderDelegateSelector::onWillResignActive,
    RenderDelegateSelector::onDidReceiveMemoryWarning,
    RenderDelegateSelector::onWillTerminate,
};

// A plug-in that implements only onFrameResolved.
class FrameCounter : public RenderPluginDelegate {
public:
    using RenderPluginDelegate::RenderPluginDelegate;
    // This answer decides which calls get through: a selector refused here makes
    // CallRenderDelegate return false and leaves the method unrun. The first test compares that
    // result with this same condition.
    bool RespondsTo(RenderDelegateSelector selector) const override
    {
        return selector == RenderDelegateSelector::onFrameResolved;
    }
    void OnFrameResolved() override { ++frames; }
    // Any other call reaching it is a fault.
    void MainDisplayInited(OrvaneDisplaySurfaceBase*) override { ++others; }
    void OnAfterMainDisplaySurfaceRecreate() override { ++others; }
    void OnOrientationChange(int) override { ++others; }
    void OnWillTerminate() override { ++others; }

    // Both counters start at zero and only grow, so a test reads totals for the delegate's whole
    // life, including the calls made while graphics start.
    int frames = 0;
    int others = 0;
};

// A plug-in that implements every call and records them, in a shared log.
class RecordingDelegate : public RenderPluginDelegate {
public:
    // The log is held by reference and lives in the test body, while the fixture's controller may
    // keep the delegate beyond it. No call may therefore be sent to the delegate once the test
    // body has returned.
    RecordingDelegate(std::string name, std::vector<std::string>& log, NotificationCenter& center)
        : RenderPluginDelegate(center), name(std::move(name)), log(log)
    {
    }
    bool RespondsTo(RenderDelegateSelector) const override { return true; }
    // Only two events are accepted. A resign-active notification posted to this delegate must
    // leave no entry in the log.
    bool HandlesLifeCycleEvent(LifeCycleEvent event) const override
    {
        return event == LifeCycleEvent::didBecomeActive || event == LifeCycleEvent::willTerminate;
    }
    void MainDisplayInited(OrvaneDisplaySurfaceBase* surface) override
    {
        // This override stores nothing itself, so the surface a test later reads back through
        // MainDisplaySurface() depends on the base call.
        RenderPluginDelegate::MainDisplayInited(surface);
        log.push_back(name + " mainDisplayInited");
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // The pointer is compared with null and never read through, which lets a test pass any
        // non-null address as the parameters.
        log.push_back(name + (params != nullptr ? " before(params)" : " before(null)"));
    }
    void OnOrientationChange(int orientation) override { log.push_back(name + " orientation " + std::to_string(orientation)); }
    void OnFrameResolved() override { log.push_back(name + " frame"); }
    void DidBecomeActive(const NotificationCenter::Notification&) override { log.push_back(name + " didBecomeActive"); }
    void WillTerminate(const NotificationCenter::Notification&) override { log.push_back(name + " willTerminate"); }

    std::string name;
    std::vector<std::string>& log;
};

// An object that takes life-cycle notifications but is no render delegate.
class PlainListener : public LifeCycleListener {};

// A controller whose subclass attaches its plug-in at the hook, as games do.
class PluginController : public OrvaneAppController {
public:
    using OrvaneAppController::OrvaneAppController;
    // Has to be set before GfxInited, whose hook installs it. Left null, the hook still runs and
    // leaves the controller without a delegate.
    std::shared_ptr<RenderPluginDelegate> toAttach;
    OrvaneDisplaySurfaceBase* surface = nullptr;
    int hookCalls = 0;

protected:
    void ShouldAttachRenderDelegate() override
    {
        ++hookCalls;
        SetRenderDelegate(toAttach);
    }
    // Replaces the controller's lookup of the main surface, so these tests need no real display;
    // the default is null.
    OrvaneDisplaySurfaceBase* MainDisplaySurface() override { return surface; }
};

class RenderPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gtest builds the fixture's members before SetUp, so the controller already exists when
        // the thread's allocation state and the screen manager are set up.
        GetAllocationManager().ThreadInitialize();
        CreateScreenManager();
    }
    void TearDown() override { ReleaseScreenManager(); }

    // Member order matters: rendering binds to player.calls, and the controller is given the four
    // objects above it. Declared last, it is built after them and destroyed before them.
    RecordingPlayer player;
    RecordingFrameRendering rendering{player.calls};
    Application application;
    NotificationCenter notifications;
    PluginController controller{player, rendering, application, notifications};
};

} // namespace

TEST_F(RenderPluginTest, ADelegateWithOnlyFrameResolvedGetsThatCallAndNothingElse)
{
    auto counter = std::make_shared<FrameCounter>(notifications);
    controller.toAttach = counter;
    // Runs the attach hook and then offers mainDisplayInited to the counter, which refuses it; a
    // call that slipped through here would already show in others.
    controller.GfxInited();
    ASSERT_EQ(controller.RenderDelegate(), counter.get());
    for (int frame = 0; frame < 3; ++frame) {
        for (RenderDelegateSelector selector : kAllSelectors) {
            // Nine selectors over three rounds make 27 requests, of which 3 are performed. The
            // argument goes along with each selector, and OnFrameResolved, which takes none, still
            // runs.
            const bool performed = CallRenderDelegateWithArg(selector, 4);
            EXPECT_EQ(performed, selector == RenderDelegateSelector::onFrameResolved);
        }
    }
    EXPECT_EQ(counter->frames, 3);
    EXPECT_EQ(counter->others, 0) << "mainDisplayInited included: it does not implement it";
}

TEST_F(RenderPluginTest, WithoutADelegateOrAControllerEveryCallIsSkipped)
{
    // toAttach is still null, so the hook is counted but no delegate results, and each selector in
    // the loop must report false.
    controller.GfxInited();
    EXPECT_EQ(controller.hookCalls, 1);
    for (RenderDelegateSelector selector : kAllSelectors)
        EXPECT_FALSE(CallRenderDelegate(selector));

    auto counter = std::make_shared<FrameCounter>(notifications);
    {
        // Building a second controller makes it the one the free call functions ask, although the
        // fixture's controller is still alive.
        PluginController later{player, rendering, application, notifications};
        later.SetRenderDelegate(counter);
        EXPECT_TRUE(CallRenderDelegate(RenderDelegateSelector::onFrameResolved)) << "the newest controller answers";
    }
    // Destroying the newer controller does not hand the role back to the fixture's one: there is
    // now no application delegate at all, and calls are skipped.
    EXPECT_EQ(OrvaneAppController::ApplicationDelegate(), nullptr);
    EXPECT_FALSE(CallRenderDelegate(RenderDelegateSelector::onFrameResolved));
    // Only the call made inside the block reached the counter; the one after it did not.
    EXPECT_EQ(counter->frames, 1);
}

TEST_F(RenderPluginTest, TheGraphicsStartTellsTheDelegateOfTheMainSurfaceOnceAndItListensToTheLifeCycle)
{
    std::vector<std::string> log;
    auto delegate = std::make_shared<RecordingDelegate>("A", log, notifications);
    int surfaceRecord = 0;
    controller.toAttach = delegate;
    // The address of a local int serves as the surface pointer. It is only passed on and compared
    // here, and must not be read through.
    controller.surface = reinterpret_cast<OrvaneDisplaySurfaceBase*>(&surfaceRecord);
    controller.GfxInited();
    EXPECT_EQ(log, std::vector<std::string>{"A mainDisplayInited"});
    EXPECT_EQ(delegate->MainDisplaySurface(), controller.surface);

    // Only the notifications it implements are observed, from any sender.
    log.clear();
    // One post names a sender and the others none, to show that the sender does not matter. The
    // middle one is refused by HandlesLifeCycleEvent, so three posts give two entries.
    notifications.Post("UIApplicationDidBecomeActiveNotification", &controller);
    notifications.Post("UIApplicationWillResignActiveNotification", nullptr);
    notifications.Post("UIApplicationWillTerminateNotification", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A didBecomeActive", "A willTerminate"}));

    // A delegate that goes takes its registrations with it.
    controller.SetRenderDelegate(nullptr);
    controller.toAttach = nullptr;
    // The controller, toAttach and this local pointer can each keep the object alive. All three
    // must let go before the next post, or the delegate would still be there to hear it.
    delegate.reset();
    notifications.Post("UIApplicationDidBecomeActiveNotification", nullptr);
    // Still the two entries from the earlier posts, so the destroyed delegate added nothing.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RenderPluginTest, AnArrayDelegateForwardsInOrderWithTheArgument)
{
    std::vector<std::string> log;
    auto array = std::make_shared<RenderPluginArrayDelegate>(notifications);
    auto counter = std::make_shared<FrameCounter>(notifications);
    // The counter sits between the two recorders, so a refusal in the middle must not stop the
    // forwarding to B.
    array->SetDelegateArray({std::make_shared<RecordingDelegate>("A", log, notifications), counter,
                             std::make_shared<RecordingDelegate>("B", log, notifications)});
    controller.toAttach = array;
    controller.GfxInited();
    // The array reports the call as performed even though the counter, one of its elements, does
    // not respond to this selector.
    EXPECT_EQ(CallRenderDelegateWithArg(RenderDelegateSelector::onOrientationChange, 3), true);
    RenderingSurfaceParams* params = reinterpret_cast<RenderingSurfaceParams*>(&log);
    CallRenderDelegateWithArg(RenderDelegateSelector::onBeforeMainDisplaySurfaceRecreate, params);
    CallRenderDelegate(RenderDelegateSelector::onFrameResolved);
    // Eight entries: two from the graphics start and two for each of the three calls, with A
    // before B each time. The counter writes no entry and shows its one frame in its own count.
    EXPECT_EQ(log, (std::vector<std::string>{"A mainDisplayInited", "B mainDisplayInited", "A orientation 3",
                                             "B orientation 3", "A before(params)", "B before(params)", "A frame",
                                             "B frame"}));
    EXPECT_EQ(counter->frames, 1);
    EXPECT_EQ(counter->others, 0);

    // The array itself and its elements listen to the life cycle after the start.
    log.clear();
    notifications.Post("UIApplicationDidBecomeActiveNotification", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A didBecomeActive", "B didBecomeActive"}));
}

TEST_F(RenderPluginTest, AnArrayElementThatIsNoRenderDelegateIsAnAssertionFailureAtTheFirstCall)
{
    std::vector<std::string> log;
    auto array = std::make_shared<RenderPluginArrayDelegate>(notifications);
    // The array accepts the plain listener without complaint. This line is outside the try block,
    // so the failure has to come from the first forwarded call.
    array->SetDelegateArray({std::make_shared<RecordingDelegate>("A", log, notifications),
                             std::make_shared<PlainListener>()});
    controller.SetRenderDelegate(array);
    // Capturing starts before the call, so the failure's console text is there to be searched for
    // the source path below.
    ConsoleCapture console;
    try {
        CallRenderDelegate(RenderDelegateSelector::onFrameResolved);
        FAIL() << "no assertion failure";
    } catch (const PlatformException& failure) {
        EXPECT_EQ(failure.Reason(), "only render delegates can be added to RenderPluginArrayDelegate");
    }
    EXPECT_EQ(ConsoleCapture::Count("Classes/PluginBase/RenderPluginDelegate.cpp"), 1u) << ConsoleCapture::Text();
    // Forwarding runs element by element with no check of the whole array beforehand, so A had its
    // frame before the second element raised the failure.
    EXPECT_EQ(log, std::vector<std::string>{"A frame"}) << "the elements before it had the call";
}

TEST_F(RenderPluginTest, TheDelegateHearsTheOrientationTheViewTurnsTo)
{
    std::vector<std::string> log;
    // Attached directly, without GfxInited, so no mainDisplayInited entry precedes the
    // orientations in the log.
    controller.SetRenderDelegate(std::make_shared<RecordingDelegate>("A", log, notifications));
    ScreenManagerInstance().RequestOrientation(ScreenManager::kPortrait);
    controller.CreateViewHierarchy(320, 480, 2);
    controller.OrientOrvane(3);
    EXPECT_EQ(log, std::vector<std::string>{"A orientation 3"});

    // The controller's orientation is told first, then the view's turn.
    log.clear();
    // One update yields two calls with the same value, and equal orientations are not merged. A
    // plug-in must therefore cope with hearing the same orientation twice.
    controller.UpdateOrientationFromController(*controller.GetRootViewController());
    EXPECT_EQ(log, (std::vector<std::string>{"A orientation 1", "A orientation 1"}));
}
