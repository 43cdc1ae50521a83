// orvane-test: own-program
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/Orvane/DisplayManager.h"
#include "Classes/OrvaneAppController.h"
#include "Classes/Orvane/CameraCapture.h"
#include "Platform/System/LocationRecord.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/ReceivedNotifications.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Platform/Video/CaptureDevice.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/player/PlayerPresentRecord.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/sound/MoviePlayerContext.h"
#include "tests/ConsoleCapture.h"
#include "tests/app/RecordingPlayer.h"
#include "tests/TemporaryFolder.h"

namespace {

// The other fields keep their defaults, and a test fills in just those its kind of event needs.
InputScriptEvent EventOf(InputScriptEvent::Kind kind)
{
    InputScriptEvent event;
    event.kind = kind;
    return event;
}

// The controller's repaints read the screen manager the main view reports to.
class OrvaneAppControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        screen = &static_cast<ScreenManagerIPhone&>(CreateScreenManager());
    }
    // Runs before the fixture's members are destroyed, so the controller outlives the screen
    // manager, and the screen pointer must not be used from here on.
    void TearDown() override { ReleaseScreenManager(); }

    // Launched and activated, the start run: the engine runs frames.
    void Start()
    {
        ASSERT_TRUE(controller.DidFinishLaunching());
        // Activation only schedules the start; the turn that follows runs it, and the engine is
        // not ready until then.
        controller.DidBecomeActive();
        application.RunTurn();
        ASSERT_TRUE(controller.IsEngineReady());
        // Drops the calls of the launch and of the start's two frames, so a test that uses Start
        // sees only what it causes itself.
        player.calls.clear();
    }

    RecordingPlayer player;
    RecordingFrameRendering rendering{player.calls};
    Application application;
    NotificationCenter notifications;
    // Takes the other objects by reference and is therefore declared after them.
    OrvaneAppController controller{player, rendering, application, notifications};
    // A second name for the controller, needed where a test declares a local variable called
    // controller: inside its own initializer that name would already mean the new variable.
    OrvaneAppController& controller_ = controller;
    ScreenManagerIPhone* screen = nullptr;
};

}  // namespace

TEST_F(OrvaneAppControllerTest, TheStartIsScheduledOnceAndRunsOnTheNextTurn)
{
    // Captured from before the launch, as the expected output begins with the launch line. Both
    // activations print their line although only one start is scheduled.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(controller.DidFinishLaunching());
    controller.DidBecomeActive();
    controller.WillResignActive();
    controller.DidBecomeActive();
    EXPECT_EQ(application.PendingTasks(), 1u) << "two activations schedule one start";
    EXPECT_FALSE(controller.IsEngineReady());
    EXPECT_EQ(player.calls, std::vector<std::string>{"InitWithoutGraphics"}) << "a resign before the start pauses nothing";
    EXPECT_FALSE(controller.DidResignActiveState()) << "and leaves no paused state behind";

    application.RunTurn();
    // One complete frame. The pool and the context guard are opened first and closed last, in
    // reverse order.
    const std::vector<std::string> frame{"PushPool",          "EnterContextGuard", "PollInput",
                                         "PrepareFrameRendering", "RunLoop",        "TeardownRendering",
                                         "LeaveContextGuard", "PopPool"};
    std::vector<std::string> expected{"InitWithoutGraphics", "InitGraphics", "LoadFirstLevel"};
    // Inserted twice because the start runs two frames. Focus comes after both, so the game gets
    // it only once its UI has been shown.
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("SetFocus(true)");
    EXPECT_EQ(player.calls, expected) << "the game's UI shown with two frames, then focus";
    EXPECT_TRUE(controller.IsEngineReady());
    EXPECT_EQ(application.PendingTasks(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-> applicationDidFinishLaunching()\nRendering API level: 3\n-> applicationDidBecomeActive()\n"
              "-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n");
}

// Going out, focus is lost first, then the game is paused, then one frame runs with the quit check
// left out. Coming back, the order turns round and the unpause comes before the focus. The
// resigned state is used up by that activation, so a second one in a row sets the focus but does
// not unpause again.
TEST_F(OrvaneAppControllerTest, AResignPausesAndTheNextActivationUnpausesBeforeFocus)
{
    Start();
    controller.WillResignActive();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"SetFocus(false)", "SetPaused(true)", "PushPool",
                                                      "EnterContextGuard", "PollInput", "PrepareFrameRendering",
                                                      "RunLoop(no quit check)", "TeardownRendering",
                                                      "LeaveContextGuard", "PopPool"}));
    EXPECT_TRUE(controller.DidResignActiveState());
    player.calls.clear();
    controller.DidBecomeActive();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"SetPaused(false)", "SetFocus(true)"}));
    EXPECT_FALSE(controller.DidResignActiveState());
    player.calls.clear();
    controller.DidBecomeActive();
    EXPECT_EQ(player.calls, std::vector<std::string>{"SetFocus(true)"}) << "focus on every activation";
    EXPECT_EQ(application.PendingTasks(), 0u);
}

