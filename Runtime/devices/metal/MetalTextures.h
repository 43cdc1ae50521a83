#pragma once

#include "Platform/Metal/MetalTypes.h"
#include "Runtime/devices/TextureID.h"
#include "Runtime/devices/metal/MetalTextureEntryPool.h"
#include "Runtime/devices/metal/RenderSurfaceMetal.h"

// Texture entries behind texture ids and the surface records the platform
// layer's textures get. Main thread.

// The id's texture becomes this one (a new entry, sampler fields zero, when
// the id has none).
void MetalRegisterTexture(TextureID tex, const mtl::TextureRef& texture);
// The id's entry; null when it has none.
MetalTextureEntry* MetalFindTextureEntry(TextureID tex);
// Registers the process's 4x4 placeholder texture (bilinear, clamp,
// anisotropy 1, no mip maps) under the id.
void MetalSetPlaceholderTexture(TextureID tex);

// Fills the record (a new one when null): size, samples clamped to 1..4,
// flags; a dummy (flag 0x40) gets one sample and no texture, otherwise a
// texture of the format (a cube for dimension 4, multisample for more than
// one sample, a full mip chain with flag 0x02) registered under the id.
RenderSurfaceMetal* MetalInitSurface(RenderSurfaceMetal* surface, bool isColor, int dimension, TextureID tex,
                                     mtl::PixelFormat format, uint32_t createFlags, int width, int height,
                                     int samples);
// The record's texture id; without a record a new id for a texture (0 with
// neither). A nonzero id gets the texture registered under it.
TextureID MetalSurfaceTextureID(RenderSurfaceMetal* surface, const mtl::TextureRef& texture);
RenderSurfaceMetal* MetalCreateDummySurface(bool isColor, int width, int height);
void MetalFreeSurface(RenderSurfaceMetal* surface);
