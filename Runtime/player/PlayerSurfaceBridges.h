#pragma once

#include <cstdint>

#include "Runtime/devices/RenderSurface.h"

// The host's bridges to the graphics device's rendering API and render
// surfaces: they forward the host's arguments unchanged to the current
// device (GfxDevice.h), plus the present hook and the display disconnection.
// Main thread only.
//
// API codes are the host's: 2 OpenGL ES 2.0, 3 OpenGL ES 3.0, 4 Metal. The
// OpenGL ES bridges that take one send codes 1 and 2 to the OpenGL ES 2.0
// device layer and every other code to the OpenGL ES 3.0 one.
//
// A surface the device must act on is never null: a destroy bridge given a
// null surface does nothing, and a bridge that sets surfaces (back buffer,
// render target, present pair) refuses a null colour or depth surface with
// the error "<bridge name>: the colour and depth surfaces must not be null".
namespace PlayerApi {

// The API code of the device in use (0 when it has none).
int RenderingApi();
// Hands the driver's space-separated extension list to the OpenGL ES device
// layer (HasGLExtension).
void InitRenderingGLES(const char* extensions);

// ---- OpenGL ES surfaces ----
// Creates (or, given a record, fills in) the engine surface over one of the
// host's buffers.
RenderSurfaceHandle CreateColorSurfaceGLES(int apiCode, RenderSurfaceHandle surface, const GLESSurfaceParams& params);
RenderSurfaceHandle CreateDepthSurfaceGLES(int apiCode, RenderSurfaceHandle surface, const GLESSurfaceParams& params);
// Releases the surface record.
void DestroyColorSurfaceGLES(int apiCode, RenderSurfaceHandle surface);
void DestroyDepthSurfaceGLES(int apiCode, RenderSurfaceHandle surface);
// Registers the pair as a render target bound to the host's framebuffer.
void SetRenderSurfaceGLES(int apiCode, RenderSurfaceHandle color, RenderSurfaceHandle depth, int framebuffer);
// Makes the pair the device's back buffer (its cached targets go stale).
void SetBackBufferGLES(int apiCode, RenderSurfaceHandle color, RenderSurfaceHandle depth);

// Makes the pair the back buffer of the device in use (Metal, OpenGL ES 2.0
// or 3.0), then sets the screen size (the platform's rendering size, which
// the screen manager reports) to the colour surface's.
void SetBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth);

// ---- Metal surfaces ----
// A surface for the drawable texture's pixel format that keeps the texture
// and the user data.
RenderSurfaceHandle CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                          const MTLSurfaceDesc& desc);
RenderSurfaceHandle CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                          const MTLSurfaceDesc& desc);
// Fills the record from the descriptor (width, height, colour flag, one
// sample); a null record is first made by the device.
RenderSurfaceHandle InitSurfaceDescMTL(RenderSurfaceHandle surface, bool isColor, const MTLSurfaceDesc& desc);
// Frees the surface record.
void DestroySurfaceMTL(RenderSurfaceHandle surface);
void SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth);
// Makes the pair the back buffer and the render targets, then begins the
// device frame on the command buffer.
void StartFrameMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth, void* commandBuffer);
// Ends the device frame for the drawable (null: a frame without drawable).
void EndFrameMTL(void* drawable);
// Hands the pair to the device's present state.
void PreparePresentMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth);

// ---- Lower-resolution blit ----
// The host rendered the game into a renderedWidth x renderedHeight surface
// and the screen is screenWidth x screenHeight: the screen manager's
// lower-resolution blit texture takes the rendered size and texel size
// (1 / width, 1 / height; the vertical one negative on Metal), and the device
// binds the surface as that texture's and clears the back buffer. On OpenGL
// ES the texture is then drawn over the whole back buffer through
// "Hidden/BlitCopy" (nothing is drawn while the shader name map lacks it:
// the error says so). A rendered size that is not positive is refused with
// an error. Precondition: the screen manager exists.
void BlitLowerResolutionMTL(void* drawableTexture, int renderedWidth, int renderedHeight, int screenWidth,
                            int screenHeight);
void BlitLowerResolutionGLES(uint32_t glTextureName, int renderedWidth, int renderedHeight, int screenWidth,
                             int screenHeight);

// ---- Presenting and displays ----
// The device's present hook: the frame costs and the device's frame
// statistics go to the host's "callbackPresent:" (nothing without a host).
void PresentFrame();
// An external display went away: rendering is finished, and every camera
// rendering into the display's colour or depth surface renders into the back
// buffer again. Null surfaces match no camera.
void DisplayDisconnected(RenderSurfaceHandle color, RenderSurfaceHandle depth);

}  // namespace PlayerApi
