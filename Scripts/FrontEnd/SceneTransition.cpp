#include "Scripts/FrontEnd/SceneTransition.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/SceneLoadOverlay.h"

namespace FrontEnd {

void SceneTransition::LoadScene(ScriptString* sceneName)
{
    if (busy) {
        if (overlay == nullptr || OrvaneEngine::Object::op_Implicit(overlay))
            return;
        // Only the overlay's load routine ends a change: without it the
        // transition would drop every later change.
        OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(kOverlayLost));
    }
    busy = true;
    try {
        OrvaneEngine::Object* clone = OrvaneEngine::Object::Instantiate(Required(overlayPrefab));
        auto* root = ScriptCasts::StrictCast<OrvaneEngine::GameObject>(clone);
        overlay = Required(Required(root)->GetComponent<SceneLoadOverlay>());
    } catch (...) {
        // No overlay, so nothing would ever end this change: the next may start.
        busy = false;
        overlay = nullptr;
        throw;
    }
    try {
        overlay->BeginLoad(sceneName);
    } catch (...) {
        // An overlay that cannot begin would hold the transition for ever.
        busy = false;
        OrvaneEngine::Object::Destroy(overlay->get_gameObject());
        overlay = nullptr;
        throw;
    }
}

void SceneTransition::FinishTransition()
{
    busy = false;
    onFailed = nullptr;
    RunPendingCallback();
}

void SceneTransition::FailTransition()
{
    busy = false;
    // The failed change's callbacks are not the next change's.
    onLoaded = nullptr;
    Callback* callback = onFailed;
    onFailed = nullptr;
    RunWhenSet(callback);
}

void SceneTransition::RunPendingCallback()
{
    Callback* callback = onLoaded;
    if (callback == nullptr)
        return;
    // Cleared first: a callback may start the next change and set its own.
    onLoaded = nullptr;
    callback->Invoke();
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SceneTransition, OrvaneEngine::ScriptBehaviour, FIELD(overlayPrefab),
                    FIELD(overlay, System::NonSerializedAttribute), FIELD(busy, System::NonSerializedAttribute),
                    FIELD(onLoaded, System::NonSerializedAttribute),
                    FIELD(onFailed, System::NonSerializedAttribute), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(LoadScene), METHOD(FinishTransition), METHOD(FailTransition),
                    METHOD(RunPendingCallback));
