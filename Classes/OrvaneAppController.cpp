#include "Classes/OrvaneAppController.h"

#include <strings.h>
#include <syslog.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "Classes/Orvane/CameraCapture.h"
#include "Classes/Orvane/DisplayManager.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/MonotonicClock.h"
#include "Platform/System/PlatformEnvironment.h"
#include "Platform/UIKit/DisplayScreen.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Platform/UIKit/MotionSensors.h"
#include "Platform/UIKit/URLOpener.h"
#include "Platform/Video/CaptureDevice.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Runtime/player/Screenshot.h"
#include "Runtime/sound/MoviePlayerContext.h"
#include "Runtime/player/ScreenshotWriter.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr const char* kControllerFile = "Classes/OrvaneAppController.cpp";

// Set by SIGTERM and SIGINT: the run loop terminates the application at its next turn.
volatile std::sig_atomic_t s_TerminationSignal = 0;

void RequestTermination(int signal) { s_TerminationSignal = signal; }

// The player entry points of this host: PlayerApi's, and the rendering API's
// device or context made at its choice.
class HostPlayer : public PlayerEntryPoints {
public:
    void InitWithoutGraphics() override { PlayerApi::InitWithoutGraphics(GetApplicationBundleFolder()); }
    void InitGraphics() override { PlayerApi::InitGraphics(); }
    void LoadFirstLevel() override { PlayerApi::LoadFirstLevel(); }
    void SetPaused(bool paused) override { PlayerApi::SetPaused(paused); }
    bool IsPaused() override { return PlayerApi::IsPaused(); }
    void SetFocus(bool focused) override { PlayerApi::SetFocus(focused ? 1 : 0); }
    void PollInput() override { PlayerApi::PollInput(); }
    void RunLoop(bool skipQuitCheck) override
    {
        if (skipQuitCheck)
            PlayerApi::RunLoopNoQuitCheck();
        else
            PlayerApi::RunLoop();
    }
    void Cleanup() override { PlayerApi::Cleanup(); }
    bool GraphicsApiAllowed(int api) override { return PlayerApi::GraphicsApiAllowed(api); }
    int TargetFrameRate() override { return PlayerApi::TargetFrameRate(); }
    // Metal: the stand-in's device, when one is installed. OpenGL ES: the
    // context of that version, made now and kept for the process (the
    // device makes its surfaces in it).
    bool CreateRenderingApi(int api) override
    {
        if (api == kApiMetal)
            return SelectedMetalDevice() != nullptr;
        return GLESContextInit(api == kApiOpenGLES3 ? 3 : 2);
    }
};

// The frame's OpenGL ES context guard and the display manager's frame steps.
class HostFrameRendering : public FrameRendering {
public:
    void EnterContextGuard() override { m_Guard.emplace(); }
    void LeaveContextGuard() override { m_Guard.reset(); }
    void PrepareFrameRendering() override
    {
        if (DisplayManager::Exists())
            DisplayManager::Instance().PrepareFrameRendering();
    }
    void TeardownRendering() override
    {
        if (DisplayManager::Exists())
            DisplayManager::Instance().TeardownRendering();
    }

private:
    std::optional<GLESContextGuard> m_Guard;
};

HostFrameRendering& TheHostFrameRendering()
{
    static HostFrameRendering rendering;
    return rendering;
}

HostPlayer& TheHostPlayer()
{
    static HostPlayer player;
    return player;
}

constexpr int kLargestScreenSide = 8192;
constexpr int kLargestWholeNumber = std::numeric_limits<int>::max();
constexpr uint32_t kBatchRandomSeed = 52;

// The options the player takes, in the order its usage text lists them;
// `value` names what follows a value-taking option (null for a flag).
struct PlayerOption {
    const char* name;
    const char* value;
    const char* description;
};

