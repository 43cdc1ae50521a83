/*
 * Adds a cheap bloom to the camera image. Each frame makes sure the two buffers exist, checks
 * support, draws the bright parts of the source into bufferB, blurs them by way of bufferA and
 * composes bufferB with the source. BufferB holds the current bloom between steps, which is why
 * the blur can run once or twice without changes elsewhere. The buffers outlive the frame and are
 * destroyed on disable.
 */
#include "Scripts/Effects/MobileBloomV2.h"

#include <algorithm>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectBlits.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/SystemInfo.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;
using OrvaneEngine::Vector4;
namespace Properties = EffectProperties;
using namespace EffectBlits;

namespace {

RenderTexture* QuarterScreenBuffer()
{
    // A 1920 x 1080 screen gives 480 x 270. The lower limit matters below 4 pixels, where the
    // integer division would give a size of 0.
    RenderTexture* buffer = RenderTexture::New(std::max(OrvaneEngine::Screen::get_width() / 4, 1),
                                               std::max(OrvaneEngine::Screen::get_height() / 4, 1), 0);
    buffer->set_hideFlags(4);
    return buffer;
}

}  // namespace

bool MobileBloomV2::IsSupported()
{
    // Only a positive answer ends the search here; after a negative one the whole test runs again
    // on the next call.
    if (supportedCache)
        return true;
    if (!OrvaneEngine::SystemInfo::get_supportsImageEffects() || !OrvaneEngine::SystemInfo::get_supportsRenderTextures())
    {
        supportedCache = false;
        return false;
    }
    // The material is looked at only once the system checks have passed, so a missing one raises
    // no error on a system without image effects.
    if (bloomMaterial == nullptr)
        RaiseScriptException(nullptr);
    supportedCache = bloomMaterial->get_shader()->get_isSupported();
    return supportedCache;
}

void MobileBloomV2::CreateBuffers()
{
    if (!Object::op_Implicit(bufferA))
        bufferA = QuarterScreenBuffer();
    if (!Object::op_Implicit(bufferB))
        bufferB = QuarterScreenBuffer();
}

void MobileBloomV2::OnDisable()
{
    if (Object::op_Implicit(bufferA))
        Object::DestroyImmediate(bufferA);
    // Cleared so that the next CreateBuffers makes a new buffer instead of meeting a destroyed
    // one.
    bufferA = nullptr;
    if (Object::op_Implicit(bufferB))
        Object::DestroyImmediate(bufferB);
    bufferB = nullptr;
}

bool MobileBloomV2::SkipIfUnsupported(RenderTexture* source, RenderTexture* destination)
{
    if (IsSupported())
        return false;
    set_enabled(false);
    // The destination still needs an image for this frame, so the source is passed on unchanged.
    Graphics::Blit(source, destination);
    return true;
}

// Blurs bufferB across into bufferA, then down back into bufferB. The result ends where it began,
// so calls can be chained. Both passes share the same two shader properties, so the vertical
// offsets may be set only after the horizontal blit.
void MobileBloomV2::BlurPair(Vector4 horizontalA, Vector4 horizontalB, Vector4 verticalA, Vector4 verticalB)
{
    const int32_t offsetsA = Properties::Id(Properties::kOffsetsA);
    const int32_t offsetsB = Properties::Id(Properties::kOffsetsB);
    bloomMaterial->SetVector4(offsetsA, horizontalA);
    bloomMaterial->SetVector4(offsetsB, horizontalB);
    Graphics::Blit(bufferB, bufferA, bloomMaterial, 2);
    bloomMaterial->SetVector4(offsetsA, verticalA);
    bloomMaterial->SetVector4(offsetsB, verticalB);
    Graphics::Blit(bufferA, bufferB, bloomMaterial, 2);
}

// The fourth parameter component scales the bloom by the range left above the threshold: with the
// defaults it is 0.7 / (1 - 0.75) = 2.8.
void MobileBloomV2::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    CreateBuffers();
    if (SkipIfUnsupported(source, destination))
        return;
    // A threshold of 1 would hand the shader an infinity (or a NaN at zero
    // intensity); the divisor stays a normal float.
    bloomMaterial->SetVector4(Properties::Id(Properties::kParameter),
                              Vector4{0.0f, 0.0f, bloomThreshold,
                                      bloomIntensity / std::max(kSmallestNormal, 1.0f - bloomThreshold)});
    const float ow = 1.0f / static_cast<float>(source->get_width());
    const float oh = 1.0f / static_cast<float>(source->get_height());
    // Each vector packs two x, y offsets. Together they place four taps on the corners of a
    // square, 1.5 source texels from the centre on each axis.
    bloomMaterial->SetVector4(Properties::Id(Properties::kOffsetsA), Vector4{1.5f * ow, 1.5f * oh, -1.5f * ow, 1.5f * oh});
    bloomMaterial->SetVector4(Properties::Id(Properties::kOffsetsB),
                              Vector4{-1.5f * ow, -1.5f * oh, 1.5f * ow, -1.5f * oh});
    Graphics::Blit(source, bufferB, bloomMaterial, 1);

    // The factor 4 turns source texels into quarter-buffer texels: for a source 1920 wide and a
    // spread of 1, sw is 4 / 1920 = 1 / 480, one texel of a buffer 480 wide.
    const float f = blurSpread * 4.0f;
    const float sw = ow * f;
    const float sh = oh * f;
    const Vector4 horizontalA{1.5f * sw, 0.0f, -1.5f * sw, 0.0f};
    const Vector4 horizontalB{0.5f * sw, 0.0f, -0.5f * sw, 0.0f};
    const Vector4 verticalA{0.0f, 1.5f * sh, 0.0f, -1.5f * sh};
    const Vector4 verticalB{0.0f, 0.5f * sh, 0.0f, -0.5f * sh};
    BlurPair(horizontalA, horizontalB, verticalA, verticalB);
    // The second round uses the same offsets on the already blurred buffer, which widens the blur
    // further.
    if (extraBlur)
        BlurPair(horizontalA, horizontalB, verticalA, verticalB);

    bloomMaterial->SetTexture(Properties::Id(Properties::kBloomTex), bufferB);
    Graphics::Blit(source, destination, bloomMaterial, 0);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::MobileBloomV2, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Mobile Bloom V2"),
                    FIELD(bloomIntensity), FIELD(bloomThreshold), FIELD(blurSpread), FIELD(extraBlur),
                    FIELD(bloomMaterial), PRIVATE_FIELD(supportedCache), PRIVATE_FIELD(bufferA), PRIVATE_FIELD(bufferB),
                    VIRTUAL_METHOD(IsSupported), VIRTUAL_METHOD(CreateBuffers), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(SkipIfUnsupported), VIRTUAL_METHOD(OnRenderImage), VIRTUAL_METHOD(Main));
