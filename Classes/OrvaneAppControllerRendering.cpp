// The controller's rendering: the rendering API chosen once at launch, the
// player's callbacks (the device exists, present a frame, the target frame
// rate changed) and the display link's pacing rules.
#include "Classes/OrvaneAppController.h"

#include "Classes/GLESScreen.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/DisplayLink.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/PlayerBridges.h"

namespace {
constexpr const char* kRenderingFile = "Classes/OrvaneAppControllerRendering.cpp";
}

void OrvaneAppController::SelectRenderingAPI()
{
    if (m_ApiSelected)
        HandleAssertionFailure(kRenderingFile, __LINE__, "[OrvaneAppController selectRenderingApi] called twice");
    m_ApiSelected = true;
    m_RenderingApi = ChooseRenderingApi(
        GetSystemVersionFlags().systemAtLeast8, [this](int api) { return m_Player.GraphicsApiAllowed(api); },
        [this](int api) { return m_Player.CreateRenderingApi(api); });
}

int OrvaneAppController::RenderingAPI()
{
    if (!m_ApiSelected) {
        LogAssertionFailure(kRenderingFile, __LINE__,
                            "[OrvaneAppController renderingAPI] called before [OrvaneAppController selectRenderingApi]");
        return 0;
    }
    return m_RenderingApi;
}

void OrvaneAppController::RunFrameStep(bool skipQuitCheck)
{
    // Left in reverse order when the frame returns or throws.
    struct FrameScope {
        explicit FrameScope(FrameRendering& rendering) : rendering(rendering)
        {
            rendering.PushPool();
            rendering.EnterContextGuard();
        }
        ~FrameScope()
        {
            rendering.LeaveContextGuard();
            rendering.PopPool();
        }
        FrameRendering& rendering;
    } scope(m_Rendering);
    m_Player.PollInput();
    m_Rendering.PrepareFrameRendering();
    m_Player.RunLoop(skipQuitCheck);
    m_Rendering.TeardownRendering();
}

void OrvaneAppController::GfxInited()
{
    ShouldAttachRenderDelegate();
    CallRenderDelegateWithArg(RenderDelegateSelector::mainDisplayInited, MainDisplaySurface());
    if (!CreateGLESScreen(m_RenderingApi))
        ErrorString("The screen could not be made");
}

void OrvaneAppController::Present(const PlayerPresentRecord& /*record*/)
{
    // Nothing reaches the screen while presenting is suppressed or the
    // application is not active.
    if (m_PresentSuppressed || m_DidResignActive)
        return;
    if (PlayerApi::IsScreenshotRequested())
        PlayerApi::CaptureScreenshotIfRequested();
    PresentGLESScreen();
    ++m_FramesPresented;
    CaptureWindowIfDue();
}

void OrvaneAppController::FramerateChange(int framesPerSecond)
{
    // Before the link exists the creation rule reads the rate when it is made.
    if (m_DisplayLink == nullptr)
        return;
    m_DisplayLink->SetFrameInterval(DisplayLink::ChangedFrameInterval(framesPerSecond));
    // The simulated clock is the display link's: a retimed link steps it by
    // the new interval from the next frame on.
    m_Frames.SetFrameSeconds(m_DisplayLink->FrameSeconds());
}

void OrvaneAppController::CreateDisplayLink()
{
    const int interval = DisplayLink::CreationFrameInterval(m_Player.TargetFrameRate());
    if (interval < 1)
        HandleAssertionFailure(kRenderingFile, __LINE__, "animationFrameInterval >= 1");
    m_DisplayLink = std::make_unique<DisplayLink>([this] { RepaintDisplayLink(); }, interval);
    m_Frames.SetFrameSeconds(m_DisplayLink->FrameSeconds());
}

void OrvaneAppController::RepaintDisplayLink()
{
    m_DisplayLink->SetPaused(true);
    m_Application.DispatchAsync([this] {
        if (!m_DidResignActive)
            Repaint();
        m_DisplayLink->SetPaused(false);
    });
}

void OrvaneAppController::Repaint()
{
    CheckOrientationRequest();
    if (!m_Player.IsPaused())
        RunFrame();
}

void OrvaneAppController::ShouldAttachRenderDelegate() {}

// The surface record of the main display: the screen here keeps none.
OrvaneDisplaySurfaceBase* OrvaneAppController::MainDisplaySurface() { return nullptr; }

bool CallRenderDelegate(RenderDelegateSelector selector)
{
    return CallRenderDelegateWithArg(selector, std::monostate{});
}

bool CallRenderDelegateWithArg(RenderDelegateSelector selector, const RenderDelegateArg& arg)
{
    OrvaneAppController* controller = OrvaneAppController::ApplicationDelegate();
    RenderPluginDelegate* delegate = controller != nullptr ? controller->RenderDelegate() : nullptr;
    if (delegate == nullptr || !delegate->RespondsTo(selector))
        return false;
    delegate->Perform(selector, arg);
    return true;
}