constexpr PlayerOption kPlayerOptions[] = {
    {"appfolder", "<folder>", "the folder whose Data is played (default: the program's folder)"},
    {"frames", "<n>", "run n frames, then quit (with -window and no -frames: until it closes)"},
    {"batchmode", nullptr, "frames follow a simulated clock and the random numbers a fixed seed"},
    {"width", "<w>", "the screen's width in pixels (1 to 8192)"},
    {"height", "<h>", "the screen's height in pixels (1 to 8192)"},
    {"framesfolder", "<folder>", "save every 30th frame and the last as PNG files into the folder"},
    {"untillog", "<text>", "end the run at the frame that prints a line holding the text"},
    {"afterlog", "<n>", "with -untillog: end the run n frames after that frame instead"},
    {"window", nullptr, "show the frames in a window on the X server DISPLAY names"},
    {"captureframe", "<n>", "save frame n (from 1) as a PNG file to the -capturefile path"},
    {"capturefile", "<path>", "the file -captureframe writes"},
    {"inputscript", "<file.json>", "the run's life-cycle events by frame (resignActive, becomeActive, ...)"},
    {"device", "<profile.json>", "answer as the device the JSON file describes (model, names, version, screen)"},
    {"autopilot", nullptr, "the autopilot drives the player's car (as in batch mode and without -window)"},
    {"verbose", nullptr, "the graphics device also prints the driver's extension list"},
    {"audiowav", "<file>", "mix the sound into a WAV file (32-bit float) instead of the sound device"},
};

bool IsHelpEntry(const char* entry)
{
    return std::strcmp(entry, "-help") == 0 || std::strcmp(entry, "--help") == 0 || std::strcmp(entry, "-h") == 0;
}

void PrintUsage(std::FILE* stream)
{
    std::fprintf(stream, "usage: orvane-player [options]\n");
    for (const PlayerOption& option : kPlayerOptions) {
        const std::string entry = std::string("-") + option.name + (option.value ? std::string(" ") + option.value : "");
        std::fprintf(stream, "  %-25s%s\n", entry.c_str(), option.description);
    }
    std::fprintf(stream, "  %-25s%s\n", "-help, --help, -h", "print this text and quit");
}

// The option the entry names ("-<name>", letters in any case), or null.
const PlayerOption* FindOption(const char* entry)
{
    if (entry[0] != '-')
        return nullptr;
    for (const PlayerOption& option : kPlayerOptions)
        if (strcasecmp(entry + 1, option.name) == 0)
            return &option;
    return nullptr;
}

// An entry that begins with "-" where no digit follows the dash ("-1" is a
// value, refused where a number must not be negative).
bool IsFlagEntry(const char* entry)
{
    return entry[0] == '-' && !std::isdigit(static_cast<unsigned char>(entry[1]));
}

// The first entry that is neither an option of the player nor the value
// after a value-taking one; null when there is none. A value-taking option
// followed by a flag takes no value (the option's own check reports it).
const char* FirstUnknownEntry(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        const PlayerOption* option = FindOption(argv[index]);
        if (option == nullptr)
            return argv[index];
        if (option->value != nullptr && index + 1 < argc && !IsFlagEntry(argv[index + 1]))
            ++index;
    }
    return nullptr;
}

// A value-taking option as the command line gives it.
struct OptionText {
    // The flag is on the command line.
    bool given = false;
    // No value follows the flag: it is the last entry, or the next entry is
    // another flag (one beginning with "-" where no digit follows the dash;
    // "-1" is a value, refused where a number must not be negative).
    bool missing = false;
    std::string value;
};

OptionText ReadOption(const char* name)
{
    OptionText option;
    option.given = HasCommandLineArgument(name);
    if (!option.given)
        return option;
    const char* entry = GetCommandLineEntryAfter(name);
    option.missing = entry == nullptr || IsFlagEntry(entry);
    if (!option.missing)
        option.value = entry;
    return option;
}

