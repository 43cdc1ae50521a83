/*
 * Chains panel tweens through completion handlers. Show puts the callback in a LoadingOverlayShow
 * request, whose BackdropShown starts the content panel and whose ContentShown runs the callback.
 * Hide starts both tweens in one call, the backdrop's with a delay, and that tween's completion
 * leads to OnHidden.
 */
#include "Scripts/FrontEnd/LoadingOverlay.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;
using Completion = PanelTweenHelper::CompletionHandler;

// A show request: the overlay and the caller's callback until both panels
// have played in.
class LoadingOverlayShow : public System::Object {
public:
    LoadingOverlay* overlay = nullptr;
    LoadingOverlay::Callback* callback = nullptr;

    void BackdropShown(GameObject*)
    {
        PanelTweenHelper::PlayPanel(overlay->contentPanel, true, Bound("ContentShown"), true, -1, -1.0f);
    }
    void ContentShown(GameObject*) { Required(callback)->Invoke(); }

    Completion* Bound(const char* method) { return BoundMethod<Completion>(this, method, 1); }
};

void LoadingOverlay::Show(Callback* callback)
{
    // Each Show has its own request, so a second call does not overwrite the callback of the
    // first.
    auto* request = NewScriptObject<LoadingOverlayShow>();
    request->overlay = this;
    request->callback = callback;
    // OnHidden leaves this object inactive, so it is shown again before its panels play.
    PanelTweenHelper::ShowImmediately(get_gameObject());
    PanelTweenHelper::PlayPanel(backdrop, true, request->Bound("BackdropShown"), true, -1, -1.0f);
}

void LoadingOverlay::Hide()
{
    // No completion here: the delayed backdrop's handler ends the hiding.
    PanelTweenHelper::PlayPanel(contentPanel, false, nullptr, true, -1, -1.0f);
    PanelTweenHelper::PlayPanel(backdrop, false, BoundMethod<Completion>(this, "OnHiddenAfter", 1), true, -1,
                                kBackdropHideDelay);
}

void LoadingOverlay::OnHiddenAfter(GameObject*) { OnHidden(); }

void LoadingOverlay::OnHidden()
{
    // The manager is told while the object is still active; if there is no manager, the error
    // leaves it active.
    Required(GameUIManager::get_Instance())->OnLoadingOverlayHidden();
    get_gameObject()->SetActive(false);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LoadingOverlayShow, System::Object, FIELD(overlay), FIELD(callback),
                    METHOD(BackdropShown), METHOD(ContentShown));

ORVANE_SCRIPT_CLASS(FrontEnd::LoadingOverlay, OrvaneEngine::ScriptBehaviour, FIELD(backdrop), FIELD(contentPanel),
                    METHOD(Show), METHOD(Hide), METHOD(OnHidden), METHOD(OnHiddenAfter), METHOD(Start));
