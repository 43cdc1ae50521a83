/*
 * Helpers for the chores that image effects repeat: taking pooled textures, blurring in two
 * passes, clearing, choosing half float and setting tints. They keep no state of their own, so
 * ownership of temporaries passes through arguments and return values. Whoever receives a
 * temporary from here has to release it.
 */
#include "Scripts/Effects/EffectBlits.h"

#include <algorithm>

#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects::EffectBlits {

OrvaneEngine::RenderTexture* Temporary(int32_t width, int32_t height, OrvaneEngine::RenderTextureFormat format)
{
    return OrvaneEngine::RenderTexture::GetTemporary(std::max(width, 1), std::max(height, 1), 0, format);
}

OrvaneEngine::RenderTexture* BilinearTemporary(int32_t width, int32_t height, OrvaneEngine::RenderTextureFormat format)
{
    OrvaneEngine::RenderTexture* texture = Temporary(width, height, format);
    texture->set_filterMode(OrvaneEngine::FilterMode::Bilinear);
    return texture;
}

OrvaneEngine::RenderTexture* SeparableBlurRepeat(OrvaneEngine::RenderTexture* texture,
                                                 OrvaneEngine::Material* material, int32_t pass, int32_t width,
                                                 int32_t height, OrvaneEngine::RenderTextureFormat format)
{
    OrvaneEngine::RenderTexture* step = BilinearTemporary(width, height, format);
    OrvaneEngine::Graphics::Blit(texture, step, material, pass);
    // The input is used up, so callers must pass a temporary they own and carry on with the
    // returned texture instead.
    OrvaneEngine::RenderTexture::ReleaseTemporary(texture);
    OrvaneEngine::RenderTexture* blurred = BilinearTemporary(width, height, format);
    OrvaneEngine::Graphics::Blit(step, blurred, material, pass + 1);
    // Each texture is released straight after its last read, so no more than two are held at once.
    OrvaneEngine::RenderTexture::ReleaseTemporary(step);
    return blurred;
}

void ClearToBlack(OrvaneEngine::RenderTexture* target)
{
    OrvaneEngine::Graphics::BindRenderTarget(target);
    // Clears colour but not depth; the target stays bound afterwards.
    OrvaneEngine::GL::Clear(false, true, OrvaneEngine::Color::get_opaqueBlack());
}

OrvaneEngine::Vector4 AsVector(OrvaneEngine::Color color) { return {color.r, color.g, color.b, color.a}; }

bool UsesHdr(int32_t hdrMode, bool hdrTexturesSupported, OrvaneEngine::RenderTexture* source,
             OrvaneEngine::Component* effect)
{
    // Source and effect are read only in mode 0, and the camera is asked only once the source has
    // proved to be half float.
    const bool wanted = hdrMode == 0 ? static_cast<int32_t>(source->get_format()) == kFormatHalfFloat &&
                                           static_cast<OrvaneEngine::Camera*>(effect->get_camera())->get_hdr()
                                     : hdrMode == 1;
    return wanted && hdrTexturesSupported;
}

void SetFlareTints(OrvaneEngine::Material* flareMaterial, const OrvaneEngine::Color (&tints)[4], float intensity)
{
    namespace Properties = EffectProperties;
    static constexpr const char* kTintNames[4] = {Properties::kFlareTintA, Properties::kFlareTintB,
                                                  Properties::kFlareTintC, Properties::kFlareTintD};
    // Alpha is scaled along with the colour: intensity 0.5 turns an alpha of 1 into 0.5.
    for (int i = 0; i < 4; ++i)
        flareMaterial->SetVector4(Properties::Id(kTintNames[i]), AsVector(tints[i]) * intensity);
}

}  // namespace Effects::EffectBlits
