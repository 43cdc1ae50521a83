/*
 * Maps the image's brightness range by one of several operators chosen by tonemapperType. Types 0
 * and 2 to 4 take one blit with an exposure, type 1 looks colours up in a baked curve texture, and
 * other values go to Adaptive, which measures the image's luminance first. That measurement lives
 * in a 1 x 1 texture kept between frames, so adaptation continues from one frame to the next until
 * OnDisable drops it. PrepareResources must succeed before any of these paths uses the material.
 */
#include "Scripts/Effects/Tonemapping.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectBlits.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/LookupTextures.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/SystemInfo.h"

namespace Effects {

using OrvaneEngine::AnimationCurve;
using OrvaneEngine::Graphics;
using OrvaneEngine::Keyframe;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::RenderTextureFormat;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;
using namespace EffectBlits;

namespace {

// Lower bound for exposure, adaptation speed and middle grey, which keeps them above zero.
constexpr float kTonemapFloor = 0.001f;
constexpr int32_t kTonemapMaxChain = 31;

const char kUnknownOperator[] = "Unknown tonemapping operator: the image is shown unchanged.";

// The fixed operators' pass and exposure factor; the curve operator (1) is
// handled apart.
struct FixedOperator {
    int32_t pass;
    float exposureFactor;
};
// Indexed by tonemapperType, so the order matters. Entry 1 supplies just its pass, and its factor
// is not read. Entry 4 halves the exposure: an adjustment of 1.5 reaches the shader as 0.75.
constexpr FixedOperator kFixedOperators[] = {{6, 1.0f}, {4, 0.0f}, {5, 1.0f}, {8, 1.0f}, {7, 0.5f}};

}  // namespace

const PostEffectsBase::Operations Tonemapping::kOperations = {
    [](PostEffectsBase* self) { return static_cast<Tonemapping*>(self)->PrepareResources(); }};

bool Tonemapping::PrepareResources()
{
    VerifySupport(false, true);
    tonemapMaterial = EnsureMaterial(tonemapShader, tonemapMaterial);
    // The lookup texture is made the first time the curve operator is in use and then kept, even
    // if the type changes, until OnDisable destroys it.
    if (!Object::op_Implicit(curveTexture) && tonemapperType == 1)
    {
        curveTexture = OrvaneEngine::Texture2D::New(256, 1, OrvaneEngine::TextureFormat::ARGB32, false, true);
        curveTexture->set_filterMode(OrvaneEngine::FilterMode::Bilinear);
        curveTexture->set_wrapMode(OrvaneEngine::TextureWrapMode::Clamp);
        curveTexture->set_hideFlags(4);
    }
    if (!supported)
        WarnAutoDisabled();
    return supported;
}

// Samples the curve from time 0 to its last key into the lookup row and returns the factor that
// maps an input onto that row. If the last key is at time 2, the texel for b = 0.5 holds the
// curve's value at 1.0, and the returned factor is 0.5.
float Tonemapping::BakeCurveTexture()
{
    if (remapCurve == nullptr)
        RaiseScriptException(nullptr);
    float range = 1.0f;
    if (remapCurve->get_length() < 1)
    {
        // An empty curve is replaced by one rising from 0 at time 0 to 1 at time 2, and the
        // replacement stays in remapCurve.
        Array<Keyframe>* keys = Array<Keyframe>::New(2);
        (*keys)[0] = Keyframe(0.0f, 0.0f, 0.0f, 0.0f);
        (*keys)[1] = Keyframe(2.0f, 1.0f, 0.0f, 0.0f);
        remapCurve = AnimationCurve::New(keys);
    }
    if (remapCurve->get_length() >= 1)
        range = remapCurve->get_Item(remapCurve->get_length() - 1).get_keyTime();
    for (float b = 0.0f; b <= 1.0f; b += LookupTextures::kLookupStep)
    {
        const float c = remapCurve->Evaluate(b * range);
        // The column is b scaled to 0..255 and rounded down, so 0.5 lands in column 127. The same
        // value fills red, green and blue.
        curveTexture->SetPixel(static_cast<int32_t>(std::floor(b * 255.0f)), 0, OrvaneEngine::Color(c, c, c, 1.0f));
    }
    curveTexture->Apply();
    return 1.0f / range;
}

// Each pointer is cleared after its object is destroyed, so the next enabled frame builds new ones
// and adaptation starts afresh.
void Tonemapping::OnDisable()
{
    if (Object::op_Implicit(adaptedLuminance))
        Object::DestroyImmediate(adaptedLuminance);
    adaptedLuminance = nullptr;
    if (Object::op_Implicit(tonemapMaterial))
        Object::DestroyImmediate(tonemapMaterial);
    tonemapMaterial = nullptr;
    if (Object::op_Implicit(curveTexture))
        Object::DestroyImmediate(curveTexture);
    curveTexture = nullptr;
}

// Returns true just when the texture was created in this call, which tells Adaptive that there is
// no earlier luminance to adapt from. The chosen format is kept in luminanceFormat, so this must
// run before the other buffers are made with it.
bool Tonemapping::EnsureLuminanceTexture()
{
    if (Object::op_Implicit(adaptedLuminance))
        return false;
    luminanceFormat =
        OrvaneEngine::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(kFormatTwoChannelHalf))
            ? kFormatTwoChannelHalf
            : kFormatHalfFloat;
    adaptedLuminance = RenderTexture::New(1, 1, 0, RenderTextureFormat(luminanceFormat));
    adaptedLuminance->set_hideFlags(4);
    return true;
}

