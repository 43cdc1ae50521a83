/*
 * Supplies the settings of an image effect whenever an image is rendered: the inherited material,
 * the angle and the elliptical area go to a shared distortion blit, which does the drawing.
 */
#include "Scripts/Effects/Twirl.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

void Twirl::OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination)
{
    // The fields are read on every call, so a changed setting shows in the next image.
    ImageEffectUtility::BlitDistortion(get_ImageEffectMaterial(), source, destination, angle, center.x, center.y,
                                       radius.x, radius.y);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Twirl, Effects::ImageEffectBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Displacement/Twirl"), FIELD(radius), FIELD(angle), FIELD(center), METHOD(OnRenderImage));