// The playing movie is found through the class, not through a pointer held by the controller, so
// the resign can end a movie that the test itself made. Afterwards no context may remain as the
// current one.
TEST_F(OrvaneAppControllerTest, AResignEndsTheFullScreenMovie)
{
    Start();
    MoviePlayerContext movie(application, notifications, {320, 480});
    movie.InitAndPlay("file:///movies/intro.mp4", {}, 0, 0, false);
    ASSERT_TRUE(MoviePlayerContext::IsPlaying());
    controller.WillResignActive();
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(MoviePlayerContext::CurrentPlayingContext(), nullptr);
}

TEST_F(OrvaneAppControllerTest, OpenURLPostsOnlyTheGivenArguments)
{
    std::vector<std::map<std::string, std::string>> posted;
    // The lambda stores into a local vector, and both URLs are opened while that vector is alive.
    notifications.AddObserver("kOrvaneOnOpenURL", &controller,
                              [&](const NotificationCenter::Notification& n) { posted.push_back(n.userInfo); });
    const std::string source = "mail";
    const std::string annotation = "note";
    EXPECT_TRUE(controller.OpenURL("orvane://garage", nullptr, nullptr));
    EXPECT_TRUE(controller.OpenURL("orvane://race", &source, &annotation));
    ASSERT_EQ(posted.size(), 2u);
    // An argument passed as null leaves its key out altogether. Comparing the whole map proves
    // this, since a key with an empty value would make it differ.
    EXPECT_EQ(posted[0], (std::map<std::string, std::string>{{"url", "orvane://garage"}}));
    EXPECT_EQ(posted[1], (std::map<std::string, std::string>{
                             {"url", "orvane://race"}, {"sourceApplication", "mail"}, {"annotation", "note"}}));
}

