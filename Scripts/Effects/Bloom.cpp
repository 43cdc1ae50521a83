/*
 * Adds a glow, and optionally lens flares, around the bright parts of the camera image.
 * OnRenderImage shrinks the source to a quarter of its size, keeps what exceeds the threshold,
 * blurs it, lets Flares draw onto the result and blends that with the source. Two quarter-size
 * textures carry the work: `bloom` holds the running result, while `quarterColor` starts as the
 * shrunken image and later serves as accumulator and scratch space. The helpers share the
 * materials and overwrite each other's properties, so each value must be set right before the blit
 * that uses it.
 */
#include "Scripts/Effects/Bloom.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectBlits.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

using OrvaneEngine::Color;
using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::RenderTextureFormat;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;
using namespace EffectBlits;

namespace {

// Blend material passes.
constexpr int32_t kBloomDownsamplePass = 2;
// Masks from one texture into another; the pass for masking in place is separate.
constexpr int32_t kBloomMaskPass = 3;
constexpr int32_t kBloomQuarterCopyPass = 6;
// For a target that is itself the image to mask; it is drawn with no source texture.
constexpr int32_t kBloomMaskInPlacePass = 7;
constexpr int32_t kBloomAddScaledPass = 9;
// Used from the second blur repetition on, when the target already holds the earlier ones.
constexpr int32_t kBloomAccumulatePass = 10;
// Blur-and-flares material passes.
constexpr int32_t kBloomStretchPass = 1;
constexpr int32_t kBloomStreakCutPass = 2;
constexpr int32_t kBloomStreakTintPass = 3;
constexpr int32_t kBloomBlurStepPass = 4;

}  // namespace

// The base class calls PrepareResources through this table; only a Bloom passes it on, so the
// downcast holds.
const PostEffectsBase::Operations Bloom::kOperations = {
    [](PostEffectsBase* self) { return static_cast<Bloom*>(self)->PrepareResources(); }};

bool Bloom::PrepareResources()
{
    VerifySupport(false);
    blendMaterial = EnsureMaterial(blendShader, blendMaterial);
    flareMaterial = EnsureMaterial(flareShader, flareMaterial);
    blurFlareMaterial = EnsureMaterial(blurFlareShader, blurFlareMaterial);
    brightPassMaterial = EnsureMaterial(brightPassShader, brightPassMaterial);
    // Tested after the materials are made, so a failure while making them can be reported too.
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void Bloom::BrightPassTinted(Color threshold, RenderTexture* from, RenderTexture* to)
{
    // Pass 1 takes a threshold per colour channel. BrightPass writes the same property for pass 0,
    // so neither may rely on a value set earlier.
    brightPassMaterial->SetVector4(Properties::Id(Properties::kThreshold), EffectBlits::AsVector(threshold));
    Graphics::Blit(from, to, brightPassMaterial, 1);
}

void Bloom::BrightPass(float threshold, RenderTexture* from, RenderTexture* to)
{
    // One threshold is repeated in all four components, so every channel is cut at the same level.
    brightPassMaterial->SetVector4(Properties::Id(Properties::kThreshold),
                                   Vector4{threshold, threshold, threshold, threshold});
    Graphics::Blit(from, to, brightPassMaterial, 0);
}

void Bloom::ApplyFlareMask(RenderTexture* from, RenderTexture* to)
{
    if (Object::op_Implicit(flareMask))
    {
        blendMaterial->SetTexture(Properties::Id(Properties::kFlareMask), flareMask);
        to->MarkRestoreExpected();
        // A texture should not be read while it is being drawn to, so masking in place binds no
        // source and works on what the target already holds.
        if (from == to)
            Graphics::Blit(nullptr, to, blendMaterial, kBloomMaskInPlacePass);
        else
            Graphics::Blit(from, to, blendMaterial, kBloomMaskPass);
    }
    else if (from != to)
    {
        EffectBlits::ClearToBlack(to);
        Graphics::Blit(from, to);
    }
}

void Bloom::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    SetFlareTints(flareMaterial, {flareTintA, flareTintB, flareTintC, flareTintD}, flareIntensity);
    // The flares are drawn over what `to` already holds, so its contents must be kept and not
    // cleared beforehand.
    to->MarkRestoreExpected();
    Graphics::Blit(from, to, flareMaterial);
}

