/*
 * Passes the host's surface, frame and presentation calls on to the current graphics device. Calls
 * that need a colour and depth pair check it first and report an error; with no device they do
 * nothing or return null or 0. The lower-resolution blits share one texture owned by the screen
 * manager, which is resized before the device is asked to use it. Setting the back buffer through
 * the renderer-neutral call also updates the recorded screen size, and a disconnected display has
 * its surfaces taken away from the cameras that draw into them.
 */
#include "Runtime/player/PlayerSurfaceBridges.h"

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/LowerResBlitTexture.h"
#include "Runtime/player/PlayerHost.h"
#include "Runtime/player/PlayerPresentRecord.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/ImageFilters.h"

namespace {

// False (with the error) when either surface of a pair is missing.
bool IsCompletePair(const char* bridge, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // The callers test the pair before the device, so a missing surface is reported even when no
    // device exists.
    if (color != nullptr && depth != nullptr)
        return true;
    ErrorString(PrintfToString("%s: the colour and depth surfaces must not be null", bridge).c_str());
    return false;
}

// Guards the divisions in PrepareLowerResBlitTexture, which would otherwise divide by zero. The
// screen size passed to the blits is not covered by this test.
bool IsPositiveSize(const char* bridge, int width, int height)
{
    if (width > 0 && height > 0)
        return true;
    ErrorString(PrintfToString("%s: the rendered size %dx%d is not positive", bridge, width, height).c_str());
    return false;
}

// Sizes the screen manager's blit texture for the rendered surface; returns
// its texture id.
TextureID PrepareLowerResBlitTexture(int renderedWidth, int renderedHeight, bool flippedY)
{
    // Both blit paths use this one texture, so its size and texel size are those of the latest
    // call.
    LowerResBlitTexture& texture = ScreenManagerInstance().GetLowerResBlitTexture();
    texture.SetSize(renderedWidth, renderedHeight);
    // For a 640x960 surface the texel size is 1/640 by 1/960. With flippedY the second becomes
    // -1/960, the sign marking a vertically reversed image; the Metal path asks for this and the
    // OpenGL ES path does not.
    const float texelY = 1.0f / static_cast<float>(renderedHeight);
    texture.SetTexelSize(1.0f / static_cast<float>(renderedWidth), flippedY ? -texelY : texelY);
    return texture.GetTextureID();
}

// The screen manager's blit texture over the back buffer the device bound,
// through "Hidden/BlitCopy" (no depth test or write).
void DrawLowerResBlit()
{
    // Without the copy material nothing is drawn and no error is raised here.
    if (Material* material = BlitCopyMaterial())
        Blit(&ScreenManagerInstance().GetLowerResBlitTexture(), nullptr, material, -1, false);
}

// One shared buffer is enough for a match. The null tests keep a missing argument from matching a
// camera whose own buffer handle is null.
bool RendersInto(const Camera& camera, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    return (color != nullptr && camera.GetTargetColorBuffer() == color) ||
           (depth != nullptr && camera.GetTargetDepthBuffer() == depth);
}

}  // namespace

