/*
 * Computes an ambient occlusion term for the camera image and composites it over the source.
 * OnRenderImage uploads the projection data and settings, then passes a temporary texture through
 * the obscurance, optional up-sample, blur and composite blits. The local ao names the latest
 * result throughout; each step draws from it into a new temporary and then releases the old one.
 * The material is made on demand by PrepareResources and destroyed by OnDisable.
 */
#include "Scripts/Effects/ScreenSpaceAmbientObscurance.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
namespace Properties = EffectProperties;

namespace {

constexpr int32_t kObscurancePass = 0;
constexpr int32_t kObscuranceBlurPass = 1;
constexpr int32_t kObscuranceCompositePass = 2;
constexpr int32_t kObscuranceUpsamplePass = 4;

}  // namespace

// Lets the base class call this class's PrepareResources without a virtual method; the lambda
// captures nothing, so it converts to a plain function pointer.
const PostEffectsBase::Operations ScreenSpaceAmbientObscurance::kOperations = {
    [](PostEffectsBase* self) { return static_cast<ScreenSpaceAmbientObscurance*>(self)->PrepareResources(); }};

bool ScreenSpaceAmbientObscurance::PrepareResources()
{
    VerifySupport(true);
    obscuranceMaterial = EnsureMaterial(obscuranceShader, obscuranceMaterial);
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

void ScreenSpaceAmbientObscurance::OnDisable()
{
    // Destroyed here because the component holds the material itself. Clearing the pointer means
    // that PrepareResources starts from null, not from a destroyed object, when the effect is
    // enabled again.
    if (Object::op_Implicit(obscuranceMaterial))
        Object::DestroyImmediate(obscuranceMaterial);
    obscuranceMaterial = nullptr;
}

void ScreenSpaceAmbientObscurance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        // An unsupported effect still has to fill the destination, so the source is passed
        // through.
        Graphics::Blit(source, destination);
        return;
    }
    // The class registration below requires a Camera on the same object, which is the one used
    // here.
    auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
    const OrvaneEngine::Matrix4x4 projection = camera->get_projectionMatrix();
    const OrvaneEngine::Matrix4x4 inverse = projection.get_inverse();
    const auto screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    const auto screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    const float p0 = projection.get_Item(0);
    const float p5 = projection.get_Item(5);
    // A factor and an offset per axis, turning a pixel coordinate into a view-space slope. With
    // width 1920, p0 = 1 and item 2 at zero, the factor is -2 / 1920 and the offset 1, so pixel 0
    // gives 1, pixel 960 gives 0 and pixel 1920 gives -1. Both p0 and p5 are divisors and must not
    // be zero.
    const OrvaneEngine::Vector4 projectionInfo{-2.0f / (screenWidth * p0), -2.0f / (screenHeight * p5),
                                               (1.0f - projection.get_Item(2)) / p0,
                                               (1.0f + projection.get_Item(6)) / p5};
    obscuranceMaterial->SetVector4(Properties::Id(Properties::kProjInfo), projectionInfo);
    obscuranceMaterial->SetMatrix(ScriptString::NewUtf8(Properties::kInverseProjection), inverse);
    obscuranceMaterial->SetTexture(Properties::Id(Properties::kRandomTex), randomTexture);
    obscuranceMaterial->SetFloat(Properties::Id(Properties::kRadius), radius);
    obscuranceMaterial->SetFloat(Properties::Id(Properties::kRadiusSquared), radius * radius);
    obscuranceMaterial->SetFloat(Properties::Id(Properties::kIntensity), intensity);
    obscuranceMaterial->SetFloat(Properties::Id(Properties::kBlurDistance), blurDistance);

    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    // Shifting a 32-bit value by 32 or more is undefined in C++, so the count is masked to 0..31.
    const int32_t shift = downsampleShift & 31;
    // A shift of 1 turns 1920 x 1080 into 960 x 540. The lower bound of 1 matters for small
    // sources, where the shift would give a size of zero.
    RenderTexture* ao = RenderTexture::GetTemporary(std::max(width >> shift, 1), std::max(height >> shift, 1));
    Graphics::Blit(source, ao, obscuranceMaterial, kObscurancePass);
    // A reduced result is brought back to source size first, because the blur textures below are
    // full size.
    if (downsampleShift >= 1)
    {
        RenderTexture* up = RenderTexture::GetTemporary(width, height);
        Graphics::Blit(ao, up, obscuranceMaterial, kObscuranceUpsamplePass);
        RenderTexture::ReleaseTemporary(ao);
        ao = up;
    }
    // Each round blurs along x into tmp and then along y back into a new ao, so two rounds make
    // four blits. Zero rounds leave the term unblurred.
    for (int32_t i = 0; i < blurPasses; ++i)
    {
        // The axis is material state read at draw time, so it has to be set before each of the two
        // blits.
        obscuranceMaterial->SetVector4(Properties::Id(Properties::kAxis),
                                       OrvaneEngine::Vector4::op_Implicit(OrvaneEngine::Vector2{1.0f, 0.0f}));
        RenderTexture* tmp = RenderTexture::GetTemporary(width, height);
        Graphics::Blit(ao, tmp, obscuranceMaterial, kObscuranceBlurPass);
        // Released as soon as it has been read, so the pool can hand the texture out again and
        // only ao remains held after each round.
        RenderTexture::ReleaseTemporary(ao);
        obscuranceMaterial->SetVector4(Properties::Id(Properties::kAxis),
                                       OrvaneEngine::Vector4::op_Implicit(OrvaneEngine::Vector2{0.0f, 1.0f}));
        ao = RenderTexture::GetTemporary(width, height);
        Graphics::Blit(tmp, ao, obscuranceMaterial, kObscuranceBlurPass);
        RenderTexture::ReleaseTemporary(tmp);
    }
    obscuranceMaterial->SetTexture(Properties::Id(Properties::kOcclusionTex), ao);
    Graphics::Blit(source, destination, obscuranceMaterial, kObscuranceCompositePass);
    // Only now is the texture free to go: the composite blit above still samples it through the
    // material.
    RenderTexture::ReleaseTemporary(ao);
}

}  // namespace Effects

// The ImageEffectOpaque attribute on OnRenderImage is what places the effect after opaque
// geometry, so transparent surfaces drawn later are not darkened.
ORVANE_SCRIPT_CLASS(Effects::ScreenSpaceAmbientObscurance, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu,
                                    "Image Effects/Rendering/Screen Space Ambient Obscurance"),
                    FIELD(intensity), FIELD(radius), FIELD(blurPasses), FIELD(blurDistance), FIELD(downsampleShift),
                    FIELD(randomTexture), FIELD(obscuranceShader), PRIVATE_FIELD(obscuranceMaterial),
                    VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(OnRenderImage, ATTRIBUTE(OrvaneEngine::ImageEffectOpaque)), VIRTUAL_METHOD(Main));
