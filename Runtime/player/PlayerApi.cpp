/*
 * Takes the player through start-up, frames, pausing and shutdown on the host's calls. The
 * start-up stages depend on each other: the script runtime and engine come first, then the
 * graphics device, then level 0. No state is kept here; the pause state, managers and device are
 * reached through accessors.
 */
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/player/PlayerApi.h"

#include <cstdlib>

#include "Platform/Foundation/PlayerPrefs.h"
#include "Platform/UIKit/MotionSensors.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/PlayerLoop.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/sound/IAudio.h"

namespace {

// Does not return, so callers need no else branch; std::exit skips the destructors of their
// locals.
[[noreturn]] void FailStartUp(const char* what)
{
    ConsolePrint("   %s\n", what);
    std::exit(1);
}

// A missing input manager counts as no quit request.
bool QuitRequested()
{
    Object* object = ManagerObjectFromSlot(kInputManagerSlot);
    return object != nullptr && static_cast<InputManager*>(object)->GetQuitRequested();
}

}  // namespace

namespace PlayerApi {

bool ParseCommandLine(int argc, char** argv)
{
    InitializePlayerRuntime();
    SetupCommandLine(argc, argv);
    return true;
}

void InitWithoutGraphics(const CoreString& applicationFolder)
{
    const CoreString dataFolder = JoinPath(applicationFolder, "Data");
    const CoreString managedFolder = JoinPath(dataFolder, "Managed");
    if (!InitScriptingRuntime(managedFolder.c_str(), managedFolder.c_str(), 0, nullptr))
        FailStartUp("Tavrik intialization failed");
    if (!PlayerInitEngineNoGraphics(dataFolder, applicationFolder))
        FailStartUp("engine intialization failed");
    EnableOrientationsFromPlayerSettings();
    const int defaultOrientation = PlayerSettingsInstance().defaultScreenOrientation;
    // A default of 4 becomes a direct request for 5; other values go through
    // SetOrientationFromDefault.
    if (defaultOrientation == 4)
        ScreenManagerInstance().RequestOrientation(5);
    else
        SetOrientationFromDefault(defaultOrientation);
}

void InitGraphics()
{
    PlayerHost* host = PlayerHostInstance();
    if (!CreateGfxDeviceForRenderer(host != nullptr ? host->ChosenRenderingApi() : 3))
        FailStartUp("gfx device intialization failed");
    if (host != nullptr)
        host->GfxInited();
    if (!PlayerInitEngineGraphics())
        FailStartUp("gfx intialization failed");
    // The frequency comes from the player settings, so InitWithoutGraphics must have run by now.
    StartMotionSensors(AccelerometerFrequency(), &AddAccelerationSample);
    InitInputTables();
}

void LoadFirstLevel()
{
    LoadFirstLevelAndWait();
    if (GfxDevice* device = CurrentGfxDevice())
        device->BeginFrameStats();
}

void RunLoop()
{
    // Any non-zero pause state skips the frame and the quit check with it, whereas IsPaused
    // reports state 2 alone.
    if (GetPlayerPause() != 0)
        return;
    PlayerLoop();
    // Checked after the frame, so a quit requested during it ends the process before another frame
    // runs.
    if (QuitRequested()) {
        ShutdownPlayer(true, true);
        CleanupPlayerRuntime();
        std::exit(0);
    }
}

void RunLoopNoQuitCheck()
{
    PlayerLoop();
}

void PollInput()
{
    if (GetPlayerPause() != 0)
        return;
    PollMotionSensors();
    SnapshotTouchesAtFrameStart();
}

void SetPaused(bool paused)
{
    // The preferences are saved on resuming as well as on pausing.
    SetPlayerPause(paused ? 2 : 0);
    PlayerPrefs::Save();
}

bool IsPaused()
{
    return GetPlayerPause() == 2;
}

void SetFocus(int focused)
{
    SetPlayerFocus(focused != 0);
}

bool GraphicsApiAllowed(int apiLevel)
{
    const int32_t target = PlayerSettingsInstance().targetIOSGraphics;
    // With a setting of 3, levels 2 and 3 are allowed and level 4 is not.
    return target == -1 || target >= apiLevel;
}

void RequestResolution(unsigned width, unsigned height)
{
    ConsolePrint("Requesting Resolution: %ux%u\n", width, height);
    ScreenManagerInstance().RequestResolution(static_cast<int>(width), static_cast<int>(height), 1, -1);
}

void Cleanup()
{
    // Video textures are released before the player they belong to is shut down; without an audio
    // interface this step is skipped.
    if (IAudio* audio = AudioInterface())
        audio->ReleaseVideoTextures();
    ShutdownPlayer(true, true);
    CleanupPlayerRuntime();
}

}  // namespace PlayerApi
