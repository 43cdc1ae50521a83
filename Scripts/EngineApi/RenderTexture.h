#pragma once

#include <cstdint>

#include "Scripts/EngineApi/RenderTextureFormat.h"
#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

// A texture that cameras and blits render into, made by script or taken from
// the engine's pool of temporaries. Its size can be changed until it is
// created on the device.
class RenderTexture : public Texture {
public:
    // A new render texture, not yet on the device; it reads and writes in sRGB
    // when the project works in linear colour space.
    static RenderTexture* New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format);
    static RenderTexture* New(int32_t width, int32_t height, int32_t depth);

    // A pooled texture of this description (depth bits 0: none, up to 16:
    // 16-bit, above: 24-bit); hand it back with ReleaseTemporary.
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                                       RenderTextureReadWrite readWrite, int32_t antiAliasing);
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format);
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer);
    static RenderTexture* GetTemporary(int32_t width, int32_t height);
    static void ReleaseTemporary(RenderTexture* texture);

    int32_t get_width();
    int32_t get_height();
    void set_width(int32_t value);
    void set_height(int32_t value);
    void set_depth(int32_t value);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat value);
    void set_isPowerOfTwo(bool value);
    void set_isCubemap(bool value);
    void DiscardContents();
    void MarkRestoreExpected();
    // Makes the texture the current render target; null selects the screen.
    static void set_active(RenderTexture* value);

    // ---- The engine calls the members above go through ----
    static void Internal_CreateRenderTexture(RenderTexture* self);
    static int32_t Internal_GetWidth(RenderTexture* self);
    static int32_t Internal_GetHeight(RenderTexture* self);
    static void Internal_SetWidth(RenderTexture* self, int32_t width);
    static void Internal_SetHeight(RenderTexture* self, int32_t height);
    static void Internal_SetSRGBReadWrite(RenderTexture* self, bool sRGB);
    static void INTERNAL_CALL_DiscardContents(RenderTexture* self);
    static void INTERNAL_CALL_MarkRestoreExpected(RenderTexture* self);
};

}  // namespace OrvaneEngine
