#include "Runtime/devices/GfxDevice.h"

#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/Texture.h"

void ReloadGraphicsResources(uint32_t flags)
{
    if (flags & kReloadTextures)
        ReloadAllTextures(true, true, false);
    // kReloadShaders: the engine loads no shader assets yet, so there is no
    // compiled shader to rebuild.
    if (flags & kReleaseRenderTextures) {
        RenderTexture::MakeActive(nullptr);
        RenderTexture::ReleaseAll();
    }
}