void Bloom::AddScaled(float intensity, RenderTexture* from, RenderTexture* to)
{
    // Leaves its intensity in the blend material, where OnRenderImage later has to put the bloom
    // strength.
    blendMaterial->SetFloat(Properties::Id(Properties::kIntensity), intensity);
    to->MarkRestoreExpected();
    Graphics::Blit(from, to, blendMaterial, kBloomAddScaledPass);
}

void Bloom::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The destination must be written even when the effect cannot run, so the image is copied
    // through.
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    usingHdr = UsesHdr(hdrMode, hdrTexturesSupported, source, this);
    // With HDR the final pass is 1 whatever `blendMode` says; otherwise `blendMode` is itself the
    // pass index, so its values are tied to the pass order of the blend shader.
    const int32_t finalPass = usingHdr ? 1 : blendMode;
    const auto format = RenderTextureFormat(usingHdr ? kFormatHalfFloat : kFormatDefault);

    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const bool highQuality = quality > 0;

    // Integer division sets the sizes: a source of 1920 by 1080 gives 480 by 270 here and 960 by
    // 540 for the half-size step.
    RenderTexture* quarterColor = Temporary(width / 4, height / 4, format);
    RenderTexture* halfColor = Temporary(width / 2, height / 2, format);
    if (highQuality)
    {
        // High quality filters at each reduction and goes through one more quarter-size texture;
        // the other path starts with a plain copy and uses the filter pass once.
        Graphics::Blit(source, halfColor, blendMaterial, kBloomDownsamplePass);
        RenderTexture* down4 = Temporary(width / 4, height / 4, format);
        Graphics::Blit(halfColor, down4, blendMaterial, kBloomDownsamplePass);
        Graphics::Blit(down4, quarterColor, blendMaterial, kBloomQuarterCopyPass);
        RenderTexture::ReleaseTemporary(down4);
    }
    else
    {
        Graphics::Blit(source, halfColor);
        Graphics::Blit(halfColor, quarterColor, blendMaterial, kBloomQuarterCopyPass);
    }
    RenderTexture::ReleaseTemporary(halfColor);

    RenderTexture* bloom = Temporary(width / 4, height / 4, format);
    // The tint scales the threshold per channel, so a channel with a lower tint value starts to
    // glow sooner.
    BrightPassTinted(thresholdTint * brightThreshold, quarterColor, bloom);
    // `bloom` is passed by reference: the blur releases the texture and leaves a different one in
    // its place.
    BlurRepetitions(bloom, quarterColor, format, aspect);
    // An intensity of zero or below skips the flare work altogether.
    if (flareIntensity > kSmallestNormal)
        Flares(bloom, quarterColor, format, aspect);

    // Must follow Flares, since AddScaled writes the same intensity property. The sharp source is
    // bound as a second texture while the blurred bloom is the blit's source.
    blendMaterial->SetFloat(Properties::Id(Properties::kIntensity), bloomStrength);
    blendMaterial->SetTexture(Properties::Id(Properties::kColorBuffer), source);
    if (highQuality)
    {
        // Enlarging in two steps, by way of half size, smooths the quarter-size bloom before it
        // meets the full-size image.
        RenderTexture* up = Temporary(width / 2, height / 2, format);
        Graphics::Blit(bloom, up);
        Graphics::Blit(up, destination, blendMaterial, finalPass);
        RenderTexture::ReleaseTemporary(up);
    }
    else
        Graphics::Blit(bloom, destination, blendMaterial, finalPass);
    RenderTexture::ReleaseTemporary(quarterColor);
    RenderTexture::ReleaseTemporary(bloom);
}

