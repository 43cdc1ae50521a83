#pragma once

#include "Runtime/core/objects/InstanceID.h"

// The engine's built-in textures that lights, lightmaps and halos bind: the
// point-light attenuation texture (filled by LightAttenuation::FalloffTexel),
// the halo falloff texture and the black texture. The code that makes the
// built-in textures at graphics initialisation hands them over here; 0 while
// none was made.
InstanceID BuiltinAttenuationTexture();
InstanceID BuiltinHaloFalloffTexture();
InstanceID BuiltinBlackTexture();
void SetBuiltinLightTextures(InstanceID attenuation, InstanceID haloFalloff, InstanceID black = 0);
