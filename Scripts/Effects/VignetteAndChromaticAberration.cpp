/*
 * Draws the image in up to two chained steps: an optional vignette into a temporary texture, then
 * the aberration pass into the destination. The vignette step can first ask BlurredHalf for a
 * small blurred copy to mix in. PrepareResources has to succeed before the materials are touched,
 * so it runs at the start of each image. Temporary textures are released within the same call, and
 * none is kept between frames.
 */
#include "Scripts/Effects/VignetteAndChromaticAberration.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectBlits.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;
using namespace EffectBlits;

namespace {

// Not zero and not a NaN.
bool NonZero(float value) { return value < 0.0f || value > 0.0f; }

}  // namespace

// Lets the base reach PrepareResources through a PostEffectsBase pointer. The downcast holds
// because only this class's constructor hands the table over.
const PostEffectsBase::Operations VignetteAndChromaticAberration::kOperations = {
    [](PostEffectsBase* self) { return static_cast<VignetteAndChromaticAberration*>(self)->PrepareResources(); }};

bool VignetteAndChromaticAberration::PrepareResources()
{
    VerifySupport(false);
    vignetteMaterial = EnsureMaterial(vignetteShader, vignetteMaterial);
    blurMaterial = EnsureMaterial(blurShader, blurMaterial);
    aberrationMaterial = EnsureMaterial(aberrationShader, aberrationMaterial);
    // Read last, so that the outcome of the support check and of the material requests counts.
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

// Blurs in two rounds, each vertical and then horizontal, swapping between two temporaries. The
// caller owns the returned texture and must release it.
RenderTexture* VignetteAndChromaticAberration::BlurredHalf(RenderTexture* source)
{
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    // Keeps the blur equally wide in both directions on a non-square image: 1920 x 1080 gives
    // about 1.78, so the horizontal offset is 0.5625 of the vertical one, and as fractions of the
    // image both span the same distance.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const int32_t halfWidth = ReducedSize(width, 2);
    const int32_t halfHeight = ReducedSize(height, 2);
    const auto format = source->get_format();
    RenderTexture* halfBlur = RenderTexture::GetTemporary(halfWidth, halfHeight, 0, format);
    Graphics::Blit(source, halfBlur, aberrationMaterial, 0);
    const int32_t offsetsId = Properties::Id(Properties::kBlurOffsets);
    for (int32_t i = 0; i < 2; ++i)
    {
        // Both directions use the same material property, so it has to be set again before each
        // blit.
        blurMaterial->SetVector4(offsetsId, Vector4{0.0f, blurSpread * kTexel512, 0.0f, 0.0f});
        RenderTexture* tmp = RenderTexture::GetTemporary(halfWidth, halfHeight, 0, format);
        Graphics::Blit(halfBlur, tmp, blurMaterial);
        // Released as soon as it has been read, which keeps at most two half-size textures alive
        // at a time.
        RenderTexture::ReleaseTemporary(halfBlur);
        blurMaterial->SetVector4(offsetsId, Vector4{blurSpread * kTexel512 / aspect, 0.0f, 0.0f, 0.0f});
        halfBlur = RenderTexture::GetTemporary(halfWidth, halfHeight, 0, format);
        Graphics::Blit(tmp, halfBlur, blurMaterial);
        RenderTexture::ReleaseTemporary(tmp);
    }
    return halfBlur;
}

void VignetteAndChromaticAberration::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        // The destination still needs an image when the effect can't run, so the source is copied
        // unchanged.
        Graphics::Blit(source, destination);
        return;
    }
    // Negative settings count as on; a NaN counts as off.
    const bool vignetting = NonZero(blur) || NonZero(intensity);
    RenderTexture* colour = nullptr;
    RenderTexture* halfBlur = nullptr;
    if (vignetting)
    {
        colour = RenderTexture::GetTemporary(source->get_width(), source->get_height(), 0, source->get_format());
        if (NonZero(blur))
            halfBlur = BlurredHalf(source);
        vignetteMaterial->SetFloat(Properties::Id(Properties::kIntensity), intensity);
        vignetteMaterial->SetFloat(Properties::Id(Properties::kVignetteBlur), blur);
        // Set even when null: this replaces the texture of an earlier frame, which has been
        // released since.
        vignetteMaterial->SetTexture(Properties::Id(Properties::kVignetteTex), halfBlur);
        Graphics::Blit(source, colour, vignetteMaterial, 0);
    }
    aberrationMaterial->SetFloat(Properties::Id(Properties::kChromaticAberration), chromaticAberration);
    aberrationMaterial->SetFloat(Properties::Id(Properties::kAxialAberration), axialAberration);
    aberrationMaterial->SetVector4(Properties::Id(Properties::kAberrationDistance),
                                   Vector4{-blurDistance, blurDistance, 0.0f, 0.0f});
    // The lower bound prevents a division by zero and also catches negative settings; the default
    // 0.25 gives 4.
    aberrationMaterial->SetFloat(Properties::Id(Properties::kLuminance),
                                 1.0f / std::max(kSmallestNormal, luminanceDependency));
    RenderTexture* image = vignetting ? colour : source;
    // Clamping makes samples shifted past an edge repeat the border instead of wrapping to the
    // opposite side. Without the vignette step this changes the wrap mode of the source itself.
    image->set_wrapMode(OrvaneEngine::TextureWrapMode::Clamp);
    // Mode 1 selects pass 2; every other mode value falls back to pass 1.
    Graphics::Blit(image, destination, aberrationMaterial, aberrationMode == 1 ? 2 : 1);
    // This texture is the input of the final blit, so it can't be released earlier.
    if (colour != nullptr)
        RenderTexture::ReleaseTemporary(colour);
    if (halfBlur != nullptr)
        RenderTexture::ReleaseTemporary(halfBlur);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::VignetteAndChromaticAberration, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Camera/Vignette and Chromatic Aberration"),
                    FIELD(aberrationMode), FIELD(intensity), FIELD(chromaticAberration), FIELD(axialAberration),
                    FIELD(blur), FIELD(blurSpread), FIELD(luminanceDependency), FIELD(blurDistance),
                    FIELD(vignetteShader), PRIVATE_FIELD(vignetteMaterial), FIELD(blurShader),
                    PRIVATE_FIELD(blurMaterial), FIELD(aberrationShader), PRIVATE_FIELD(aberrationMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
