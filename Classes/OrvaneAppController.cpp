#include "Classes/OrvaneAppController.h"

#include <csignal>
#include <cstdlib>

#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/player/PlayerApi.h"

namespace {

constexpr int kMetal = 4;
constexpr int kOpenGLES3 = 3;
constexpr int kOpenGLES2 = 2;

// Metal does not exist on this host; both OpenGL ES levels can be created.
bool CanCreateRenderingApi(int apiLevel)
{
    return apiLevel != kMetal;
}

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
    ConsolePrint("Rendering API level: %d\n", ChooseRenderingApi());
    PlayerApi::InitGraphics();
    PlayerApi::LoadFirstLevel();
    for (int frame = 0; frame < frames; ++frame) {
        PlayerApi::PollInput();
        PlayerApi::RunLoop();
        Present();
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

void OrvaneAppController::Present()
{
    ++m_FramesPresented;
}

void OrvaneAppController::FramerateChange(int /*framesPerSecond*/) {}