// Says why the option is refused; `expected` tells what its value must be.
void ReportBadOption(const char* name, const OptionText& option, const std::string& expected)
{
    if (option.missing)
        std::fprintf(stderr, "Missing value for -%s (%s is expected)\n", name, expected.c_str());
    else
        std::fprintf(stderr, "Invalid value for -%s: \"%s\" (%s is expected)\n", name, option.value.c_str(),
                     expected.c_str());
}

// The value of a whole-number option: `fallback` when the option is absent;
// nothing, after saying why, when its value is missing or is not a decimal
// number from `least` to `most` written alone (no sign, no spaces, nothing
// after it).
std::optional<int> WholeNumberOption(const char* name, int fallback, int least, int most)
{
    const OptionText option = ReadOption(name);
    if (!option.given)
        return fallback;
    const char* begin = option.value.data();
    const char* end = begin + option.value.size();
    int value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (option.missing || option.value.empty() || begin[0] == '-' || error != std::errc() || rest != end ||
        value < least || value > most) {
        ReportBadOption(name, option,
                        "a whole number from " + std::to_string(least) + " to " + std::to_string(most));
        return std::nullopt;
    }
    return value;
}

// The value of a text option: "" when the option is absent; nothing, after
// saying why, when its value is missing or empty.
std::optional<std::string> TextOption(const char* name, const char* expected)
{
    const OptionText option = ReadOption(name);
    if (!option.given)
        return std::string();
    if (option.missing || option.value.empty()) {
        ReportBadOption(name, option, expected);
        return std::nullopt;
    }
    return option.value;
}

}  // namespace

