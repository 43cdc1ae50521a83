/*
 * Blends a texture over the camera image in a single blit. OnRenderImage calls PrepareResources
 * for every image, which refreshes the support flag and the material, then uploads the parameters
 * and draws. The base class can reach the same preparation through the kOperations table.
 */
#include "Scripts/Effects/ScreenOverlay.h"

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

// The cast holds because this private table is handed to the base only by ScreenOverlay's own
// constructor.
const PostEffectsBase::Operations ScreenOverlay::kOperations = {
    [](PostEffectsBase* self) { return static_cast<ScreenOverlay*>(self)->PrepareResources(); }};

bool ScreenOverlay::PrepareResources()
{
    VerifySupport(false);
    overlayMaterial = EnsureMaterial(overlayShader, overlayMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void ScreenOverlay::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        // The image still has to reach the destination when the effect cannot run, so it is copied
        // unchanged.
        Graphics::Blit(source, destination);
        return;
    }
    // Read in pairs, the vector is the 2 x 2 identity: (1, 0) and (0, 1).
    overlayMaterial->SetVector4(Properties::Id(Properties::kOverlayTransform),
                                OrvaneEngine::Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    overlayMaterial->SetFloat(Properties::Id(Properties::kIntensity), intensity);
    overlayMaterial->SetTexture(Properties::Id(Properties::kOverlay), texture);
    // The blend mode goes in directly as the pass index, so it must match a pass of the shader.
    Graphics::Blit(source, destination, overlayMaterial, blendMode);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::ScreenOverlay, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Other/Screen Overlay"),
                    FIELD(blendMode), FIELD(intensity), FIELD(texture), FIELD(overlayShader),
                    PRIVATE_FIELD(overlayMaterial), VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnRenderImage),
                    VIRTUAL_METHOD(Main));
