/*
 * Adds a soft glow with a single material: the source is thresholded into a smaller buffer,
 * blurred there and composited back over the full-size image. PrepareResources runs first in every
 * OnRenderImage, and OnDisable gives the material up. One parameter vector carries the blur width,
 * threshold and intensity together, so it is rewritten whole whenever the width changes.
 */
#include "Scripts/Effects/BloomOptimized.h"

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

const PostEffectsBase::Operations BloomOptimized::kOperations = {
    [](PostEffectsBase* self) { return static_cast<BloomOptimized*>(self)->PrepareResources(); }};

bool BloomOptimized::PrepareResources()
{
    VerifySupport(false);
    bloomMaterial = EnsureMaterial(bloomShader, bloomMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void BloomOptimized::OnDisable()
{
    OwnedMaterial::Destroy(bloomMaterial);
}

void BloomOptimized::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    const int32_t divider = resolution == 0 ? 4 : 2;
    // A texel of the quarter-size buffer covers twice the width and height of one at half size, so
    // the blur size is halved to keep the reach alike.
    const float widthFactor = resolution == 0 ? 0.5f : 1.0f;
    const int32_t parameterId = Properties::Id(Properties::kParameter);
    bloomMaterial->SetVector4(parameterId, Vector4{blurSize * widthFactor, 0.0f, threshold, intensity});
    source->set_filterMode(FilterMode::Bilinear);

    // Keeps the buffer at least one pixel wide and high: 3 / 4 is 0 in integers and becomes 1.
    const int32_t width = std::max(source->get_width() / divider, 1);
    const int32_t height = std::max(source->get_height() / divider, 1);
    const auto format = source->get_format();
    RenderTexture* small = EffectBlits::BilinearTemporary(width, height, format);
    Graphics::Blit(source, small, bloomMaterial, 1);
    // Any blurVariant but 0 moves the first blur pass from 2 to 4, the alternative pair.
    const int32_t offset = blurVariant == 0 ? 0 : 2;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // Each round widens the blur by 1: with blurSize 1 at quarter size it is 0.5, then 1.5.
        // Threshold and intensity are repeated because the call replaces all four components.
        bloomMaterial->SetVector4(parameterId,
                                  Vector4{blurSize * widthFactor + static_cast<float>(i), 0.0f, threshold, intensity});
        // The returned buffer is the next round's input and finally the glow; with no iterations
        // the unblurred down-sample is composited.
        small = EffectBlits::SeparableBlurRepeat(small, bloomMaterial, 2 + offset, width, height, format);
    }
    bloomMaterial->SetTexture(Properties::Id(Properties::kBloomTex), small);
    Graphics::Blit(source, destination, bloomMaterial, 0);
    RenderTexture::ReleaseTemporary(small);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::BloomOptimized, Effects::PostEffectsBase, CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Bloom and Glow/Bloom (Optimized)"),
                    FIELD(threshold), FIELD(intensity), FIELD(blurSize), FIELD(resolution), FIELD(blurIterations),
                    FIELD(blurVariant), FIELD(bloomShader), PRIVATE_FIELD(bloomMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnDisable), VIRTUAL_METHOD(OnRenderImage),
                    VIRTUAL_METHOD(Main));
