/*
 * Darkens creases by comparing scene depth with a blurred version of it. OnRenderImage writes
 * depth into a full-size texture, shrinks it to half, blurs the small copy a chosen number of
 * times, and gives both to the apply pass along with the source image. PrepareResources runs first
 * in every frame, and its result decides whether the effect or a plain copy is drawn.
 */
#include "Scripts/Effects/CreaseShading.h"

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

namespace {

// A blur step in texture coordinates, so the blur covers the same part of the image at any
// resolution.
constexpr float kCreaseBaseStep = 1.0f / 512.0f;

}  // namespace

// Lets the base class reach this class's PrepareResources through the table its constructor passes
// on.
const PostEffectsBase::Operations CreaseShading::kOperations = {
    [](PostEffectsBase* self) { return static_cast<CreaseShading*>(self)->PrepareResources(); }};

bool CreaseShading::PrepareResources()
{
    // Depth support is required here, since the whole effect is built on the depth texture.
    VerifySupport(true);
    blurMaterial = EnsureMaterial(blurShader, blurMaterial);
    depthMaterial = EnsureMaterial(depthShader, depthMaterial);
    applyMaterial = EnsureMaterial(applyShader, applyMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void CreaseShading::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const int32_t halfWidth = ReducedSize(width, 2);
    const int32_t halfHeight = ReducedSize(height, 2);
    RenderTexture* full = RenderTexture::GetTemporary(width, height, 0);
    RenderTexture* low = RenderTexture::GetTemporary(halfWidth, halfHeight, 0);
    // The depth material fills this texture with scene depth, and the half-size copy is taken from
    // it and not from the image.
    Graphics::Blit(source, full, depthMaterial);
    Graphics::Blit(full, low);

    const int32_t offsetsId = Properties::Id(Properties::kBlurOffsets);
    // One vertical and one horizontal blur per round. With blurIterations at 0 or below the loop
    // is skipped and the apply pass gets the half-size depth unblurred.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        RenderTexture* other = RenderTexture::GetTemporary(halfWidth, halfHeight, 0);
        blurMaterial->SetVector4(offsetsId, Vector4{0.0f, blurSpread * kCreaseBaseStep, 0.0f, 0.0f});
        Graphics::Blit(low, other, blurMaterial);
        // The old texture is released once it has been read and a new one takes its name, so low
        // holds the latest result at the end of each round.
        RenderTexture::ReleaseTemporary(low);
        low = RenderTexture::GetTemporary(halfWidth, halfHeight, 0);
        // Dividing by the aspect ratio makes the step equally long on screen in both directions.
        // At 1920 x 1080 and a spread of 1, vertical is 1080/512, about 2.1 pixels, and horizontal
        // is 1920/512/1.78, again about 2.1.
        blurMaterial->SetVector4(offsetsId, Vector4{blurSpread * kCreaseBaseStep / aspect, 0.0f, 0.0f, 0.0f});
        Graphics::Blit(other, low, blurMaterial);
        RenderTexture::ReleaseTemporary(other);
    }
    // The apply pass needs both depth versions at once, which is why the full-size one is kept
    // through the blur loop.
    applyMaterial->SetTexture(Properties::Id(Properties::kFullDepthTex), full);
    applyMaterial->SetTexture(Properties::Id(Properties::kBlurredDepthTex), low);
    applyMaterial->SetFloat(Properties::Id(Properties::kIntensity), intensity);
    Graphics::Blit(source, destination, applyMaterial);
    RenderTexture::ReleaseTemporary(full);
    RenderTexture::ReleaseTemporary(low);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::CreaseShading, Effects::PostEffectsBase, CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Edge Detection/Crease Shading"),
                    FIELD(intensity), FIELD(blurIterations), FIELD(blurSpread), FIELD(blurShader),
                    PRIVATE_FIELD(blurMaterial), FIELD(depthShader), PRIVATE_FIELD(depthMaterial), FIELD(applyShader),
                    PRIVATE_FIELD(applyMaterial), VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage),
                    VIRTUAL_METHOD(Main));