void Tonemapping::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PrepareResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    exposureAdjustment = std::max(exposureAdjustment, kTonemapFloor);
    if (tonemapperType == 1)
    {
        tonemapMaterial->SetFloat(Properties::Id(Properties::kRangeScale), BakeCurveTexture());
        tonemapMaterial->SetTexture(Properties::Id(Properties::kCurveTex), curveTexture);
        Graphics::Blit(source, destination, tonemapMaterial, kFixedOperators[1].pass);
    }
    else if (tonemapperType >= 0 && tonemapperType <= 4)
    {
        const FixedOperator& op = kFixedOperators[tonemapperType];
        tonemapMaterial->SetFloat(Properties::Id(Properties::kExposure), exposureAdjustment * op.exposureFactor);
        Graphics::Blit(source, destination, tonemapMaterial, op.pass);
    }
    else
        Adaptive(source, destination);
}

void Tonemapping::Adaptive(RenderTexture* source, RenderTexture* destination)
{
    const bool fresh = EnsureLuminanceTexture();
    const auto format = RenderTextureFormat(luminanceFormat);
    // Below 2 the chain would be empty and its last link missing.
    const int32_t side = std::max(adaptiveTextureSize, 2);
    RenderTexture* square = RenderTexture::GetTemporary(side, side, 0, format);
    Graphics::Blit(source, square);
    // The number of halvings needed to reach one pixel. A side of 256 gives n = 8 and sizes 128,
    // 64 and so on down to 1; a side of 100 gives 6, with sizes 50, 25, 12, 6, 3 and 1.
    const int32_t n = std::min(static_cast<int32_t>(std::log2(static_cast<float>(square->get_width()))), kTonemapMaxChain);
    std::array<RenderTexture*, kTonemapMaxChain> chain{};
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t size = std::max(square->get_width() / (2 << i), 1);
        chain[i] = RenderTexture::GetTemporary(size, size, 0, format);
    }
    Graphics::Blit(square, chain[0], tonemapMaterial, 1);
    // Each link is reduced from the one before, so the order counts. Type 6 uses its own reduction
    // pass, type 5 a plain copy into the smaller target.
    for (int32_t i = 0; i + 1 < n && (tonemapperType == 5 || tonemapperType == 6); ++i)
    {
        if (tonemapperType == 6)
            Graphics::Blit(chain[i], chain[i + 1], tonemapMaterial, 9);
        else
            Graphics::Blit(chain[i], chain[i + 1]);
    }
    adaptationSpeed = std::max(adaptationSpeed, kTonemapFloor);
    tonemapMaterial->SetFloat(Properties::Id(Properties::kAdaptationSpeed), adaptationSpeed);
    adaptedLuminance->MarkRestoreExpected();
    // A texture made this frame has no history, so pass 3 writes it; on later frames pass 2 runs
    // over the value already there.
    Graphics::Blit(chain[n - 1], adaptedLuminance, tonemapMaterial, fresh ? 3 : 2);
    middleGrey = std::max(middleGrey, kTonemapFloor);
    // The white point is squared here once rather than for each pixel: 2 is sent as 4.
    tonemapMaterial->SetVector4(Properties::Id(Properties::kHdrParams),
                                Vector4{middleGrey, middleGrey, middleGrey, whitePoint * whitePoint});
    tonemapMaterial->SetTexture(Properties::Id(Properties::kSmallTex), adaptedLuminance);
    if (tonemapperType == 6)
        Graphics::Blit(source, destination, tonemapMaterial, 10);
    else if (tonemapperType == 5)
        Graphics::Blit(source, destination, tonemapMaterial, 0);
    else
    {
        // An unknown type logs this error on each frame it renders, and the copy still delivers a
        // picture.
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(kUnknownOperator));
        Graphics::Blit(source, destination);
    }
    // The chain and the square are per-frame temporaries and go back here; adaptedLuminance stays
    // for the next frame.
    for (int32_t i = 0; i < n; ++i)
        RenderTexture::ReleaseTemporary(chain[i]);
    RenderTexture::ReleaseTemporary(square);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Tonemapping, Effects::PostEffectsBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Color Adjustments/Tonemapping"),
                    FIELD(tonemapperType), FIELD(adaptiveTextureSize), FIELD(remapCurve), PRIVATE_FIELD(curveTexture),
                    FIELD(exposureAdjustment), FIELD(middleGrey), FIELD(whitePoint), FIELD(adaptationSpeed),
                    FIELD(tonemapShader), PRIVATE_FIELD(tonemapMaterial), PRIVATE_FIELD(adaptedLuminance),
                    PRIVATE_FIELD(luminanceFormat), VIRTUAL_METHOD(PrepareResources), VIRTUAL_METHOD(BakeCurveTexture),
                    VIRTUAL_METHOD(OnDisable), VIRTUAL_METHOD(EnsureLuminanceTexture),
                    VIRTUAL_METHOD(OnRenderImage, ATTRIBUTE(OrvaneEngine::ImageEffectTransformsToLDR)),
                    VIRTUAL_METHOD(Main));