void Bloom::BlurRepetitions(RenderTexture*& bloom, RenderTexture* quarterColor, RenderTextureFormat format,
                            float aspect)
{
    const int32_t width = bloom->get_width();
    const int32_t height = bloom->get_height();
    // The clamped value is written back to the field, so a setting of 0 becomes 1 and at least one
    // repetition runs.
    blurRepeats = std::clamp(blurRepeats, 1, 10);
    const int32_t offsetsId = Properties::Id(Properties::kOffsets);
    for (int32_t r = 0; r < blurRepeats; ++r)
    {
        // Each repetition reaches further: with a `separableSpread` of 2 the spreads are 2, 2.5, 3
        // and so on.
        const float spread = (1.0f + static_cast<float>(r) * 0.25f) * separableSpread;
        RenderTexture* t = Temporary(width, height, format);
        // The blur is split in two: first vertical into `t`, then horizontal into a new `bloom`.
        // The old texture is released once the vertical step has read it.
        blurFlareMaterial->SetVector4(offsetsId, Vector4{0.0f, spread * kTexel512, 0.0f, 0.0f});
        Graphics::Blit(bloom, t, blurFlareMaterial, kBloomBlurStepPass);
        RenderTexture::ReleaseTemporary(bloom);
        bloom = Temporary(width, height, format);
        // Offsets are fractions of the texture, and a wide image has more pixels across. Dividing
        // by the aspect makes the horizontal reach match the vertical one on screen.
        blurFlareMaterial->SetVector4(offsetsId, Vector4{spread / aspect * kTexel512, 0.0f, 0.0f, 0.0f});
        Graphics::Blit(t, bloom, blurFlareMaterial, kBloomBlurStepPass);
        RenderTexture::ReleaseTemporary(t);
        if (quality <= 0)
            continue;
        // High quality gathers every repetition in `quarterColor`. The first replaces the shrunken
        // image, which is no longer needed; the later ones are drawn onto the sum, so it must not
        // be cleared again.
        if (r == 0)
        {
            EffectBlits::ClearToBlack(quarterColor);
            Graphics::Blit(bloom, quarterColor);
        }
        else
        {
            quarterColor->MarkRestoreExpected();
            Graphics::Blit(bloom, quarterColor, blendMaterial, kBloomAccumulatePass);
        }
    }
    // The sum takes the place of the last repetition as the result. In low quality `bloom` already
    // holds the result.
    if (quality > 0)
    {
        EffectBlits::ClearToBlack(bloom);
        Graphics::Blit(quarterColor, bloom, blendMaterial, kBloomQuarterCopyPass);
    }
}

void Bloom::Flares(RenderTexture* bloom, RenderTexture* quarterColor, RenderTextureFormat format, float aspect)
{
    RenderTexture* flares = Temporary(bloom->get_width(), bloom->get_height(), format);
    // Mode 0 draws ghosts alone; every other mode goes through Streaks, which tells the rest
    // apart.
    if (flareMode == 0)
    {
        // Cuts from the blurred bloom and not from the source, so the flares start out soft.
        BrightPass(flareThreshold, bloom, flares);
        if (quality > 0)
        {
            const int32_t offsetsId = Properties::Id(Properties::kOffsets);
            // A small blur of 1.5 texels, vertical and then horizontal; at a height of 270 the
            // offset is 1.5 / 270, about 0.0056. `quarterColor` can serve as scratch space because
            // its sum is already in `bloom`.
            blurFlareMaterial->SetVector4(
                offsetsId, Vector4{0.0f, 1.5f / static_cast<float>(quarterColor->get_height()), 0.0f, 0.0f});
            EffectBlits::ClearToBlack(quarterColor);
            Graphics::Blit(flares, quarterColor, blurFlareMaterial, kBloomBlurStepPass);
            blurFlareMaterial->SetVector4(
                offsetsId, Vector4{1.5f / static_cast<float>(quarterColor->get_width()), 0.0f, 0.0f, 0.0f});
            EffectBlits::ClearToBlack(flares);
            Graphics::Blit(quarterColor, flares, blurFlareMaterial, kBloomBlurStepPass);
        }
        // Masked before blending, so the mask affects the flares and not the bloom beneath them.
        ApplyFlareMask(flares, flares);
        BlendFlares(flares, bloom);
    }
    else
        Streaks(bloom, quarterColor, flares, aspect);
    RenderTexture::ReleaseTemporary(flares);
}