TEST_F(OrvaneAppControllerTest, NotificationEventsArePostedAndReachTheStores)
{
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> posted;
    // The name is captured by value because the loop variable changes with each pass, while the
    // vector is captured by reference so that all four observers fill the same one.
    for (const char* name : {"kOrvaneDidReceiveLocalNotification", "kOrvaneDidReceiveRemoteNotification",
                             "kOrvaneDidRegisterForRemoteNotificationsWithDeviceToken",
                             "kOrvaneDidFailToRegisterForRemoteNotificationsWithError"})
        notifications.AddObserver(name, &controller, [&posted, name](const NotificationCenter::Notification& n) {
            posted.emplace_back(name, n.userInfo);
        });
    InputScriptEvent local = EventOf(InputScriptEvent::kLocalNotification);
    local.notification.alertBody = "Race!";
    InputScriptEvent remote = EventOf(InputScriptEvent::kRemoteNotification);
    remote.notification.badge = 3;
    remote.notification.userInfo = {{"key", "7"}};
    InputScriptEvent token = EventOf(InputScriptEvent::kDeviceToken);
    token.deviceToken = {0x0a, 0xff};
    // The order of this list fixes the indexes below: posted[1] is the remote notification,
    // posted[2] the token and posted[3] the registration error.
    for (const InputScriptEvent& event : {local, remote, token, EventOf(InputScriptEvent::kRegistrationError)})
        controller.DeliverEvent(event);

    using Info = std::map<std::string, std::string>;
    ASSERT_EQ(posted.size(), 4u);
    // Only the notification's own user info is posted. The badge of 3 is not in the map and is
    // found in the stored notification instead.
    EXPECT_EQ(posted[1].second, (Info{{"key", "7"}}));
    // Two hexadecimal digits for each byte, with the leading zero kept: 0x0a gives 0a and 0xff
    // gives ff.
    EXPECT_EQ(posted[2].second, (Info{{"deviceToken", "0aff"}}));
    EXPECT_EQ(posted[3].second, Info{});
    ReceivedNotifications& received = GetReceivedNotifications();
    const auto locals = received.Take(ReceivedNotifications::Kind::Local);
    const auto remotes = received.Take(ReceivedNotifications::Kind::Remote);
    ASSERT_EQ(locals.size(), 1u);
    EXPECT_EQ(locals[0].alertBody, "Race!");
    ASSERT_EQ(remotes.size(), 1u);
    EXPECT_EQ(remotes[0].badge, 3);
    EXPECT_EQ(received.GetDeviceToken(), (std::vector<uint8_t>{0x0a, 0xff}));
    // The event carried no error text, so the store holds this fallback, while the notification
    // posted for it has empty user info.
    EXPECT_EQ(received.GetRegistrationError(), "unknown error");
}

TEST_F(OrvaneAppControllerTest, TerminationCleansUpAndLaterEventsPrintTheirLines)
{
    Start();
    // Starts after Start, which keeps the launch and activation lines out of the expected text.
    testing::internal::CaptureStdout();
    controller.DeliverEvent(EventOf(InputScriptEvent::kEnterBackground));
    controller.DeliverEvent(EventOf(InputScriptEvent::kEnterForeground));
    controller.DeliverEvent(EventOf(InputScriptEvent::kMemoryWarning));
    EXPECT_TRUE(player.calls.empty()) << "background, foreground and memory warnings change no engine state";
    controller.DeliverEvent(EventOf(InputScriptEvent::kTerminate));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-> applicationDidEnterBackground()\n-> applicationWillEnterForeground()\n"
              "WARNING -> applicationDidReceiveMemoryWarning()\n-> applicationWillTerminate()\n");
    // The list was still empty just before the termination, so this single call is all that the
    // termination made on the player.
    EXPECT_EQ(player.calls, std::vector<std::string>{"Cleanup"});
    EXPECT_TRUE(controller.IsTerminated());
}

TEST_F(OrvaneAppControllerTest, ACameraConnectionInstallsTheCameraAndTheCaptureDeliversOnTheMainQueue)
{
    Start();
    // The start hands the application over as the capture queue, which is what makes captured
    // frames arrive in its turns.
    EXPECT_EQ(CameraCaptureQueue(), &application);
    InputScriptEvent event = EventOf(InputScriptEvent::kCameraConnect);
    event.camera = {"Front Camera", media::CapturePosition::kFront, {media::kPreset640x480}, {{2, 30}}};
    // Marks the authorization below as given by the event; the denied status then reads back as 2.
    event.hasAuthorization = true;
    event.authorization = media::CaptureAuthorization::kDenied;
    controller.DeliverEvent(event);
    const auto cameras = media::CaptureDevicesWithMediaType(media::MediaType::kVideo);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0]->localizedName(), "Front Camera");
    EXPECT_EQ(CaptureAuthorizationStatus(1), 2);
    // The devices are registered outside the fixture, so this camera would otherwise still be
    // connected in the tests that follow.
    media::RemoveAllCaptureDevices();
}

