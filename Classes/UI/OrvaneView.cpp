#include "Classes/UI/OrvaneView.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Platform/UIKit/MotionSensors.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"

OrvaneView::OrvaneView(Delegate& delegate, NotificationCenter& notifications, float width, float height, float scale)
    : m_Delegate(delegate), m_Notifications(notifications), m_Scale(scale)
{
    OnUpdateSurfaceSize(width, height);
}

void OrvaneView::OnUpdateSurfaceSize(float width, float height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    SetFrame({{0.0f, 0.0f}, {width, height}});
    auto& screen = static_cast<ScreenManagerIPhone&>(ScreenManagerInstance());
    screen.UpdateSurfaceSizeAndOrientation(PixelsOf(width), PixelsOf(height), m_CurrentOrientation);
}

void OrvaneView::LayoutSubviews(float boundsWidth, float boundsHeight)
{
    if (boundsWidth != m_SurfaceWidth || boundsHeight != m_SurfaceHeight)
        m_RecreateView = true;
    OnUpdateSurfaceSize(boundsWidth, boundsHeight);
}

void OrvaneView::WillRotateTo(int orientation)
{
    m_CurrentOrientation = orientation;
    // The motion sensors' queue reads it too.
    SetContentOrientation(orientation);
    CallRenderDelegateWithArg(RenderDelegateSelector::onOrientationChange, orientation);
    m_Notifications.Post("kOrvaneViewWillRotate", this);
}

void OrvaneView::DidRotate()
{
    if (m_RecreateView) {
        m_Delegate.RecreateMainSurface();
        m_Delegate.RunFrameIfRunning();
    }
    m_Notifications.Post("kOrvaneViewDidRotate", this);
}
