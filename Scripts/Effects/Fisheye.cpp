/*
 * Bends the image with a single material draw in OnRenderImage, after PrepareResources has checked
 * support and fetched the material. The two strengths are turned into shader units on each call,
 * so edits to them show at the next draw.
 */
#include "Scripts/Effects/Fisheye.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::RenderTexture;
namespace Properties = EffectProperties;

namespace {

// 80 / 512: the strength of one unit at the image's edge.
constexpr float kFisheyeStrengthBase = 0.15625f;

}  // namespace

// Lets the base reach this class's PrepareResources through a plain function; self must really be
// a Fisheye.
const PostEffectsBase::Operations Fisheye::kOperations = {
    [](PostEffectsBase* self) { return static_cast<Fisheye*>(self)->PrepareResources(); }};

bool Fisheye::PrepareResources()
{
    VerifySupport(false);
    fisheyeMaterial = EnsureMaterial(fisheyeShader, fisheyeMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void Fisheye::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        // Without support the image passes through unbent rather than leaving the destination
        // unwritten.
        Graphics::Blit(source, destination);
        return;
    }
    // Both sides are converted before dividing, since integer division would cut 1920 / 1080 down
    // to 1.
    const float ratio = static_cast<float>(source->get_width()) / static_cast<float>(source->get_height());
    // At 1920 by 1080 the default strength gives x = 0.05 * 1.778 * 0.15625, about 0.0139, against
    // 0.0078 for y.
    const float x = strengthX * ratio * kFisheyeStrengthBase;
    const float y = strengthY * kFisheyeStrengthBase;
    fisheyeMaterial->SetVector4(Properties::Id(Properties::kIntensity), OrvaneEngine::Vector4{x, y, x, y});
    Graphics::Blit(source, destination, fisheyeMaterial);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Fisheye, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Displacement/Fisheye"),
                    FIELD(strengthX), FIELD(strengthY), FIELD(fisheyeShader), PRIVATE_FIELD(fisheyeMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
