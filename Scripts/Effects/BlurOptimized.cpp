/*
 * Blurs the camera image by copying it into a smaller temporary texture with pass 0, swapping that
 * texture for a blurred one in each round of a loop, and stretching the last result onto the
 * destination. Each frame starts with PrepareResources, and when that reports no support the
 * source is copied through unchanged. The material it ensures is kept between frames in
 * blurMaterial and given up when the component is disabled.
 */
#include "Scripts/Effects/BlurOptimized.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectBlits.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/OwnedMaterial.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

using OrvaneEngine::FilterMode;
using OrvaneEngine::Graphics;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;

const PostEffectsBase::Operations BlurOptimized::kOperations = {
    [](PostEffectsBase* self) { return static_cast<BlurOptimized*>(self)->PrepareResources(); }};

bool BlurOptimized::PrepareResources()
{
    VerifySupport(false);
    blurMaterial = EnsureMaterial(blurShader, blurMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void BlurOptimized::OnDisable()
{
    OwnedMaterial::Destroy(blurMaterial);
}

void BlurOptimized::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The mask keeps the shift count in 0 to 31, since a negative or larger count would be
    // undefined. A power of 2 turns 1920 x 1080 into 480 x 270 and scale into 0.25.
    const int32_t shift = downsamplePower & 31;
    const float scale = 1.0f / static_cast<float>(1u << shift);
    const int32_t parameterId = Properties::Id(Properties::kParameter);
    blurMaterial->SetVector4(parameterId, Vector4{blurSize * scale, -blurSize * scale, 0.0f, 0.0f});
    source->set_filterMode(FilterMode::Bilinear);

    // A large shift takes a side to 0, so both are held at one texel or more.
    const int32_t width = std::max(source->get_width() >> shift, 1);
    const int32_t height = std::max(source->get_height() >> shift, 1);
    const auto format = source->get_format();
    RenderTexture* rt = EffectBlits::BilinearTemporary(width, height, format);
    Graphics::Blit(source, rt, blurMaterial, 0);
    const int32_t offset = blurVariant == 0 ? 0 : 2;
    for (int32_t i = 0; i < blurRepeats; ++i)
    {
        // With size 3 and scale 0.5 the offsets run 1.5, 2.5, 3.5, one wider each round.
        const float step = blurSize * scale + static_cast<float>(i);
        blurMaterial->SetVector4(parameterId, Vector4{step, -step, 0.0f, 0.0f});
        rt = EffectBlits::SeparableBlurRepeat(rt, blurMaterial, 1 + offset, width, height, format);
    }
    Graphics::Blit(rt, destination);
    RenderTexture::ReleaseTemporary(rt);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::BlurOptimized, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Blur/Blur (Optimized)"),
                    FIELD(downsamplePower), FIELD(blurSize), FIELD(blurRepeats), FIELD(blurVariant), FIELD(blurShader),
                    PRIVATE_FIELD(blurMaterial), VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