TEST_F(OrvaneAppControllerTest, StartingTwiceIsAnAssertionFailure)
{
    Start();
    ConsoleCapture console;
    try {
        controller.StartOrvane();
        // Records a failure and returns from the test. It throws nothing, so the handler below
        // cannot take it for the expected exception.
        FAIL() << "a second start throws";
    } catch (const PlatformException& exception) {
        EXPECT_EQ(exception.Reason(), "[OrvaneAppController startOrvane:] called after Orvane has been initialized");
    }
    // A search backwards from position 0 can match only at the very beginning, so this checks that
    // the text starts with the file's path.
    EXPECT_EQ(ConsoleCapture::Text().rfind("Classes/OrvaneAppController.cpp:", 0), 0u) << ConsoleCapture::Text();
    EXPECT_TRUE(player.calls.empty()) << "nothing of the start runs again";
}

TEST_F(OrvaneAppControllerTest, TheRenderingApiIsChosenOnce)
{
    ConsoleCapture console;
    // Asking too early is reported but does not throw: the result is 0 and the message goes to the
    // console. Choosing a second time is the case that throws.
    EXPECT_EQ(controller.RenderingAPI(), 0);
    // Searched for rather than compared, because the message follows a source position.
    EXPECT_NE(ConsoleCapture::Text().find(
                  ": [OrvaneAppController renderingAPI] called before [OrvaneAppController selectRenderingApi]\n"),
              std::string::npos)
        << ConsoleCapture::Text();
    player.metal = true;
    controller.SelectRenderingAPI();
    EXPECT_EQ(controller.RenderingAPI(), kApiMetal);
    EXPECT_THROW(controller.SelectRenderingAPI(), PlatformException);
    EXPECT_NE(ConsoleCapture::Text().find(
                  "Classes/OrvaneAppControllerRendering.cpp:"),
              std::string::npos);
    EXPECT_NE(ConsoleCapture::Text().find(": [OrvaneAppController selectRenderingApi] called twice\n"),
              std::string::npos);
}

TEST_F(OrvaneAppControllerTest, ALaunchWithoutARenderingApiStops)
{
    player.canCreateGLES = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(controller.DidFinishLaunching());
    // The message goes to the error output, and the launch reports failure through its return
    // value instead of throwing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No rendering API could be created\n");
}

TEST_F(OrvaneAppControllerTest, AnOlderSystemChoosesOpenGLES2EvenWithMetal)
{
    // Has to be set before the choice, which can be made only once. The test above gets Metal from
    // the same player setting, so the version is what makes the difference here.
    SetDeviceIdentityOverride(0, "7.1");
    player.metal = true;
    controller.SelectRenderingAPI();
    EXPECT_EQ(controller.RenderingAPI(), kApiOpenGLES2);
}

namespace {

class ViewHandlingTest : public OrvaneAppControllerTest {
protected:
    void SetUp() override
    {
        // Must run first, as it creates the screen manager that the next statement uses.
        OrvaneAppControllerTest::SetUp();
        // As the player settings ask at start-up.
        screen->RequestOrientation(ScreenManager::kPortrait);
    }
};

// A subclass that forgets the root view.
class ForgetfulController : public OrvaneAppController {
public:
    using OrvaneAppController::OrvaneAppController;

protected:
    // Runs as the hook inside CreateViewHierarchy. It sets the root controller and nothing else,
    // so the check that follows the hook finds no root view.
    void CreateViewHierarchyImpl() override { m_RootController = CreateRootViewController(); }
};

}  // namespace