void Bloom::Streaks(RenderTexture* bloom, RenderTexture* quarterColor, RenderTexture* flares, float aspect)
{
    // The angle is in radians. The cosine and sine form the streak's direction: an angle of 0
    // gives (1, 0), a horizontal streak.
    const float c = std::cos(streakRotation);
    const float s = std::sin(streakRotation);
    const int32_t offsetsId = Properties::Id(Properties::kOffsets);
    const int32_t stretchId = Properties::Id(Properties::kStretchWidth);
    blurFlareMaterial->SetVector4(offsetsId, Vector4{c, s, 0.0f, 0.0f});
    blurFlareMaterial->SetVector4(Properties::Id(Properties::kThreshold), Vector4{flareThreshold, 1.0f, 0.0f, 0.0f});
    // Alpha and intensity both scale the tint: an alpha of 0.5 with an intensity of 2 leaves the
    // colour as it is.
    blurFlareMaterial->SetVector4(Properties::Id(Properties::kBloomTint),
                                  EffectBlits::AsVector(flareTintA) * flareTintA.a * flareIntensity);
    blurFlareMaterial->SetFloat(Properties::Id(Properties::kBloomSaturation), flareSaturation);
    // The streaks are cut from the blurred bloom, as the ghosts are.
    quarterColor->DiscardContents();
    Graphics::Blit(bloom, quarterColor, blurFlareMaterial, kBloomStreakCutPass);
    // The old contents are about to be overwritten in full, so they are discarded instead of being
    // preserved; the same holds before the other blits here.
    flares->DiscardContents();
    Graphics::Blit(quarterColor, flares, blurFlareMaterial, kBloomStreakTintPass);

    // Turns the streak width into a texture offset along the direction computed above, with the
    // same aspect correction as in the blur.
    const float w = streakWidth / aspect * kTexel512;
    blurFlareMaterial->SetVector4(offsetsId, Vector4{c * w, s * w, 0.0f, 0.0f});
    blurFlareMaterial->SetFloat(stretchId, streakWidth);
    quarterColor->DiscardContents();
    Graphics::Blit(flares, quarterColor, blurFlareMaterial, kBloomStretchPass);
    // The width doubles with each stretch, to 1, 2 and 4 times `streakWidth`, so three passes make
    // a long streak. The two textures swap roles each time, and the third result lands in
    // `quarterColor`.
    blurFlareMaterial->SetFloat(stretchId, streakWidth * 2.0f);
    flares->DiscardContents();
    Graphics::Blit(quarterColor, flares, blurFlareMaterial, kBloomStretchPass);
    blurFlareMaterial->SetFloat(stretchId, streakWidth * 4.0f);
    quarterColor->DiscardContents();
    Graphics::Blit(flares, quarterColor, blurFlareMaterial, kBloomStretchPass);

    const float w2 = streakWidth * 2.0f / aspect * kTexel512;
    // Each round goes to `flares` and back, so the streaks are in `quarterColor` after any number
    // of rounds, including none.
    for (int32_t i = 0; i < streakBlurRepeats; ++i)
    {
        blurFlareMaterial->SetVector4(offsetsId, Vector4{c * w2, s * w2, 0.0f, 0.0f});
        flares->DiscardContents();
        Graphics::Blit(quarterColor, flares, blurFlareMaterial, kBloomBlurStepPass);
        blurFlareMaterial->SetVector4(offsetsId, Vector4{c * w2, s * w2, 0.0f, 0.0f});
        quarterColor->DiscardContents();
        Graphics::Blit(flares, quarterColor, blurFlareMaterial, kBloomBlurStepPass);
    }
    if (flareMode == 1)
        AddScaled(1.0f, quarterColor, bloom);
    else
    {
        // Streaks and ghosts together: a masked copy of the streaks goes to `flares`, the ghosts
        // made from it are drawn over the streaks still in `quarterColor`, and the sum is added to
        // the bloom. The mask therefore affects only the ghosts.
        ApplyFlareMask(quarterColor, flares);
        BlendFlares(flares, quarterColor);
        AddScaled(1.0f, quarterColor, bloom);
    }
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Bloom, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Bloom and Glow/Bloom"),
                    FIELD(inspectorMode), FIELD(blendMode), FIELD(hdrMode), FIELD(usingHdr), FIELD(separableSpread),
                    FIELD(quality), FIELD(bloomStrength), FIELD(brightThreshold), FIELD(thresholdTint),
                    FIELD(blurRepeats), FIELD(streakBlurRepeats), FIELD(streakRotation), FIELD(flareMode),
                    FIELD(streakWidth), FIELD(flareIntensity), FIELD(flareThreshold), FIELD(flareSaturation),
                    FIELD(flareTintA), FIELD(flareTintB), FIELD(flareTintC), FIELD(flareTintD),
                    FIELD(auxiliaryWidth), FIELD(flareMask), FIELD(flareShader), PRIVATE_FIELD(flareMaterial),
                    FIELD(blendShader), PRIVATE_FIELD(blendMaterial), FIELD(blurFlareShader),
                    PRIVATE_FIELD(blurFlareMaterial), FIELD(brightPassShader), PRIVATE_FIELD(brightPassMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(BrightPassTinted),
                    VIRTUAL_METHOD(BrightPass), VIRTUAL_METHOD(ApplyFlareMask), VIRTUAL_METHOD(BlendFlares),
                    VIRTUAL_METHOD(AddScaled), VIRTUAL_METHOD(Main));
