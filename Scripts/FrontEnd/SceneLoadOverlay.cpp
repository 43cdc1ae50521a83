/*
 * Carries one change of scene through a chain of panel tweens and coroutines. BeginLoad plays the
 * backdrop in; its completion handler starts the content panels and LoadRoutine, which loads the
 * scene, plays the panels out and reports the end to SceneTransition. DotsRoutine runs beside this
 * chain until OnLoaded stops it. The handlers are bound by name, so the strings must match the
 * method names.
 */
#include "Scripts/FrontEnd/SceneLoadOverlay.h"

#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;
using Completion = PanelTweenHelper::CompletionHandler;

namespace {

void Play(GameObject* panel, bool forward, Completion* done = nullptr)
{
    PanelTweenHelper::PlayPanel(panel, forward, done, true, -1, -1.0f);
}

}  // namespace

// The backdrop's play-out once the content has played out.
class SceneLoadOverlayPlayOut : public System::Object {
public:
    SceneLoadOverlay* overlay = nullptr;

    void ContentOut(GameObject*) { Play(overlay->backdrop, false); }
};

// Without this the level load would take the object and its running LoadRoutine with it, and the
// transition would stay busy.
void SceneLoadOverlay::Awake() { OrvaneEngine::Object::DontDestroyOnLoad(this); }

void SceneLoadOverlay::BeginLoad(ScriptString* name)
{
    sceneName = name;
    Play(backdrop, true, BoundMethod<Completion>(this, "OnBackdropShown", 1));
    dots = StartCoroutine(DotsRoutine());
}

void SceneLoadOverlay::OnBackdropShown(GameObject*)
{
    // Set before LoadRoutine starts, because its wait loop needs this flag as well as the finished
    // load.
    panelsShown = true;
    Play(contentPanel, true);
    Play(extraPanel, true);
    StartCoroutine(LoadRoutine());
}

OrvaneEngine::IEnumerator SceneLoadOverlay::LoadRoutine()
{
    co_yield OrvaneEngine::WaitForSeconds::New(kWaitBeforeLoad);
    loadOperation = OrvaneEngine::Application::LoadLevelAsync(sceneName);
    if (loadOperation == nullptr) {
        // No such scene: nothing will load, so the change ends here.
        std::string name = sceneName == nullptr ? std::string() : ScriptString::ToUtf8(sceneName);
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8((std::string(kNoScene) + " " + name).c_str()));
        OrvaneEngine::Object::Destroy(get_gameObject());
        // FailTransition runs onFailed, which may ask for another change at once, so this overlay
        // is given up first.
        SceneTransition::get_Instance()->FailTransition();
        co_return;
    }
    while (!(loadOperation->get_isDone() && panelsShown))
        co_yield nullptr;
    OnLoaded();
    co_yield OrvaneEngine::WaitForSeconds::New(kWaitAfterLoad);
    Play(extraPanel, false);
    auto* playOut = NewScriptObject<SceneLoadOverlayPlayOut>();
    playOut->overlay = this;
    Play(contentPanel, false, BoundMethod<Completion>(playOut, "ContentOut", 1));
    // Counted from the start of the content's play-out, not its end: the content's tween and the
    // backdrop's, which follows it, share these 0.8 s before the object is destroyed.
    co_yield OrvaneEngine::WaitForSeconds::New(kWaitAfterPlayOut);
    OrvaneEngine::Object::Destroy(get_gameObject());
    SceneTransition::get_Instance()->FinishTransition();
}

OrvaneEngine::IEnumerator SceneLoadOverlay::DotsRoutine()
{
    for (;;) {
        // dotStep is a registered field and may hold a value outside the table; such a step shows
        // nothing. From 3 the next step is (3 + 1) % 4 = 0.
        if (dotStep >= 0 && dotStep < 4)
            Required(loadingLabel)->set_text(ScriptString::NewUtf8(kLoadingTexts[dotStep]));
        dotStep = (dotStep + 1) % 4;
        co_yield OrvaneEngine::WaitForSeconds::New(kDotInterval);
    }
}

void SceneLoadOverlay::OnLoaded()
{
    // Stopped before the label is set, or the next dot step would overwrite the final text.
    if (dots != nullptr)
        StopCoroutine(dots);
    dots = nullptr;
    Required(loadingLabel)->set_text(ScriptString::NewUtf8(kLoadingTexts[3]));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SceneLoadOverlayPlayOut, System::Object, FIELD(overlay), METHOD(ContentOut));

ORVANE_SCRIPT_CLASS(FrontEnd::SceneLoadOverlay, OrvaneEngine::ScriptBehaviour, FIELD(backdrop), FIELD(contentPanel),
                    FIELD(extraPanel), FIELD(sceneName), FIELD(panelsShown), FIELD(loadingLabel), FIELD(dotStep),
                    FIELD(dots, System::NonSerializedAttribute), FIELD(loadOperation, System::NonSerializedAttribute), METHOD(Awake), METHOD(BeginLoad),
                    METHOD(OnBackdropShown), METHOD(OnLoaded), METHOD(LoadRoutine), METHOD(DotsRoutine));
