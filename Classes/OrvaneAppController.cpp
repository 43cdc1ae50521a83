#include "Classes/OrvaneAppController.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "Classes/GLESScreen.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/MonotonicClock.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/MainView.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/InputManager.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Runtime/player/Screenshot.h"
#include "Runtime/player/ScreenshotWriter.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr int kMetal = 4;
constexpr int kOpenGLES3 = 3;
constexpr int kOpenGLES2 = 2;

// Metal does not exist on this host; both OpenGL ES levels can be created.
bool CanCreateRenderingApi(int apiLevel)
{
    return apiLevel != kMetal;
}

constexpr int kDisplayRefreshRate = 60;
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
    {"window", nullptr, "show the frames in a window on the X server DISPLAY names"},
    {"captureframe", "<n>", "save frame n (from 1) as a PNG file to the -capturefile path"},
    {"capturefile", "<path>", "the file -captureframe writes"},
    {"device", "<profile.json>", "answer as the device the JSON file describes (model, names, version, screen)"},
    {"autopilot", nullptr, "the autopilot drives the player's car (as in batch mode and without -window)"},
    {"verbose", nullptr, "the graphics device also prints the driver's extension list"},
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
        std::fprintf(stream, "  %-24s%s\n", entry.c_str(), option.description);
    }
    std::fprintf(stream, "  %-24s%s\n", "-help, --help, -h", "print this text and quit");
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
        if (!ReadHeadlessOptions() || !ReadCaptureOptions())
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
    // With a window and no frame count the frames run until the window closes.
    const bool untilClosed = windowed && !HasCommandLineArgument("frames");

    SetPlayerHost(this);
    // Read by the device's set-up when it is made.
    GetGraphicsCaps().printExtensions = HasCommandLineArgument("verbose");
    PlayerApi::InitWithoutGraphics(GetApplicationBundleFolder());
    // The keys drive only in a window, and never where the run must replay.
    auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot));
    if (input != nullptr)
        input->SetPersonAtControls(windowed && !IsBatchModeRun() && !HasCommandLineArgument("autopilot"));
    m_RenderingApi = ChooseRenderingApi();
    ConsolePrint("Rendering API level: %d\n", m_RenderingApi);
    PlayerApi::InitGraphics();
    m_FrameInterval = FrameIntervalFor(PlayerApi::TargetFrameRate());
    PlayerApi::LoadFirstLevel();
    if (IsBatchModeRun()) {
        m_Frames.UseSimulatedClock(FrameSecondsFor(m_FrameInterval));
        // With the clock simulated, a fixed seed makes a batch run replay exactly.
        EngineRandomGenerator().Seed(kBatchRandomSeed);
    }
    // The display link: one tick every m_FrameInterval refreshes of the display.
    auto nextTick = std::chrono::steady_clock::now();
    for (int frame = 1; untilClosed || frame <= frames; ++frame) {
        nextTick += std::chrono::microseconds(1000000 * m_FrameInterval / kDisplayRefreshRate);
        if (m_Window.IsOpen() && !TakeWindowInput())
            break;
        if (!m_Window.IsOpen() && frame == m_CaptureFrame)
            RequestScreenshot(m_CaptureFile.c_str(), 1);
        if (!RunFrame(frame, frames))
            break;
        if (!m_Frames.UsesSimulatedClock())
            std::this_thread::sleep_until(nextTick);
    }
    ConsolePrint("Frames run: %d\n", m_FramesPresented);
    // A run that waited for a line which never came has not done its job.
    const bool stopTextMissing = m_Frames.WaitsForStopText() && !m_Frames.StopTextLogged();
    if (stopTextMissing)
        std::fprintf(stderr, "The run ended before \"%s\" was printed\n", m_Frames.StopText().c_str());
    // Nor has one that lost a frame it was asked to save (each loss was
    // reported when it happened); waits for the last file.
    const int lostFrames = LostScreenshotCount() + m_LostWindowCaptures;
    if (lostFrames > 0)
        std::fprintf(stderr, "Frames that could not be saved: %d\n", lostFrames);
    // The screen goes while the device that holds its surfaces still exists;
    // the player's cleanup then destroys the device.
    DestroyGLESScreen();
    PlayerApi::Cleanup();
    SetPlayerHost(nullptr);
    CloseWindow();
    return stopTextMissing || lostFrames > 0 ? 1 : 0;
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
    if (!framesFolder || !stopText)
        return false;
    if (!framesFolder->empty()) {
        std::string error;
        if (!m_Frames.SaveFramesInto(*framesFolder, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    if (!stopText->empty())
        m_Frames.StopWhenLogged(*stopText);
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

bool OrvaneAppController::RunFrame(int frame, int frames)
{
    m_Frames.BeforeFrame(frame, frames);
    m_Input.SendTouchEvents(&GetMainView(), MonotonicSecondsSinceStart());
    PlayerApi::PollInput();
    PlayerApi::RunLoop();
    if (m_Frames.UsesSimulatedClock())
        m_Frames.AdvanceClock();
    return !m_Frames.StopTextLogged();
}

int OrvaneAppController::ChooseRenderingApi() const
{
    for (int level : {kMetal, kOpenGLES3, kOpenGLES2})
        if (PlayerApi::GraphicsApiAllowed(level) && CanCreateRenderingApi(level))
            return level;
    return kOpenGLES2;
}

void OrvaneAppController::GfxInited()
{
    if (!CreateGLESScreen(m_RenderingApi))
        ErrorString("The screen could not be made");
}

void OrvaneAppController::Present(const PlayerPresentRecord& /*record*/)
{
    if (PlayerApi::IsScreenshotRequested())
        PlayerApi::CaptureScreenshotIfRequested();
    PresentGLESScreen();
    ++m_FramesPresented;
    CaptureWindowIfDue();
}

void OrvaneAppController::FramerateChange(int framesPerSecond)
{
    m_FrameInterval = FrameIntervalFor(framesPerSecond);
    // The simulated clock is the display link's: a retimed link steps it by
    // the new interval from the next frame on.
    m_Frames.SetFrameSeconds(FrameSecondsFor(m_FrameInterval));
}

int OrvaneAppController::FrameIntervalFor(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 1;
    return std::max(kDisplayRefreshRate / targetFrameRate, 1);
}

double OrvaneAppController::FrameSecondsFor(int frameInterval)
{
    return static_cast<double>(frameInterval) / kDisplayRefreshRate;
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
    auto* input = static_cast<InputManager*>(ManagerObjectFromSlot(kInputManagerSlot));
    if (m_DesktopInput.Apply(m_WindowEvents, input))
        return false;
    m_DesktopInput.TakeTouches(m_Input, GetHeadlessScreen().GetSurfaceHeight());
    return true;
}

void OrvaneAppController::CaptureWindowIfDue()
{
    if (!m_Window.IsOpen() || m_FramesPresented != m_CaptureFrame)
        return;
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