TEST_F(ViewHandlingTest, TheRequestedOrientationChoosesTheRootController)
{
    struct Case {
        const char* version;
        int requested;
        OrvaneViewControllerBase::Kind kind;
        // One bit for each orientation, at the position of its number: portrait 1 gives 2, 3 gives
        // 8 and landscape right 4 gives 16. The screen manager's own masks are numbered
        // differently, with all four fitting into 15.
        int supported;
    };
    // Version 7.1 gets the autorotating controller even for a fixed request, but that controller
    // still supports just the requested portrait. A request for 5 supports whatever is enabled
    // below, hence 2 | 8.
    const Case cases[] = {{"8.0", 1, OrvaneViewControllerBase::kPortraitOnly, 2},
                          {"7.1", 1, OrvaneViewControllerBase::kAutorotating, 2},
                          {"9.0", 4, OrvaneViewControllerBase::kLandscapeRightOnly, 16},
                          {"9.0", 5, OrvaneViewControllerBase::kAutorotating, 2 | 8}};
    screen->EnableOrientation(ScreenManager::kPortraitMask | ScreenManager::kLandscapeLeftMask, true);
    for (const Case& c : cases) {
        SetDeviceIdentityOverride(0, c.version);
        screen->RequestOrientation(c.requested);
        const auto controller = controller_.CreateRootViewController();
        ASSERT_NE(controller, nullptr) << c.version << " " << c.requested;
        EXPECT_EQ(controller->GetKind(), c.kind) << c.version << " " << c.requested;
        EXPECT_EQ(controller->SupportedInterfaceOrientations(*screen), c.supported) << c.version << " " << c.requested;
    }
    SetDeviceIdentityOverride(0, "9.0");
    // No controller exists for 7, and this fails loudly instead of returning null.
    EXPECT_THROW(controller_.CreateOrvaneViewControllerForOrientation(7), PlatformException);
}

TEST_F(ViewHandlingTest, AutomaticRotationInstallsItsControllerOnce)
{
    controller_.CreateViewHierarchy(320, 480, 2);
    // Read after the hierarchy is made, so that installing the first root controller does not
    // count.
    const int installed = controller_.RootControllerTransitions();
    screen->RequestOrientation(ScreenManager::kAutoRotation);
    controller_.CheckOrientationRequest();
    controller_.CheckOrientationRequest();
    EXPECT_EQ(controller_.RootControllerTransitions(), installed + 1);
    EXPECT_EQ(controller_.GetRootViewController()->GetKind(), OrvaneViewControllerBase::kAutorotating);

    screen->RequestOrientation(ScreenManager::kLandscapeLeft);
    controller_.CheckOrientationRequest();
    EXPECT_EQ(controller_.GetRootViewController()->GetKind(), OrvaneViewControllerBase::kLandscapeLeftOnly);
    // Replacing the root controller must turn the view's content as well, or the two would
    // disagree on the orientation.
    EXPECT_EQ(controller_.GetOrvaneView()->ContentOrientation(), ScreenManager::kLandscapeLeft);
    controller_.CheckOrientationRequest();
    // Two changes for four checks: one for automatic rotation and one for landscape left. The
    // repeated checks find the request already met.
    EXPECT_EQ(controller_.RootControllerTransitions(), installed + 2) << "an orientation in force changes nothing";
}

TEST_F(ViewHandlingTest, TheStatusBarFollowsTheInformationDictionary)
{
    OrvaneViewControllerBase root(OrvaneViewControllerBase::kAutorotating);
    const InfoDictionary empty;
    EXPECT_TRUE(root.PrefersStatusBarHidden(empty)) << "hidden without \"UIStatusBarHidden\"";
    EXPECT_EQ(root.PreferredStatusBarStyle(empty), 0);

    TemporaryFolder folder;
    const std::string path = folder.Path() + "/Info.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before Load reads it.
    std::ofstream(path) << R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque"})";
    const InfoDictionary info = InfoDictionary::Load(path);
    EXPECT_FALSE(root.PrefersStatusBarHidden(info));
    EXPECT_EQ(root.PreferredStatusBarStyle(info), 1);
}

