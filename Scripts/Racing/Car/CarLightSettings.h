#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Renderer.h"

namespace Racing {

// The car's lights: for headlights, brake lights and reverse lights, the
// renderers whose materials glow and the lights that shine.
class CarLightSettings : public ScriptObject {
public:
    Array<OrvaneEngine::Renderer*>* headlightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* headlightLights = nullptr;
    Array<OrvaneEngine::Renderer*>* brakeLightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* brakeLights = nullptr;
    Array<OrvaneEngine::Renderer*>* reverseLightRenderers = nullptr;
    Array<OrvaneEngine::Light*>* reverseLights = nullptr;
    // The glow unlit brake lights keep while the headlights are on.
    float tailGlow = 0.7f;
    bool headlightsOn = false;

    // The float material property every light renderer glows by, and the
    // glow of a lit one.
    static constexpr const char* kGlowProperty = "_Glow";
    static constexpr float kLitGlow = 3.0f;

    // Sets the glow of every material of every live renderer.
    static void SetGlow(Array<OrvaneEngine::Renderer*>* renderers, float glow);
    // Enables or disables every live light.
    static void SetEnabled(Array<OrvaneEngine::Light*>* lights, bool on);
    // The controllers' light steps. Brake lights: lit and on while braking,
    // else off at the tail glow. Headlights and reverse lights: lit and on,
    // or dark and off.
    static void ShowBrakeLights(Array<OrvaneEngine::Renderer*>* renderers, Array<OrvaneEngine::Light*>* lights,
                                bool braking, float tailGlow);
    static void ShowLights(Array<OrvaneEngine::Renderer*>* renderers, Array<OrvaneEngine::Light*>* lights,
                               bool on);
};

}  // namespace Racing
