#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/UIKit/DisplayFunctions.h"
#include "Platform/UIKit/DisplayScreen.h"
#include "Runtime/devices/RenderSurface.h"

class CVTextureCache;
class CVTextureCacheTexture;
class DisplayView;
class DisplayWindow;
class NotificationCenter;
namespace media {
class PixelBuffer;
}
struct OrvaneDisplaySurfaceGLES;  // GlesHelper.h
struct OrvaneDisplaySurfaceMTL;   // MetalHelper.h

// A display's rendering surface, the part both rendering APIs share. The API's
// record (OrvaneDisplaySurfaceGLES or OrvaneDisplaySurfaceMTL) extends it and
// is what is allocated; its display connection owns it. Zeroed when made.
struct OrvaneDisplaySurfaceBase {
    // Colour and depth surfaces the engine renders into.
    RenderSurfaceHandle renderColorBuffer = nullptr;
    RenderSurfaceHandle renderDepthBuffer = nullptr;
    // The on-screen buffer's colour surface and its depth partner (no storage)
    // when the engine renders elsewhere (an off-screen target or a
    // multisampled buffer); null otherwise.
    RenderSurfaceHandle systemColorBuffer = nullptr;
    RenderSurfaceHandle systemDepthBuffer = nullptr;
    // With useCVTextureCache: the cache that made the off-screen target's
    // texture, that texture and the pixel buffer behind it.
    CVTextureCache* cvTextureCache = nullptr;
    CVTextureCacheTexture* cvTextureCacheTexture = nullptr;
    std::shared_ptr<media::PixelBuffer> cvPixelBuffer;
    // Rendering size and on-screen buffer size, in pixels.
    uint32_t targetW = 0;
    uint32_t targetH = 0;
    uint32_t systemW = 0;
    uint32_t systemH = 0;
    // Multisample count; 1 or less: none.
    int32_t msaaSamples = 0;
    // Booleans: render into a texture of a video texture cache; 32-bit colour
    // (else 16-bit, OpenGL ES only); 24-bit depth (with stencil where packed
    // depth-stencil exists; else 16-bit); serves pending screen captures
    // (the main display only).
    int32_t useCVTextureCache = 0;
    int32_t use32bitColor = 0;
    int32_t use24bitDepth = 0;
    int32_t screenshotSource = 0;
    // kApiOpenGLES2, kApiOpenGLES3 or kApiMetal (RenderingApiChoice.h).
    int32_t api = 0;
};

// What the rendering API offers the surfaces, set once by its InitRendering
// step (InitRenderingGLES, InitRenderingMTL): discarding framebuffer contents,
// multisampled buffers, packed depth-stencil buffers.
struct SurfaceFeatures {
    bool discardSupported = false;
    bool msaaSupported = false;
    bool packedDepthStencilSupported = false;
};
SurfaceFeatures& SurfaceFeatureFlags();

// What recreateSurface asks for. A rendering size of 0 or less is the screen's.
struct RenderingSurfaceParams {
    int32_t msaaSampleCount = 0;
    int32_t renderW = 0;
    int32_t renderH = 0;
    bool use32bitColor = false;
    bool use24bitDepth = false;
    bool useCVTextureCache = false;
};

// One screen as a display: the screen, its window and view (from CreateView
// on) and its rendering surface record (from InitRendering on; its buffers
// from the first RecreateSurface on). Main thread only.
class DisplayConnection {
public:
    // Puts the screen in its preferred mode with overscan compensation 2;
    // the screen size is the mode's. No window, view or surface yet.
    explicit DisplayConnection(DisplayScreen& screen);
    // Destroys the surface's system surface, rendering surface, shared depth
    // buffer and engine surfaces, in that order, then the record, the view
    // and the window.
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The screen size becomes the view layer's bounds times the screen's
    // native scale, in pixels.
    void UpdateScreenSize();
    // CreateView(forRendering, true).
    DisplayConnection& CreateView(bool forRendering);
    // Once: a window over the screen's bounds and its view (the main screen:
    // the application's main view; another: a rendering view when for
    // rendering, else a plain one), the screen size updated; shown (added
    // to the window, made key and visible) when showRightAway.
    DisplayConnection& CreateView(bool forRendering, bool showRightAway);
    // Shows or hides the window (its screen is the display's while shown).
    void ShouldShowWindow(bool show);
    // Once: the zeroed record of the selected API over the view's layer (for
    // Metal the view's Metal layer, of the view's pixel size), with its
    // context (OpenGL ES) or device and command queue (Metal).
    void InitRendering();
    // Rebuilds what the parameters change (and nothing when they change
    // nothing): system surface, rendering surface, shared depth buffer,
    // engine surfaces.
    void RecreateSurface(const RenderingSurfaceParams& params);
    // Prepares and presents the frame; then applies a requested rendering
    // resolution.
    void Present();
    // The rendering size from the next present on.
    void RequestRenderingResolution(DisplaySize size);

