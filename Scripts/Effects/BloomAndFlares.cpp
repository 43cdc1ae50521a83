/*
 * Draws a glow over the camera image by cutting out the bright parts of a quarter-size copy,
 * blurring them repeatedly, optionally working in flares, and compositing the result with the
 * source. OnRenderImage readies the materials first, then moves the picture among three
 * quarter-size buffers called quarter, second and third. Whatever is to be shown must end in
 * quarter, since the composite reads that one. Settings live on materials that several steps
 * reuse, so a value has to be set before the blit that depends on it.
 */
#include "Scripts/Effects/BloomAndFlares.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectBlits.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::RenderTextureFormat;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;
using namespace EffectBlits;

namespace {

// The first two number passes of blendMaterial and the other three passes of streakMaterial, so
// the down-sample and the streak cut can both be 2. They have to follow the order of the passes in
// those shaders.
constexpr int32_t kFlaresDownsamplePass = 2;
constexpr int32_t kFlaresMaskPass = 3;
constexpr int32_t kFlaresStretchPass = 1;
constexpr int32_t kFlaresStreakCutPass = 2;
constexpr int32_t kFlaresStreakTintPass = 3;

}  // namespace

// The base class reaches PrepareResources through this table instead of a virtual call. The cast
// holds because the table is private and only this class's constructor hands it to the base.
const PostEffectsBase::Operations BloomAndFlares::kOperations = {
    [](PostEffectsBase* self) { return static_cast<BloomAndFlares*>(self)->PrepareResources(); }};

