#pragma once

#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/devices/TextureID.h"

class Cubemap;
class Texture2D;
class Texture3D;

// The small textures the engine makes itself when graphics start: plain
// colours that texture properties fall back to, a greyscale ramp, a flat
// normal map, a random-rotation pattern, the light attenuation ramp, the halo
// falloff disc, a dither mask and one default texture per dimension (volume
// textures only on devices that have them). Most are bound to the device's
// built-in texture properties, with their texel sizes in the matching
// built-in vectors. They live until shutdown. Main thread.

// Makes everything once (later calls do nothing), then BindBuiltinTextures.
void InitializeBuiltinTextures();
// Binds the textures into the current device's built-in texture properties;
// nothing without a device.
void BindBuiltinTextures();
// Destroys the textures (shutdown); InitializeBuiltinTextures may run again.
void CleanupBuiltinTextures();

// Null before InitializeBuiltinTextures.
Texture2D* BuiltinWhiteTexture();
Texture2D* BuiltinBlackTexture();
Texture2D* BuiltinAttenuationTexture();
Texture2D* BuiltinHaloTexture();
TextureID BuiltinBlackTextureID();
// Instance ids of the textures lights bind by id; 0 before initialisation.
InstanceID BuiltinAttenuationTextureInstanceID();
InstanceID BuiltinHaloTextureInstanceID();
// The default texture of a texture dimension code: 2 and 5 the default 2D
// texture, 3 the default volume (none without volume textures), 4 the
// default cube; none (0) for the others and before initialisation.
TextureID DefaultTextureIDForDimension(int32_t dimension);

// Writes one 2-byte pixel of a texture made by CreateBuiltinTexture2D16.
using BuiltinTexel16Fill = void (*)(uint16_t* pixel, int x, int y, int width, int height);
// Writes one pixel of a volume texture made from code.
using BuiltinTexel3DFill = void (*)(uint8_t* pixel, int x, int y, int z, int width, int height, int depth);
// Writes one texel of a cube map face, given the direction it faces.
using BuiltinCubeFill = void (*)(uint8_t* pixel, float dx, float dy, float dz);

// The 16-bit twin of CreateBuiltinTexture2D (Runtime/IMGUI/BuiltinTexture2D.h).
Texture2D* CreateBuiltinTexture2D16(int width, int height, int32_t format, BuiltinTexel16Fill fill, bool mipMaps);
// A volume texture from code, filled slice by slice, row by row, then
// applied; null when the size or format is refused.
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int32_t format, BuiltinTexel3DFill fill);
// A clamped cube map from code, every texel filled with its face direction;
// null when the size or format is refused.
Cubemap* CreateBuiltinCubemap(int size, int32_t format, BuiltinCubeFill fill);
