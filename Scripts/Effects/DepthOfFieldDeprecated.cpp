/*
 * Blurs what lies out of focus, with optional bokeh sprites on bright spots. OnRenderImage derives
 * the focus values, allocates the work images, marks the blur amount in the source, then builds a
 * defocused background from a medium and a low image and composites it. If a foreground layer is
 * wanted, the same work images are used again for a second round over that result. Images, focus
 * values, aspect and baseStep are fields shared by the helpers, so these helpers depend on the
 * order set in OnRenderImage.
 */
#include "Scripts/Effects/DepthOfFieldDeprecated.h"

#include <algorithm>
#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/CameraDepth.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/Effects/QuadMeshes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Effects {

using OrvaneEngine::FilterMode;
using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;

namespace {

constexpr int32_t kDofHalfFloatFormat = 2;
// Pass indices of mainShader; they have to follow the order of the passes in that shader.
constexpr int32_t kDofBackgroundCompositePass = 0;
constexpr int32_t kDofForegroundFocusViewPass = 1;
constexpr int32_t kDofBackgroundFocusViewPass = 2;
constexpr int32_t kDofCircleOfConfusionPass = 3;
constexpr int32_t kDofForegroundCompositePass = 4;
constexpr int32_t kDofForegroundPreparePass = 5;
constexpr int32_t kDofAddBokehPass = 8;
constexpr int32_t kDofExtractBokehPass = 11;
// Pass indices of blurShader, a separate material, which is why the count starts again at 0.
constexpr int32_t kDofBlurBackgroundLowPass = 0;
constexpr int32_t kDofBlurForegroundLowPass = 1;
constexpr int32_t kDofBlurForegroundMediumPass = 2;
constexpr int32_t kDofBlurCombinePass = 3;
constexpr int32_t kDofBlurMediumPass = 4;

// Accepts a null image, because there is no foreground image when the foreground layer is off.
void FilterBilinear(RenderTexture* texture)
{
    if (Object::op_Implicit(texture))
        texture->set_filterMode(FilterMode::Bilinear);
}

// Skips images that this frame did not need, such as the bokeh pair when bokeh is off.
void ReleaseTemporaryIfAlive(RenderTexture* texture)
{
    if (Object::op_Implicit(texture))
        RenderTexture::ReleaseTemporary(texture);
}

}  // namespace

const PostEffectsBase::Operations DepthOfFieldDeprecated::kOperations = {
    [](PostEffectsBase* self) { return static_cast<DepthOfFieldDeprecated*>(self)->PrepareResources(); }};

void DepthOfFieldDeprecated::CreateMaterials()
{
    blurMaterial = EnsureMaterial(blurShader, blurMaterial);
    mainMaterial = EnsureMaterial(mainShader, mainMaterial);
    // Testing the shader reference first keeps get_isSupported from being called on a missing
    // shader. A missing or unsupported bokeh shader turns off the bokeh, not the whole effect.
    bokehSupported = Object::op_Implicit(bokehShader) && bokehShader->get_isSupported();
    if (bokehEnabled && bokehSupported)
        bokehMaterial = EnsureMaterial(bokehShader, bokehMaterial);
}

