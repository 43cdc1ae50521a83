#pragma once

#include "Runtime/core/objects/InstanceID.h"

// The built-in textures that lights, lightmaps and halos bind: the
// point-light attenuation texture (filled by LightAttenuation::FalloffTexel),
// the halo falloff texture and the black texture. InitializeBuiltinTextures
// hands them over here (tests may hand over their own); 0 while none was made.
InstanceID LightAttenuationTexture();
InstanceID LightHaloFalloffTexture();
InstanceID LightBlackTexture();
void SetBuiltinLightTextures(InstanceID attenuation, InstanceID haloFalloff, InstanceID black = 0);
