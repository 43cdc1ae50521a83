/*
 * Runs the image once through the material supplied by the base class.
 */
#include "Scripts/Effects/SepiaTone.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"

namespace Effects {

// No shader parameters are set here, so anything the shader needs must already be on the material
// before the blit.
void SepiaTone::OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination)
{
    OrvaneEngine::Graphics::Blit(source, destination, get_ImageEffectMaterial());
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::SepiaTone, Effects::ImageEffectBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Color Adjustments/Sepia Tone"), METHOD(OnRenderImage));