int OrvaneAppController::Run(int argc, char** argv)
{
    // Asked for the usage, or given an entry it does not take: nothing starts.
    for (int index = 1; index < argc; ++index) {
        if (IsHelpEntry(argv[index])) {
            PrintUsage(stdout);
            return 0;
        }
    }
    if (const char* unknown = FirstUnknownEntry(argc, argv)) {
        std::fprintf(stderr, "Unknown option: %s\n", unknown);
        PrintUsage(stderr);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // A write past the file-size limit then fails (and is reported) like one
    // on a full disk, instead of ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    PlayerApi::ParseCommandLine(argc, argv);
    int frames = 0;
    {
        // Texts of the engine's allocators must be gone before the runtime's teardown.
        const std::optional<int> frameCount = WholeNumberOption("frames", 0, 0, kLargestWholeNumber);
        if (!frameCount)
            return 2;
        frames = *frameCount;
        if (!ReadHeadlessOptions() || !ReadCaptureOptions() || !ReadInputScriptOption())
            return 2;
        const std::optional<std::string> appFolder = TextOption("appfolder", "a folder path");
        if (!appFolder)
            return 2;
        if (!appFolder->empty())
            SetApplicationBundleFolder(CoreString(appFolder->c_str()));
    }

    const bool windowed = HasCommandLineArgument("window");
    // A window was asked for and cannot be had: refused before anything starts.
    if (windowed && !OpenWindow())
        return 1;
    // In a window the desktop opens the web and mail URLs the game opens.
    if (windowed)
        GetURLOpener().OpenOnDesktopWith(URLOpener::kDesktopProgram);
    // The options are sound and the window is there: the application layer starts.
    InitAppLayer();
    m_Frames.WatchConsole();
    KeyboardDelegate::Initialize();
    // The engine's touch input ignores the touches of the keyboard's input bar.
    PlayerApi::SetViewTouchMode(&KeyboardDelegate::Instance().FieldToolbar(), 0);
    // Diagnostic only: the table the script modules register into, in the system log.
    syslog(LOG_NOTICE, "-> registered script modules %p\n", static_cast<const void*>(EngineModuleTable().data()));
    // With a window and no frame count the frames run until the window closes.
    const bool untilClosed = windowed && !HasCommandLineArgument("frames");

    SetPlayerHost(this);
    std::signal(SIGTERM, RequestTermination);
    std::signal(SIGINT, RequestTermination);
    // Read by the device's set-up when it is made.
    GetGraphicsCaps().printExtensions = HasCommandLineArgument("verbose");
    int status = 0;
    try {
        status = RunApplication(windowed, untilClosed, frames);
    } catch (const PlatformException& exception) {
        LogUncaughtException(exception);
        status = 1;
    }
    SetPlayerHost(nullptr);
    CloseWindow();
    return status;
}

int OrvaneAppController::RunApplication(bool windowed, bool untilClosed, int frames)
{
    if (!DidFinishLaunching())
        return 1;
    // The main view covers the device's screen.
    const DeviceProfile& device = GetDeviceProfile();
    CreateViewHierarchy(static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight), device.scale);
    // The keys drive only in a window, and never where the run must replay.
    auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot));
    if (input != nullptr)
        input->SetPersonAtControls(windowed && !IsBatchModeRun() && !HasCommandLineArgument("autopilot"));
    // The system activates the application once it has launched; the
    // script's events of frame 0 follow, still before the start runs.
    DidBecomeActive();
    for (const InputScriptEvent& event : m_Script.EventsOfFrame(0))
        DeliverEvent(event);
    m_FrameLimit = frames;
    // One turn of the run loop at each display refresh: the script's events
    // of the refresh, the display link's refresh (a tick queues a repaint),
    // then the main queue's work (the start at the first turn).
    const auto refreshTime = std::chrono::microseconds(1000000 / DisplayLink::kRefreshRate);
    auto nextRefresh = std::chrono::steady_clock::now();
    bool windowClosed = false;
    for (int refresh = 1; untilClosed || m_FramesRun < frames; ++refresh) {
        nextRefresh += refreshTime;
        if (s_TerminationSignal != 0 && !m_Terminated)
            WillTerminate();
        if (m_Terminated)
            return 0;
        if (m_Window.IsOpen() && !TakeWindowInput()) {
            windowClosed = true;
            break;
        }
        for (const InputScriptEvent& event : m_Script.EventsOfFrame(refresh))
            DeliverEvent(event);
        if (m_Terminated)
            return 0;
        if (m_DisplayLink != nullptr)
            m_DisplayLink->Refresh();
        m_Application.RunTurn();
        if (m_Frames.RunEndsAfterFrame())
            break;
        // Headless, nothing makes an inactive application active again once
        // the script has no event left.
        if (m_DidResignActive && !m_Window.IsOpen() && m_Script.LastFrame() <= refresh)
            break;
        if (!m_Frames.UsesSimulatedClock())
            std::this_thread::sleep_until(nextRefresh);
    }
    ConsolePrint("Frames run: %d\n", m_FramesRun);
    // A run that waited for a line which never came has not done its job.
    const bool stopTextMissing = m_Frames.WaitsForStopText() && !m_Frames.StopTextLogged();
    if (stopTextMissing)
        std::fprintf(stderr, "The run ended before \"%s\" was printed\n", m_Frames.StopText().c_str());
    // Nor has one that lost a frame it was asked to save (each loss was
    // reported when it happened); waits for the last file.
    const int lostFrames = LostScreenshotCount() + m_LostWindowCaptures;
    if (lostFrames > 0)
        std::fprintf(stderr, "Frames that could not be saved: %d\n", lostFrames);
    // Closing the window terminates the application.
    if (windowClosed) {
        WillTerminate();
    } else {
        // The displays' surfaces go while the device that holds them still
        // exists; the player's cleanup then destroys the device.
        DisplayManager::Destroy();
        m_Player.Cleanup();
    }
    return stopTextMissing || lostFrames > 0 ? 1 : 0;
}

OrvaneAppController::OrvaneAppController()
    : OrvaneAppController(TheHostPlayer(), TheHostFrameRendering(), MainApplication(), DefaultNotificationCenter())
{
}

namespace {
// The application's delegate, as the shared application names it.
OrvaneAppController* g_ApplicationDelegate = nullptr;
} // namespace

