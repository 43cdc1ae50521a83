#pragma once

#include <cstdint>
#include <memory>

#include "Classes/Orvane/DisplayManager.h"
#include "Platform/Metal/MetalTypes.h"

namespace mtl {
class Device;
class Drawable;
class MetalLayer;
}  // namespace mtl

// A display's surface on Metal: the shared record, then the view's layer, the
// device and command queue, the frame's drawable and its texture, the
// off-screen and multisample colour textures and the depth and stencil
// textures.
struct OrvaneDisplaySurfaceMTL : OrvaneDisplaySurfaceBase {
    mtl::MetalLayer* layer = nullptr;
    mtl::Device* device = nullptr;
    mtl::CommandQueueRef commandQueue;
    // The current frame's drawable and its texture; null outside a frame.
    std::shared_ptr<mtl::Drawable> drawable;
    mtl::TextureRef drawableTex;
    mtl::TextureRef targetColorRT;
    mtl::TextureRef targetAAColorRT;
    mtl::TextureRef depthRB;
    mtl::TextureRef stencilRB;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// Sets the surface features Metal offers (multisampling).
void InitRenderingMTL();

// The layer's configuration; dropping the drawable texture.
void CreateSystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroySystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
// The off-screen target and multisample colour textures.
void CreateRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroyRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
// The depth and stencil textures.
void CreateSharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroySharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface);
// The engine's render surfaces over the textures.
void CreateEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroyEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface);

// Frame steps: before the player loop (the main display's surfaces go to the
// device with the next frame number); at the engine's frame start (the next
// drawable); after the player loop (the drawable dropped); after every
// display's end step (the command buffer committed).
void PrepareFrameRenderingMTL();
void StartFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface);
void TeardownFrameRenderingMTL();
// Capture, off-screen blit, plug-in notification; then the drawable's present.
void PreparePresentMTL(OrvaneDisplaySurfaceMTL* surface);
void PresentMTL(OrvaneDisplaySurfaceMTL* surface);
