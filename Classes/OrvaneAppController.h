#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Classes/FrameRendering.h"
#include "Classes/HeadlessFrames.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ScriptedTouches.h"
#include "Classes/UI/OrvaneView.h"
#include "Classes/UI/OrvaneViewControllerBase.h"
#include "Platform/Foundation/InfoDictionary.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/DesktopWindow.h"
#include "Platform/UIKit/DisplayLink.h"
#include "Platform/UIKit/InputScript.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Runtime/player/DesktopInput.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/PlayerHost.h"

// The application controller of this host: the application delegate. It
// launches the player in two halves (without graphics at launch, with
// graphics on the run loop's turn after the first activation), turns the
// life-cycle events (from -inputscript, SIGTERM and SIGINT, the window's
// focus and closing) into player calls, answers the player's callbacks and
// runs a frame at each tick of its display link (made once the game's UI is
// shown); a tick while the application is not active runs no frame. The
// first frame after the start is rendered but not shown, the one after it is
// shown. On OpenGL ES 3.0 the screen is a
// framebuffer the host makes after the device (Metal does not exist here).
// Headless there is no window. With -window the screen is also shown in a
// window on the desktop's X server: every frame is presented there, the
// keyboard drives the input manager's keys (while the on-screen keyboard
// edits an input, the keys pressed type into it instead: Return ends the
// input, Escape cancels it) and the left mouse button is a finger on the
// touch screen. Batch runs (-batchmode) play on a simulated
// clock: every frame advances the engine's time by the display link's
// interval (the start's two frames, run before the link exists, by one
// display refresh). The link is made with the target frame rate the game has
// set by then (30 frames per second when it set none; 60 at most) and
// follows its later changes.
//
// Command line (besides the engine's own flags):
//   -appfolder <folder>   the application folder (its "Data" is the data);
//                         default: the folder of the program
//   -frames <n>           run n frames, then quit (batch runs; the start runs
//                         two, so at least two run); default 0; a
//                         value that is not a whole number from 0 to
//                         2147483647 is refused with exit status 2; with
//                         -window and no -frames, frames run until the
//                         window is closed. A headless run that is not
//                         active and has no scripted event left ends there
//   -batchmode            frames follow a simulated clock (one display-link
//                         interval per frame) instead of waiting for it, and
//                         the scripts' random numbers start from a fixed seed,
//                         so a batch run replays exactly
//   -width <w> -height <h>  the screen's size in pixels (1 to 8192 each)
//   -framesfolder <folder>  saves every 30th frame and the last as PNG files
//   -untillog <text>      ends the run after the frame that prints a console
//                         line holding the text; when no such line came by
//                         the last frame, says so and exits with status 1
//   -afterlog <n>         with -untillog: ends the run n frames after that
//                         frame instead (the last frame is saved too)
//   -inputscript <file.json>  the life-cycle events of the run, by frame (see
//                         Platform/UIKit/InputScript.h); a file that cannot be
//                         read, is not JSON or holds an unknown event, key or a
//                         wrong type is refused with exit status 2, and so
//                         is one with a capture without -framesfolder. Its
//                         touches are the touch screen's fingers (with
//                         -window beside the mouse's: while the script holds
//                         a finger, the mouse's is left out)
//   -device <profile.json>  answer as the device the file describes (see
//                         Platform/UIKit/DeviceProfile.h): a file that cannot
//                         be read, is not JSON or holds an unknown key or a
//                         wrong type is refused with exit status 2; without
//                         -width and -height its screen (points times scale)
//                         is the screen's size
//   -window               show the frames in a window; refused with exit
//                         status 1 when there is no X server (DISPLAY unset
//                         or unreachable)
//   -audiowav <file>      the sound kit mixes into the WAV file (32-bit float
//                         stereo, at the mixer's pace: the blocks due by the
//                         clock, so a batch run writes the same file twice)
//                         instead of the sound device; refused with exit
//                         status 2 without its file
//   -captureframe <n>     write frame n (counted from 1; the first is not
//                         shown, so it is frame 2's picture) as a PNG file to the
//   -capturefile <path>   path: the window's pixels as the X server shows
//                         them after the frame was presented, or headless
//                         the screen read back before it is presented
//   -verbose              the graphics device also prints the driver's
//                         extension list
//   -help, --help, -h     print the usage (every option, one line each) and
//                         exit with status 0, before anything starts
//
// An entry that is none of these (nor the value after a value-taking one) is
// refused as "Unknown option: <entry>", followed by the usage, with exit
// status 2 before anything starts. Option names match in any letter case; of
// a repeated option the first is taken.
// An option given without its value (last, or followed by another flag), with
// an empty one, or with a number out of its range (negative ones included) is
// refused, naming the option and the value, with exit status 2 before
// anything starts. Saved frames are written through a temporary file beside
// each (a kill during the write leaves the previous file whole). A frame that
// could not be saved is reported with its path and the reason as it happens;
// the run still plays to its end and then exits with status 1.
class OrvaneAppController : public PlayerHost, public OrvaneView::Delegate {
public:
    OrvaneAppController();
    ~OrvaneAppController() override;
    // A controller that calls this player and frame rendering (tests follow
    // its life cycle with recording ones) on this run loop and notification centre.
    // The controller made last is the application's delegate until it goes.
    OrvaneAppController(PlayerEntryPoints& player, FrameRendering& rendering, Application& application,
                        NotificationCenter& notifications);

