// The controller's view handling: the main view and the root controller, and
// the orientation the engine asks for.
#include "Classes/OrvaneAppController.h"

#include "Classes/UI/SplashScreen.h"
#include "Platform/System/ApplicationFolders.h"

#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Runtime/player/ScreenManager.h"

namespace {
constexpr const char* kViewHandlingFile = "Classes/UI/OrvaneAppControllerViewHandling.cpp";

bool SystemAtLeast8() { return GetSystemVersionFlags().systemAtLeast8; }
}

void OrvaneAppController::CreateViewHierarchy(float width, float height, float scale)
{
    m_OrvaneView = std::make_unique<OrvaneView>(*this, m_Notifications, width, height, scale);
    KeyboardDelegate::SetMainView(m_OrvaneView.get());
    CreateViewHierarchyImpl();
    if (m_RootView == nullptr)
        HandleAssertionFailure(kViewHandlingFile, __LINE__, "createViewHierarchyImpl must assign _rootView");
    if (m_RootController == nullptr)
        HandleAssertionFailure(kViewHandlingFile, __LINE__, "createViewHierarchyImpl must assign _rootController");
    m_RootController->AssignOrvaneView(m_OrvaneView.get());
    ++m_RootTransitions;
    // The launch screen covers the window until the game's UI is shown.
    ShowSplashScreen(m_Info, std::string(GetApplicationBundleFolder().c_str()));
    ShowActivityIndicator(SplashScreen::Instance(), m_Info.GetInt("Orvane_LoadingActivityIndicatorStyle").value_or(-1));
}

void OrvaneAppController::ReleaseViewHierarchy()
{
    if (m_OrvaneView != nullptr && KeyboardDelegate::MainView() == m_OrvaneView.get())
        KeyboardDelegate::SetMainView(nullptr);
    HideActivityIndicator();
    HideSplashScreen();
}

void OrvaneAppController::CreateViewHierarchyImpl()
{
    m_RootView = m_OrvaneView.get();
    m_RootController = CreateRootViewController();
}

std::unique_ptr<OrvaneViewControllerBase> OrvaneAppController::CreateAutorotatingOrvaneViewController()
{
    auto controller = std::make_unique<OrvaneViewControllerBase>(OrvaneViewControllerBase::kAutorotating);
    controller->AssignOrvaneView(m_OrvaneView.get());
    return controller;
}

std::unique_ptr<OrvaneViewControllerBase> OrvaneAppController::CreateOrvaneViewControllerForOrientation(int orientation)
{
    if (!SystemAtLeast8())
        return nullptr;
    static constexpr OrvaneViewControllerBase::Kind kFixed[] = {
        OrvaneViewControllerBase::kPortraitOnly, OrvaneViewControllerBase::kPortraitUpsideDownOnly,
        OrvaneViewControllerBase::kLandscapeLeftOnly, OrvaneViewControllerBase::kLandscapeRightOnly};
    if (orientation < 1 || orientation > 4) {
        HandleAssertionFailure(kViewHandlingFile, __LINE__, "bad ScreenOrientation provided");
        return nullptr;
    }
    return std::make_unique<OrvaneViewControllerBase>(kFixed[orientation - 1]);
}

std::unique_ptr<OrvaneViewControllerBase> OrvaneAppController::CreateRootViewController()
{
    const int requested = ScreenManagerInstance().GetRequestedOrientation();
    if (!SystemAtLeast8() || requested == ScreenManager::kAutoRotation)
        return CreateAutorotatingOrvaneViewController();
    return CreateOrvaneViewControllerForOrientation(requested);
}

void OrvaneAppController::CheckOrientationRequest()
{
    const int requested = ScreenManagerInstance().GetRequestedOrientation();
    if (requested == ScreenManager::kAutoRotation) {
        if (!m_AutorotationApplied)
            TransitionToViewController(CreateRootViewController());
        m_AutorotationApplied = true;
        return;
    }
    if (m_OrvaneView != nullptr && requested != m_OrvaneView->ContentOrientation())
        OrientOrvane(requested);
    m_AutorotationApplied = false;
}

void OrvaneAppController::OrientOrvane(int orientation)
{
    // The on-screen keyboard's input goes down for the rotation and comes back after it.
    KeyboardDelegate::StartReorientation();
    m_OrvaneView->WillRotateTo(orientation);
    TransitionToViewController(CreateRootViewController());
    m_OrvaneView->DidRotate();
    KeyboardDelegate::FinishReorientation();
}

void OrvaneAppController::UpdateOrientationFromController(const OrvaneViewControllerBase& controller)
{
    const int orientation = controller.InterfaceOrientation();
    CallRenderDelegateWithArg(RenderDelegateSelector::onOrientationChange, orientation);
    if (m_OrvaneView != nullptr)
        OrientOrvane(orientation);
}

void OrvaneAppController::PostViewControllerNotification(const char* name)
{
    m_Notifications.Post(name, m_RootController.get());
}

void PostViewControllerNotification(const char* name)
{
    if (OrvaneAppController* controller = OrvaneAppController::ApplicationDelegate())
        controller->PostViewControllerNotification(name);
}

void OrvaneAppController::TransitionToViewController(std::unique_ptr<OrvaneViewControllerBase> controller)
{
    if (controller == nullptr)
        return;
    controller->AssignOrvaneView(m_OrvaneView.get());
    m_RootController = std::move(controller);
    ++m_RootTransitions;
    if (m_OrvaneView != nullptr)
        m_OrvaneView->LayoutSubviews(m_OrvaneView->SurfaceWidth(), m_OrvaneView->SurfaceHeight());
}

void OrvaneAppController::RecreateMainSurfaceIfNeeded()
{
    if (m_OrvaneView == nullptr)
        return;
    if (m_OrvaneView->SurfaceIsDue() ||
        !MainSurfaceIsWanted(m_OrvaneView->SurfacePixelWidth(), m_OrvaneView->SurfacePixelHeight()))
        RecreateMainSurface();
}

void OrvaneAppController::RecreateMainSurface()
{
    // The new surfaces get one frame before the next shown one.
    if (RecreateMainDisplaySurface() && m_EngineReady)
        RunUnshownFrame();
    if (m_OrvaneView != nullptr)
        m_OrvaneView->SurfaceRecreated();
}

void OrvaneAppController::SetMultipleTouchEnabled(bool enabled)
{
    if (m_OrvaneView != nullptr)
        m_OrvaneView->SetMultipleTouchEnabled(enabled);
}

void OrvaneAppController::RunFrameIfRunning()
{
    if (m_EngineReady && !m_Player.IsPaused())
        RunFrame();
}

void OrvaneAppController::ShowGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    RecreateMainSurface();
    m_EngineReady = true;
    // The first frame is rendered, not shown; the repaint's is shown.
    RunUnshownFrame();
    Repaint();
}

void OrvaneAppController::RunUnshownFrame()
{
    m_PresentSuppressed = true;
    if (!m_Player.IsPaused())
        RunFrame();
    m_PresentSuppressed = false;
}
