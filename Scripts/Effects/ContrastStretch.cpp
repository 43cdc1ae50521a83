/*
 * Stretches contrast to a luminance range that adapts over time, without reading anything back
 * from the device. Each frame OnRenderImage turns the source into luminance, reduces it to one
 * texel, lets UpdateAdaptation move the stored range toward it, and applies that range to the
 * source. The stored range lives in two 1 x 1 textures that swap roles each frame, with
 * currentAdaptIndex naming the newest. OnEnable creates them and OnDisable destroys them along
 * with the materials.
 */
#include "Scripts/Effects/ContrastStretch.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/OwnedMaterial.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/SystemInfo.h"
#include "Scripts/EngineApi/Time.h"

namespace Effects {

using OrvaneEngine::Graphics;
using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::RenderTexture;

namespace {

// A missing shader raises a script exception instead of counting as unsupported.
bool Supported(OrvaneEngine::Shader* shader)
{
    if (shader == nullptr)
        RaiseScriptException(nullptr);
    return shader->get_isSupported();
}

}  // namespace

// The four getters pass their field and shader to OwnedMaterial::Ensure, so a material is obtained
// when it is used. OnDisable destroys these same four fields, and later use must go through the
// getters again.
Material* ContrastStretch::get_LuminanceMaterial() { return OwnedMaterial::Ensure(luminanceMaterial, luminanceShader); }
Material* ContrastStretch::get_ReduceMaterial() { return OwnedMaterial::Ensure(reduceMaterial, reduceShader); }
Material* ContrastStretch::get_AdaptMaterial() { return OwnedMaterial::Ensure(adaptMaterial, adaptShader); }
Material* ContrastStretch::get_ApplyMaterial() { return OwnedMaterial::Ensure(applyMaterial, applyShader); }

void ContrastStretch::Start()
{
    // The tests stop at the first failure: without image effect support the shaders are not looked
    // at, and a missing shader raises no exception.
    if (!OrvaneEngine::SystemInfo::get_supportsImageEffects() || !Supported(adaptShader) ||
        !Supported(applyShader) || !Supported(luminanceShader) || !Supported(reduceShader))
        set_enabled(false);
}

void ContrastStretch::OnEnable()
{
    for (uintptr_t i = 0; i < 2; ++i)
    {
        // A texture that is still alive is kept, and with it the range adapted so far.
        if (Object::op_Implicit((*adaptTextures)[i]))
            continue;
        RenderTexture* texture = RenderTexture::New(1, 1, 0);
        texture->set_hideFlags(13);
        (*adaptTextures)[i] = texture;
    }
}

// Clearing the entries after destroying them lets the next OnEnable create new ones. The adapted
// range is lost with the textures.
void ContrastStretch::OnDisable()
{
    for (uintptr_t i = 0; i < 2; ++i)
    {
        Object::DestroyImmediate((*adaptTextures)[i]);
        (*adaptTextures)[i] = nullptr;
    }
    OwnedMaterial::Destroy(luminanceMaterial);
    OwnedMaterial::Destroy(reduceMaterial);
    OwnedMaterial::Destroy(adaptMaterial);
    OwnedMaterial::Destroy(applyMaterial);
}

void ContrastStretch::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    RenderTexture* current = RenderTexture::GetTemporary(source->get_width(), source->get_height());
    Graphics::Blit(source, current, get_LuminanceMaterial());
    // Halves until both sides are 1. For 1920 x 1080 the widths run 960, 480, 240, 120, 60, 30,
    // 15, 7, 3, 1, which is ten passes. A source that is already 1 x 1 skips the loop.
    while (current->get_width() > 1 || current->get_height() > 1)
    {
        const int32_t width = current->get_width();
        const int32_t height = current->get_height();
        // A side that reaches 1 stays there while the other goes on, as in 8 x 2, 4 x 1, 2 x 1, 1
        // x 1; plain halving would ask for a size of 0.
        RenderTexture* next = RenderTexture::GetTemporary(width > 1 ? width / 2 : 1, height > 1 ? height / 2 : 1);
        Graphics::Blit(current, next, get_ReduceMaterial());
        RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    // Has to run before the range is bound, because it flips currentAdaptIndex to the texture it
    // has just written.
    UpdateAdaptation(current);
    get_ApplyMaterial()->SetTexture(EffectProperties::Id(EffectProperties::kRangeTex),
                                    (*adaptTextures)[static_cast<uintptr_t>(currentAdaptIndex)]);
    // The field can be used directly here because the getter two statements up has just ensured
    // it.
    Graphics::Blit(source, destination, applyMaterial);
    RenderTexture::ReleaseTemporary(current);
}

void ContrastStretch::UpdateAdaptation(RenderTexture* luminance)
{
    // The old range is read while the new one is written, so the two textures alternate: index 0,
    // 1, 0 and so on.
    const int32_t previous = currentAdaptIndex;
    currentAdaptIndex = (previous + 1) % 2;
    // The share of the way to move this frame, with adaptRate meant per 1/30 second. A rate of
    // 0.02 gives 0.02 at 30 frames a second and about 0.01 at 60, and two such steps again make
    // about 0.02. The floor of 0.01 keeps the range moving when the time step is tiny or zero.
    const float lerp = std::clamp(
        1.0f - std::pow(1.0f - adaptRate, 30.0f * OrvaneEngine::Time::get_deltaTime()), 0.01f, 1.0f);
    Material* material = get_AdaptMaterial();
    material->SetTexture(EffectProperties::Id(EffectProperties::kCurrentTex), luminance);
    // The two limits travel with the share, so the shader can apply them while it adapts the
    // range.
    material->SetVector4(EffectProperties::Id(EffectProperties::kAdaptParams),
                         {lerp, minimumLimit, maximumLimit, 0.0f});
    RenderTexture* target = (*adaptTextures)[static_cast<uintptr_t>(currentAdaptIndex)];
    Graphics::BindRenderTarget(target);
    // Clears colour but not depth, as these textures were created without a depth buffer.
    OrvaneEngine::GL::Clear(false, true, {0.0f, 0.0f, 0.0f, 1.0f});
    Graphics::Blit((*adaptTextures)[static_cast<uintptr_t>(previous)], target, material);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::ContrastStretch, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Color Adjustments/Contrast Stretch"),
                    FIELD(adaptRate), FIELD(minimumLimit), FIELD(maximumLimit), PRIVATE_FIELD(adaptTextures),
                    PRIVATE_FIELD(currentAdaptIndex), FIELD(luminanceShader), PRIVATE_FIELD(luminanceMaterial),
                    FIELD(reduceShader), PRIVATE_FIELD(reduceMaterial), FIELD(adaptShader),
                    PRIVATE_FIELD(adaptMaterial), FIELD(applyShader), PRIVATE_FIELD(applyMaterial),
                    METHOD(get_LuminanceMaterial), METHOD(get_ReduceMaterial), METHOD(get_AdaptMaterial),
                    METHOD(get_ApplyMaterial), METHOD(Start), METHOD(OnEnable), METHOD(OnDisable),
                    METHOD(OnRenderImage), METHOD(UpdateAdaptation));
