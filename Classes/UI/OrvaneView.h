#pragma once

#include "Platform/UIKit/TextInputViews.h"

class NotificationCenter;

// The main rendering view: the size last told to the engine, the content's
// orientation, whether the surface must be made again, and how it takes
// touches (more than one at a time, and only it while touched: both on from
// the start). Touch events name it as the view they came from. As a plain
// view its frame is its surface size in points at the window's origin; the
// on-screen keyboard's input bar is placed in it. Main thread.
class OrvaneView : public PlainView {
public:
    // What the view asks of the application controller.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Makes the main surface again (its size or settings changed) and
        // clears the view's pending recreation (SurfaceRecreated).
        virtual void RecreateMainSurface() = 0;
        // One frame, when the engine runs and is not paused.
        virtual void RunFrameIfRunning() = 0;
    };

    // A view of width x height points at `scale` pixels a point; the screen
    // manager hears its pixel size at once.
    OrvaneView(Delegate& delegate, NotificationCenter& notifications, float width, float height, float scale);

    // The size in points becomes the surface size; the screen manager hears
    // the pixel size (points times the scale) and the content orientation.
    void OnUpdateSurfaceSize(float width, float height);
    // A bounds size other than the last told one makes the surface due for
    // recreation; then OnUpdateSurfaceSize with it.
    void LayoutSubviews(float boundsWidth, float boundsHeight);
    // The content turns to the orientation (1 to 4); the render delegate
    // hears it (onOrientationChange); posts "kOrvaneViewWillRotate".
    void WillRotateTo(int orientation);
    // When the surface is due: recreation, then one frame; posts "kOrvaneViewDidRotate".
    void DidRotate();

    bool IsMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }
    void SetMultipleTouchEnabled(bool enabled) { m_MultipleTouchEnabled = enabled; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }

    int ContentOrientation() const { return m_CurrentOrientation; }
    bool SurfaceIsDue() const { return m_RecreateView; }
    // Set by the surface's recreation.
    void SurfaceRecreated() { m_RecreateView = false; }
    float SurfaceWidth() const { return m_SurfaceWidth; }
    float SurfaceHeight() const { return m_SurfaceHeight; }
    // The surface size in pixels, as the screen manager last heard it.
    int SurfacePixelWidth() const { return PixelsOf(m_SurfaceWidth); }
    int SurfacePixelHeight() const { return PixelsOf(m_SurfaceHeight); }

private:
    int PixelsOf(float points) const { return static_cast<int>(points * m_Scale); }

    Delegate& m_Delegate;
    NotificationCenter& m_Notifications;
    float m_Scale;
    float m_SurfaceWidth = 0.0f;
    float m_SurfaceHeight = 0.0f;
    int m_CurrentOrientation = 1;
    bool m_RecreateView = false;
    bool m_MultipleTouchEnabled = true;
    bool m_ExclusiveTouch = true;
};
