/*
 * Runs the steps chosen by a bit mask, each bit independent of the others, in a fixed order.
 */
#include "Runtime/devices/GfxDevice.h"

#include "Runtime/shading/Shader.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/Texture.h"

void ReloadGraphicsResources(uint32_t flags)
{
    if (flags & kReloadTextures)
        ReloadAllTextures(true, true, false);
    if (flags & kReloadShaders)
        Shader::ReloadAll();
    if (flags & kReleaseRenderTextures) {
        // Deactivates the current render texture before all of them are released.
        RenderTexture::MakeActive(nullptr);
        RenderTexture::ReleaseAll();
    }
}
