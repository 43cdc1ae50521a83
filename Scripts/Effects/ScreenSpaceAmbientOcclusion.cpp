/*
 * Builds a screen-space occlusion term in a temporary buffer and composites it over the camera
 * image. Start decides once whether the effect can run and records that in supported, which
 * OnRenderImage tests before it touches the material. CreateMaterials is called from both, so the
 * material is there for the pass-count check and can be rebuilt after OnDisable has destroyed it.
 * In a frame the settings are clamped first, then pushed to the material, and then the occlusion,
 * optional blur and composite passes run in that order, each reading what the one before wrote.
 */
#include "Scripts/Effects/ScreenSpaceAmbientOcclusion.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptException.h"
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
using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
namespace Properties = EffectProperties;

namespace {

// Start compares this with the material's real pass count, because the blur and composite passes
// below are chosen by fixed index and a shader with another layout would draw the wrong thing.
constexpr int32_t kOcclusionPassCount = 5;
constexpr int32_t kOcclusionBlurPass = 3;
constexpr int32_t kOcclusionCompositePass = 4;

}  // namespace

Material* ScreenSpaceAmbientOcclusion::CreateMaterial(OrvaneEngine::Shader* shader)
{
    if (!Object::op_Implicit(shader))
        return nullptr;
    Material* material = Material::New(shader);
    material->set_hideFlags(13);
    return material;
}

void ScreenSpaceAmbientOcclusion::DestroyMaterial(Material* material)
{
    if (Object::op_Implicit(material))
        Object::DestroyImmediate(material);
}

// Does nothing while a material exists, so calling it each frame costs one test. With an
// unsupported shader it returns without a material and without an error, which is why Start tests
// the material afterwards. The noise texture is bound just here, so a new noiseTexture assigned
// later has no effect until the material is rebuilt.
void ScreenSpaceAmbientOcclusion::CreateMaterials()
{
    if (Object::op_Implicit(occlusionMaterial))
        return;
    if (occlusionShader == nullptr)
        RaiseScriptException(nullptr);
    if (!occlusionShader->get_isSupported())
        return;
    occlusionMaterial = CreateMaterial(occlusionShader);
    occlusionMaterial->SetTexture(Properties::Id(Properties::kNoiseTex), noiseTexture);
}

void ScreenSpaceAmbientOcclusion::Start()
{
    if (!OrvaneEngine::SystemInfo::get_supportsImageEffects() ||
        !OrvaneEngine::SystemInfo::SupportsRenderTextureFormat(OrvaneEngine::RenderTextureFormat(1)))
    {
        // Both failure paths clear supported as well as disabling the component, so OnRenderImage
        // refuses to draw even if something enables the component again.
        supported = false;
        set_enabled(false);
        return;
    }
    CreateMaterials();
    if (Object::op_Implicit(occlusionMaterial) && occlusionMaterial->get_passCount() == kOcclusionPassCount)
    {
        supported = true;
        return;
    }
    supported = false;
    set_enabled(false);
}

void ScreenSpaceAmbientOcclusion::OnEnable()
{
    auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
    // The bit is OR-ed in so that depth modes requested by other effects on the same camera stay
    // set.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | 2);
}

void ScreenSpaceAmbientOcclusion::OnDisable() { DestroyMaterial(occlusionMaterial); }

