#include "Scripts/FrontEnd/SceneTransition.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"

namespace FrontEnd {

namespace {

constexpr const char* kNoScene = "SceneTransition: no scene named";

}  // namespace

void SceneTransition::Begin(ScriptString* sceneName)
{
    if (running)
        return;
    if (sceneName == nullptr || ScriptString::ToUtf8(sceneName).empty()) {
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(kNoScene));
        return;
    }
    if (OrvaneEngine::Object::op_Implicit(overlayPrefab)) {
        overlay = static_cast<OrvaneEngine::GameObject*>(OrvaneEngine::Object::Instantiate(overlayPrefab));
        OrvaneEngine::Object::DontDestroyOnLoad(overlay);
    }
    running = true;
    targetScene = sceneName;
    if (OrvaneEngine::Application::LoadLevelAsync(sceneName) == nullptr) {
        // No such scene: the transition ends here, so the next one can start.
        OrvaneEngine::Debug::LogErrorMessage(
            ScriptString::NewUtf8((std::string(kNoScene) + " " + ScriptString::ToUtf8(sceneName)).c_str()));
        OnLevelWasLoaded(-1);
    }
}

void SceneTransition::OnLevelWasLoaded(int32_t)
{
    if (!running)
        return;
    running = false;
    if (OrvaneEngine::Object::op_Implicit(overlay))
        OrvaneEngine::Object::Destroy(overlay);
    overlay = nullptr;
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SceneTransition, OrvaneEngine::ScriptBehaviour, FIELD(overlayPrefab),
                    FIELD(running, System::NonSerializedAttribute),
                    FIELD(targetScene, System::NonSerializedAttribute), FIELD(overlay, System::NonSerializedAttribute),
                    METHOD(Awake), METHOD(OnDestroy), METHOD(get_Instance), METHOD(Begin), METHOD(OnLevelWasLoaded));