bool DepthOfFieldDeprecated::PrepareResources()
{
    VerifySupport(true);
    CreateMaterials();
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

// The quad meshes belong to QuadMeshes and not to this component; AddBokeh asks for them again on
// its next run.
void DepthOfFieldDeprecated::OnDisable() { QuadMeshes::Cleanup(); }

void DepthOfFieldDeprecated::OnEnable()
{
    CameraDepth::RequestDepthTexture(static_cast<OrvaneEngine::Camera*>(get_camera()));
}

float DepthOfFieldDeprecated::FocusDepth01(float distance)
{
    return CameraDepth::FocusDepth01(static_cast<OrvaneEngine::Camera*>(get_camera()), distance);
}

// Together with LowDivider this sets the work sizes. Level 2 gives dividers 1 and 2, level 3 gives
// 2 and 2, level 4 gives 2 and 4, and other levels 1 and 1. At level 4 a 1920 pixel wide source
// has a 960 wide medium and a 480 wide low image.
int32_t DepthOfFieldDeprecated::BaseDivider() { return resolutionLevel == 3 || resolutionLevel == 4 ? 2 : 1; }

int32_t DepthOfFieldDeprecated::LowDivider(int32_t divider)
{
    if (resolutionLevel == 2 || resolutionLevel == 4)
        divider *= 2;
    return divider;
}

void DepthOfFieldDeprecated::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The value is written back to the field. In simple mode the focus curves are proportional to
    // it and are inverted below, so a smoothness of 0 would divide by zero.
    if (focusSmoothness < 0.1f)
        focusSmoothness = 0.1f;
    // Also written back: without shader support bokeh stays off until something sets the field
    // again. PrepareResources must have run first, as it determines bokehSupported.
    bokehEnabled = bokehEnabled && bokehSupported;
    const float amplifier = bokehEnabled ? BokehExtraBlur : 1.0f;

    auto* camera = static_cast<OrvaneEngine::Camera*>(get_camera());
    const float near = camera->get_nearClipPlane();
    const float far = camera->get_farClipPlane();
    // A living focus target overrides both distance settings. Its view depth is divided by the far
    // plane: a depth of 10 with the far plane at 1000 gives 0.01.
    if (Object::op_Implicit(focusTarget))
        focusDepth01 = camera->WorldToViewportPoint(focusTarget->get_position()).z / far;
    else
        focusDepth01 = FocusDepth01(simpleMode ? focusDistance : advancedFocusDistance);
    // In simple mode the curves are widths relative to the focus depth and are inverted for the
    // shader: depth 0.01 with smoothness 0.5 gives 0.005, passed on as 200. In advanced mode the
    // two curve values are passed on as they are.
    if (simpleMode)
        activeNearCurve = activeFarCurve = focusDepth01 * focusSmoothness;
    else
    {
        activeNearCurve = nearCurve;
        activeFarCurve = farCurve;
    }
    // A foreground layer needs quality level 2 or higher and a focus beyond the near plane, since
    // nothing visible lies in front of a focus at that plane.
    const bool foreground = qualityLevel >= 2 && focusDistance > near + std::numeric_limits<float>::min();

    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    // Both fields must be set before any blur helper runs, as these turn a spread into texture
    // coordinate steps with them.
    aspect = static_cast<float>(width) / static_cast<float>(height);
    baseStep = 1.0f / 512.0f;

    mainMaterial->SetFloat(Properties::Id(Properties::kForegroundSpread), foregroundSpread);
    // The third component is half the focus range as a share of the clip range: a range of 2 over
    // a clip range of 1000 gives 0.001.
    mainMaterial->SetVector4(Properties::Id(Properties::kFocusCurve),
                             Vector4{simpleMode ? 1.0f / activeNearCurve : activeNearCurve,
                                     simpleMode ? 1.0f / activeFarCurve : activeFarCurve,
                                     focusRange / (far - near) * 0.5f, focusDepth01});
    mainMaterial->SetVector4(Properties::Id(Properties::kInverseSize),
                             Vector4{1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height), 0.0f, 0.0f});

    const int32_t divider = BaseDivider();
    AllocateImages(foreground, source, divider, LowDivider(divider));

    // The result goes back into source, so the downsampling and compositing below work from an
    // image that has been through this pass.
    Graphics::Blit(source, source, mainMaterial, kDofCircleOfConfusionPass);
    Downsample(source, mediumImage);
    BlurBackground(mediumImage, mediumImage, 1, kDofBlurMediumPass, blurSpread);

    // bokehLayers is a bit mask: 1 is the background, 2 the foreground, 3 both.
    const bool backgroundBokeh = bokehEnabled && (bokehLayers & 1) != 0;
    if (backgroundBokeh)
    {
        mainMaterial->SetVector4(Properties::Id(Properties::kThreshold),
                                 Vector4{bokehContrastThreshold, bokehLuminanceThreshold, 0.95f, 0.0f});
        // Bright spots are extracted from the medium image before the low blur, and AddBokeh later
        // draws sprites from them.
        Graphics::Blit(mediumImage, bokehPoints, mainMaterial, kDofExtractBokehPass);
        Graphics::Blit(mediumImage, lowImage);
        // With bokeh on, the low blur is widened by the amplifier.
        BlurBackground(lowImage, lowImage, blurQuality, kDofBlurBackgroundLowPass, blurSpread * amplifier);
    }
    else
    {
        Downsample(mediumImage, lowImage);
        BlurBackground(lowImage, lowImage, blurQuality, kDofBlurBackgroundLowPass, blurSpread);
    }

    blurMaterial->SetTexture(Properties::Id(Properties::kLowImage), lowImage);
    blurMaterial->SetTexture(Properties::Id(Properties::kMediumImage), mediumImage);
    // No source is passed, because the combine pass reads the low and medium images bound just
    // above.
    Graphics::Blit(nullptr, defocusImage, blurMaterial, kDofBlurCombinePass);
    // Drawn into the defocused image before compositing, so the composite treats background
    // sprites as part of the blur.
    if (backgroundBokeh)
        AddBokeh(bokehPoints, bokehTarget, defocusImage);

    mainMaterial->SetTexture(Properties::Id(Properties::kBackgroundDefocus), defocusImage);
    mainMaterial->SetTexture(Properties::Id(Properties::kMediumImage), mediumImage);
    // With a foreground layer still to come the result is kept in foregroundImage as its input;
    // otherwise this is the last draw and goes straight to the destination.
    Graphics::Blit(source, foreground ? foregroundImage : destination, mainMaterial,
                   showFocus ? kDofBackgroundFocusViewPass : kDofBackgroundCompositePass);

    if (foreground)
    {
        // From here source holds the image with its background already defocused, prepared for the
        // foreground; its earlier content is no longer needed. The medium, low, defocus and bokeh
        // images are overwritten in turn.
        Graphics::Blit(foregroundImage, source, mainMaterial, kDofForegroundPreparePass);
        Downsample(source, mediumImage);
        BlurForeground(mediumImage, mediumImage, 1, kDofBlurForegroundMediumPass, blurSpread);
        const bool foregroundBokeh = bokehEnabled && (bokehLayers & 2) != 0;
        if (foregroundBokeh)
        {
            // The contrast threshold is halved for the foreground: a setting of 0.2 is passed as
            // 0.1.
            mainMaterial->SetVector4(Properties::Id(Properties::kThreshold),
                                     Vector4{bokehContrastThreshold * 0.5f, bokehLuminanceThreshold, 0.0f, 0.0f});
            Graphics::Blit(mediumImage, bokehPoints, mainMaterial, kDofExtractBokehPass);
            Graphics::Blit(mediumImage, lowImage);
            BlurForeground(lowImage, lowImage, blurQuality, kDofBlurForegroundLowPass, blurSpread * amplifier);
        }
        else
            BlurForeground(mediumImage, lowImage, blurQuality, kDofBlurForegroundLowPass, blurSpread);
        Graphics::Blit(lowImage, defocusImage);
        mainMaterial->SetTexture(Properties::Id(Properties::kForegroundDefocus), defocusImage);
        Graphics::Blit(source, destination, mainMaterial,
                       showFocus ? kDofForegroundFocusViewPass : kDofForegroundCompositePass);
        // Foreground sprites go on top of the finished image, unlike the background ones, so this
        // must follow the final composite.
        if (foregroundBokeh)
            AddBokeh(bokehPoints, bokehTarget, destination);
    }
    ReleaseImages();
}