    // The application's delegate: the controller made last, null once it
    // went (or before any).
    static OrvaneAppController* ApplicationDelegate();

    // Runs the application; returns the process exit status.
    int Run(int argc, char** argv);

    // ---- The application delegate: each prints its line first. ----
    // "-> applicationDidFinishLaunching()": the engine without graphics, then
    // the rendering API. False (after printing "No rendering API could be
    // created") when no API can be made.
    bool DidFinishLaunching();
    // "-> applicationDidBecomeActive()": the first activation schedules
    // StartOrvane on the run loop's next turn (once); once the engine runs,
    // unpauses it when it was resigned, then gives it focus (every time).
    void DidBecomeActive();
    // "-> applicationWillResignActive()": once the engine runs, takes its
    // focus, pauses it, stops the full-screen movie playing (if any) and runs
    // one more frame without the quit check; then
    // (always) no frame runs until the next activation.
    void WillResignActive();
    // "-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()",
    // "WARNING -> applicationDidReceiveMemoryWarning()": nothing else here.
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    // "-> applicationWillTerminate()": the screen goes, then the player's
    // cleanup; the run ends with status 0.
    void WillTerminate();
    // Posts "kOrvaneOnOpenURL" with this controller as object and the
    // userInfo keys "url", "sourceApplication" and "annotation", each only
    // when given. True.
    bool OpenURL(const std::string& url, const std::string* sourceApplication, const std::string* annotation);
    // Each posts its notification ("kOrvaneDidReceiveLocalNotification",
    // "kOrvaneDidReceiveRemoteNotification",
    // "kOrvaneDidRegisterForRemoteNotificationsWithDeviceToken",
    // "kOrvaneDidFailToRegisterForRemoteNotificationsWithError") with this
    // controller as object, then hands what came to the engine's stores
    // (PlayerBridges.h). The userInfo holds the notification's user info, the
    // token as "deviceToken" in hexadecimal digits, or the failure's
    // "description" when it has one.
    void DidReceiveLocalNotification(const NotificationRecord& notification);
    void DidReceiveRemoteNotification(const NotificationRecord& notification);
    void DidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
    void DidFailToRegisterForRemoteNotifications(const std::string* description);
    // The graphics half of start-up and the first level, the game's UI shown
    // (ShowGameUI), then the display link; the engine then runs frames and
    // has focus. After the start it is an assertion failure
    // "[OrvaneAppController startOrvane:] called after Orvane has been initialized".
    void StartOrvane();
    // One input-script event, as the system would deliver it.
    void DeliverEvent(const InputScriptEvent& event);

