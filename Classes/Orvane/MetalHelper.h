#pragma once

#include <cstdint>

#include "Classes/Orvane/DisplayManager.h"
#include "Platform/Metal/MetalCommandBuffer.h"
#include "Platform/Metal/MetalLayer.h"

// A display's surface record when Metal renders: the common record, then the
// view's layer, the device and its queue, the frame's drawable and the
// textures the engine renders into.
struct OrvaneDisplaySurfaceMTL : OrvaneDisplaySurfaceBase {
    mtl::MetalLayer* layer = nullptr;  // the view's
    mtl::Device* device = nullptr;
    mtl::CommandQueueRef commandQueue;
    mtl::DrawableRef drawable;  // the current frame's, null outside a frame
    mtl::TextureRef drawableTex;
    mtl::TextureRef targetColorRT;    // off-screen colour target, null when none
    mtl::TextureRef targetAAColorRT;  // multisample colour, null when none
    mtl::TextureRef depthRB;
    mtl::TextureRef stencilRB;
    uint32_t colorFormat = 0;  // 80: 8-bit BGRA
    uint32_t depthFormat = 0;  // not set
};

// The Metal steps of a display's surface. The display manager decides which
// run (when the surface is remade and at each frame); each create step first
// destroys what it replaces. Main thread.
void InitRenderingMTL(OrvaneDisplaySurfaceMTL* surface);
// Configures the layer for the device (drawables readable, presented outside
// transactions, drawn asynchronously, 8-bit BGRA, opaque black background);
// drops the drawable texture.
void CreateSystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroySystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
// The off-screen target when the rendering size is not the screen's, and the
// multisample texture when multisampled.
void CreateRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroyRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
// 32-bit float depth and 8-bit stencil textures of the rendering size.
void CreateSharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroySharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface);
// The engine's render surfaces over the textures: the render pair at the
// rendering size and, with an off-screen target, the system pair at the
// screen's, which receives each frame's drawable.
void CreateEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroyEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface);

// ---- Frames ----
// Before the player loop: numbers the frame (the process-wide counter) and
// hands the Metal device the main display's render pair, or its system pair.
void PrepareFrameRenderingMTL(OrvaneDisplaySurfaceMTL* mainSurface);
// At the engine's frame start: takes the layer's next drawable and binds it
// to the surfaces, which become the back buffer. Without a drawable the
// surfaces keep their bindings and nothing is presented.
void StartFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface);
// After the player loop: lets the drawable go.
void EndFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface);
// After every display's end step: the device's command buffer, when it has
// one, gets a completion handler that reports the frame number to the
// device (on the command buffer's thread) and is committed.
void TeardownFrameRenderingMTL();
// Serves a pending screen capture (screenshot source only), blits the
// off-screen target onto the drawable, and tells the render plug-ins the
// frame is resolved. A record with a target but no system pair is a fatal
// assertion.
void PreparePresentMTL(OrvaneDisplaySurfaceMTL* surface);
// Schedules the drawable, when there is one, on the device's command buffer.
void PresentMTL(OrvaneDisplaySurfaceMTL* surface);
