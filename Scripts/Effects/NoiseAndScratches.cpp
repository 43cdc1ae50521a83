/*
 * Lays moving grain and scratches over the camera image. Start switches the component off when the
 * device or the shaders cannot serve it, or notes that colour grain has to be given up. Each frame
 * then clamps the settings, moves the scratch when its time has run out, fills the current
 * material and blits through it. The materials are made on demand and destroyed in OnDisable, so
 * the next frame after enabling makes them anew.
 */
#include "Scripts/Effects/NoiseAndScratches.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/Effects/EffectText.h"
#include "Scripts/Effects/OwnedMaterial.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Graphics.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/SystemInfo.h"
#include "Scripts/EngineApi/Time.h"

namespace Effects {

using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::Random;

void NoiseAndScratches::Start()
{
    if (!OrvaneEngine::SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // Both shaders have to be set, even for a monochrome effect that draws with the first one
    // alone.
    if (Object::op_Equality(primaryShader, nullptr) || Object::op_Equality(colorGrainShader, nullptr))
    {
        LogPlain("Noise shaders are not set up! Disabling noise effect.");
        set_enabled(false);
        return;
    }
    if (!primaryShader->get_isSupported())
    {
        set_enabled(false);
        return;
    }
    // Not fatal: the flag makes get_CurrentMaterial fall back to the primary material. Nothing in
    // this class clears it again.
    if (!colorGrainShader->get_isSupported())
        colorUnsupported = true;
}

Material* NoiseAndScratches::get_CurrentMaterial()
{
    OwnedMaterial::Ensure(primaryMaterial, primaryShader);
    // Made even while monochrome is on, so that setting can be switched between frames without
    // further steps.
    if (!colorUnsupported)
        OwnedMaterial::Ensure(colorGrainMaterial, colorGrainShader);
    return colorUnsupported || monochrome ? primaryMaterial : colorGrainMaterial;
}

void NoiseAndScratches::OnDisable()
{
    OwnedMaterial::Destroy(primaryMaterial);
    OwnedMaterial::Destroy(colorGrainMaterial);
}

// Writes the limits back into the fields every frame. The lower bounds of scratchRate and
// grainSize keep the divisions in OnRenderImage away from zero; a minimum above its maximum is not
// reordered.
void NoiseAndScratches::ClampSettings()
{
    grainIntensityMin = std::clamp(grainIntensityMin, 0.0f, 5.0f);
    grainIntensityMax = std::clamp(grainIntensityMax, 0.0f, 5.0f);
    scratchIntensityMin = std::clamp(scratchIntensityMin, 0.0f, 5.0f);
    scratchIntensityMax = std::clamp(scratchIntensityMax, 0.0f, 5.0f);
    scratchRate = std::clamp(scratchRate, 1.0f, 30.0f);
    scratchJitter = std::clamp(scratchJitter, 0.0f, 1.0f);
    grainSize = std::clamp(grainSize, 0.1f, 50.0f);
}

void NoiseAndScratches::OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination)
{
    ClampSettings();
    if (scratchTimeLeft <= 0.0f)
    {
        // A random value of 0.5 at rate 10 gives 2 * 0.5 / 10 = 0.1 seconds, so a higher rate
        // moves the scratch more often. The timer starts at 0, which picks a place on the first
        // frame.
        scratchTimeLeft = 2.0f * Random::get_value() / scratchRate;
        scratchX = Random::get_value();
        scratchY = Random::get_value();
    }
    scratchTimeLeft -= OrvaneEngine::Time::get_deltaTime();

    Material* material = get_CurrentMaterial();
    material->SetTexture(EffectProperties::Id(EffectProperties::kGrainTex), grainTexture);
    material->SetTexture(EffectProperties::Id(EffectProperties::kScratchTex), scratchTexture);
    const auto screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    const auto screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    const float grainScale = 1.0f / grainSize;
    const float grainX = Random::get_value();
    const float grainY = Random::get_value();
    // The scale is how often the texture repeats across the screen: 1920 / 128 * (1 / 2) = 7.5 for
    // grainSize 2, so a larger size means fewer, bigger grains.
    material->SetVector4(EffectProperties::Id(EffectProperties::kGrainOffsetScale),
                         {grainX, grainY, screenWidth / static_cast<float>(grainTexture->get_width()) * grainScale,
                          screenHeight / static_cast<float>(grainTexture->get_height()) * grainScale});
    // The jitter goes into a local value, so the scratch shakes near its stored place without
    // drifting: 0.3 + 0.5 * 0.01 = 0.305.
    const float jitterX = scratchX + Random::get_value() * scratchJitter;
    const float jitterY = scratchY + Random::get_value() * scratchJitter;
    material->SetVector4(EffectProperties::Id(EffectProperties::kScratchOffsetScale),
                         {jitterX, jitterY, screenWidth / static_cast<float>(scratchTexture->get_width()),
                          screenHeight / static_cast<float>(scratchTexture->get_height())});
    const float grainAmount = Random::Range(grainIntensityMin, grainIntensityMax);
    const float scratchAmount = Random::Range(scratchIntensityMin, scratchIntensityMax);
    material->SetVector4(EffectProperties::Id(EffectProperties::kIntensity), {grainAmount, scratchAmount, 0.0f, 0.0f});
    OrvaneEngine::Graphics::Blit(source, destination, material);
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::NoiseAndScratches, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Image Effects/Noise/Noise and Scratches"),
                    FIELD(monochrome), PRIVATE_FIELD(colorUnsupported), FIELD(grainIntensityMin),
                    FIELD(grainIntensityMax), FIELD(grainSize), FIELD(scratchIntensityMin),
                    FIELD(scratchIntensityMax), FIELD(scratchRate), FIELD(scratchJitter), FIELD(grainTexture),
                    FIELD(scratchTexture), FIELD(primaryShader), FIELD(colorGrainShader),
                    PRIVATE_FIELD(primaryMaterial), PRIVATE_FIELD(colorGrainMaterial), PRIVATE_FIELD(scratchTimeLeft),
                    PRIVATE_FIELD(scratchX), PRIVATE_FIELD(scratchY), METHOD(Start), METHOD(get_CurrentMaterial),
                    METHOD(OnDisable), METHOD(ClampSettings), METHOD(OnRenderImage));
