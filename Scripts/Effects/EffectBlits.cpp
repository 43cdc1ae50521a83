#include "Scripts/Effects/EffectBlits.h"

#include <algorithm>

#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects::EffectBlits {

OrvaneEngine::RenderTexture* Temporary(int32_t width, int32_t height, OrvaneEngine::RenderTextureFormat format)
{
    return OrvaneEngine::RenderTexture::GetTemporary(std::max(width, 1), std::max(height, 1), 0, format);
}

void ClearToBlack(OrvaneEngine::RenderTexture* target)
{
    OrvaneEngine::Graphics::BindRenderTarget(target);
    OrvaneEngine::GL::Clear(false, true, OrvaneEngine::Color::get_opaqueBlack());
}

OrvaneEngine::Vector4 AsVector(OrvaneEngine::Color color) { return {color.r, color.g, color.b, color.a}; }

}  // namespace Effects::EffectBlits
