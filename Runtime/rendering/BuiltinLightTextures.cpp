/*
 * Holds the instance IDs of three shared light textures in file-local variables; the setter
 * replaces all three together, so a call that omits black sets it to 0.
 */
#include "Runtime/rendering/BuiltinLightTextures.h"

namespace {
InstanceID s_Attenuation = 0;
InstanceID s_HaloFalloff = 0;
InstanceID s_Black = 0;
}  // namespace

InstanceID LightAttenuationTexture() { return s_Attenuation; }
InstanceID LightHaloFalloffTexture() { return s_HaloFalloff; }
InstanceID LightBlackTexture() { return s_Black; }

void SetBuiltinLightTextures(InstanceID attenuation, InstanceID haloFalloff, InstanceID black)
{
    s_Attenuation = attenuation;
    s_HaloFalloff = haloFalloff;
    s_Black = black;
}
