/*
 * Draws light shafts by masking the image into a reduced buffer, blurring that mask repeatedly and
 * composing it over the source. PrepareResources runs at the start of each frame, and if it fails
 * the image is copied through unchanged. The passes share one material, so each parameter must be
 * set before the blit that reads it, and the blur radius is rewritten between passes. Temporary
 * buffers are handed back as soon as the next pass has consumed them.
 */
#include "Scripts/Effects/SunShafts.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;

namespace {

constexpr int32_t kShaftComposePass = 0;
constexpr int32_t kShaftRadialBlurPass = 1;
constexpr int32_t kShaftDepthMaskPass = 2;
constexpr int32_t kShaftSkyboxMaskPass = 3;
constexpr int32_t kShaftSecondComposePass = 4;
// The radial blur's step in texture coordinates per unit of radius.
constexpr float kShaftRadiusStep = 1.0f / 768.0f;

int32_t ShaftBufferDivider(int32_t resolution)
{
    if (resolution == 1)
        return 2;
    return resolution == 2 ? 1 : 4;
}

}  // namespace

// The base class reaches PrepareResources through this table, since the method isn't declared
// virtual. The cast holds because the SunShafts constructor is what passes the table to the base.
const PostEffectsBase::Operations SunShafts::kOperations = {
    [](PostEffectsBase* self) { return static_cast<SunShafts*>(self)->PrepareResources(); }};

bool SunShafts::PrepareResources()
{
    VerifySupport(useDepthMask);
    shaftsMaterial = EnsureMaterial(shaftsShader, shaftsMaterial);
    clearMaterial = EnsureMaterial(clearShader, clearMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void SunShafts::SetBlurRadius(float radius)
{
    shaftsMaterial->SetVector4(Properties::Id(Properties::kShaftBlurRadius), Vector4{radius, radius, 0.0f, 0.0f});
}

void SunShafts::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
    // Depth is requested from the camera just when the mask is made from it; the OR keeps modes
    // that others have set.
    if (useDepthMask)
        camera->set_depthTextureMode(camera->get_depthTextureMode() | 1);
    const int32_t divider = ShaftBufferDivider(bufferResolution);
    // Without a sunSource the shafts start from the middle of the view. Its z of 0 counts as in
    // front of the camera in the colour test below.
    Vector3 sun{0.5f, 0.5f, 0.0f};
    if (Object::op_Implicit(sunSource))
        sun = camera->WorldToViewportPoint(sunSource->get_position());
    const int32_t width = ReducedSize(source->get_width(), divider);
    const int32_t height = ReducedSize(source->get_height(), divider);
    RenderTexture* bufferB = RenderTexture::GetTemporary(width, height, 0);

    const Vector4 sunPosition{sun.x, sun.y, sun.z, maxSunDistance};
    // The mask passes get the plain radius; the radial blur gets one scaled down to texture
    // coordinates, set after the mask is done.
    SetBlurRadius(blurRadius);
    shaftsMaterial->SetVector4(Properties::Id(Properties::kSunPosition), sunPosition);
    shaftsMaterial->SetFloat(Properties::Id(Properties::kSkyboxWeight), 1.0f - skyboxWeight);
    if (useDepthMask)
        Graphics::Blit(source, bufferB, shaftsMaterial, kShaftDepthMaskPass);
    else
    {
        RenderTexture* sky = RenderTexture::GetTemporary(source->get_width(), source->get_height(), 0);
        // The skybox is cleared into whichever target is active, so sky must be made active first.
        // It is released after the mask blit, which still samples it.
        RenderTexture::set_active(sky);
        OrvaneEngine::GL::ClearWithSkybox(false, camera);
        shaftsMaterial->SetTexture(Properties::Id(Properties::kSkybox), sky);
        Graphics::Blit(source, bufferB, shaftsMaterial, kShaftSkyboxMaskPass);
        RenderTexture::ReleaseTemporary(sky);
    }
    DrawEdgeQuads(bufferB, clearMaterial);

    blurIterations = OrvaneEngine::Mathf::ClampBetween(blurIterations, 1, 4);
    SetBlurRadius(blurRadius * kShaftRadiusStep);
    shaftsMaterial->SetVector4(Properties::Id(Properties::kSunPosition), sunPosition);
    // Each round blurs twice, B to A and back to B, with a growing radius. For a blurRadius of 2.5
    // and two rounds the steps are 2.5/768, then 2.5 times 6/768, 12/768 and 18/768, or about
    // 0.003, 0.020, 0.039 and 0.059. Each round ends with its result in bufferB, which the next
    // round and the composition read.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        RenderTexture* bufferA = RenderTexture::GetTemporary(width, height, 0);
        Graphics::Blit(bufferB, bufferA, shaftsMaterial, kShaftRadialBlurPass);
        RenderTexture::ReleaseTemporary(bufferB);
        SetBlurRadius(blurRadius * (static_cast<float>(i * 2 + 1) * 6.0f) / 768.0f);
        bufferB = RenderTexture::GetTemporary(width, height, 0);
        Graphics::Blit(bufferA, bufferB, shaftsMaterial, kShaftRadialBlurPass);
        RenderTexture::ReleaseTemporary(bufferA);
        SetBlurRadius(blurRadius * (static_cast<float>(i * 2 + 2) * 6.0f) / 768.0f);
    }

    // With the sun behind the camera the colour is zero, but the compose pass still runs because
    // it is what brings the source image to the destination.
    const Vector4 colour = sun.z < 0.0f ? Vector4{0.0f, 0.0f, 0.0f, 0.0f}
                                        : Vector4{shaftColor.r * shaftIntensity, shaftColor.g * shaftIntensity,
                                                  shaftColor.b * shaftIntensity, shaftColor.a * shaftIntensity};
    shaftsMaterial->SetVector4(Properties::Id(Properties::kShaftColor), colour);
    shaftsMaterial->SetTexture(Properties::Id(Properties::kShaftBuffer), bufferB);
    // Any composeMode other than 0 selects the second blend.
    Graphics::Blit(source, destination, shaftsMaterial, composeMode == 0 ? kShaftComposePass : kShaftSecondComposePass);
    RenderTexture::ReleaseTemporary(bufferB);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::SunShafts, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Rendering/Sun Shafts"),
                    FIELD(bufferResolution), FIELD(composeMode), FIELD(sunSource), FIELD(blurIterations),
                    FIELD(shaftColor), FIELD(blurRadius), FIELD(shaftIntensity), FIELD(skyboxWeight),
                    FIELD(maxSunDistance), FIELD(useDepthMask), FIELD(shaftsShader), PRIVATE_FIELD(shaftsMaterial),
                    FIELD(clearShader), PRIVATE_FIELD(clearMaterial), VIRTUAL_METHOD(PrepareResources),
                    VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
