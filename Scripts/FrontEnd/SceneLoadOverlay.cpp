#include "Scripts/FrontEnd/SceneLoadOverlay.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;

// Bodies follow with the panel tweens.
void SceneLoadOverlay::Awake() {}
void SceneLoadOverlay::BeginLoad(ScriptString*) {}
void SceneLoadOverlay::OnBackdropShown(GameObject*) {}
OrvaneEngine::IEnumerator SceneLoadOverlay::LoadRoutine() { co_return; }
OrvaneEngine::IEnumerator SceneLoadOverlay::DotsRoutine() { co_return; }
void SceneLoadOverlay::OnLoaded() {}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SceneLoadOverlay, OrvaneEngine::ScriptBehaviour, FIELD(backdrop), FIELD(contentPanel),
                    FIELD(extraPanel), FIELD(sceneName), FIELD(panelsShown), FIELD(loadingLabel), FIELD(dotStep),
                    FIELD(dots, System::NonSerializedAttribute), METHOD(Awake), METHOD(BeginLoad),
                    METHOD(OnBackdropShown), METHOD(OnLoaded), METHOD(LoadRoutine), METHOD(DotsRoutine));
