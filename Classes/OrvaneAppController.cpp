#include "Classes/OrvaneAppController.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/OpenGLES/GLESScreen.h"
#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/MonotonicClock.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/MainView.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Runtime/player/Screenshot.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PNGCodec.h"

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
constexpr uint32_t kBatchRandomSeed = 52;

// The value of a whole-number option: `fallback` when the option is absent,
// nothing when its value is not a decimal number from 0 to INT_MAX written
// alone (no sign, no spaces, nothing after it).
std::optional<int> WholeNumberOption(const char* name, int fallback)
{
    if (!HasCommandLineArgument(name))
        return fallback;
    const CoreString text = GetFirstCommandLineValue(name);
    const char* end = text.data() + text.size();
    int value = 0;
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] == '-' || error != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

}  // namespace

int OrvaneAppController::Run(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    PlayerApi::ParseCommandLine(argc, argv);
    int frames = 0;
    {
        // Texts of the engine's allocators must be gone before the runtime's teardown.
        const std::optional<int> frameCount = WholeNumberOption("frames", 0);
        if (!frameCount) {
            std::fprintf(stderr, "Invalid value for -frames: \"%s\" (a whole number from 0 to 2147483647 is expected)\n",
                         GetFirstCommandLineValue("frames").c_str());
            return 2;
        }
        frames = *frameCount;
        if (!ReadHeadlessOptions())
            return 2;
        const std::optional<int> captureFrame = WholeNumberOption("captureframe", 0);
        if (!captureFrame) {
            std::fprintf(stderr,
                         "Invalid value for -captureframe: \"%s\" (a whole number from 0 to 2147483647 is expected)\n",
                         GetFirstCommandLineValue("captureframe").c_str());
            return 2;
        }
        m_CaptureFrame = *captureFrame;
        m_CaptureFile = GetFirstCommandLineValue("capturefile").c_str();
        if (m_CaptureFrame > 0 && m_CaptureFile.empty()) {
            std::fprintf(stderr, "-captureframe needs -capturefile <path>\n");
            return 2;
        }
        const CoreString appFolder = GetFirstCommandLineValue("appfolder");
        if (!appFolder.empty())
            SetApplicationBundleFolder(appFolder);
    }

    const bool windowed = HasCommandLineArgument("window");
    // A window was asked for and cannot be had: refused before anything starts.
    if (windowed && !OpenWindow())
        return 1;
    // With a window and no frame count the frames run until the window closes.
    const bool untilClosed = windowed && !HasCommandLineArgument("frames");

    SetPlayerHost(this);
    PlayerApi::InitWithoutGraphics(GetApplicationBundleFolder());
    m_RenderingApi = ChooseRenderingApi();
    ConsolePrint("Rendering API level: %d\n", m_RenderingApi);
    PlayerApi::InitGraphics();
    m_FrameInterval = FrameIntervalFor(PlayerApi::TargetFrameRate());
    PlayerApi::LoadFirstLevel();
    if (IsBatchModeRun()) {
        m_Frames.UseSimulatedClock(static_cast<double>(m_FrameInterval) / kDisplayRefreshRate);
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
    // The screen goes while the device that holds its surfaces still exists;
    // the player's cleanup then destroys the device.
    DestroyGLESScreen();
    PlayerApi::Cleanup();
    SetPlayerHost(nullptr);
    CloseWindow();
    return stopTextMissing ? 1 : 0;
}

bool OrvaneAppController::ReadHeadlessOptions()
{
    const std::optional<int> width = WholeNumberOption("width", 0);
    const std::optional<int> height = WholeNumberOption("height", 0);
    for (const auto& [name, value] : {std::pair{"width", width}, {"height", height}})
        if (!value || (HasCommandLineArgument(name) && (*value < 1 || *value > kLargestScreenSide))) {
            std::fprintf(stderr, "Invalid value for -%s: \"%s\" (a whole number from 1 to %d is expected)\n", name,
                         GetFirstCommandLineValue(name).c_str(), kLargestScreenSide);
            return false;
        }
    if (*width > 0 || *height > 0) {
        HeadlessScreen& screen = GetHeadlessScreen();
        screen.SetSurfaceSize(*width > 0 ? *width : screen.GetSurfaceWidth(),
                              *height > 0 ? *height : screen.GetSurfaceHeight());
    }
    if (HasCommandLineArgument("framesfolder")) {
        std::string error;
        if (!m_Frames.SaveFramesInto(GetFirstCommandLineValue("framesfolder").c_str(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    if (HasCommandLineArgument("untillog"))
        m_Frames.StopWhenLogged(GetFirstCommandLineValue("untillog").c_str());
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
}

int OrvaneAppController::FrameIntervalFor(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 1;
    return std::max(kDisplayRefreshRate / targetFrameRate, 1);
}

bool OrvaneAppController::OpenWindow()
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    std::string error;
    if (!m_Window.Open(screen.GetSurfaceWidth(), screen.GetSurfaceHeight(), "Orvane", error)) {
        std::fprintf(stderr, "Cannot open a window: %s (leave out -window to play headless)\n", error.c_str());
        return false;
    }
    UseGLESWindow(m_Window.NativeDisplay(), m_Window.NativeWindow(), m_Window.NativeVisual());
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
        return;
    }
    const int width = m_Window.GetWidth();
    const PixelImageRef image(width, m_Window.GetHeight(), width * 3, TextureFormat::RGB24, rgb.data());
    if (!WriteImagePNGFile(image, CoreString(m_CaptureFile.c_str())))
        ErrorString("Failed to store screen shot");
}

void OrvaneAppController::CloseWindow()
{
    if (!m_Window.IsOpen())
        return;
    StopGLESRendering();
    m_Window.Close();
}
