#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture.h"

namespace Racing {

// The touch drive demos' menu: a title over a row of five texture buttons,
// each loading its demo scene in the background (kDemoScenes) with the
// loading texture over the whole screen meanwhile, and a log line once the
// scene has loaded. Textures left unset are not drawn.
class TouchDriveDemoMenu : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr int32_t kDemoCount = 5;
    static constexpr const char* kDemoScenes[kDemoCount] = {"TouchDriveTilt", "TouchDriveButtons", "TouchDriveWheel",
                                                            "TouchDriveAuto", "TouchDrivePro"};
    // Followed by the scene's name.
    static constexpr const char* kLoadedMessage = "Touch drive demo loaded: ";

    OrvaneEngine::Texture* titleTexture = nullptr;
    OrvaneEngine::Texture* buttonTexture1 = nullptr;
    OrvaneEngine::Texture* buttonTexture2 = nullptr;
    OrvaneEngine::Texture* buttonTexture3 = nullptr;
    OrvaneEngine::Texture* buttonTexture4 = nullptr;
    OrvaneEngine::Texture* buttonTexture5 = nullptr;
    OrvaneEngine::Texture* loadingTexture = nullptr;

    // ---- State ----
    // A demo scene is loading.
    bool loading = false;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;

    void Start();
    void Update();
    void OnGUI();

    // Loads demo scene `index` (0 .. 4) in the background, then logs.
    OrvaneEngine::IEnumerator LoadDemo(int32_t index);

private:
    void RefreshScreenSize();
};

}  // namespace Racing
