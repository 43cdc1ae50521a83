/*
 * Renders the picture in layers, cameras first and GUI last, once the device is in an open, valid
 * frame. The begun flag is shared with the player loop, which presents by itself and clears it.
 */
#include "Runtime/player/PlayerRenderFrame.h"

#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/RendererScene.h"

namespace {

bool s_FrameBegun = false;

// Brings the device inside a frame and into a valid state; false when it is
// lost for good.
bool PrepareDeviceFrame(GfxDevice& device)
{
    // A successful restore goes round again instead of returning, because the device may no longer
    // be inside a frame and BeginFrame must then be repeated.
    for (;;) {
        if (!device.IsInsideFrame())
            device.BeginFrame();
        if (device.IsValidState())
            return true;
        if (!device.HandleInvalidState()) {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return false;
        }
    }
}

}  // namespace

void PlayerRenderFrame(bool presentNow)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || !PrepareDeviceFrame(*device))
        return;
    if (RendererScene* scene = CurrentRendererScene())
        scene->AdvanceVisibility();
    if (CameraRegistry* cameras = CurrentCameraRegistry()) {
        cameras->RenderOffscreenCameras();
        cameras->RenderCameras();
    }
    CallPlayerLoopHook(GetPlayerLoopHooks().CanvasDrawOverlay);
    if (IMGUIManager* gui = GetIMGUIManager())
        gui->Repaint();
    s_FrameBegun = true;
    // With false the device frame stays open and the caller owes EndFrame and PresentFrame, as
    // RenderAndPresent does.
    if (presentNow) {
        device->EndFrame();
        device->PresentFrame();
        s_FrameBegun = false;
    }
}

bool GetPlayerFrameBegun()
{
    return s_FrameBegun;
}

void SetPlayerFrameBegun(bool begun)
{
    s_FrameBegun = begun;
}
