/*
 * Draws the edge shader over the camera image in OnRenderImage, once PrepareResources reports that
 * the effect is supported. The mode drives both halves of the work: it selects the texture the
 * camera has to supply and the shader pass that reads it. appliedMode holds the last mode handled,
 * which is how a change made while running is noticed at the next prepare.
 */
#include "Scripts/Effects/EdgeDetection.h"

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
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;

// The cast is unchecked, so this table may only reach the base from an EdgeDetection, as the
// constructor does.
const PostEffectsBase::Operations EdgeDetection::kOperations = {
    [](PostEffectsBase* self) { return static_cast<EdgeDetection*>(self)->PrepareResources(); }};

bool EdgeDetection::PrepareResources()
{
    VerifySupport(true);
    edgeMaterial = EnsureMaterial(edgeShader, edgeMaterial);
    // With an unchanged mode no request is made here; OnEnable makes one regardless of
    // appliedMode.
    if (edgeMode != appliedMode)
        RequestCameraTextures();
    appliedMode = edgeMode;
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void EdgeDetection::Start() { appliedMode = edgeMode; }

void EdgeDetection::RequestCameraTextures()
{
    int32_t bit = 0;
    if (edgeMode == 0 || edgeMode == 1)
        bit = 2;
    else if (edgeMode == 2 || edgeMode == 3)
        bit = 1;
    // Mode 4, like any value outside 0 to 3, leaves the camera untouched.
    if (bit == 0)
        return;
    auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
    // ORing keeps bits that other effects asked for: 1 already set and mode 0 give 1 | 2 = 3.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | bit);
}

void EdgeDetection::OnEnable() { RequestCameraTextures(); }

void EdgeDetection::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        // Copies the image unchanged, so the destination is still filled when the effect cannot
        // run.
        Graphics::Blit(source, destination);
        return;
    }
    edgeMaterial->SetVector4(Properties::Id(Properties::kSensitivity),
                             Vector4{depthSensitivity, normalSensitivity, 1.0f, normalSensitivity});
    edgeMaterial->SetFloat(Properties::Id(Properties::kBackgroundFade), edgesOnly);
    edgeMaterial->SetFloat(Properties::Id(Properties::kSampleDistance), sampleDistance);
    edgeMaterial->SetVector4(Properties::Id(Properties::kBackgroundColor),
                             Vector4{edgesOnlyColor.r, edgesOnlyColor.g, edgesOnlyColor.b, edgesOnlyColor.a});
    edgeMaterial->SetFloat(Properties::Id(Properties::kExponent), edgeExponent);
    edgeMaterial->SetFloat(Properties::Id(Properties::kLuminanceThreshold), luminanceThreshold);
    // The mode goes in as the pass index unchanged, so renumbering the modes means reordering the
    // shader's passes.
    Graphics::Blit(source, destination, edgeMaterial, edgeMode);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::EdgeDetection, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Edge Detection/Edge Detection"),
                    FIELD(edgeMode), FIELD(depthSensitivity), FIELD(normalSensitivity), FIELD(luminanceThreshold),
                    FIELD(edgeExponent), FIELD(sampleDistance), FIELD(edgesOnly), FIELD(edgesOnlyColor),
                    FIELD(edgeShader), PRIVATE_FIELD(edgeMaterial), PRIVATE_FIELD(appliedMode),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(Start), VIRTUAL_METHOD(RequestCameraTextures),
                    VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(OnRenderImage, ATTRIBUTE(OrvaneEngine::ImageEffectOpaque)),
                    VIRTUAL_METHOD(Main));