// Runs at the start of every OnRenderImage. The flag is read after the support check and all the
// material requests, so whatever they record in it counts for the same frame.
bool BloomAndFlares::PrepareResources()
{
    VerifySupport(false);
    blendMaterial = EnsureMaterial(blendShader, blendMaterial);
    flareMaterial = EnsureMaterial(flareShader, flareMaterial);
    vignetteMaterial = EnsureMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = EnsureMaterial(separableBlurShader, separableBlurMaterial);
    addMaterial = EnsureMaterial(addShader, addMaterial);
    streakMaterial = EnsureMaterial(streakShader, streakMaterial);
    brightPassMaterial = EnsureMaterial(brightPassShader, brightPassMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void BloomAndFlares::BrightPass(float threshold, float alphaMask, RenderTexture* from, RenderTexture* to)
{
    // The second component is a gain for what passes the threshold: 0.5 gives 1 / (1 - 0.5) = 2.
    // With HDR it stays 1, so usingHdr must be up to date before this is called.
    brightPassMaterial->SetVector4(Properties::Id(Properties::kThreshold),
                                   Vector4{threshold, usingHdr ? 1.0f : 1.0f / (1.0f - threshold), 0.0f, 0.0f});
    brightPassMaterial->SetFloat(Properties::Id(Properties::kAlphaMask), alphaMask);
    Graphics::Blit(from, to, brightPassMaterial);
}

void BloomAndFlares::Vignette(float amount, RenderTexture* from, RenderTexture* to)
{
    // With a mask texture the amount is ignored and the mask is multiplied in through
    // blendMaterial; without one the vignette shader works from the amount.
    if (Object::op_Implicit(flareMask))
    {
        blendMaterial->SetTexture(Properties::Id(Properties::kColorBuffer), flareMask);
        Graphics::Blit(from, to, blendMaterial, kFlaresMaskPass);
    }
    else
    {
        vignetteMaterial->SetFloat(Properties::Id(Properties::kVignetteAmount), amount);
        Graphics::Blit(from, to, vignetteMaterial);
    }
}

void BloomAndFlares::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    SetFlareTints(flareMaterial, {flareTintA, flareTintB, flareTintC, flareTintD}, flareIntensity);
    Graphics::Blit(from, to, flareMaterial);
}

void BloomAndFlares::AddScaled(float intensity, RenderTexture* from, RenderTexture* to)
{
    addMaterial->SetFloat(Properties::Id(Properties::kIntensity), intensity);
    Graphics::Blit(from, to, addMaterial);
}

void BloomAndFlares::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    usingHdr = UsesHdr(hdrMode, hdrTexturesSupported, source, this);
    // HDR forces pass 1. Otherwise blendMode is itself the pass number, so 2 or 3 would pick the
    // down-sample or mask pass instead of a composite.
    const int32_t compositePass = usingHdr ? 1 : blendMode;
    const auto format = RenderTextureFormat(usingHdr ? kFormatHalfFloat : kFormatDefault);

    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    RenderTexture* half = Temporary(width / 2, height / 2, format);
    RenderTexture* quarter = Temporary(width / 4, height / 4, format);
    RenderTexture* second = Temporary(width / 4, height / 4, format);
    RenderTexture* third = Temporary(width / 4, height / 4, format);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);

    Graphics::Blit(source, half, blendMaterial, kFlaresDownsamplePass);
    Graphics::Blit(half, quarter, blendMaterial, kFlaresDownsamplePass);
    RenderTexture::ReleaseTemporary(half);
    BrightPass(brightThreshold, sourceAlphaMask, quarter, second);
    quarter->DiscardContents();

    // Quarter was just discarded and only the loop below fills it again, so at least one
    // repetition must run.
    blurRepeats = std::max(blurRepeats, 1);
    const int32_t offsetsId = Properties::Id(Properties::kOffsets);
    for (int32_t r = 0; r < blurRepeats; ++r)
    {
        // Later repetitions reach further: with the default 1.5 the spreads are 1.5, then 2.25.
        const float spread = (1.0f + static_cast<float>(r) * 0.5f) * separableSpread;
        // The bright pass sits in second, so only the first repetition reads it; later ones blur
        // quarter again, with third between the two steps.
        RenderTexture* from = r == 0 ? second : quarter;
        separableBlurMaterial->SetVector4(offsetsId, Vector4{0.0f, spread * kTexel512, 0.0f, 0.0f});
        Graphics::Blit(from, third, separableBlurMaterial);
        from->DiscardContents();
        // Dividing by aspect makes the sideways reach equal on screen: at 1920x1080 a spread of
        // 1.5 is about 3.2 pixels both ways, 1.5 / 512 of 1080 and 0.84 / 512 of 1920.
        separableBlurMaterial->SetVector4(offsetsId, Vector4{spread / aspect * kTexel512, 0.0f, 0.0f, 0.0f});
        Graphics::Blit(third, quarter, separableBlurMaterial);
        third->DiscardContents();
    }

    if (flaresEnabled)
    {
        if (flareMode == 0)
        {
            BrightPass(flareThreshold, 0.0f, quarter, third);
            quarter->DiscardContents();
            Vignette(0.975f, third, second);
            third->DiscardContents();
            BlendFlares(second, quarter);
            second->DiscardContents();
        }
        else
            Streaks(quarter, second, third, aspect);
    }

    blendMaterial->SetFloat(Properties::Id(Properties::kIntensity), bloomStrength);
    // Vignette may have left flareMask in this slot, so the source is bound only now, right before
    // the composite.
    blendMaterial->SetTexture(Properties::Id(Properties::kColorBuffer), source);
    Graphics::Blit(quarter, destination, blendMaterial, compositePass);
    RenderTexture::ReleaseTemporary(quarter);
    RenderTexture::ReleaseTemporary(second);
    RenderTexture::ReleaseTemporary(third);
}

