/*
 * Sharpens the image by comparing it with a small blurred copy. OnRenderImage shrinks the source
 * in two steps to a quarter, blurs that copy vertically and then horizontally, and hands it to the
 * composite pass together with the untouched source. The work textures are temporaries, each
 * released as soon as its last reader has drawn.
 */
#include "Scripts/Effects/ContrastEnhanceUnsharpMask.h"

#include "ScriptRuntime/ScriptReflection.h"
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

// Gives the base class its entry to this class's PrepareResources; the constructor passes the
// table on.
const PostEffectsBase::Operations ContrastEnhanceUnsharpMask::kOperations = {
    [](PostEffectsBase* self) { return static_cast<ContrastEnhanceUnsharpMask*>(self)->PrepareResources(); }};

bool ContrastEnhanceUnsharpMask::PrepareResources()
{
    // The effect works on colour alone, so no depth support is requested.
    VerifySupport(false);
    compositeMaterial = EnsureMaterial(compositeShader, compositeMaterial);
    blurMaterial = EnsureMaterial(blurShader, blurMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void ContrastEnhanceUnsharpMask::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        // Nothing has been allocated yet at this point, so the early return leaves no temporary
        // behind.
        Graphics::Blit(source, destination);
        return;
    }
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    const int32_t quarterWidth = ReducedSize(width, 4);
    const int32_t quarterHeight = ReducedSize(height, 4);
    // Going through half size spreads the reduction over two blits, so more source pixels
    // contribute than in one jump to a quarter. A 1920 x 1080 source gives 960 x 540, then 480 x
    // 270.
    RenderTexture* half = RenderTexture::GetTemporary(ReducedSize(width, 2), ReducedSize(height, 2), 0);
    Graphics::Blit(source, half);
    RenderTexture* quarterA = RenderTexture::GetTemporary(quarterWidth, quarterHeight, 0);
    Graphics::Blit(half, quarterA);
    RenderTexture::ReleaseTemporary(half);

    const int32_t offsetsId = Properties::Id(Properties::kBlurOffsets);
    // Offsets are in texture coordinates, so the spread in texels is divided by the size along the
    // blur: with a height of 270 and a spread of 1, the vertical step is 1/270.
    blurMaterial->SetVector4(offsetsId,
                             Vector4{0.0f, blurSpread / static_cast<float>(quarterA->get_height()), 0.0f, 0.0f});
    // A blit cannot read and write the same texture, so the two blur directions alternate between
    // two quarter-size textures.
    RenderTexture* quarterB = RenderTexture::GetTemporary(quarterWidth, quarterHeight, 0);
    Graphics::Blit(quarterA, quarterB, blurMaterial);
    // The width of the copy just released: a quarter of the source's.
    RenderTexture::ReleaseTemporary(quarterA);
    blurMaterial->SetVector4(offsetsId, Vector4{blurSpread / static_cast<float>(quarterWidth), 0.0f, 0.0f, 0.0f});
    // Takes a fresh temporary under the same name; its old content does not matter, as the
    // horizontal blur overwrites it.
    quarterA = RenderTexture::GetTemporary(quarterWidth, quarterHeight, 0);
    Graphics::Blit(quarterB, quarterA, blurMaterial);
    RenderTexture::ReleaseTemporary(quarterB);

    // The blurred copy is bound by name while the full-size source arrives through the blit, which
    // lets the shader compare the two at full resolution.
    compositeMaterial->SetTexture(Properties::Id(Properties::kBlurredTex), quarterA);
    compositeMaterial->SetFloat(Properties::Id(Properties::kIntensity), intensity);
    compositeMaterial->SetFloat(Properties::Id(Properties::kDifferenceThreshold), threshold);
    Graphics::Blit(source, destination, compositeMaterial);
    // Released last, because the composite blit above still samples it.
    RenderTexture::ReleaseTemporary(quarterA);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::ContrastEnhanceUnsharpMask, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Color Adjustments/Contrast Enhance (Unsharp Mask)"),
                    FIELD(intensity), FIELD(threshold), PRIVATE_FIELD(blurMaterial), PRIVATE_FIELD(compositeMaterial),
                    FIELD(blurSpread), FIELD(blurShader), FIELD(compositeShader), VIRTUAL_METHOD(PrepareResources),
                    VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