namespace PlayerApi {

// Gives 0 when there is no device, so the host can ask before graphics start-up.
int RenderingApi()
{
    const GfxDevice* device = CurrentGfxDevice();
    return device == nullptr ? 0 : ApiCodeForRenderer(device->GetRenderer());
}

void InitRenderingGLES(const char* extensions)
{
    SetGLESExtensionString(extensions);
}

// ---- OpenGL ES surfaces ----

RenderSurfaceHandle CreateColorSurfaceGLES(int apiCode, RenderSurfaceHandle surface, const GLESSurfaceParams& params)
{
    // The host's API code is turned into the device's layer before the call. The passed surface
    // goes through unchanged, null included, and the caller should keep the returned handle.
    GfxDevice* device = CurrentGfxDevice();
    return device == nullptr ? nullptr : device->CreateColorSurfaceGLES(GLESLayerForApiCode(apiCode), surface, params);
}

RenderSurfaceHandle CreateDepthSurfaceGLES(int apiCode, RenderSurfaceHandle surface, const GLESSurfaceParams& params)
{
    GfxDevice* device = CurrentGfxDevice();
    return device == nullptr ? nullptr : device->CreateDepthSurfaceGLES(GLESLayerForApiCode(apiCode), surface, params);
}

void DestroyColorSurfaceGLES(int apiCode, RenderSurfaceHandle surface)
{
    // A null surface or an absent device makes this a no-op, so teardown code may call it in
    // either state.
    if (surface != nullptr && IsGfxDevicePresent())
        CurrentGfxDevice()->DestroyRenderSurfaceGLES(GLESLayerForApiCode(apiCode), surface);
}

void DestroyDepthSurfaceGLES(int apiCode, RenderSurfaceHandle surface)
{
    // Depth surfaces take the same device call as colour surfaces; the two entry points differ in
    // name only.
    if (surface != nullptr && IsGfxDevicePresent())
        CurrentGfxDevice()->DestroyRenderSurfaceGLES(GLESLayerForApiCode(apiCode), surface);
}

void SetRenderSurfaceGLES(int apiCode, RenderSurfaceHandle color, RenderSurfaceHandle depth, int framebuffer)
{
    // Unlike SetBackBufferGLES, this also hands the device the host's framebuffer number.
    if (IsCompletePair("SetRenderSurfaceGLES", color, depth) && IsGfxDevicePresent())
        CurrentGfxDevice()->SetRenderSurfaceGLES(GLESLayerForApiCode(apiCode), color, depth, framebuffer);
}

void SetBackBufferGLES(int apiCode, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (IsCompletePair("SetBackBufferGLES", color, depth) && IsGfxDevicePresent())
        CurrentGfxDevice()->SetBackBufferGLES(GLESLayerForApiCode(apiCode), color, depth);
}

// Takes no API code: the device's own renderer decides the path. Beyond what the two specific
// SetBackBuffer calls do, it records the surface's size as the screen size.
void SetBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Both handles must be non-null from here on, since the colour surface is dereferenced for its
    // size below.
    if (!IsCompletePair("SetBackBuffer", color, depth))
        return;
    GfxDevice* device = CurrentGfxDevice();
    // Leaving here also skips the size updates, so the screen keeps its former size until a device
    // exists.
    if (device == nullptr)
        return;
    const GfxRenderer renderer = device->GetRenderer();
    // Each renderer other than Metal goes through the OpenGL ES call, with the layer worked out
    // from the renderer's own code.
    if (renderer == GfxRenderer::Metal)
        device->SetBackBufferMTL(color, depth);
    else
        device->SetBackBufferGLES(GLESLayerForApiCode(ApiCodeForRenderer(renderer)), color, depth);
    // The colour surface's size is the screen's current size, and the
    // cameras draw into it as their window.
    GetHeadlessScreen().SetSurfaceSize(color->width, color->height);
    // The cast relies on the screen manager of this player being a ScreenManagerIPhone.
    static_cast<ScreenManagerIPhone&>(CreateScreenManager()).SetCurrentScreenSize(color->width, color->height);
}

// ---- Metal surfaces ----

RenderSurfaceHandle CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                          const MTLSurfaceDesc& desc)
{
    GfxDevice* device = CurrentGfxDevice();
    return device == nullptr ? nullptr : device->CreateColorSurfaceMTL(surface, texture, userData, desc);
}

RenderSurfaceHandle CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                          const MTLSurfaceDesc& desc)
{
    GfxDevice* device = CurrentGfxDevice();
    return device == nullptr ? nullptr : device->CreateDepthSurfaceMTL(surface, texture, userData, desc);
}

// Reuses the given record or, for null, asks the device for a new one, so the caller must store
// the returned handle. An existing record can be refilled without a device; a null one then stays
// null.
RenderSurfaceHandle InitSurfaceDescMTL(RenderSurfaceHandle surface, bool isColor, const MTLSurfaceDesc& desc)
{
    if (surface == nullptr && IsGfxDevicePresent())
        surface = CurrentGfxDevice()->CreateSurfaceRecordMTL();
    if (surface == nullptr)
        return nullptr;
    // Takes just the width and height from the description; the remaining details are not applied
    // here.
    FillRenderSurface(*surface, desc.width, desc.height, 1, isColor);
    return surface;
}