    // The engine's pause, as advertisements covering the game set it.
    bool IsPaused() { return m_Player.IsPaused(); }
    void SetPaused(bool paused) { m_Player.SetPaused(paused); }

    bool IsEngineReady() const { return m_EngineReady; }
    bool DidResignActiveState() const { return m_DidResignActive; }
    bool IsTerminated() const { return m_Terminated; }

    // ---- Rendering ----
    // Makes the display link with the creation rule for the game's target
    // frame rate (DisplayLink::CreationFrameInterval); its ticks call
    // RepaintDisplayLink.
    void CreateDisplayLink();
    // A tick: the link pauses, and the main queue's next turn repaints
    // (unless the application resigned being active) and resumes the link,
    // so a burst of ticks never queues a second frame.
    void RepaintDisplayLink();
    // The orientation the engine asks for, the main surface's upkeep
    // (RecreateMainSurfaceIfNeeded), then one frame unless paused.
    void Repaint();
    DisplayLink* GetDisplayLink() const { return m_DisplayLink.get(); }
    // Chooses the rendering API once (Platform/UIKit/RenderingApiChoice.h);
    // a second call is an assertion failure
    // "[OrvaneAppController selectRenderingApi] called twice".
    void SelectRenderingAPI();
    // The chosen API; before the choice an assertion failure
    // "[OrvaneAppController renderingAPI] called before [OrvaneAppController selectRenderingApi]",
    // answering 0 where the failure is caught.
    int RenderingAPI();

    // ---- View handling ----
    // Makes the main view (width x height points at `scale`) and the root of
    // the hierarchy (CreateViewHierarchyImpl) with its controller. A
    // CreateViewHierarchyImpl that leaves the root view or controller unset is
    // an assertion failure "createViewHierarchyImpl must assign _rootView"
    // ("... _rootController").
    // Then the launch screen (Classes/UI/SplashScreen.h) is shown, with the
    // activity indicator of the style "Orvane_LoadingActivityIndicatorStyle"
    // names (none without the key or for a negative style).
    void CreateViewHierarchy(float width, float height, float scale);
    // The activity indicator and the launch screen go (also when the
    // controller goes).
    void ReleaseViewHierarchy();
    // Before system 8.0, or while automatic rotation is requested, the
    // autorotating controller; else the one fixed to the requested orientation.
    std::unique_ptr<OrvaneViewControllerBase> CreateRootViewController();
    std::unique_ptr<OrvaneViewControllerBase> CreateAutorotatingOrvaneViewController();
    // System 8.0 or later: the controller fixed to orientation 1 to 4; any
    // other value is an assertion failure "bad ScreenOrientation provided".
    // Before 8.0: none.
    std::unique_ptr<OrvaneViewControllerBase> CreateOrvaneViewControllerForOrientation(int orientation);
    // Every repaint: applies the orientation the engine asks for; automatic
    // rotation installs the autorotating controller once until another
    // orientation is asked for.
    void CheckOrientationRequest();
    // The view turns to the orientation under a new root controller.
    void OrientOrvane(int orientation);
    // The render delegate hears the controller's interface orientation
    // (onOrientationChange), then the view turns to it (OrientOrvane).
    void UpdateOrientationFromController(const OrvaneViewControllerBase& controller);
    // Posts the named notification with the root view controller as object.
    void PostViewControllerNotification(const char* name);
    // The end of the start: the launch screen and its indicator gone, the
    // main surface made, the engine ready, its first frame rendered with
    // presenting suppressed, then a repaint shown.
    void ShowGameUI();
    OrvaneView* GetOrvaneView() const { return m_OrvaneView.get(); }
    OrvaneViewControllerBase* GetRootViewController() const { return m_RootController.get(); }
    // Root controllers installed so far.
    int RootControllerTransitions() const { return m_RootTransitions; }
    // The information dictionary ("Info.json" beside "Data"; empty until read).
    const InfoDictionary& GetInfo() const { return m_Info; }
    void SetInfo(const InfoDictionary& info) { m_Info = info; }

