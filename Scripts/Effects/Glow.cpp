/*
 * Draws a soft glow over the camera image. Each frame the source is shrunk and tinted into a
 * temporary buffer, blurred there pass by pass, and blended over a plain copy of the source.
 * Intensity works in two places: up to 1 it sets the strength of the final blend, and above 1 it
 * raises the alpha of the blur passes. The three materials come from getters that make them on
 * demand, so the drawing code calls a getter before it reads the matching field.
 */
#include "Scripts/Effects/Glow.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/Effects/EffectText.h"
#include "Scripts/Effects/OwnedMaterial.h"
#include "Scripts/Effects/TapOffsets.h"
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

Material* Glow::get_CompositeMaterial() { return OwnedMaterial::Ensure(compositeMaterial, compositeShader); }
Material* Glow::get_BlurMaterial() { return OwnedMaterial::Ensure(blurMaterial, blurShader); }
Material* Glow::get_DownsampleMaterial() { return OwnedMaterial::Ensure(downsampleMaterial, downsampleShader); }

void Glow::Start()
{
    if (!OrvaneEngine::SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (Object::op_Equality(downsampleShader, nullptr))
    {
        LogPlain("No downsample shader assigned! Disabling glow.");
        set_enabled(false);
        return;
    }
    // A failed check does not return, so the later ones still run and all three materials exist
    // afterwards, even when the component is switched off.
    if (!get_BlurMaterial()->get_shader()->get_isSupported())
        set_enabled(false);
    if (!get_CompositeMaterial()->get_shader()->get_isSupported())
        set_enabled(false);
    if (!get_DownsampleMaterial()->get_shader()->get_isSupported())
        set_enabled(false);
}

void Glow::OnDisable()
{
    // The getters make new materials if the component is used again after this.
    OwnedMaterial::Destroy(compositeMaterial);
    OwnedMaterial::Destroy(blurMaterial);
    OwnedMaterial::Destroy(downsampleMaterial);
}

void Glow::ConeTapPass(RenderTexture* source, RenderTexture* dest, int32_t pass)
{
    // The four diagonal taps move outwards with each pass: at a spread of 0.7, pass 0 samples 0.5
    // away and pass 2 samples 0.5 + 2 * 0.7 = 1.9 away.
    const float off = 0.5f + static_cast<float>(pass) * spreadPerPass;
    Graphics::BlitMultiTap(source, dest, get_BlurMaterial(),
                           TapOffsets::Fill(taps, {{off, off}, {-off, off}, {off, -off}, {-off, -off}}));
}

void Glow::TintedDownSample(RenderTexture* source, RenderTexture* dest)
{
    // Only the alpha is divided, so a tint alpha of 1 reaches the shader as 0.25.
    get_DownsampleMaterial()->set_color({tint.r, tint.g, tint.b, tint.a / 4.0f});
    Graphics::Blit(source, dest, downsampleMaterial);
}

void Glow::AddGlow(RenderTexture* source, RenderTexture* dest)
{
    // The blend is at full strength from intensity 1; what lies above that counts only through the
    // blur boost in OnRenderImage.
    get_CompositeMaterial()->set_color({1.0f, 1.0f, 1.0f, std::clamp(intensity, 0.0f, 1.0f)});
    Graphics::Blit(source, dest, compositeMaterial);
}

void Glow::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    intensity = std::clamp(intensity, 0.0f, 10.0f);
    passCount = std::clamp(passCount, 0, 30);
    spreadPerPass = std::clamp(spreadPerPass, 0.5f, 1.0f);
    const int32_t w = ReducedSize(source->get_width(), 4);
    const int32_t h = ReducedSize(source->get_height(), 4);
    RenderTexture* buffer = RenderTexture::GetTemporary(w, h, 0);
    TintedDownSample(source, buffer);
    // Intensity 1.5 gives a boost of 0.125 and so a blur alpha of 0.375. The boost reaches its
    // limit of 1 at intensity 5.
    const float boost = std::clamp((intensity - 1.0f) * 0.25f, 0.0f, 1.0f);
    get_BlurMaterial()->set_color({1.0f, 1.0f, 1.0f, 0.25f + boost});
    for (int32_t i = 0; i < passCount; ++i)
    {
        // A pass can't read and write one texture, so each draws into a new buffer and then gives
        // back the one it read. One buffer is held after the loop; with no passes it is the
        // unblurred downsample.
        RenderTexture* buffer2 = RenderTexture::GetTemporary(w, h, 0);
        ConeTapPass(buffer, buffer2, i);
        RenderTexture::ReleaseTemporary(buffer);
        buffer = buffer2;
    }
    // The plain copy must come first, because AddGlow blends onto what the destination already
    // holds.
    Graphics::Blit(source, destination);
    AddGlow(buffer, destination);
    RenderTexture::ReleaseTemporary(buffer);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Glow, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Bloom and Glow/Glow (Deprecated)"),
                    FIELD(intensity), FIELD(passCount), FIELD(spreadPerPass), FIELD(tint), FIELD(compositeShader),
                    PRIVATE_FIELD(compositeMaterial), FIELD(blurShader), PRIVATE_FIELD(blurMaterial),
                    FIELD(downsampleShader), PRIVATE_FIELD(downsampleMaterial), PRIVATE_FIELD(taps),
                    METHOD(get_CompositeMaterial), METHOD(get_BlurMaterial), METHOD(get_DownsampleMaterial),
                    METHOD(Start), METHOD(OnDisable), METHOD(ConeTapPass), METHOD(TintedDownSample), METHOD(AddGlow),
                    METHOD(OnRenderImage));
