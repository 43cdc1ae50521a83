#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GfxDeviceStats.h"
#include "Runtime/devices/GfxDeviceTypes.h"
#include "Runtime/devices/GfxRenderer.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/RenderSurface.h"
#include "Runtime/devices/TextureID.h"

namespace Tintscript {
class PropertySheet;
}

// The graphics device interface: the operations every device implements
// (pure here) and the base behaviour the others share. The base is always in
// a valid state, draws nothing, and reads back a black frame. It keeps the
// render surface records the host's surface calls make and which of them are
// the back buffer, the render targets and the present pair, so that those
// calls see plausible values. Main thread.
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

    // ---- Life, plug-in hooks and render state ----
    // Forgets every cached API state and re-applies the device defaults.
    virtual void InvalidateState() = 0;
    // Around a native rendering plug-in's callback: both invalidate the state.
    virtual void BeginPluginRendering() { InvalidateState(); }
    virtual void EndPluginRendering() { InvalidateState(); }
    // Stores an integer device setting; nothing reads it.
    virtual void SetDeviceSetting(int value) { m_DeviceSetting = value; }
    // Clears the current render target: ClearFlags bits.
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    // Marks the target as stored upside down. On a change it writes the
    // projection sign (-1 flipped, +1 not) and negates the y-scale and
    // y-translation of the built-in projection matrix.
    virtual void SetInvertProjectionMatrix(bool flipped);
    // The state object for a descriptor, made once and cached by value: two
    // equal descriptors always give the same pointer, valid for the device's
    // lifetime.
    virtual const DeviceBlendState* CreateBlendState(const BlendSetup& desc) = 0;
    virtual const DeviceDepthState* CreateDepthState(const DepthSetup& desc) = 0;
    virtual const DeviceStencilState* CreateStencilState(const StencilSetup& desc) = 0;
    virtual const DeviceRasterState* CreateRasterState(const RasterSetup& desc) = 0;
    // The recording forms of SetBlendState, SetMaterial, SetColor and
    // EnableFog, chosen while the device records a display list. Only a
    // recording client implements them; here they log "GfxDevice does not
    // support recording".
    virtual void RecordSetBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                     const Tintscript::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;

    // ---- Transforms ----
    // SetWorldMatrix, then SetNormalizationBackface with the type's
    // normalisation mode (bits 0-1) and mirrored winding (bit 2).
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetWorldViewMatrix(Matrix4x4f& out) = 0;
    virtual const Matrix4x4f& GetWorldMatrix() = 0;
    virtual const Matrix4x4f& GetViewMatrix() = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() = 0;
    // The projection in the form handed to the API.
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() = 0;
    virtual void SetFFLighting(bool lightingOn, bool separateSpecular, uint8_t colorMaterialMode) = 0;

    // ---- Fixed-function colours ----
    virtual void RecordSetMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                                   const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                                   const FloatPropertyRef& shininess, const Tintscript::PropertySheet* props);
    // Shininess is clamped to 0..1, then scaled by 128.
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(const ColorPropertyRef& color, const Tintscript::PropertySheet* props);
    virtual void SetColor(const float color[4]) = 0;

    // ---- GPU programs ----
    // Reports on the text by its prefix (ClassifyGpuProgramText): "!!error"
    // and "!!ATIfs1.0" print their notices, an unknown prefix adds
    // "Unrecognized program string: <first ten characters> ..." and an empty
    // text "Empty program string" to out's errors. Devices that build
    // programs make the OpenGL ES or Metal kinds; the base makes none. Null
    // when no program was made.
    virtual GpuProgram* CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out);
    // Deletes the program; null does nothing.
    virtual void DestroyGpuProgram(GpuProgram* program) { delete program; }

    // ---- Viewport ----
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int out[4]) = 0;

    // ---- Fog ----
    virtual void RecordEnableFog(int fogMode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                                 const FloatPropertyRef& density, const ColorPropertyRef& color,
                                 const Tintscript::PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // The built-in inverse-scale vector becomes (0, 0, 0, invScale).
    virtual void SetInverseScale(float invScale);
    virtual void SetNormalizationBackface(int normalizationMode, bool oddNegativeScale) = 0;

    // ---- Render targets ----
    // Both sides at most GraphicsCaps::maxRenderTextureSize.
    virtual bool IsValidRenderTargetSize(int width, int height);

    // ---- Immediate mode ----
    // Draws a built-in shape around (x, y, z): ImmediateShapeType 0 a cube of
    // half-side `size`, 1 a dodecahedron whose faces touch the sphere of
    // radius `size`. Another shape logs "Unknown ImmediateShape".
    virtual void ImmediateShape(int shape, float x, float y, float z, float size);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    // Units 0-7; another unit logs "Invalid unit for texcoord".
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(GfxPrimitiveType type) = 0;
    virtual void ImmediateEnd() = 0;

    // Size of the current colour target (0 in the base).
    virtual int GetCurrentTargetWidth() { return 0; }
    virtual int GetCurrentTargetHeight() { return 0; }

    // ---- Texture identities ----
    // A new process-unique id (CreateTextureID of TextureID.h); ids are never
    // given back.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID /*tex*/) {}

    int GetDeviceSetting() const { return m_DeviceSetting; }
    bool TargetFlippedY() const { return m_TargetFlippedY; }
    // True while a recording client records a display list.
    bool IsRecording() const { return m_IsRecording; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParams; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParams; }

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
    // Clears the frame's counters and times (the screen description stays).
    virtual void ResetFrameStats();
    // Starts timing the frame: marks the timing active and notes the start.
    virtual void BeginFrameStats();
    // Stops timing the frame and adds the time since BeginFrameStats to frameTime.
    virtual void EndFrameStats();
    // Copies the counters, times, frameTime and renderThreadTime of the frame
    // record into the saved record; RestoreDrawStats copies them back. The
    // screen description, renderTextureBytes, frameStartTime and timingActive
    // stay where they are.
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    // Reads the rectangle of the back buffer as RGBA32 (4 bytes a pixel, rows
    // bottom-up, tightly packed) into destination; false on failure.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination);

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
    virtual void BlitLowerResolutionMTL(TextureID textureID, void* drawableTexture, int renderedWidth,
                                        int renderedHeight, int screenWidth, int screenHeight);
    virtual void BlitLowerResolutionGLES(TextureID textureID, uint32_t glTextureName, int renderedWidth,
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
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }

private:
    struct SurfacePair {
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
    };
    struct OwnedSurface;

    // The record to fill: the one given, or a new one the device keeps.
    RenderSurfaceHandle SurfaceToFill(RenderSurfaceHandle surface);
    OwnedSurface* FindOwned(RenderSurfaceHandle surface) const;
    void ForgetSurface(RenderSurfaceHandle surface);
    void MakeBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    RenderSurfaceHandle FillMetalSurface(RenderSurfaceHandle surface, void* texture, void* userData,
                                         const MTLSurfaceDesc& desc, bool isColor);

    BuiltinShaderParamValues m_BuiltinParams;
    GfxRenderer m_Renderer;
    int m_DeviceSetting = 0;
    bool m_TargetFlippedY = false;

protected:
    bool m_IsRecording = false;

private:
    bool m_InsideFrame = false;
    SurfacePair m_BackBuffer;
    SurfacePair m_Active;
    SurfacePair m_Present;
    std::vector<OwnedSurface*> m_OwnedSurfaces;
    GfxDeviceStats m_FrameStats;
    GfxDeviceStats m_SavedStats;
};

