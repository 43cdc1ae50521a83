/*
 * Leaves trails behind moving things by mixing each new frame into a texture kept between frames.
 * OnRenderImage first makes sure this texture fits the source, may soften it, then blends the
 * source in and copies the result to the destination. The material and its shader check come from
 * ImageEffectBase, whose Start and OnDisable are called from the ones here.
 */
#include "Scripts/Effects/MotionBlur.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/SystemInfo.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;

void MotionBlur::Start()
{
    // This effect can't do without its own render texture, so that is tested before the base's
    // checks.
    if (!OrvaneEngine::SystemInfo::get_supportsRenderTextures())
    {
        set_enabled(false);
        return;
    }
    ImageEffectBase::Start();
}

void MotionBlur::OnDisable()
{
    ImageEffectBase::OnDisable();
    Object::DestroyImmediate(accumulation);
}

void MotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The null test must come first, since the size tests read the texture.
    if (Object::op_Equality(accumulation, nullptr) || accumulation->get_width() != source->get_width() ||
        accumulation->get_height() != source->get_height())
    {
        Object::DestroyImmediate(accumulation);
        accumulation = RenderTexture::New(source->get_width(), source->get_height(), 0);
        accumulation->set_hideFlags(13);
        // Filled with the current frame so that the first blend has a valid picture to mix with.
        Graphics::Blit(source, accumulation);
    }
    if (blurAccumulation)
    {
        // Shrinking the trails to a quarter and stretching them back softens them cheaply. The new
        // frame is blended in afterwards and stays sharp.
        RenderTexture* temp =
            RenderTexture::GetTemporary(ReducedSize(source->get_width(), 4), ReducedSize(source->get_height(), 4), 0);
        accumulation->MarkRestoreExpected();
        Graphics::Blit(accumulation, temp);
        Graphics::Blit(temp, accumulation);
        RenderTexture::ReleaseTemporary(temp);
    }
    // The upper limit leaves at least 0.08 for the new frame, so the picture can't freeze.
    keepAmount = std::clamp(keepAmount, 0.0f, 0.92f);
    OrvaneEngine::Material* material = get_ImageEffectMaterial();
    material->SetTexture(EffectProperties::Id(EffectProperties::kMainTex), accumulation);
    // The new frame's share: keeping 0.8 gives 0.2, and a frame's trace fades to about 0.11 after
    // ten more frames.
    material->SetFloat(EffectProperties::Id(EffectProperties::kIntensity), 1.0f - keepAmount);
    // The blend below needs the old contents of the texture it draws into, so they must not be
    // discarded.
    accumulation->MarkRestoreExpected();
    Graphics::Blit(source, accumulation, material);
    Graphics::Blit(accumulation, destination);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::MotionBlur, Effects::ImageEffectBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Blur/Motion Blur (Color Accumulation)"),
                    FIELD(keepAmount), FIELD(blurAccumulation), PRIVATE_FIELD(accumulation), METHOD(Start),
                    METHOD(OnDisable), METHOD(OnRenderImage));