void DestroySurfaceMTL(RenderSurfaceHandle surface)
{
    if (surface != nullptr && IsGfxDevicePresent())
        CurrentGfxDevice()->DestroyRenderSurfaceMTL(surface);
}

void SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (IsCompletePair("SetBackBufferMTL", color, depth) && IsGfxDevicePresent())
        CurrentGfxDevice()->SetBackBufferMTL(color, depth);
}

// The surfaces become the back buffer and the render targets before the command buffer is handed
// over, so the frame begins with its targets already chosen. An incomplete pair or absent device
// means no frame is begun.
void StartFrameMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth, void* commandBuffer)
{
    if (!IsCompletePair("StartFrameMTL", color, depth))
        return;
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    device->SetBackBufferMTL(color, depth);
    device->SetRenderTargets(color, depth);
    device->BeginFrameMTL(commandBuffer);
}

void EndFrameMTL(void* drawable)
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->EndFrameMTL(drawable);
}

void PreparePresentMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Names the surfaces for presenting without binding them as back buffer or render targets.
    if (IsCompletePair("PreparePresentMTL", color, depth) && IsGfxDevicePresent())
        CurrentGfxDevice()->SetPresentSurfacesMTL(color, depth);
}

// ---- Lower-resolution blit ----

void BlitLowerResolutionMTL(void* drawableTexture, int renderedWidth, int renderedHeight, int screenWidth,
                            int screenHeight)
{
    if (!IsPositiveSize("BlitLowerResolutionMTL", renderedWidth, renderedHeight))
        return;
    // The texture is resized before the device is looked up, so its size changes even if the blit
    // itself can't happen. The device call does the rest of the work on this path.
    const TextureID textureID = PrepareLowerResBlitTexture(renderedWidth, renderedHeight, true);
    if (GfxDevice* device = CurrentGfxDevice())
        device->BlitLowerResolutionMTL(textureID, drawableTexture, renderedWidth, renderedHeight, screenWidth,
                                              screenHeight);
}

void BlitLowerResolutionGLES(uint32_t glTextureName, int renderedWidth, int renderedHeight, int screenWidth,
                             int screenHeight)
{
    if (!IsPositiveSize("BlitLowerResolutionGLES", renderedWidth, renderedHeight))
        return;
    const TextureID textureID = PrepareLowerResBlitTexture(renderedWidth, renderedHeight, false);
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // Must come before DrawLowerResBlit, which draws into whatever back buffer the device has
    // bound. Unlike the Metal path, the copy is a separate draw made here.
    device->BlitLowerResolutionGLES(textureID, glTextureName, renderedWidth, renderedHeight, screenWidth,
                                    screenHeight);
    DrawLowerResBlit();
}

// ---- Presenting and displays ----

void PresentFrame()
{
    // Needs both a host to present to and a device to take statistics from; if either is missing
    // the frame is dropped silently.
    PlayerHost* host = PlayerHostInstance();
    const GfxDevice* device = CurrentGfxDevice();
    if (host == nullptr || device == nullptr)
        return;
    // Gathers the player's frame costs and the device's statistics at the moment of presenting.
    // The record is a local, so a host that wants it later has to copy it.
    const PlayerPresentRecord record{GetPlayerFrameCosts(), device->GetFrameStats()};
    host->Present(record);
}

void DisplayDisconnected(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Pending rendering is finished before the cameras are detached, and this happens even when
    // both handles are null.
    if (GfxDevice* device = CurrentGfxDevice())
        device->FinishRendering();
    // With two null handles RendersInto could match no camera, so the search is skipped.
    if (color == nullptr && depth == nullptr)
        return;
    LabeledArray<Object*> cameras{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::Camera, &cameras, false);
    for (Object* object : cameras) {
        // The search asked for the Camera class, which is what the cast depends on.
        Camera& camera = static_cast<Camera&>(*object);
        // A camera drawing into either surface loses its target, so it no longer refers to a
        // surface of the lost display; cameras with other targets keep theirs.
        if (RendersInto(camera, color, depth))
            camera.SetTargetTexture(nullptr);
    }
}

}  // namespace PlayerApi