    // One frame, in this order: the frame's pool, the context guard, the
    // player's input poll, the preparation of the frame's rendering, the
    // player loop (with the quit check unless skipped), the rendering's
    // teardown; then the guard is left and the pool drained, also when the
    // frame ends by an exception.
    void RunFrameStep(bool skipQuitCheck);

    // Every repaint: the main surface is recreated (RecreateMainSurface)
    // when the view's recreation is pending or the main display's surface
    // differs from the wanted one: the rendering size (the screen manager's
    // requested size where above 0, else its current one), the size the main
    // view last reported in pixels, the quality level's multisampling
    // (compared only where multisampling is supported), the player's colour
    // and depth settings. Nothing without the main view.
    void RecreateMainSurfaceIfNeeded();
    // Once graphics are inited (the main display has its record): the main
    // display's surface made as wanted (RecreateMainDisplaySurface); once the
    // engine is ready, one frame with presenting suppressed unless paused.
    // Then (always) the view's recreation is done.
    void RecreateMainSurface() override;
    void RunFrameIfRunning() override;
    // One frame of the host, counted: the frame's capture requests, the
    // device's touches, the frame step, then the batch clock's step.
    void RunFrame();
    int FramesRun() const { return m_FramesRun; }

    // The graphics device exists: the API's surface features and the main
    // display's view and surface record, then ShouldAttachRenderDelegate and
    // the render delegate told of the record (mainDisplayInited, once), then
    // the record's first surfaces, which become the back buffer (the
    // delegate hears of the parameters before and of the surfaces after:
    // onBefore/onAfterMainDisplaySurfaceRecreate). Without a rendering API
    // only the hook and the delegate's first call (with no record).
    void GfxInited() override;
    // Shows the frame, unless presenting is suppressed (the first frame) or
    // the application resigned being active.
    void Present(const PlayerPresentRecord& record) override;
    int FramesPresented() const { return m_FramesPresented; }
    void FramerateChange(int framesPerSecond) override;
    int ChosenRenderingApi() const override { return m_RenderingApi; }
    // The main view's setting; nothing before the view exists.
    void SetMultipleTouchEnabled(bool enabled) override;

    // ---- Render plug-ins ----
    // The optional render plug-in delegate (held by the controller).
    RenderPluginDelegate* RenderDelegate() const { return m_RenderDelegate.get(); }
    void SetRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate) { m_RenderDelegate = std::move(delegate); }

protected:
    // Override point, called by GfxInited before the render delegate is told
    // of the main display: a subclass sets its render delegate here. Empty.
    virtual void ShouldAttachRenderDelegate();
    // The main display's surface record handed to mainDisplayInited (null
    // while there is none).
    virtual OrvaneDisplaySurfaceBase* MainDisplaySurface();

    // Override point: the root view is the main view, its controller
    // CreateRootViewController's.
    virtual void CreateViewHierarchyImpl();

    std::unique_ptr<OrvaneView> m_OrvaneView;
    OrvaneView* m_RootView = nullptr;
    std::unique_ptr<OrvaneViewControllerBase> m_RootController;

