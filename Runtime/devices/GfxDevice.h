#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/devices/GfxDeviceStats.h"
#include "Runtime/devices/GfxRenderer.h"
#include "Runtime/devices/RenderSurface.h"

// What the current device allows of vertex data.
struct GraphicsCapabilities {
    // Half and byte vertex channel formats may be used.
    bool compressedVertexFormats = true;
    // The device's vertex-colour byte order flag (0: R, G, B, A).
    uint8_t vertexColorOrder = 0;
};

// The graphics device as the player sees it. The base class is the null
// device of the headless host: always in a valid state, draws nothing, and
// reads back a black frame. It keeps the render surface records it makes and
// which of them are the back buffer, the render targets and the present
// pair, so that the host's surface calls see plausible values. Real devices
// override what they do differently. Main thread.
class GfxDevice {
public:
    explicit GfxDevice(GfxRenderer renderer = GfxRenderer::OpenGLES30);
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    // Frees the surface records the device made.
    virtual ~GfxDevice();

    // The renderer type (OpenGL ES 2.0, 3.0 or Metal).
    GfxRenderer GetRenderer() const { return m_Renderer; }

    // Waits until the CPU fence has passed; the direct devices have nothing
    // to wait for.
    virtual void WaitForFence(uint32_t /*fence*/) {}

    const GraphicsCapabilities& GetCapabilities() const { return m_Capabilities; }

    // False while the device is lost.
    virtual bool IsValidState() { return true; }
    // Tries to restore a lost device; true when it could.
    virtual bool HandleInvalidState() { return true; }
    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // Hands the finished frame to the host through PlayerApi::PresentFrame.
    virtual void PresentFrame();
    // Waits for the GPU to finish (nothing on the null device).
    virtual void FinishRendering() {}
    // Forgets cached render state.
    virtual void InvalidateState() {}
    // Clears the frame's counters and times (the screen description stays).
    virtual void ResetFrameStatistics();
    // Starts timing the frame: marks the timing active and notes the start.
    virtual void BeginFrameStatistics();
    // Reads the rectangle of the back buffer as RGBA32 (4 bytes a pixel, rows
    // bottom-up, tightly packed) into destination; false on failure.
    virtual bool ReadbackImage(int x, int y, int width, int height, uint8_t* destination);

    // ---- Render surfaces ----
    // The host's surface calls arrive here unchanged. A create call with a
    // null surface makes a new record the device keeps until it is destroyed;
    // with a record it fills that record in. Destroying a surface makes the
    // device forget it as back buffer, render target or present surface, and
    // frees the record when the device made it. Surfaces passed to these
    // operations are never null (the host bridges refuse null ones).

    // OpenGL ES: `layer` is the device layer the host's API code chose.
    virtual RenderSurfaceHandle CreateColorSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                                       const GLESSurfaceParams& params);
    virtual RenderSurfaceHandle CreateDepthSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface,
                                                       const GLESSurfaceParams& params);
    virtual void DestroyRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle surface);
    // Registers the pair as a render target bound to the host's framebuffer.
    virtual void SetRenderSurfaceGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                      int framebuffer);
    // Makes the pair the back buffer; the cached render targets are stale
    // afterwards (the null device forgets them).
    virtual void SetBackBufferGLES(GLESDeviceLayer layer, RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // Metal: a new empty record of the Metal surface kind, kept by the device.
    virtual RenderSurfaceHandle CreateSurfaceRecordMTL();
    // A surface for the texture's pixel format that keeps the texture and the
    // user data; the sample count is clamped to 1..4.
    virtual RenderSurfaceHandle CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                      const MTLSurfaceDesc& desc);
    virtual RenderSurfaceHandle CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                      const MTLSurfaceDesc& desc);
    virtual void DestroyRenderSurfaceMTL(RenderSurfaceHandle surface);
    virtual void SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    // Begins the device frame on the host's command buffer.
    virtual void BeginFrameMTL(void* commandBuffer);
    // Ends the frame for the drawable.
    virtual void EndFrameMTL(void* drawable);
    // The pair the next present shows.
    virtual void SetPresentSurfacesMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // The pair rendering goes to from now on.
    virtual void SetRenderTargets(RenderSurfaceHandle color, RenderSurfaceHandle depth);

    // Draws the host's rendered surface (bound as the native texture of
    // textureID) over the whole back buffer of screenWidth x screenHeight,
    // after clearing it to transparent black without depth testing or
    // writing. Metal: the drawable texture; OpenGL ES: the GL texture name.
    virtual void BlitLowerResolutionMTL(uint32_t textureID, void* drawableTexture, int renderedWidth,
                                        int renderedHeight, int screenWidth, int screenHeight);
    virtual void BlitLowerResolutionGLES(uint32_t textureID, uint32_t glTextureName, int renderedWidth,
                                         int renderedHeight, int screenWidth, int screenHeight);

    // The surfaces as the device last received them (null: none).
    RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBuffer.color; }
    RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBuffer.depth; }
    RenderSurfaceHandle GetActiveColorSurface() const { return m_Active.color; }
    RenderSurfaceHandle GetActiveDepthSurface() const { return m_Active.depth; }
    RenderSurfaceHandle GetPresentColorSurface() const { return m_Present.color; }
    RenderSurfaceHandle GetPresentDepthSurface() const { return m_Present.depth; }

    // ---- Statistics ----
    const GfxDeviceStats& GetFrameStats() const { return m_FrameStats; }
    GfxDeviceStats& GetFrameStats() { return m_FrameStats; }

private:
    struct SurfacePair {
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
    };
    struct OwnedSurface;

    friend bool CreateGfxDeviceForRenderer(int apiCode);

    // The record to fill: the one given, or a new one the device keeps.
    RenderSurfaceHandle SurfaceToFill(RenderSurfaceHandle surface);
    OwnedSurface* FindOwned(RenderSurfaceHandle surface) const;
    void ForgetSurface(RenderSurfaceHandle surface);
    void MakeBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    RenderSurfaceHandle FillMetalSurface(RenderSurfaceHandle surface, void* texture, void* userData,
                                         const MTLSurfaceDesc& desc, bool isColor);

    GfxRenderer m_Renderer;
    bool m_InsideFrame = false;
    SurfacePair m_BackBuffer;
    SurfacePair m_Active;
    SurfacePair m_Present;
    std::vector<OwnedSurface*> m_OwnedSurfaces;
    GfxDeviceStats m_FrameStats;

protected:
    GraphicsCapabilities m_Capabilities;
};

// The current device; created on first use as the null device unless one was
// created for a renderer or installed.
GfxDevice& CurrentGfxDevice();
bool IsGfxDeviceCreated();
// Creates the device for a rendering API code (2 OpenGL ES 2.0, 3 OpenGL ES
// 3.0, 4 Metal) and makes it current. Headless: the null device answers as the
// renderer of that code. Any other code makes no device and returns false.
bool CreateGfxDeviceForRenderer(int apiCode);
// Installs a device (tests, other hosts); the caller keeps ownership; null
// goes back to the null device.
void SetGfxDevice(GfxDevice* device);