OrvaneAppController* OrvaneAppController::ApplicationDelegate() { return g_ApplicationDelegate; }

OrvaneAppController::~OrvaneAppController()
{
    StopMotionSensors();
    ReleaseViewHierarchy();
    if (CameraCaptureQueue() == &m_Application)
        InstallCameraCapture(nullptr);
    if (g_ApplicationDelegate == this)
        g_ApplicationDelegate = nullptr;
}

OrvaneAppController::OrvaneAppController(PlayerEntryPoints& player, FrameRendering& rendering,
                                         Application& application, NotificationCenter& notifications)
    : m_Player(player), m_Rendering(rendering), m_Application(application), m_Notifications(notifications)
{
    g_ApplicationDelegate = this;
}

bool OrvaneAppController::DidFinishLaunching()
{
    std::puts("-> applicationDidFinishLaunching()");
    // The cameras' frames arrive on the main queue.
    InstallCameraCapture(&m_Application);
    m_Info = InfoDictionary::Load(std::string(JoinPath(GetApplicationBundleFolder(), "Info.json").c_str()));
    m_Player.InitWithoutGraphics();
    SelectRenderingAPI();
    if (RenderingAPI() == kNoRenderingApi) {
        std::fprintf(stderr, "No rendering API could be created\n");
        return false;
    }
    ConsolePrint("Rendering API level: %d\n", m_RenderingApi);
    return true;
}

void OrvaneAppController::DidBecomeActive()
{
    std::puts("-> applicationDidBecomeActive()");
    if (m_EngineReady) {
        if (m_DidResignActive)
            m_Player.SetPaused(false);
        m_Player.SetFocus(true);
    } else if (!m_StartScheduled) {
        m_StartScheduled = true;
        m_Application.PerformAfterDelay(0, [this] { StartOrvane(); });
    }
    m_DidResignActive = false;
}

void OrvaneAppController::WillResignActive()
{
    std::puts("-> applicationWillResignActive()");
    if (m_EngineReady) {
        m_Player.SetFocus(false);
        m_Player.SetPaused(true);
        StopCurrentMovie();
        RunFrameStep(true);
    }
    m_DidResignActive = true;
}

void OrvaneAppController::DidEnterBackground() { std::puts("-> applicationDidEnterBackground()"); }

void OrvaneAppController::WillEnterForeground() { std::puts("-> applicationWillEnterForeground()"); }

void OrvaneAppController::DidReceiveMemoryWarning() { std::puts("WARNING -> applicationDidReceiveMemoryWarning()"); }

void OrvaneAppController::WillTerminate()
{
    std::puts("-> applicationWillTerminate()");
    m_Terminated = true;
    if (m_EngineReady)
        DisplayManager::Destroy();
    m_Player.Cleanup();
}

bool OrvaneAppController::OpenURL(const std::string& url, const std::string* sourceApplication,
                                  const std::string* annotation)
{
    std::map<std::string, std::string> userInfo{{"url", url}};
    if (sourceApplication != nullptr)
        userInfo["sourceApplication"] = *sourceApplication;
    if (annotation != nullptr)
        userInfo["annotation"] = *annotation;
    m_Notifications.Post("kOrvaneOnOpenURL", this, userInfo);
    return true;
}

namespace {

std::map<std::string, std::string> UserInfoOf(const NotificationRecord& notification)
{
    std::map<std::string, std::string> userInfo;
    for (const auto& [key, value] : notification.userInfo)
        userInfo.emplace(key.c_str(), value.c_str());
    return userInfo;
}

}  // namespace

void OrvaneAppController::DidReceiveLocalNotification(const NotificationRecord& notification)
{
    m_Notifications.Post("kOrvaneDidReceiveLocalNotification", this, UserInfoOf(notification));
    PlayerApi::DidReceiveLocalNotification(notification);
}

