/*
 * Blurs the image in one pass, written straight to the destination or, when downsample is set,
 * into a smaller temporary that a second pass combines with the sharp source. The material is
 * checked or made at the start of each frame, and a failed check leaves the image as a plain copy.
 */
#include "Scripts/Effects/TiltShift.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::RenderTexture;
namespace Properties = EffectProperties;

namespace {

constexpr int32_t kTiltCombinePass = 6;

}  // namespace

// Lets the base class call this class's PrepareResources without a virtual method; the constructor
// passes the table along.
const PostEffectsBase::Operations TiltShift::kOperations = {
    [](PostEffectsBase* self) { return static_cast<TiltShift*>(self)->PrepareResources(); }};

bool TiltShift::PrepareResources()
{
    VerifySupport(true);
    tiltShiftMaterial = EnsureMaterial(tiltShiftShader, tiltShiftMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void TiltShift::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    // A negative blur size is sent as 0, while the field itself keeps its value.
    tiltShiftMaterial->SetFloat(Properties::Id(Properties::kBlurSize), maxBlurSize < 0.0f ? 0.0f : maxBlurSize);
    tiltShiftMaterial->SetFloat(Properties::Id(Properties::kBlurArea), blurArea);
    source->set_filterMode(OrvaneEngine::FilterMode::Bilinear);
    RenderTexture* target = destination;
    if (downsample != 0)
    {
        // The mask keeps the shift count within the 32 bits of the integer. A downsample of 1
        // turns 1920 x 1080 into 960 x 540, and the lower bound of 1 keeps a tiny source from
        // giving an empty texture.
        const int32_t shift = downsample & 31;
        target = RenderTexture::GetTemporary(std::max(source->get_width() >> shift, 1),
                                             std::max(source->get_height() >> shift, 1), 0, source->get_format());
        target->set_filterMode(OrvaneEngine::FilterMode::Bilinear);
    }
    // Quality and focus mode are packed into the pass index: quality 1 gives pass 2, or 3 with a
    // focus mode other than 0. Qualities 0 to 2 fill passes 0 to 5, just below the combine pass.
    Graphics::Blit(source, target, tiltShiftMaterial, quality * 2 + (focusMode != 0 ? 1 : 0));
    if (downsample != 0)
    {
        tiltShiftMaterial->SetTexture(Properties::Id(Properties::kBlurredImage), target);
        Graphics::Blit(source, destination, tiltShiftMaterial, kTiltCombinePass);
    }
    // Without a down-sample target is the caller's destination, which isn't this method's to
    // release.
    if (target != destination)
        RenderTexture::ReleaseTemporary(target);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::TiltShift, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Camera/Tilt Shift (Lens Blur)"),
                    FIELD(focusMode), FIELD(quality), FIELD(blurArea, ATTRIBUTE(OrvaneEngine::RangeAttribute, 0.0f, 15.0f)),
                    FIELD(maxBlurSize, ATTRIBUTE(OrvaneEngine::RangeAttribute, 0.0f, 25.0f)),
                    FIELD(downsample, ATTRIBUTE(OrvaneEngine::RangeAttribute, 0.0f, 1.0f)), FIELD(tiltShiftShader),
                    PRIVATE_FIELD(tiltShiftMaterial), VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage),
                    VIRTUAL_METHOD(Main));
