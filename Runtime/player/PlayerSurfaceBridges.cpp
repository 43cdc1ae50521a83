#include "Runtime/player/PlayerSurfaceBridges.h"

#include "Platform/UIKit/HeadlessScreen.h"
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

namespace {

// False (with the error) when either surface of a pair is missing.
bool IsCompletePair(const char* bridge, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (color != nullptr && depth != nullptr)
        return true;
    ErrorString(PrintfToString("%s: the colour and depth surfaces must not be null", bridge).c_str());
    return false;
}

bool IsPositiveSize(const char* bridge, int width, int height)
{
    if (width > 0 && height > 0)
        return true;
    ErrorString(PrintfToString("%s: the rendered size %dx%d is not positive", bridge, width, height).c_str());
    return false;
}

// Sizes the screen manager's blit texture for the rendered surface; returns
// its texture id.
uint32_t PrepareLowerResBlitTexture(int renderedWidth, int renderedHeight, bool flippedY)
{
    LowerResBlitTexture& texture = ScreenManagerInstance().GetLowerResBlitTexture();
    texture.SetSize(renderedWidth, renderedHeight);
    const float texelY = 1.0f / static_cast<float>(renderedHeight);
    texture.SetTexelSize(1.0f / static_cast<float>(renderedWidth), flippedY ? -texelY : texelY);
    return texture.GetTextureID();
}

bool RendersInto(const Camera& camera, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    return (color != nullptr && camera.GetTargetColorBuffer() == color) ||
           (depth != nullptr && camera.GetTargetDepthBuffer() == depth);
}

}  // namespace

namespace PlayerApi {

int RenderingApi()
{
    return ApiCodeForRenderer(CurrentGfxDevice().GetRenderer());
}

void InitRenderingGLES(const char* extensions)
{
    SetGLESExtensionString(extensions);
}

// ---- OpenGL ES surfaces ----

RenderSurfaceHandle CreateColorSurfaceGLES(int apiCode, RenderSurfaceHandle surface, const GLESSurfaceParams& params)
{
    return CurrentGfxDevice().CreateColorSurfaceGLES(GLESLayerForApiCode(apiCode), surface, params);
}

RenderSurfaceHandle CreateDepthSurfaceGLES(int apiCode, RenderSurfaceHandle surface, const GLESSurfaceParams& params)
{
    return CurrentGfxDevice().CreateDepthSurfaceGLES(GLESLayerForApiCode(apiCode), surface, params);
}

void DestroyColorSurfaceGLES(int apiCode, RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        CurrentGfxDevice().DestroyRenderSurfaceGLES(GLESLayerForApiCode(apiCode), surface);
}

void DestroyDepthSurfaceGLES(int apiCode, RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        CurrentGfxDevice().DestroyRenderSurfaceGLES(GLESLayerForApiCode(apiCode), surface);
}

void SetRenderSurfaceGLES(int apiCode, RenderSurfaceHandle color, RenderSurfaceHandle depth, int framebuffer)
{
    if (IsCompletePair("SetRenderSurfaceGLES", color, depth))
        CurrentGfxDevice().SetRenderSurfaceGLES(GLESLayerForApiCode(apiCode), color, depth, framebuffer);
}

void SetBackBufferGLES(int apiCode, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (IsCompletePair("SetBackBufferGLES", color, depth))
        CurrentGfxDevice().SetBackBufferGLES(GLESLayerForApiCode(apiCode), color, depth);
}

void SetBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (!IsCompletePair("SetBackBuffer", color, depth))
        return;
    GfxDevice& device = CurrentGfxDevice();
    const GfxRenderer renderer = device.GetRenderer();
    if (renderer == GfxRenderer::Metal)
        device.SetBackBufferMTL(color, depth);
    else
        device.SetBackBufferGLES(GLESLayerForApiCode(ApiCodeForRenderer(renderer)), color, depth);
    // The platform keeps the size the screen manager reports as the screen's.
    GetHeadlessScreen().SetSurfaceSize(color->width, color->height);
}

// ---- Metal surfaces ----

RenderSurfaceHandle CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                          const MTLSurfaceDesc& desc)
{
    return CurrentGfxDevice().CreateColorSurfaceMTL(surface, texture, userData, desc);
}

RenderSurfaceHandle CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                          const MTLSurfaceDesc& desc)
{
    return CurrentGfxDevice().CreateDepthSurfaceMTL(surface, texture, userData, desc);
}

RenderSurfaceHandle InitSurfaceDescMTL(RenderSurfaceHandle surface, bool isColor, const MTLSurfaceDesc& desc)
{
    if (surface == nullptr)
        surface = CurrentGfxDevice().CreateSurfaceRecordMTL();
    FillRenderSurface(*surface, desc.width, desc.height, 1, isColor);
    return surface;
}

void DestroySurfaceMTL(RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        CurrentGfxDevice().DestroyRenderSurfaceMTL(surface);
}

void SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (IsCompletePair("SetBackBufferMTL", color, depth))
        CurrentGfxDevice().SetBackBufferMTL(color, depth);
}

void StartFrameMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth, void* commandBuffer)
{
    if (!IsCompletePair("StartFrameMTL", color, depth))
        return;
    GfxDevice& device = CurrentGfxDevice();
    device.SetBackBufferMTL(color, depth);
    device.SetRenderTargets(color, depth);
    device.BeginFrameMTL(commandBuffer);
}

void EndFrameMTL(void* drawable)
{
    CurrentGfxDevice().EndFrameMTL(drawable);
}

void PreparePresentMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (IsCompletePair("PreparePresentMTL", color, depth))
        CurrentGfxDevice().SetPresentSurfacesMTL(color, depth);
}

// ---- Lower-resolution blit ----

void BlitLowerResolutionMTL(void* drawableTexture, int renderedWidth, int renderedHeight, int screenWidth,
                            int screenHeight)
{
    if (!IsPositiveSize("BlitLowerResolutionMTL", renderedWidth, renderedHeight))
        return;
    const uint32_t textureID = PrepareLowerResBlitTexture(renderedWidth, renderedHeight, true);
    CurrentGfxDevice().BlitLowerResolutionMTL(textureID, drawableTexture, renderedWidth, renderedHeight, screenWidth,
                                              screenHeight);
}

void BlitLowerResolutionGLES(uint32_t glTextureName, int renderedWidth, int renderedHeight, int screenWidth,
                             int screenHeight)
{
    if (!IsPositiveSize("BlitLowerResolutionGLES", renderedWidth, renderedHeight))
        return;
    const uint32_t textureID = PrepareLowerResBlitTexture(renderedWidth, renderedHeight, false);
    CurrentGfxDevice().BlitLowerResolutionGLES(textureID, glTextureName, renderedWidth, renderedHeight, screenWidth,
                                               screenHeight);
}

// ---- Presenting and displays ----

void PresentFrame()
{
    PlayerHost* host = PlayerHostInstance();
    if (host == nullptr)
        return;
    const PlayerPresentRecord record{GetPlayerFrameCosts(), CurrentGfxDevice().GetFrameStats()};
    host->Present(record);
}

void DisplayDisconnected(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    CurrentGfxDevice().FinishRendering();
    if (color == nullptr && depth == nullptr)
        return;
    LabeledArray<Object*> cameras{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::Camera, &cameras, false);
    for (Object* object : cameras) {
        Camera& camera = static_cast<Camera&>(*object);
        if (RendersInto(camera, color, depth))
            camera.SetTargetTexture(nullptr);
    }
}

}  // namespace PlayerApi
