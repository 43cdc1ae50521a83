#include "Scripts/FrontEnd/LoadingOverlay.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;

// Bodies follow with the panel tweens.
void LoadingOverlay::Show(Callback*) {}
void LoadingOverlay::Hide() {}
void LoadingOverlay::OnHiddenAfter(GameObject*) {}
void LoadingOverlay::OnHidden() {}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LoadingOverlay, OrvaneEngine::ScriptBehaviour, FIELD(backdrop), FIELD(contentPanel),
                    METHOD(Show), METHOD(Hide), METHOD(OnHidden), METHOD(OnHiddenAfter), METHOD(Start));