void BloomAndFlares::Streaks(RenderTexture* quarter, RenderTexture* second, RenderTexture* third, float aspect)
{
    streakMaterial->SetVector4(Properties::Id(Properties::kThreshold),
                               Vector4{flareThreshold, 1.0f / (1.0f - flareThreshold), 0.0f, 0.0f});
    // Only tint A enters here, scaled by its alpha and the intensity: the defaults give 0.4 * 0.75
    // * 1 = 0.3 for red.
    streakMaterial->SetVector4(Properties::Id(Properties::kBloomTint),
                               EffectBlits::AsVector(flareTintA) * flareTintA.a * flareIntensity);
    // Third still holds the vertical step of the last blur repetition.
    Graphics::Blit(third, second, streakMaterial, kFlaresStreakCutPass);
    third->DiscardContents();
    Graphics::Blit(second, third, streakMaterial, kFlaresStreakTintPass);
    second->DiscardContents();

    const int32_t offsetsId = Properties::Id(Properties::kOffsets);
    const int32_t stretchId = Properties::Id(Properties::kStretchWidth);
    streakMaterial->SetVector4(offsetsId, Vector4{separableSpread / aspect * kTexel512, 0.0f, 0.0f, 0.0f});
    // The width doubles with each stretch, 3.5, 7 and 14 by default. Three blits starting from
    // third end in second, which the loop below reads.
    streakMaterial->SetFloat(stretchId, streakWidth);
    Graphics::Blit(third, second, streakMaterial, kFlaresStretchPass);
    third->DiscardContents();
    streakMaterial->SetFloat(stretchId, streakWidth * 2.0f);
    Graphics::Blit(second, third, streakMaterial, kFlaresStretchPass);
    second->DiscardContents();
    streakMaterial->SetFloat(stretchId, streakWidth * 4.0f);
    Graphics::Blit(third, second, streakMaterial, kFlaresStretchPass);
    third->DiscardContents();

    // Each round goes to third and back, so the streaks stay in second for any count, even zero.
    for (int32_t i = 0; i < streakBlurRepeats; ++i)
    {
        const Vector4 offsets{streakWidth * 2.0f / aspect * kTexel512, 0.0f, 0.0f, 0.0f};
        separableBlurMaterial->SetVector4(offsetsId, offsets);
        Graphics::Blit(second, third, separableBlurMaterial);
        second->DiscardContents();
        separableBlurMaterial->SetVector4(offsetsId, offsets);
        Graphics::Blit(third, second, separableBlurMaterial);
        third->DiscardContents();
    }
    // Quarter is not discarded first, because the streaks are added to the glow it holds.
    if (flareMode == 1)
        AddScaled(1.0f, second, quarter);
    else
    {
        // With both kinds on, the finished streaks become the input of the ghosts, and the outcome
        // is added to the glow.
        Vignette(1.0f, second, third);
        second->DiscardContents();
        BlendFlares(third, second);
        third->DiscardContents();
        AddScaled(1.0f, second, quarter);
    }
    second->DiscardContents();
}

}  // namespace Effects

// The materials are registered as private although they are public in C++.
ORVANE_SCRIPT_CLASS(Effects::BloomAndFlares, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Bloom and Glow/BloomAndFlares (3.5, Deprecated)"),
                    FIELD(inspectorMode), FIELD(blendMode), FIELD(hdrMode), FIELD(usingHdr), FIELD(separableSpread),
                    FIELD(sourceAlphaMask), FIELD(bloomStrength), FIELD(brightThreshold), FIELD(blurRepeats),
                    FIELD(flaresEnabled), FIELD(streakBlurRepeats), FIELD(flareMode), FIELD(streakWidth),
                    FIELD(flareIntensity), FIELD(flareThreshold), FIELD(flareTintA), FIELD(flareTintB),
                    FIELD(flareTintC), FIELD(flareTintD), FIELD(auxiliaryWidth), FIELD(flareMask), FIELD(flareShader),
                    PRIVATE_FIELD(flareMaterial), FIELD(vignetteShader), PRIVATE_FIELD(vignetteMaterial),
                    FIELD(separableBlurShader), PRIVATE_FIELD(separableBlurMaterial), FIELD(addShader),
                    PRIVATE_FIELD(addMaterial), FIELD(blendShader), PRIVATE_FIELD(blendMaterial), FIELD(streakShader),
                    PRIVATE_FIELD(streakMaterial), FIELD(brightPassShader), PRIVATE_FIELD(brightPassMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(BrightPass),
                    VIRTUAL_METHOD(Vignette), VIRTUAL_METHOD(BlendFlares), VIRTUAL_METHOD(AddScaled),
                    VIRTUAL_METHOD(Main));