TEST_F(ViewHandlingTest, ASizeChangeSeenInLayoutRecreatesTheSurfaceAtTheRotationWithOneFrame)
{
    Start();
    controller_.CreateViewHierarchy(320, 480, 2);
    // 320 points at a scale of 2.
    EXPECT_EQ(screen->GetSurfacePixelWidth(), 640) << "the view reports its pixels";
    OrvaneView& view = *controller_.GetOrvaneView();
    // Layout with the size the surface already has, so nothing becomes due and DidRotate has
    // nothing to recreate.
    view.LayoutSubviews(320, 480);
    view.DidRotate();
    EXPECT_TRUE(player.calls.empty()) << "the same size recreates nothing";

    int rotations = 0;
    notifications.AddObserver("kOrvaneViewDidRotate", &view, [&](const NotificationCenter::Notification&) { ++rotations; });
    // The steps come in this order: the announced rotation sets the orientation, the layout
    // notices the new size and only marks the surface as due, and DidRotate recreates it, runs one
    // frame and posts the notification. The check between layout and DidRotate shows that the work
    // is put off until then.
    view.WillRotateTo(ScreenManager::kLandscapeLeft);
    view.LayoutSubviews(480, 320);
    EXPECT_TRUE(view.SurfaceIsDue());
    EXPECT_EQ(screen->GetScreenOrientation(), ScreenManager::kLandscapeLeft);
    view.DidRotate();
    EXPECT_FALSE(view.SurfaceIsDue());
    // Counts exact matches, so a frame run without the quit check, recorded under a longer name,
    // would not be included.
    EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "RunLoop"), 1) << "one frame";
    EXPECT_EQ(rotations, 1);
}

TEST_F(ViewHandlingTest, TheMainViewTakesSeveralTouchesUntilTheScriptsSayOtherwise)
{
    // Before the view exists there is nothing to set.
    controller.SetMultipleTouchEnabled(false);
    controller.CreateViewHierarchy(320, 480, 1);
    OrvaneView& view = *controller.GetOrvaneView();
    // The request made before the view existed was dropped and not remembered, so the new view has
    // its default.
    EXPECT_TRUE(view.IsMultipleTouchEnabled());
    EXPECT_TRUE(view.IsExclusiveTouch());
    controller.SetMultipleTouchEnabled(false);
    EXPECT_FALSE(view.IsMultipleTouchEnabled());
}

TEST_F(ViewHandlingTest, TheKeyboardsBarSitsInTheMainViewAndTheScriptTypesIntoItAcrossARotation)
{
    controller.CreateViewHierarchy(320, 480, 2);
    // Showing is not finished when this returns. The two turns below let the queued work run
    // before the toolbar and the frame are looked at.
    KeyboardShow(0, true, false, false, false, "Hi", "");
    MainApplication().RunTurn();
    MainApplication().RunTurn();
    const KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    EXPECT_EQ(keyboard.FieldToolbar().Superview(), controller.GetOrvaneView());
    // 40% of 480 is 192, and 480 - 192 = 288 is the top edge.
    EXPECT_EQ(TheSystemKeyboard().Frame(), (ViewRect{{0, 288}, {320, 192}})) << "the main view's bottom 40%";

    InputScriptEvent typed = EventOf(InputScriptEvent::kKeyboardText);
    typed.keyboardText = " there";
    controller.DeliverEvent(typed);
    // Turned while text is being typed: the keyboard returns only in the next turn, and it must
    // come back neither done nor emptied. The final text joins the initial Hi with the part typed
    // before the rotation.
    controller.OrientOrvane(ScreenManager::kLandscapeLeft);
    MainApplication().RunTurn();
    EXPECT_TRUE(KeyboardIsActive()) << "back after the rotation";
    EXPECT_FALSE(KeyboardIsDone());
    controller.DeliverEvent(EventOf(InputScriptEvent::kKeyboardDone));
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(keyboard.GetText(), "Hi there");
}

