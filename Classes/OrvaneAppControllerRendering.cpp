// The controller's rendering: the rendering API chosen once at launch, the
// player's callbacks (the device exists, present a frame, the target frame
// rate changed) and the display link's pacing rules.
#include "Classes/OrvaneAppController.h"

#include <algorithm>

#include "Classes/Orvane/DisplayManager.h"
#include "Classes/Orvane/GlesHelper.h"
#include "Classes/Orvane/MetalHelper.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/DisplayLink.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerSurfaceBridges.h"
#include "Runtime/player/ScreenManagerIPhone.h"

namespace {

constexpr const char* kRenderingFile = "Classes/OrvaneAppControllerRendering.cpp";

int& SelectedRenderingApi()
{
    static int api = kNoRenderingApi;
    return api;
}

// The quality level's sample count (0 to 4), within what an OpenGL ES 3.0
// context offers (Metal and 2.0 contexts take it as it is: their features
// decide).
int MainSurfaceSamples(int api)
{
    const int wanted = PlayerApi::AntiAliasingLevel(0);
    if (wanted <= 1)
        return 0;
    if (api != kApiOpenGLES3)
        return wanted;
    GLint most = 1;
    GL().glGetIntegerv(GL_MAX_SAMPLES, &most);
    return std::min(wanted, static_cast<int>(most));
}

// The main display's surface record; null while there is none.
OrvaneDisplaySurfaceBase* MainSurfaceRecord()
{
    if (!DisplayManager::Exists())
        return nullptr;
    const DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    return main != nullptr ? main->Surface() : nullptr;
}

// Whether the surface was made with the parameters for an on-screen buffer
// of width x height pixels (the sample count only counts where multisampling
// is supported).
bool SurfaceMatches(const OrvaneDisplaySurfaceBase& surface, const RenderingSurfaceParams& params, int width,
                    int height)
{
    const auto same = [](uint32_t made, int32_t wanted) { return static_cast<int64_t>(made) == wanted; };
    return (surface.use32bitColor != 0) == params.use32bitColor && (surface.use24bitDepth != 0) == params.use24bitDepth &&
           same(surface.targetW, params.renderW) && same(surface.targetH, params.renderH) &&
           same(surface.systemW, width) && same(surface.systemH, height) &&
           (!SurfaceFeatureFlags().msaaSupported || surface.msaaSamples == params.msaaSampleCount);
}

}  // namespace

int OrvaneSelectedRenderingAPI()
{
    return SelectedRenderingApi();
}

void OrvaneAppController::SelectRenderingAPI()
{
    if (m_ApiSelected)
        HandleAssertionFailure(kRenderingFile, __LINE__, "[OrvaneAppController selectRenderingApi] called twice");
    m_ApiSelected = true;
    m_RenderingApi = ChooseRenderingApi(
        GetSystemVersionFlags().systemAtLeast8, [this](int api) { return m_Player.GraphicsApiAllowed(api); },
        [this](int api) { return m_Player.CreateRenderingApi(api); });
    SelectedRenderingApi() = m_RenderingApi;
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
    const bool api = m_RenderingApi == kApiMetal || m_RenderingApi == kApiOpenGLES2 || m_RenderingApi == kApiOpenGLES3;
    DisplayConnection* main = nullptr;
    if (api) {
        if (m_RenderingApi == kApiMetal)
            InitRenderingMTL();
        else
            InitRenderingGLES(m_RenderingApi);
        main = DisplayManager::Instance().MainDisplay();
        main->CreateView(true);
        main->InitRendering();
        main->Surface()->screenshotSource = 1;
    }
    // A plug-in hears of the main display's surface record before its first buffers exist.
    ShouldAttachRenderDelegate();
    CallRenderDelegateWithArg(RenderDelegateSelector::mainDisplayInited, MainDisplaySurface());
    if (main != nullptr)
        RecreateMainSurface();
}

RenderingSurfaceParams OrvaneAppController::WantedMainSurfaceParams() const
{
    const auto& screen = static_cast<const ScreenManagerIPhone&>(ScreenManagerInstance());
    RenderingSurfaceParams params;
    params.msaaSampleCount = MainSurfaceSamples(m_RenderingApi);
    params.renderW = screen.GetRequestedWidth() > 0 ? screen.GetRequestedWidth() : screen.GetWidth();
    params.renderH = screen.GetRequestedHeight() > 0 ? screen.GetRequestedHeight() : screen.GetHeight();
    params.use32bitColor = PlayerApi::Use32BitDisplayBuffer();
    params.use24bitDepth = PlayerApi::Use24BitDepthBuffer();
    params.useCVTextureCache = false;
    return params;
}

bool OrvaneAppController::MainSurfaceIsWanted(int surfaceWidth, int surfaceHeight) const
{
    const OrvaneDisplaySurfaceBase* surface = MainSurfaceRecord();
    return surface == nullptr || SurfaceMatches(*surface, WantedMainSurfaceParams(), surfaceWidth, surfaceHeight);
}

bool OrvaneAppController::RecreateMainDisplaySurface()
{
    DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().MainDisplay() : nullptr;
    if (main == nullptr || main->Surface() == nullptr)
        return false;
    RenderingSurfaceParams params = WantedMainSurfaceParams();
    CallRenderDelegateWithArg(RenderDelegateSelector::onBeforeMainDisplaySurfaceRecreate, &params);
    main->RecreateSurface(params);
    const OrvaneDisplaySurfaceBase& surface = *main->Surface();
    // The rendered-into surfaces are the back buffer; their size is the
    // screen's current size and the cameras' window.
    if (surface.renderColorBuffer != nullptr && surface.renderDepthBuffer != nullptr) {
        PlayerApi::SetBackBuffer(surface.renderColorBuffer, surface.renderDepthBuffer);
        static_cast<ScreenManagerIPhone&>(ScreenManagerInstance())
            .SetCurrentScreenSize(surface.renderColorBuffer->width, surface.renderColorBuffer->height);
    }
    CallRenderDelegate(RenderDelegateSelector::onAfterMainDisplaySurfaceRecreate);
    return true;
}

void OrvaneAppController::Present(const PlayerPresentRecord& /*record*/)
{
    // Nothing reaches the screen while presenting is suppressed or the
    // application is not active.
    if (m_PresentSuppressed || m_DidResignActive)
        return;
    // The main display's present captures a requested screen shot.
    if (DisplayManager::Exists())
        DisplayManager::Instance().Present();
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
    RecreateMainSurfaceIfNeeded();
    if (!m_Player.IsPaused())
        RunFrame();
}

void OrvaneAppController::ShouldAttachRenderDelegate() {}

OrvaneDisplaySurfaceBase* OrvaneAppController::MainDisplaySurface()
{
    return MainSurfaceRecord();
}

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
