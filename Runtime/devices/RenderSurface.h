#pragma once

#include <cstdint>

#include "Runtime/devices/TextureID.h"

// The common first part of every colour or depth render surface a device
// makes; each device appends its own fields behind it. Surfaces are created
// and destroyed only through the device.
struct RenderSurfaceBase {
    // Creation flags (bits 3-5 carry further render-texture options).
    enum Flags : uint32_t {
        kFlagMipLevels = 1u << 1,
        kFlagSRGB = 1u << 2,
        kFlagNoStorage = 1u << 6,  // a dummy surface that only carries the size
        kFlagGenerateMips = 1u << 7,
    };
    // loadAction values.
    enum LoadAction : uint8_t {
        kLoadKeep = 0,
        kLoadDiscard = 2,
    };

    TextureID textureID = kNoTextureID;  // texture rendered into; none for a plain render buffer
    int32_t width = 0;       // pixels
    int32_t height = 0;      // pixels
    int32_t samples = 0;     // multisample count
    uint32_t flags = 0;
    uint8_t loadAction = kLoadKeep;
    uint8_t storeAction = 0;  // 0: keep the contents after rendering
    bool isColor = false;     // colour (true) or depth surface
    bool isBackBuffer = false;  // stands for the default framebuffer
};

// A surface as the engine and the host pass it around; null means none.
using RenderSurfaceHandle = RenderSurfaceBase*;

// What the host hands the OpenGL ES device layer when it creates the engine
// surface over one of its buffers.
struct GLESSurfaceParams {
    uint32_t textureName = 0;       // GL texture rendered into, 0 when a renderbuffer
    uint32_t renderbufferName = 0;  // GL renderbuffer rendered into, 0 when a texture
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0;  // multisample count; 1 or less: none
    // Colour: 32-bit instead of 16-bit; depth: 24-bit instead of 16-bit.
    bool highPrecision = false;
    bool isBackBuffer = false;
};

// What the host hands the Metal device layer: the size and sample count of
// a surface (its pixel format comes from the texture it wraps).
struct MTLSurfaceDesc {
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;
};

// Writes the size, kind and sample count into a surface record and clears
// the rest of its common part.
void FillRenderSurface(RenderSurfaceBase& surface, int width, int height, int samples, bool isColor);
