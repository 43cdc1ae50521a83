#pragma once

#include "Platform/Metal/MetalTypes.h"
#include "Runtime/devices/RenderSurface.h"

// The Metal form of a render surface: the common part, then the textures it
// holds. Colour: `texture` is rendered into (the multisample texture when
// samples > 1) and `auxTexture` is the single-sample resolve texture. Depth:
// `texture` is the depth texture and `auxTexture` the stencil texture, if any.
struct RenderSurfaceMetal : RenderSurfaceBase {
    mtl::TextureRef texture;
    mtl::TextureRef auxTexture;

    bool IsDummy() const { return (flags & kFlagNoStorage) != 0; }
};
