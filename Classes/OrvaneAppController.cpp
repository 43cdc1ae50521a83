#include "Classes/OrvaneAppController.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/MonotonicClock.h"
#include "Platform/UIKit/MainView.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"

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

}  // namespace

int OrvaneAppController::Run(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    PlayerApi::ParseCommandLine(argc, argv);
    int frames = 0;
    {
        // Texts of the engine's allocators must be gone before the runtime's teardown.
        const CoreString appFolder = GetFirstCommandLineValue("appfolder");
        if (!appFolder.empty())
            SetApplicationBundleFolder(appFolder);
        frames = std::atoi(GetFirstCommandLineValue("frames").c_str());
    }

    SetPlayerHost(this);
    PlayerApi::InitWithoutGraphics(GetApplicationBundleFolder());
    m_RenderingApi = ChooseRenderingApi();
    ConsolePrint("Rendering API level: %d\n", m_RenderingApi);
    PlayerApi::InitGraphics();
    m_FrameInterval = FrameIntervalFor(PlayerApi::TargetFrameRate());
    PlayerApi::LoadFirstLevel();
    // The display link: one tick every m_FrameInterval refreshes of the display.
    auto nextTick = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        nextTick += std::chrono::microseconds(1000000 * m_FrameInterval / kDisplayRefreshRate);
        m_Input.SendTouchEvents(&GetMainView(), MonotonicSecondsSinceStart());
        PlayerApi::PollInput();
        PlayerApi::RunLoop();
        std::this_thread::sleep_until(nextTick);
    }
    ConsolePrint("Frames run: %d\n", m_FramesPresented);
    PlayerApi::Cleanup();
    SetPlayerHost(nullptr);
    return 0;
}

int OrvaneAppController::ChooseRenderingApi() const
{
    for (int level : {kMetal, kOpenGLES3, kOpenGLES2})
        if (PlayerApi::GraphicsApiAllowed(level) && CanCreateRenderingApi(level))
            return level;
    return kOpenGLES2;
}

void OrvaneAppController::GfxInited() {}

void OrvaneAppController::Present(const PlayerPresentRecord& /*record*/)
{
    ++m_FramesPresented;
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
