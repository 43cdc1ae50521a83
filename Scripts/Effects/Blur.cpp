/*
 * Blurs the screen by shrinking it to a quarter of its size, running a four-tap pass over the copy
 * several times and stretching the result back. Start switches the component off when the effect
 * can't run; otherwise OnRenderImage does the work through one static material, made on first use
 * and destroyed in OnDisable.
 */
#include "Scripts/Effects/Blur.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectSizes.h"
#include "Scripts/Effects/TapOffsets.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/SystemInfo.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;

Material* Blur::sharedMaterial = nullptr;

Material* Blur::get_SharedMaterial()
{
    // OnDisable destroys the material without clearing the pointer, so this has to be the engine's
    // equality test and not a plain pointer comparison.
    if (Object::op_Equality(sharedMaterial, nullptr))
    {
        sharedMaterial = Material::New(blurShader);
        sharedMaterial->set_hideFlags(4);
    }
    return sharedMaterial;
}

void Blur::Start()
{
    // The shader is checked before get_SharedMaterial, which would otherwise build a material from
    // a missing one.
    if (!OrvaneEngine::SystemInfo::get_supportsImageEffects() || !Object::op_Implicit(blurShader) ||
        !get_SharedMaterial()->get_shader()->get_isSupported())
        set_enabled(false);
}

void Blur::OnDisable()
{
    if (Object::op_Implicit(sharedMaterial))
        Object::DestroyImmediate(sharedMaterial);
}

void Blur::ConeTapPass(RenderTexture* source, RenderTexture* dest, int32_t pass)
{
    // Every pass samples further out: by default 0.5, 1.1 and 1.7.
    const float off = 0.5f + static_cast<float>(pass) * spreadPerPass;
    Graphics::BlitMultiTap(source, dest, get_SharedMaterial(),
                           TapOffsets::Fill(taps, {{-off, -off}, {-off, off}, {off, off}, {off, -off}}));
}

void Blur::QuarterDownSample(RenderTexture* source, RenderTexture* dest)
{
    Graphics::BlitMultiTap(source, dest, get_SharedMaterial(),
                           TapOffsets::Fill(taps, {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}}));
}

void Blur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    const int32_t w = ReducedSize(source->get_width(), 4);
    const int32_t h = ReducedSize(source->get_height(), 4);
    RenderTexture* buffer = RenderTexture::GetTemporary(w, h, 0);
    QuarterDownSample(source, buffer);
    // Each pass reads one buffer, writes a fresh one and releases the old, so no more than two are
    // held at a time. With passCount 0 the small copy is stretched back as it is.
    for (int32_t i = 0; i < passCount; ++i)
    {
        RenderTexture* buffer2 = RenderTexture::GetTemporary(w, h, 0);
        ConeTapPass(buffer, buffer2, i);
        RenderTexture::ReleaseTemporary(buffer);
        buffer = buffer2;
    }
    Graphics::Blit(buffer, destination);
    RenderTexture::ReleaseTemporary(buffer);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::Blur, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Blur/Blur"), FIELD(passCount),
                    FIELD(spreadPerPass), FIELD(blurShader), STATIC_FIELD(sharedMaterial), PRIVATE_FIELD(taps),
                    METHOD(get_SharedMaterial), METHOD(Start), METHOD(OnDisable), METHOD(ConeTapPass),
                    METHOD(QuarterDownSample), METHOD(OnRenderImage));