void OrvaneAppController::DidReceiveRemoteNotification(const NotificationRecord& notification)
{
    m_Notifications.Post("kOrvaneDidReceiveRemoteNotification", this, UserInfoOf(notification));
    PlayerApi::DidReceiveRemoteNotification(notification);
}

void OrvaneAppController::DidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    const CoreString hex = BytesToHexString(deviceToken.data(), deviceToken.size());
    m_Notifications.Post("kOrvaneDidRegisterForRemoteNotificationsWithDeviceToken", this,
                         {{"deviceToken", std::string(hex.c_str(), hex.size())}});
    PlayerApi::DidRegisterForRemoteNotifications(deviceToken.data(), deviceToken.size());
}

void OrvaneAppController::DidFailToRegisterForRemoteNotifications(const std::string* description)
{
    std::map<std::string, std::string> userInfo;
    if (description != nullptr)
        userInfo["description"] = *description;
    m_Notifications.Post("kOrvaneDidFailToRegisterForRemoteNotificationsWithError", this, userInfo);
    PlayerApi::DidFailToRegisterForRemoteNotifications(description != nullptr ? description->c_str() : nullptr);
}

void OrvaneAppController::StartOrvane()
{
    if (m_EngineReady)
        HandleAssertionFailure(kControllerFile, __LINE__,
                               "[OrvaneAppController startOrvane:] called after Orvane has been initialized");
    m_Player.InitGraphics();
    m_Player.LoadFirstLevel();
    if (IsBatchModeRun()) {
        // Until the display link exists frames are one display refresh apart.
        m_Frames.UseSimulatedClock(1.0 / DisplayLink::kRefreshRate);
        // With the clock simulated, a fixed seed makes a batch run replay exactly.
        EngineRandomGenerator().Seed(kBatchRandomSeed);
    }
    ShowGameUI();
    CreateDisplayLink();
    m_Player.SetFocus(true);
}

void OrvaneAppController::DeliverEvent(const InputScriptEvent& event)
{
    switch (event.kind) {
    case InputScriptEvent::kResignActive: WillResignActive(); break;
    case InputScriptEvent::kBecomeActive: DidBecomeActive(); break;
    case InputScriptEvent::kEnterBackground: DidEnterBackground(); break;
    case InputScriptEvent::kEnterForeground: WillEnterForeground(); break;
    case InputScriptEvent::kMemoryWarning: DidReceiveMemoryWarning(); break;
    case InputScriptEvent::kTerminate: WillTerminate(); break;
    case InputScriptEvent::kOpenURL:
        OpenURL(event.url, event.hasSourceApplication ? &event.sourceApplication : nullptr,
                event.hasAnnotation ? &event.annotation : nullptr);
        break;
    // Screens come and go as the system tells (its default centre).
    case InputScriptEvent::kScreenConnect:
        ConnectExternalScreen(event.screenWidth, event.screenHeight, event.screenScale, DefaultNotificationCenter());
        break;
    case InputScriptEvent::kScreenDisconnect: DisconnectLastExternalScreen(DefaultNotificationCenter()); break;
    case InputScriptEvent::kLocalNotification: DidReceiveLocalNotification(event.notification); break;
    case InputScriptEvent::kRemoteNotification: DidReceiveRemoteNotification(event.notification); break;
    case InputScriptEvent::kDeviceToken: DidRegisterForRemoteNotifications(event.deviceToken); break;
    case InputScriptEvent::kRegistrationError:
        DidFailToRegisterForRemoteNotifications(event.hasErrorDescription ? &event.errorDescription : nullptr);
        break;
    case InputScriptEvent::kCameraConnect:
        media::InstallCaptureDevice(event.camera);
        if (event.hasAuthorization)
            media::SetAuthorizationStatusForMediaType(media::MediaType::kVideo, event.authorization);
        break;
    // The person at the on-screen keyboard.
    case InputScriptEvent::kKeyboardText: TheSystemKeyboard().Type(event.keyboardText); break;
    case InputScriptEvent::kKeyboardDone: TheSystemKeyboard().TapDone(); break;
    case InputScriptEvent::kKeyboardCancel: TheSystemKeyboard().TapCancel(); break;
    // The fingers on the screen reach the next frame run; a capture saves it.
    case InputScriptEvent::kTouch: m_ScriptTouches.Apply(event.touch); break;
    case InputScriptEvent::kCapture: m_PendingCaptures.push_back(m_Frames.FolderFile(event.captureFile)); break;
    // The sensors' events (and no other) go to their stand-ins.
    default: DeliverSensorEvent(event); break;
    }
}

