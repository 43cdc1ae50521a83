#pragma once

#include <memory>

#include "Platform/UIKit/DisplayScreen.h"

namespace mtl {
class MetalLayer;
}

// The layer behind a view: its bounds in points, its content scale and, for
// OpenGL ES, the drawable's properties. Its storage is a colour buffer of
// the bounds' pixel size (bounds times the content scale), which the
// rendering API allocates. Main thread only.
class DisplayLayer {
public:
    enum class ColorFormat { RGBA8, RGB565 };

    DisplaySize bounds;
    double contentsScale = 1.0;
    bool opaque = false;
    // The drawable's contents are not kept between frames without it.
    bool retainedBacking = false;
    ColorFormat colorFormat = ColorFormat::RGBA8;

    // The storage's size in pixels, rounded to whole pixels.
    int PixelWidth() const;
    int PixelHeight() const;
};

// A view on a screen: the application's main rendering view, a rendering
// view of another screen, or a plain view. It has a layer of its own bounds
// and, once Metal renders into it, a Metal layer beside it.
class DisplayView {
public:
    enum class Kind { Plain, Rendering, Main };

    DisplayView(Kind kind, DisplaySize bounds);
    ~DisplayView();
    DisplayView(const DisplayView&) = delete;
    DisplayView& operator=(const DisplayView&) = delete;

    Kind GetKind() const { return m_Kind; }
    DisplaySize Bounds() const { return m_Layer.bounds; }
    void SetBounds(DisplaySize bounds) { m_Layer.bounds = bounds; }
    double ContentScale() const { return m_Layer.contentsScale; }
    void SetContentScale(double scale) { m_Layer.contentsScale = scale; }
    DisplayLayer& Layer() { return m_Layer; }
    const DisplayLayer& Layer() const { return m_Layer; }
    // The view's Metal layer, made on the first call; its drawable size
    // becomes the layer's pixel size at every call.
    mtl::MetalLayer& UseMetalLayer();
    // Null until UseMetalLayer.
    mtl::MetalLayer* MetalLayer() const { return m_MetalLayer.get(); }

private:
    Kind m_Kind;
    DisplayLayer m_Layer;
    std::unique_ptr<mtl::MetalLayer> m_MetalLayer;
};

// A window over a screen's bounds holding one view. Shown: not hidden, on
// its screen, key and visible once made so.
class DisplayWindow {
public:
    explicit DisplayWindow(DisplaySize bounds) : m_Bounds(bounds) {}

    DisplaySize Bounds() const { return m_Bounds; }
    const DisplayScreen* Screen() const { return m_Screen; }
    void SetScreen(const DisplayScreen* screen) { m_Screen = screen; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    const DisplayView* RootView() const { return m_View; }
    void AddSubview(const DisplayView& view) { m_View = &view; }
    bool IsKeyWindow() const { return m_Key; }
    void MakeKeyAndVisible()
    {
        m_Key = true;
        m_Hidden = false;
    }
    // Shown: visible on its screen.
    bool IsShown() const { return !m_Hidden && m_Screen != nullptr; }

private:
    DisplaySize m_Bounds;
    const DisplayScreen* m_Screen = nullptr;
    const DisplayView* m_View = nullptr;
    bool m_Hidden = true;
    bool m_Key = false;
};