TEST_F(ViewHandlingTest, AHierarchyWithoutARootViewIsAnAssertionFailure)
{
    // Shares the fixture's objects and is destroyed at the end of the test, before they are.
    ForgetfulController forgetful{player, rendering, application, notifications};
    ConsoleCapture console;
    try {
        forgetful.CreateViewHierarchy(320, 480, 1);
        FAIL() << "the missing root view throws";
    } catch (const PlatformException& exception) {
        EXPECT_EQ(exception.Reason(), "createViewHierarchyImpl must assign _rootView");
    }
    EXPECT_EQ(ConsoleCapture::Text().rfind("Classes/UI/OrvaneAppControllerViewHandling.cpp:", 0), 0u);
}

TEST_F(OrvaneAppControllerTest, AFrameStepRunsInItsOrderAndLeavesItsScopesWhenTheFrameThrows)
{
    // Needs no start: a frame step can be run on a controller that was never launched.
    controller.RunFrameStep(false);
    const std::vector<std::string> order{"PushPool",          "EnterContextGuard", "PollInput",
                                         "PrepareFrameRendering", "RunLoop",        "TeardownRendering",
                                         "LeaveContextGuard", "PopPool"};
    EXPECT_EQ(player.calls, order);

    player.calls.clear();
    player.throwInLoop = true;
    EXPECT_THROW(controller.RunFrameStep(false), std::runtime_error);
    // TeardownRendering is missing because it is an ordinary step after the loop, which the
    // exception skips. Leaving the guard and popping the pool are tied to their scopes, so they
    // still happen, innermost first, and the exception goes on to the caller.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"PushPool", "EnterContextGuard", "PollInput",
                                                      "PrepareFrameRendering", "RunLoop", "LeaveContextGuard",
                                                      "PopPool"}));
}

TEST_F(OrvaneAppControllerTest, APresentWhileInactiveReachesNoDisplay)
{
    Start();
    controller.WillResignActive();
    controller.Present(PlayerPresentRecord());
    // Can be compared with 0 because the recording player does not present by itself, so the two
    // frames of the start added nothing.
    EXPECT_EQ(controller.FramesPresented(), 0);
}

TEST_F(OrvaneAppControllerTest, TheFirstFrameIsRenderedUnshownAndTheRepaintAfterItIsShown)
{
    std::vector<int> presentedAtFrame;
    // Set before Start, since both frames run inside it. The hook presents in each frame and notes
    // the frame number only if the presented count went up. The second frame notes 2, so the frame
    // is counted before its loop runs.
    player.duringLoop = [&] {
        const int before = controller.FramesPresented();
        controller.Present(PlayerPresentRecord());
        if (controller.FramesPresented() > before)
            presentedAtFrame.push_back(controller.FramesRun());
    };
    Start();
    EXPECT_EQ(controller.FramesRun(), 2);
    EXPECT_EQ(presentedAtFrame, std::vector<int>{2});
}