void DepthOfFieldDeprecated::BlurOffsetsBlit(RenderTexture* from, RenderTexture* to, int32_t pass, float x, float y)
{
    blurMaterial->SetVector4(Properties::Id(Properties::kBlurOffsets), Vector4{x, y, 0.0f, 0.0f});
    Graphics::Blit(from, to, blurMaterial, pass);
}

// Blurs vertically into temp, then horizontally into to. Since from is read by the first blit
// alone, from and to may be the same image, and OnRenderImage relies on this. Dividing by the
// aspect ratio keeps both steps equally long on screen.
void DepthOfFieldDeprecated::BlurSeparable(RenderTexture* from, RenderTexture* to, RenderTexture* temp, int32_t pass,
                                           float spread)
{
    BlurOffsetsBlit(from, temp, pass, 0.0f, spread * baseStep);
    BlurOffsetsBlit(temp, to, pass, spread / aspect * baseStep, 0.0f);
}

// The iteration count picks the kind of blur: 1 or less runs the separable blur, 2 the hexagonal
// one, and 3 or more the hexagonal one followed by the separable one. Higher counts add nothing
// further.
void DepthOfFieldDeprecated::BlurBackground(RenderTexture* from, RenderTexture* to, int32_t iterations, int32_t pass,
                                            float spread)
{
    RenderTexture* temp = RenderTexture::GetTemporary(to->get_width(), to->get_height());
    if (iterations > 1)
    {
        BlurHex(from, to, pass, spread, temp);
        if (iterations < 3)
        {
            RenderTexture::ReleaseTemporary(temp);
            return;
        }
        // The separable blur continues from the hexagonal result instead of starting over from the
        // input.
        from = to;
    }
    BlurSeparable(from, to, temp, pass, spread);
    RenderTexture::ReleaseTemporary(temp);
}

// Binds the input as an additional texture for the foreground passes, then shares the iteration
// logic of BlurBackground.
void DepthOfFieldDeprecated::BlurForeground(RenderTexture* from, RenderTexture* to, int32_t iterations, int32_t pass,
                                            float spread)
{
    blurMaterial->SetTexture(Properties::Id(Properties::kForegroundSource), from);
    BlurBackground(from, to, iterations, pass, spread);
}

