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
    // Off-screen colour target (a rendering size that is not the screen's)
    // and multisample colour texture; null when none.
    mtl::TextureRef targetColorRT;
    mtl::TextureRef targetAAColorRT;
    mtl::TextureRef depthRB;
    mtl::TextureRef stencilRB;
    uint32_t colorFormat = 0;  // 80, 8-bit BGRA, once the layer is set up
    uint32_t depthFormat = 0;  // not set
};

// The Metal steps of the display surfaces. The display manager decides which
// run when a surface is remade and runs the frame steps; each create step
// first destroys what it replaces. Textures need the framework's texture
// descriptor class: without it none is made (reported once) and the engine
// renders into the drawables at the screen's size. Main thread, except the
// completion handlers TeardownFrameRenderingMTL adds.

// Sets the surface features Metal offers (multisampling).
void InitRenderingMTL();

// The layer for the device: 8-bit BGRA drawables of the screen's size that
// can be read back, drawn asynchronously and presented outside transactions,
// on an opaque black background. Drops the drawable texture. The main
// display's command queue becomes the one the Metal device takes.
void CreateSystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroySystemRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
// The off-screen target ("targetColorRT") when the rendering size is not the
// screen's or a video texture cache is asked for, and the multisample colour
// texture ("targetAAColorRT") when multisampled; both of the rendering size.
void CreateRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroyRenderingSurfaceMTL(OrvaneDisplaySurfaceMTL* surface);
// 32-bit float depth and 8-bit stencil textures of the rendering size and
// sample count, whatever the depth setting.
void CreateSharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroySharedDepthbufferMTL(OrvaneDisplaySurfaceMTL* surface);
// The engine's render surfaces over the textures: the render pair of the
// rendering size (its colour over the multisample texture resolving into the
// target, or over the target, or, at the screen's size, empty until each
// frame's drawable), and with a target the system pair of the screen's size,
// which receives each frame's drawable.
void CreateEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface);
void DestroyEngineRenderSurfacesMTL(OrvaneDisplaySurfaceMTL* surface);

// ---- Frames ----
// Before the player loop: the next number of the process-wide frame counter,
// and the main display's render pair (else its system pair) as the Metal
// device's back buffer for that frame.
void PrepareFrameRenderingMTL();
// At the engine's frame start: the layer's next drawable is bound to the
// surfaces (the system colour surface with a target; else the render colour
// surface, as its resolve texture when multisampled) and they become the
// back buffer. Without a drawable the surfaces keep their bindings and the
// frame is not presented.
void StartFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface);
// After the player loop: the drawable is let go.
void EndFrameRenderingMTL(OrvaneDisplaySurfaceMTL* surface);
// After every display's end step: the device's command buffer, when it has
// one, gets a completion handler that reports the frame's number to the
// device from the command buffer's thread, and is committed.
void TeardownFrameRenderingMTL();
// Serves a pending screen capture (the screenshot source), blits the
// off-screen target onto the drawable through the system pair (a record with
// a target but no system pair is a fatal assertion), and tells the render
// plug-ins the frame is resolved.
void PreparePresentMTL(OrvaneDisplaySurfaceMTL* surface);
// Schedules the frame's drawable, when there is one, for presenting on the
// device's command buffer.
void PresentMTL(OrvaneDisplaySurfaceMTL* surface);
