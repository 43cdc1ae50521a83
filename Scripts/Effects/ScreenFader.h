#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"

namespace Effects {

// Covers the camera's view with a box just in front of it and fades the
// cover material's "_Color": the start step blacks the view out and starts
// WarmUpIfEnabled, which shows each warm-up shader once on a box behind the
// cover and then fades the black away; FadeToWhite and FadeFromWhite, started
// by other scripts, fade a white cover in or out over four seconds.
class ScreenFader : public OrvaneEngine::ScriptBehaviour {
public:
    ScreenFader();

    Array<OrvaneEngine::Shader*>* warmUpShaders = nullptr;
    bool warmUpOnStart = true;
    OrvaneEngine::Material* coverMaterial = nullptr;
    OrvaneEngine::GameObject* cover = nullptr;

    void Start();
    // A box 1.55 in front of the camera, 2.4 x 1.5 x 1.5, turned half round.
    OrvaneEngine::GameObject* CreateCover();
    OrvaneEngine::IEnumerator FadeToWhite();
    OrvaneEngine::IEnumerator FadeFromWhite();
    void RemoveCover();
    OrvaneEngine::IEnumerator WarmUpIfEnabled();
    OrvaneEngine::IEnumerator WarmUpShaders();
    void Main() {}

    // What the coroutines keep across frames (not serialized).
    OrvaneEngine::Material* warmUpMaterial = nullptr;
    OrvaneEngine::GameObject* warmUpBox = nullptr;
    OrvaneEngine::Material* fadeMaterial = nullptr;
    // The colour property's name, made once.
    ScriptString* colorName = nullptr;

private:
    OrvaneEngine::IEnumerator FadeWhite(float from, float step);
};

}  // namespace Effects