// Blurs along four directions in turn: vertical, horizontal and the two diagonals, each working on
// the previous result. The even number of blits makes the last one end in to, and from is read
// just once, so from and to may be equal here as well.
void DepthOfFieldDeprecated::BlurHex(RenderTexture* from, RenderTexture* to, int32_t pass, float spread,
                                     RenderTexture* temp)
{
    const float v = spread * baseStep;
    const float hz = spread / aspect * baseStep;
    BlurOffsetsBlit(from, temp, pass, 0.0f, v);
    BlurOffsetsBlit(temp, to, pass, hz, 0.0f);
    BlurOffsetsBlit(to, temp, pass, hz, v);
    BlurOffsetsBlit(temp, to, pass, hz, -v);
}

// Sets the inverse size to that of the target, replacing the full-size value from OnRenderImage;
// later passes of mainMaterial see the value left by the latest call.
void DepthOfFieldDeprecated::Downsample(RenderTexture* from, RenderTexture* to)
{
    mainMaterial->SetVector4(
        Properties::Id(Properties::kInverseSize),
        Vector4{1.0f / static_cast<float>(to->get_width()), 1.0f / static_cast<float>(to->get_height()), 0.0f, 0.0f});
    Graphics::Blit(from, to, mainMaterial, SmoothDownsamplePass);
}