// Converts a projection matrix into the API's clip conventions. Unchanged
// with OpenGL coordinates; otherwise row 1 is negated when the target is
// flipped, and clip depth maps from -w..w to 0..w (row 2 becomes half of rows
// 2 and 3).
void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLTextureCoords, bool targetFlippedY);

// Recording-aware state calls on the current device: while it records, the
// unresolved references go to its recording slot; otherwise each reference
// is resolved (its literal, or the sheet's value) and the plain slot is
// called. Nothing happens without a device.
void SetBlendStateFromProperties(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                 const Tintscript::PropertySheet* props);
void SetMaterialFromProperties(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                               const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                               const FloatPropertyRef& shininess, const Tintscript::PropertySheet* props);
void SetColorFromProperties(const ColorPropertyRef& color, const Tintscript::PropertySheet* props);
void EnableFogFromProperties(int fogMode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                             const FloatPropertyRef& density, const ColorPropertyRef& color,
                             const Tintscript::PropertySheet* props);

// The current device; null before a device was created or installed, and
// after a failed creation. Callers test IsGfxDevicePresent first.
GfxDevice* CurrentGfxDevice();
bool IsGfxDevicePresent();
// Creates the device for a rendering API code and makes it current, also
// when none could be made. Headless, codes 2 and 3 make GfxDeviceNull
// answering as renderer 8 (OpenGL ES 2.0) or 11 (OpenGL ES 3.0); code 4 (this
// host has no Metal device object) and any other code make none. Then the
// deferred-lighting flag of GraphicsCaps is derived. True when a device exists.
// Prints nothing.
bool CreateGfxDeviceForRenderer(int apiCode);
// Replaces the current device (tests, other hosts); the caller keeps
// ownership of an installed device; null leaves no device.
void SetCurrentGfxDevice(GfxDevice* device);