private:
    // The main surface's wanted parameters (see RecreateMainSurfaceIfNeeded).
    RenderingSurfaceParams WantedMainSurfaceParams() const;
    // Whether the main display's surface has the wanted parameters with an
    // on-screen buffer of width x height pixels (true without a record).
    bool MainSurfaceIsWanted(int surfaceWidth, int surfaceHeight) const;
    // The main display's surface recreated with the wanted parameters between
    // onBeforeMainDisplaySurfaceRecreate: and onAfterMainDisplaySurfaceRecreate;
    // its rendered-into surfaces become the back buffer and their size the
    // screen manager's current size (and the cameras' window). False, doing
    // nothing, without the main display's record.
    bool RecreateMainDisplaySurface();
    void TransitionToViewController(std::unique_ptr<OrvaneViewControllerBase> controller);
    // One frame, unless paused, with presenting suppressed.
    void RunUnshownFrame();

    // Launch, activation, then the frames of the run loop until the frame
    // count, the window's closing or termination; the exit status.
    int RunApplication(bool windowed, bool untilClosed, int frames);
    // Reads the headless options into m_Frames and the screen; false (after
    // printing why) when one is malformed.
    bool ReadHeadlessOptions();
    // Reads -device into the device profile (the host's own without it); a
    // profile's screen sets the screen's pixels unless the size was given.
    // False (after printing why) when the file is refused.
    bool ReadDeviceOption(bool screenSizeGiven);
    // Reads -captureframe and -capturefile; false (after printing why) when
    // one is malformed or a frame to capture has no file.
    bool ReadCaptureOptions();

    // Reads -inputscript; false (after printing why) when the file is refused.
    bool ReadInputScriptOption();

    // Opens the window at the screen's size and has the graphics context draw
    // into it; false, after printing why, when it cannot be opened.
    bool OpenWindow();
    // The window's events of the frame: keys to the on-screen keyboard while
    // it edits an input, else to the input manager, the mouse
    // to the frame's touches, the focus lost and gained to the application's
    // resigning and activation; false when the window was closed.
    bool TakeWindowInput();
    // Writes the window's pixels to the capture file when this is the frame to capture.
    void CaptureWindowIfDue();
    // The graphics context lets go of the window, then the window closes.
    void CloseWindow();

    PlayerEntryPoints& m_Player;
    FrameRendering& m_Rendering;
    Application& m_Application;
    NotificationCenter& m_Notifications;
    InputScript m_Script;
    // The life-cycle flags: the engine runs frames; no frame runs until the
    // next activation; the start is scheduled; the run was terminated.
    bool m_EngineReady = false;
    bool m_DidResignActive = false;
    bool m_StartScheduled = false;
    bool m_Terminated = false;
    // No present reaches the screen while set (the first frame).
    bool m_PresentSuppressed = false;
    bool m_ApiSelected = false;
    bool m_AutorotationApplied = false;
    int m_RootTransitions = 0;
    InfoDictionary m_Info;
    // The device input: its touches reach the player as touch events before
    // each frame's input poll.
    HeadlessInputSource m_Input;
    // The script's fingers on the screen, and the files its captures wait to
    // save (one each frame run, in the script's order).
    ScriptedTouches m_ScriptTouches;
    std::deque<std::string> m_PendingCaptures;
    HeadlessFrames m_Frames;
    DesktopWindow m_Window;
    DesktopInput m_DesktopInput;
    std::vector<DesktopWindow::Event> m_WindowEvents;
    // The frame written to m_CaptureFile (from 1), 0 for none.
    int m_CaptureFrame = 0;
    std::string m_CaptureFile;
    // Window captures that could not be read or stored.
    int m_LostWindowCaptures = 0;
    bool m_WindowCaptured = false;
    int m_RenderingApi = 0;
    int m_FramesPresented = 0;
    // Frames run so far, and how many the run runs (-frames).
    int m_FramesRun = 0;
    int m_FrameLimit = 0;
    std::unique_ptr<DisplayLink> m_DisplayLink;
    std::shared_ptr<RenderPluginDelegate> m_RenderDelegate;
};

// The application delegate's PostViewControllerNotification; nothing without one.
void PostViewControllerNotification(const char* name);

// The rendering API the application chose (kApiOpenGLES2, kApiOpenGLES3 or
// kApiMetal; 0 before a controller chose one): the last SelectRenderingAPI's.
int OrvaneSelectedRenderingAPI();