    // The record as the API's; asking for the other API's is fatal.
    OrvaneDisplaySurfaceGLES* SurfaceGLES() const;
    OrvaneDisplaySurfaceMTL* SurfaceMTL() const;
    DisplayScreen* Screen() const { return m_Screen; }
    DisplayWindow* Window() const { return m_Window.get(); }
    DisplayView* View() const { return m_View; }
    // In pixels.
    DisplaySize ScreenSize() const { return m_ScreenSize; }
    OrvaneDisplaySurfaceBase* Surface() const { return m_Surface; }
    DisplaySize RequestedRenderingSize() const { return m_RequestedRenderingSize; }

private:
    bool m_NeedRecreateSurface = false;
    DisplaySize m_RequestedRenderingSize{-1.0, -1.0};
    DisplayScreen* m_Screen;
    std::unique_ptr<DisplayWindow> m_Window;
    // The main screen's view is the application's; another screen's is owned here.
    DisplayView* m_View = nullptr;
    std::unique_ptr<DisplayView> m_OwnView;
    DisplaySize m_ScreenSize;
    OrvaneDisplaySurfaceBase* m_Surface = nullptr;
};

// The displays of the process: one connection per registered screen, the
// main screen's first. It hears screens connect and disconnect, tells the
// engine the list, and runs the frame steps of every display. Main thread only.
class DisplayManager {
public:
    // Makes the manager; a second call is an assertion failure
    // "[DisplayManager Initialize] called after creating handler".
    static void Initialize();
    // The manager, made on first use.
    static DisplayManager& Instance();
    // Whether the manager was made (the engine's display functions answer
    // for the main screen alone before).
    static bool Exists();
    // Ends the manager: every display's connection goes, with its surfaces,
    // while the graphics device that holds them still exists.
    static void Destroy();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    void RegisterScreen(DisplayScreen& screen);
    int DisplayCount() const { return static_cast<int>(m_DisplayConnection.size()); }
    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    // The screen's connection; null when it is not registered.
    DisplayConnection* Display(const DisplayScreen* screen) const;
    bool DisplayAvailable(const DisplayScreen* screen) const { return Display(screen) != nullptr; }
    // Hands the engine the registered screens and raises the scripts'
    // display event for the next frame.
    void UpdateDisplayListInOrvane();
    // Each connection that has a surface record, in registration order.
    void EnumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& block) const;

    // Frame steps: before the player loop; at the engine's frame start; after
    // the player loop; when the engine presents.
    void PrepareFrameRendering();
    void StartFrameRendering();
    void TeardownRendering();
    void Present();

    // The screen's arrival and departure. A departing screen's cameras are
    // pointed back at the default target before its connection goes.
    void ScreenDidConnect(DisplayScreen& screen);
    void ScreenDidDisconnect(DisplayScreen& screen);

private:
    DisplayManager();

    // Serves the engine's display functions while the manager lives.
    class EngineFunctions;
    std::unique_ptr<EngineFunctions> m_EngineFunctions;

    std::vector<std::pair<const DisplayScreen*, std::unique_ptr<DisplayConnection>>> m_DisplayConnection;
    DisplayConnection* m_MainDisplay = nullptr;
    uint64_t m_Observers[2] = {};
};

// ---- Host-side display functions (the engine's are DisplayFunctions.h) ----

// Gives the connection its view and, unless its on-screen buffer exists, its
// surface (no multisampling, the screen's size, the player's colour and depth
// settings); the main display is then the rendering target again.
void EnsureDisplaySurface(DisplayConnection& connection);
// The OpenGL ES context of the main display's record (null without one).
void* MainDisplayGLESContext();