bool OrvaneAppController::ReadHeadlessOptions()
{
    const std::optional<int> width = WholeNumberOption("width", 0, 1, kLargestScreenSide);
    if (!width)
        return false;
    const std::optional<int> height = WholeNumberOption("height", 0, 1, kLargestScreenSide);
    if (!height)
        return false;
    if (*width > 0 || *height > 0) {
        HeadlessScreen& screen = GetHeadlessScreen();
        screen.SetSurfaceSize(*width > 0 ? *width : screen.GetSurfaceWidth(),
                              *height > 0 ? *height : screen.GetSurfaceHeight());
    }
    if (!ReadDeviceOption(*width > 0 || *height > 0))
        return false;
    const std::optional<std::string> framesFolder = TextOption("framesfolder", "a folder path");
    const std::optional<std::string> stopText = TextOption("untillog", "a non-empty text");
    // The audio manager hands -audiowav's file to the sound kit's WAV writer.
    const std::optional<std::string> audioWav = TextOption("audiowav", "a file path");
    const std::optional<int> framesAfterStop = WholeNumberOption("afterlog", 0, 0, kLargestWholeNumber);
    if (!framesFolder || !stopText || !audioWav || !framesAfterStop)
        return false;
    if (!framesFolder->empty()) {
        std::string error;
        if (!m_Frames.SaveFramesInto(*framesFolder, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    if (!stopText->empty())
        m_Frames.StopWhenLogged(*stopText, *framesAfterStop);
    return true;
}

bool OrvaneAppController::ReadDeviceOption(bool screenSizeGiven)
{
    const std::optional<std::string> path = TextOption("device", "a file path");
    if (!path)
        return false;
    HeadlessScreen& screen = GetHeadlessScreen();
    DeviceProfile profile = HostDeviceProfile(screen.GetSurfaceWidth(), screen.GetSurfaceHeight());
    if (!path->empty()) {
        std::string error;
        if (!ReadDeviceProfile(*path, profile, profile, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        // The device's screen in pixels, unless -width or -height set it.
        if (!screenSizeGiven)
            screen.SetSurfaceSize(static_cast<int>(std::lround(profile.screenWidth * profile.scale)),
                                  static_cast<int>(std::lround(profile.screenHeight * profile.scale)));
    }
    SetDeviceProfile(profile);
    return true;
}

bool OrvaneAppController::ReadInputScriptOption()
{
    const std::optional<std::string> path = TextOption("inputscript", "a file path");
    if (!path)
        return false;
    if (path->empty())
        return true;
    std::string error;
    if (!m_Script.Read(*path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    for (const InputScriptEvent& event : m_Script.Events()) {
        if (event.kind == InputScriptEvent::kCapture && !m_Frames.SavesFrames()) {
            std::fprintf(stderr, "%s: frame %d: key \"file\": a capture needs -framesfolder <folder>\n", path->c_str(),
                         event.frame);
            return false;
        }
    }
    InstallSensorDevices(m_Script.Events());
    return true;
}

bool OrvaneAppController::ReadCaptureOptions()
{
    const std::optional<int> captureFrame = WholeNumberOption("captureframe", 0, 0, kLargestWholeNumber);
    if (!captureFrame)
        return false;
    const std::optional<std::string> captureFile = TextOption("capturefile", "a file path");
    if (!captureFile)
        return false;
    m_CaptureFrame = *captureFrame;
    m_CaptureFile = *captureFile;
    if (m_CaptureFrame > 0 && m_CaptureFile.empty()) {
        std::fprintf(stderr, "-captureframe needs -capturefile <path>\n");
        return false;
    }
    return true;
}

void OrvaneAppController::RunFrame()
{
    ++m_FramesRun;
    m_Frames.BeforeFrame(m_FramesRun, m_FrameLimit);
    if (!m_Window.IsOpen() && m_FramesRun == m_CaptureFrame)
        RequestScreenshot(m_CaptureFile.c_str(), 1);
    if (!m_PendingCaptures.empty()) {
        RequestScreenshot(m_PendingCaptures.front().c_str(), 1);
        ConsolePrint("Frame %d captured into %s\n", m_FramesRun, m_PendingCaptures.front().c_str());
        m_PendingCaptures.pop_front();
    }
    if (!m_ScriptTouches.Empty())
        m_Input.SetTouches(m_ScriptTouches.TakeFrame());
    m_Input.SendTouchEvents(m_OrvaneView.get(), MonotonicSecondsSinceStart());
    RunFrameStep(false);
    if (m_Frames.UsesSimulatedClock())
        m_Frames.AdvanceClock();
}

bool OrvaneAppController::OpenWindow()
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    std::string error;
    if (!m_Window.Open(screen.GetSurfaceWidth(), screen.GetSurfaceHeight(), "Orvane", error)) {
        std::fprintf(stderr, "Cannot open a window: %s (leave out -window to play headless)\n", error.c_str());
        return false;
    }
    UseGLESWindow(m_Window.NativeDisplay(), m_Window.NativeWindow(), m_Window.NativeVisual(),
                  m_Window.NativeConnectionFd());
    return true;
}

bool OrvaneAppController::TakeWindowInput()
{
    m_WindowEvents.clear();
    m_Window.TakeEvents(m_WindowEvents);
    // Keys pressed while the on-screen keyboard edits an input type into it.
    std::erase_if(m_WindowEvents, [](const DesktopWindow::Event& event) {
        return event.kind == DesktopWindow::Event::Kind::Key && event.down &&
               TheSystemKeyboard().PressDesktopKey(event.keySymbol);
    });
    // The window's focus is the application's activation (also when the
    // window closes after it).
    for (const DesktopWindow::Event& event : m_WindowEvents) {
        if (event.kind == DesktopWindow::Event::Kind::FocusLost && !m_DidResignActive)
            WillResignActive();
        else if (event.kind == DesktopWindow::Event::Kind::FocusGained && m_DidResignActive)
            DidBecomeActive();
    }
    auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot));
    if (m_DesktopInput.Apply(m_WindowEvents, input))
        return false;
    m_DesktopInput.TakeTouches(m_Input, GetHeadlessScreen().GetSurfaceHeight());
    return true;
}

void OrvaneAppController::CaptureWindowIfDue()
{
    // The first frame is not shown: its capture is the first shown frame's.
    if (!m_Window.IsOpen() || m_CaptureFrame == 0 || m_FramesRun < m_CaptureFrame || m_WindowCaptured)
        return;
    m_WindowCaptured = true;
    std::vector<uint8_t> rgb;
    if (!m_Window.ReadPixels(rgb)) {
        ErrorString("The window's pixels could not be read");
        ++m_LostWindowCaptures;
        return;
    }
    const int width = m_Window.GetWidth();
    const PixelImageRef image(width, m_Window.GetHeight(), width * 3, TextureFormat::RGB24, rgb.data());
    // As the headless captures are stored: a kill during the write leaves
    // the previous capture whole, never a part of the new one.
    if (!StoreScreenshotPNG(image, CoreString(m_CaptureFile.c_str())))
        ++m_LostWindowCaptures;
}

void OrvaneAppController::CloseWindow()
{
    if (!m_Window.IsOpen())
        return;
    StopGLESRendering();
    m_Window.Close();
}