TEST_F(OrvaneAppControllerTest, TheDisplayLinkIsMadeAtTheStartWithTheCreationRuleAndTicksOneFrameAtATime)
{
    // The launch alone makes no display link; it appears during the turn that runs the start.
    ASSERT_TRUE(controller.DidFinishLaunching());
    EXPECT_EQ(controller.GetDisplayLink(), nullptr);
    controller.DidBecomeActive();
    // A rate change before the link exists leaves nothing to retime.
    player.duringLoop = [&] { controller.FramerateChange(-1); };
    application.RunTurn();
    // Left in place, the hook would set the rate to -1 again in each later frame and undo the 25
    // set below.
    player.duringLoop = nullptr;
    ASSERT_NE(controller.GetDisplayLink(), nullptr);
    DisplayLink& link = *controller.GetDisplayLink();
    EXPECT_EQ(link.GetFrameInterval(), 2) << "no rate at creation: 30 frames a second";
    controller.FramerateChange(-1);
    EXPECT_EQ(link.GetFrameInterval(), 1) << "a later unset rate: every refresh";
    controller.FramerateChange(25);
    // 60 refreshes divided by 25 is 2.4, and the interval is the whole number 2.
    EXPECT_EQ(link.GetFrameInterval(), 2);

    const int framesAtStart = controller.FramesRun();
    // At an interval of 2, six refreshes would be three ticks. The first tick pauses the link and
    // leaves its frame to the next turn, so the remaining refreshes do nothing. The link resumes
    // once that frame has run.
    for (int refresh = 0; refresh < 6; ++refresh)
        link.Refresh();
    EXPECT_TRUE(link.IsPaused()) << "the tick paused the link";
    application.RunTurn();
    EXPECT_EQ(controller.FramesRun(), framesAtStart + 1) << "a burst of refreshes runs one frame";
    EXPECT_FALSE(link.IsPaused());

    controller.WillResignActive();
    // Read after the resign, because resigning runs a frame of its own.
    const int framesWhileInactive = controller.FramesRun();
    // Two refreshes fill one interval, so a tick does take place and is turned away for being
    // inactive.
    link.Refresh();
    link.Refresh();
    application.RunTurn();
    EXPECT_EQ(controller.FramesRun(), framesWhileInactive) << "an inactive tick runs no frame";
    EXPECT_FALSE(link.IsPaused()) << "and the link keeps running";
}

TEST_F(OrvaneAppControllerTest, ScriptedScreensConnectToTheDisplayManagerAndDisconnect)
{
    DisplayManager& displays = DisplayManager::Instance();
    InputScriptEvent connect = EventOf(InputScriptEvent::kScreenConnect);
    connect.screenWidth = 800;
    connect.screenHeight = 600;
    connect.screenScale = 2;
    controller.DeliverEvent(connect);
    const std::vector<DisplayScreen*> screens = ConnectedScreens();
    // One screen is there from the beginning, at index 0, so the scripted one is screens[1].
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(displays.DisplayCount(), 2);
    ASSERT_NE(displays.Display(screens[1]), nullptr);
    EXPECT_EQ(screens[1]->PreferredModeSize().width, 800.0);
    // The mode is in pixels and the bounds are in points: 600 / 2 = 300.
    EXPECT_EQ(screens[1]->Bounds().height, 300.0);

    controller.DeliverEvent(EventOf(InputScriptEvent::kScreenDisconnect));
    // The pointers collected above are not used from here on, as the scripted screen is gone. The
    // first screen stays, and a further disconnect does not remove it.
    EXPECT_EQ(ConnectedScreens().size(), 1u);
    EXPECT_EQ(displays.DisplayCount(), 1);
    // Nothing is left to disconnect.
    controller.DeliverEvent(EventOf(InputScriptEvent::kScreenDisconnect));
    EXPECT_EQ(displays.DisplayCount(), 1);
    // Ends the shared instance so that no display state passes to another test. The displays
    // reference must not be used after this.
    DisplayManager::Destroy();
}

TEST_F(ViewHandlingTest, AScriptedHeadingTurnsWithTheMainView)
{
    Start();
    controller_.CreateViewHierarchy(320, 480, 2);
    OrvaneView& view = *controller_.GetOrvaneView();
    // Must come before the heading is delivered, because the correction uses the orientation at
    // that moment.
    view.WillRotateTo(4);
    InputScriptEvent heading = EventOf(InputScriptEvent::kHeading);
    heading.sensor.heading.magneticHeading = 10;
    heading.sensor.heading.trueHeading = 20;
    controller.DeliverEvent(heading);
    // 10 - 90 = -80, which wraps round to 280. The true heading goes the same way: 20 - 90 = -70
    // becomes 290.
    EXPECT_FLOAT_EQ(GetLocationRecord().lastHeading.magneticHeading, 280.0f);
    EXPECT_FLOAT_EQ(GetLocationRecord().lastHeading.trueHeading, 290.0f);
    view.WillRotateTo(1);
}