// Draws sprites for the extracted points into target, then adds target to final. It does nothing
// without a bokeh material.
void DepthOfFieldDeprecated::AddBokeh(RenderTexture* points, RenderTexture* target, RenderTexture* final)
{
    if (!Object::op_Implicit(bokehMaterial))
        return;
    QuadMeshes::MeshArray* meshes = QuadMeshes::GetMeshes(target->get_width(), target->get_height());
    RenderTexture::set_active(target);
    // The same target serves background and foreground, so sprites of the earlier round must be
    // wiped first.
    OrvaneEngine::GL::Clear(false, true, OrvaneEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    OrvaneEngine::GL::PushMatrix();
    OrvaneEngine::GL::LoadIdentity();
    // Point filtering lets a sprite take the colour of one extracted texel without mixing in
    // neighbours. Bilinear is restored at the end of the method.
    points->set_filterMode(FilterMode::Point);
    const auto pointsWidth = static_cast<float>(points->get_width());
    const float ratio = pointsWidth / static_cast<float>(points->get_height());
    // Clip space is 2 wide, so the first term is one texel of the points image: 2/480, about
    // 0.0042, for a width of 480. The rest grows with the bokeh size and blur spread.
    const float size = 2.0f / pointsWidth + bokehSize * blurSpread * BokehExtraBlur * baseStep;
    bokehMaterial->SetTexture(Properties::Id(Properties::kSource), points);
    bokehMaterial->SetTexture(Properties::Id(Properties::kMainTex), bokehSprite);
    // Height is multiplied by the width to height ratio, so a sprite comes out as tall as it is
    // wide on screen.
    bokehMaterial->SetVector4(Properties::Id(Properties::kSpriteScale), Vector4{size, size * ratio, 0.5f, 0.5f * ratio});
    bokehMaterial->SetFloat(Properties::Id(Properties::kIntensity), bokehStrength);
    // Activates the material for the immediate draws below, so it has to come after the parameters
    // are set.
    bokehMaterial->SetPass(0);
    const OrvaneEngine::Matrix4x4 identity = OrvaneEngine::Matrix4x4::get_identityMatrix();
    for (int32_t i = 0; i < meshes->Count(); ++i)
    {
        OrvaneEngine::Mesh* mesh = (*meshes)[static_cast<uintptr_t>(i)];
        if (Object::op_Implicit(mesh))
            Graphics::DrawMeshNow(mesh, identity);
    }
    OrvaneEngine::GL::PopMatrix();
    Graphics::Blit(target, final, mainMaterial, kDofAddBokehPass);
    points->set_filterMode(FilterMode::Bilinear);
}

// Returns the images to the pool but leaves the fields as they are. AllocateImages assigns all six
// again before their next use, so the two calls must stay paired.
void DepthOfFieldDeprecated::ReleaseImages()
{
    ReleaseTemporaryIfAlive(foregroundImage);
    ReleaseTemporaryIfAlive(defocusImage);
    ReleaseTemporaryIfAlive(mediumImage);
    ReleaseTemporaryIfAlive(lowImage);
    ReleaseTemporaryIfAlive(bokehTarget);
    ReleaseTemporaryIfAlive(bokehPoints);
}

// Sets all six image fields, with null for those this frame does not need. Expects bokehEnabled to
// have been combined with shader support already.
void DepthOfFieldDeprecated::AllocateImages(bool foreground, RenderTexture* source, int32_t divider,
                                            int32_t lowDivider)
{
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    foregroundImage = foreground ? RenderTexture::GetTemporary(width, height, 0) : nullptr;
    mediumImage = RenderTexture::GetTemporary(ReducedSize(width, divider), ReducedSize(height, divider), 0);
    defocusImage = RenderTexture::GetTemporary(ReducedSize(width, divider), ReducedSize(height, divider), 0);
    lowImage = RenderTexture::GetTemporary(ReducedSize(width, lowDivider), ReducedSize(height, lowDivider), 0);
    bokehTarget = bokehPoints = nullptr;
    if (bokehEnabled)
    {
        // A down-sample of 0 or less would divide by zero: it counts as 1.
        const int32_t bokehDivider = lowDivider * std::max(bokehDownsample, 1);
        // With a low divider of 2 and a down-sample of 2 the bokeh images are a quarter of the
        // source: 480 x 270 for 1920 x 1080.
        const auto format = OrvaneEngine::RenderTextureFormat(kDofHalfFloatFormat);
        const int32_t bokehWidth = ReducedSize(width, bokehDivider);
        const int32_t bokehHeight = ReducedSize(height, bokehDivider);
        bokehTarget = RenderTexture::GetTemporary(bokehWidth, bokehHeight, 0, format);
        bokehPoints = RenderTexture::GetTemporary(bokehWidth, bokehHeight, 0, format);
        bokehTarget->set_filterMode(FilterMode::Bilinear);
        bokehPoints->set_filterMode(FilterMode::Bilinear);
        // A pooled texture may still hold an earlier image, so the points start out cleared.
        RenderTexture::set_active(bokehPoints);
        OrvaneEngine::GL::Clear(false, true, OrvaneEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    }
    // This changes the filter mode of the caller's source as well, and it is not set back
    // afterwards.
    FilterBilinear(source);
    FilterBilinear(defocusImage);
    FilterBilinear(mediumImage);
    FilterBilinear(lowImage);
    FilterBilinear(foregroundImage);
}

}  // namespace Effects

// The required Camera component is what the get_camera casts above depend on.
ORVANE_SCRIPT_CLASS(Effects::DepthOfFieldDeprecated, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Camera/Depth of Field (deprecated)"),
                    FIELD(qualityLevel), FIELD(resolutionLevel), FIELD(simpleMode), FIELD(focusDistance),
                    FIELD(focusSmoothness), FIELD(advancedFocusDistance), FIELD(nearCurve), FIELD(farCurve),
                    FIELD(activeNearCurve), FIELD(activeFarCurve), FIELD(focusDepth01), FIELD(focusTarget),
                    FIELD(focusRange), FIELD(blurQuality), FIELD(blurSpread), FIELD(foregroundSpread),
                    FIELD(blurShader), PRIVATE_FIELD(blurMaterial), FIELD(mainShader), PRIVATE_FIELD(mainMaterial),
                    FIELD(showFocus), FIELD(bokehLayers), PRIVATE_FIELD(aspect), PRIVATE_FIELD(baseStep),
                    FIELD(bokehEnabled), PRIVATE_FIELD(bokehSupported), FIELD(bokehShader), FIELD(bokehSprite),
                    FIELD(bokehSize), FIELD(bokehStrength), FIELD(bokehContrastThreshold),
                    FIELD(bokehLuminanceThreshold), FIELD(bokehDownsample), PRIVATE_FIELD(bokehMaterial),
                    PRIVATE_FIELD(foregroundImage), PRIVATE_FIELD(mediumImage), PRIVATE_FIELD(defocusImage),
                    PRIVATE_FIELD(lowImage), PRIVATE_FIELD(bokehTarget), PRIVATE_FIELD(bokehPoints),
                    VIRTUAL_METHOD(CreateMaterials), VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(FocusDepth01), VIRTUAL_METHOD(BaseDivider),
                    VIRTUAL_METHOD(LowDivider), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(BlurBackground),
                    VIRTUAL_METHOD(BlurForeground), VIRTUAL_METHOD(BlurHex), VIRTUAL_METHOD(Downsample),
                    VIRTUAL_METHOD(AddBokeh), VIRTUAL_METHOD(ReleaseImages), VIRTUAL_METHOD(AllocateImages),
                    VIRTUAL_METHOD(Main));