void ScreenSpaceAmbientOcclusion::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!supported || !occlusionShader->get_isSupported())
    {
        set_enabled(false);
        return;
    }
    CreateMaterials();
    // The clamped values are written back to the fields, so a setting outside its range changes
    // for good. A downsampling of 0 becomes 1, and a blurWidth of 9 becomes 4.
    downsampling = std::clamp(downsampling, 1, 6);
    radius = std::clamp(radius, 0.05f, 1.0f);
    minimumDepth = std::clamp(minimumDepth, 0.00001f, 0.5f);
    occlusionIntensity = std::clamp(occlusionIntensity, 0.5f, 4.0f);
    occlusionAttenuation = std::clamp(occlusionAttenuation, 0.2f, 2.0f);
    blurWidth = std::clamp(blurWidth, 0, 4);

    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    RenderTexture* occlusion =
        RenderTexture::GetTemporary(ReducedSize(width, downsampling), ReducedSize(height, downsampling), 0);

    auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
    // Half the height of the far plane: the field of view goes from degrees to radians and is
    // halved before the tangent. With 60 degrees and a far distance of 1000 this is 0.577 * 1000 =
    // 577, and an aspect of 1.5 makes farX about 866.
    const float farY = std::tan(camera->get_fieldOfView() * 0.017453292f * 0.5f) * camera->get_farClipPlane();
    const float farX = farY * camera->get_aspect();
    occlusionMaterial->SetVector4(Properties::Id(Properties::kFarCorner),
                                  {farX, farY, camera->get_farClipPlane(), 0.0f});
    // Without a noise texture the divisor stays 1, so the scale below is still defined. With one,
    // it is the number of noise tiles across the buffer: 960 pixels over a 64-pixel texture gives
    // 15.
    float noiseWidth = 1.0f;
    float noiseHeight = 1.0f;
    if (Object::op_Implicit(noiseTexture))
    {
        noiseWidth = static_cast<float>(noiseTexture->get_width());
        noiseHeight = static_cast<float>(noiseTexture->get_height());
    }
    occlusionMaterial->SetVector4(Properties::Id(Properties::kNoiseScale),
                                  {static_cast<float>(occlusion->get_width()) / noiseWidth,
                                   static_cast<float>(occlusion->get_height()) / noiseHeight, 0.0f, 0.0f});
    // The attenuation goes in as a reciprocal; its lower clamp of 0.2 rules out a division by zero
    // and keeps the result at 5 or below.
    occlusionMaterial->SetVector4(Properties::Id(Properties::kParams),
                                  {radius, minimumDepth, 1.0f / occlusionAttenuation, occlusionIntensity});

    Graphics::Blit(blurWidth > 0 ? nullptr : source, occlusion, occlusionMaterial, sampleQuality);
    if (blurWidth > 0)
    {
        // The blur targets have the full source size, so the first blur pass also scales the
        // reduced occlusion up. The offset is in texture coordinates: a blurWidth of 2 on a width
        // of 1000 is a step of 0.002.
        RenderTexture* temp = RenderTexture::GetTemporary(width, height, 0);
        occlusionMaterial->SetVector4(Properties::Id(Properties::kBlurOffsets),
                                      {static_cast<float>(blurWidth) / static_cast<float>(width), 0.0f, 0.0f, 0.0f});
        occlusionMaterial->SetTexture(Properties::Id(Properties::kOcclusionTex), occlusion);
        Graphics::Blit(nullptr, temp, occlusionMaterial, kOcclusionBlurPass);
        // The reduced buffer can go back once the horizontal pass has read it. The same variable
        // then takes the full-size result of the vertical pass.
        RenderTexture::ReleaseTemporary(occlusion);

        occlusion = RenderTexture::GetTemporary(width, height, 0);
        occlusionMaterial->SetVector4(Properties::Id(Properties::kBlurOffsets),
                                      {0.0f, static_cast<float>(blurWidth) / static_cast<float>(height), 0.0f, 0.0f});
        occlusionMaterial->SetTexture(Properties::Id(Properties::kOcclusionTex), temp);
        Graphics::Blit(source, occlusion, occlusionMaterial, kOcclusionBlurPass);
        RenderTexture::ReleaseTemporary(temp);
    }
    // Whether or not the blur ran, occlusion now names the one temporary still held, so a single
    // composite and a single release serve both cases.
    occlusionMaterial->SetTexture(Properties::Id(Properties::kOcclusionTex), occlusion);
    Graphics::Blit(source, destination, occlusionMaterial, kOcclusionCompositePass);
    RenderTexture::ReleaseTemporary(occlusion);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::ScreenSpaceAmbientOcclusion, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Rendering/Screen Space Ambient Occlusion"),
                    FIELD(radius), FIELD(sampleQuality), FIELD(occlusionIntensity), FIELD(blurWidth),
                    FIELD(downsampling), FIELD(occlusionAttenuation), FIELD(minimumDepth), FIELD(occlusionShader),
                    PRIVATE_FIELD(occlusionMaterial), FIELD(noiseTexture), PRIVATE_FIELD(supported),
                    METHOD(CreateMaterial), METHOD(DestroyMaterial), METHOD(CreateMaterials), METHOD(Start),
                    METHOD(OnEnable), METHOD(OnDisable),
                    METHOD(OnRenderImage, ATTRIBUTE(OrvaneEngine::ImageEffectOpaque)));
