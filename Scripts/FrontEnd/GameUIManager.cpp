/*
 * Runs screen switches and panel changes as two-part operations: the first part turns input off
 * and starts an animation, the second runs from its callback and changes the screen or the stack.
 * A switch goes from SwitchScreen through the overlay's callback to SwapScreens, then waits for
 * HideLoadingOverlay and ends in OnLoadingOverlayHidden, which clears `switching`. Panel changes
 * play the current top out first and touch panelStack and topIndex once that has finished.
 * GameUIManagerSteps holds the arguments between the two parts where a bound method of the manager
 * would not be enough.
 */
#include "Scripts/FrontEnd/GameUIManager.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/LoadingOverlay.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"
#include "Scripts/FrontEnd/NativePopups.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;
using Completion = PanelTweenHelper::CompletionHandler;

// The state a step of the manager carries to the tween completion or overlay
// callback that runs it.
class GameUIManagerSteps : public System::Object {
public:
    GameUIManager* manager = nullptr;
    GameObject* panel = nullptr;
    int32_t index = 0;
    // May be null; it is handed on to RunWhenSet, the last call of both SwapScreens and
    // ReplaceNow.
    GameUIManager::Callback* onDone = nullptr;

    static GameUIManagerSteps* New(GameUIManager* manager, GameObject* panel, int32_t index,
                                   GameUIManager::Callback* onDone)
    {
        auto* steps = NewScriptObject<GameUIManagerSteps>();
        steps->manager = manager;
        steps->panel = panel;
        steps->index = index;
        steps->onDone = onDone;
        return steps;
    }

    // The outgoing top has played out: input on, the top off, then the step.
    void PushAfterPlayOut(GameObject*)
    {
        manager->SetInputEnabled(true);
        // The old top has to go off before PushNow, which moves topIndex to the new panel; after
        // that Top() would no longer return the old one.
        manager->Top()->SetActive(false);
        manager->PushNow(panel);
    }
    void ReplaceAfterPlayOut(GameObject*)
    {
        manager->SetInputEnabled(true);
        // ReplaceNow discards the stack, so this is the last moment at which Top() still gives the
        // outgoing panel.
        manager->Top()->SetActive(false);
        manager->ReplaceNow(panel, onDone);
    }
    // The overlay covers the screens.
    void Swap() { manager->SwapScreens(index, onDone); }

    // The method is named by a string that matches an entry of this class's METHOD list at the end
    // of the file. The argument count follows the delegate: 0 for the overlay's Callback, 1 for a
    // tween completion, which takes a panel.
    template <class D>
    D* Step(const char* method, int32_t arguments)
    {
        return BoundMethod<D>(this, method, arguments);
    }
};

namespace {

// PlayIn and PlayOut differ in the second argument, the direction: true brings the panel in, false
// takes it away.
void PlayIn(GameObject* panel, Completion* done = nullptr) { PanelTweenHelper::PlayPanel(panel, true, done, true, -1, -1.0f); }

void PlayOut(GameObject* panel, Completion* done) { PanelTweenHelper::PlayPanel(panel, false, done, true, -1, -1.0f); }


}  // namespace

// The stack exists from construction on, so Top() and the count checks work before a base panel is
// set.
GameUIManager::GameUIManager() : panelStack(NewScriptObject<PanelList>()) {}

void GameUIManager::Start()
{
    OrvaneEngine::Camera* camera = Pelk::PelkTools::CameraForLayer(get_gameObject()->get_layer());
    uiCamera = Required(camera)->get_gameObject()->GetComponent<Pelk::UICamera>();
    screenReadyBehaviour = get_gameObject()->GetComponent<MarkerBehaviour>();
    Required(screenReadyBehaviour)->set_enabled(false);
    // With three screens and startScreen 1 the calls are off, on, off. An index outside the list
    // switches all of them off here and raises later, when a swap looks up currentScreen.
    for (int32_t i = 0; i < Required(screens)->Count(); ++i)
        Required((*screens)[static_cast<uintptr_t>(i)])->SetActive(i == startScreen);
    currentScreen = startScreen;
}

void GameUIManager::SwitchScreen(int32_t index, GameObject* panelAfter, Callback* onDone)
{
    // Stored before the `switching` test, so a second call during a switch replaces the first
    // call's panel, even with null, while its index and onDone are dropped.
    pendingPanel = panelAfter;
    SetInputEnabled(false);
    if (switching)
        return;
    // Set before the overlay is asked to show, because HideLoadingOverlay does nothing without it
    // and the new screen may call that as soon as it is active.
    switching = true;
    auto* steps = GameUIManagerSteps::New(this, nullptr, index, onDone);
    Required(loadingOverlay)->Show(steps->Step<Callback>("Swap", 0));
}

// The screen at index; an index outside the list raises the script's index error.
OrvaneEngine::GameObject* GameUIManager::ScreenAt(int32_t index)
{
    Array<OrvaneEngine::GameObject*>* list = Required(screens);
    if (index < 0 || index >= list->Count())
        Racing::RaiseScriptError("IndexOutOfRangeException",
                                 "Index " + std::to_string(index) + " was outside the bounds of the array");
    return Required((*list)[static_cast<uintptr_t>(index)]);
}

void GameUIManager::SwapScreens(int32_t index, Callback* onDone)
{
    SetInputEnabled(true);
    ScreenAt(currentScreen)->SetActive(false);
    // Called for its range and null checks, the result unused: a bad index raises while
    // currentScreen still names the old screen.
    ScreenAt(index);
    currentScreen = index;
    // The stacked panels belong to the screen being left. Entries already destroyed convert to
    // false and are skipped.
    for (int32_t i = 0; i < panelStack->get_Count(); ++i)
        if (OrvaneEngine::Object::op_Implicit((*panelStack)[i]))
            (*panelStack)[i]->SetActive(false);
    panelStack = NewScriptObject<PanelList>();
    // With the list empty, index 0 is out of range and Top() returns null until the new screen
    // sets its base panel.
    topIndex = 0;
    // Cleared before the new screen is activated, so that a screen that reports ready during its
    // activation is not overwritten.
    Required(screenReadyBehaviour)->set_enabled(false);
    ScreenAt(currentScreen)->SetActive(true);
    // Runs while `switching` is still true: a SwitchScreen call made from onDone would store its
    // panel and start nothing.
    RunWhenSet(onDone);
}

void GameUIManager::HideLoadingOverlay()
{
    if (switching)
        Required(loadingOverlay)->Hide();
}

void GameUIManager::OnLoadingOverlayHidden()
{
    switching = false;
    // A switch dropped while this one ran turned input off after the swap.
    SetInputEnabled(true);
    NativePopups::get_Instance()->CountForRatePrompt();
}

// Starts a new list and leaves the dropped panels' active state alone; callers deal with the old
// top themselves. A null panel still takes the bottom slot, giving a count of 1 with a null Top().
void GameUIManager::ResetStack(GameObject* panel)
{
    panelStack = NewScriptObject<PanelList>();
    panelStack->Add(panel);
    topIndex = 0;
}

void GameUIManager::SetBasePanel(GameObject* panel)
{
    ResetStack(panel);
    PanelTweenHelper::ShowImmediately(panel);
    // The base panel is already the top, so PushPanel plays it out before the pending one comes
    // in. Clearing the field keeps a later SetBasePanel from pushing the same panel again.
    if (pendingPanel != nullptr) {
        PushPanel(pendingPanel);
        pendingPanel = nullptr;
    }
}

GameObject* GameUIManager::Top()
{
    if (topIndex < 0 || topIndex >= panelStack->get_Count())
        return nullptr;
    return (*panelStack)[topIndex];
}

void GameUIManager::PushPanel(GameObject* panel)
{
    GameObject* top = Top();
    // Without a live top there is nothing to play out, so the panel is pushed at once and input is
    // left as it is.
    if (!OrvaneEngine::Object::op_Implicit(top)) {
        PushNow(panel);
        return;
    }
    // Pushing the panel already on top would stack it twice and play it out only to bring it back.
    if (panel == top)
        return;
    SetInputEnabled(false);
    auto* steps = GameUIManagerSteps::New(this, panel, 0, nullptr);
    PlayOut(top, steps->Step<Completion>("PushAfterPlayOut", 1));
}

void GameUIManager::PushNow(GameObject* panel)
{
    panelStack->Add(panel);
    // The last entry, also when the stack was empty (before a base panel).
    topIndex = panelStack->get_Count() - 1;
    PlayIn(panel);
}

void GameUIManager::ReplacePanels(GameObject* panel, Callback* onDone)
{
    GameObject* top = Top();
    if (!OrvaneEngine::Object::op_Implicit(top)) {
        ReplaceNow(panel, onDone);
        return;
    }
    SetInputEnabled(false);
    auto* steps = GameUIManagerSteps::New(this, panel, 0, onDone);
    PlayOut(top, steps->Step<Completion>("ReplaceAfterPlayOut", 1));
}

void GameUIManager::ReplaceNow(GameObject* panel, Callback* onDone)
{
    ResetStack(panel);
    // A null panel empties the view: nothing plays in, but onDone still runs.
    if (panel != nullptr)
        PlayIn(panel);
    RunWhenSet(onDone);
}

void GameUIManager::Back()
{
    if (panelStack->get_Count() < 2) {
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(kBackWithoutPanel));
        return;
    }
    PlayTopOut("FinishBack");
}

void GameUIManager::BackToBase()
{
    if (panelStack->get_Count() < 1) {
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(kBackWithoutBase));
        return;
    }
    PlayTopOut("FinishBackToBase");
}

// finish names a method of this class from its METHOD list that takes one panel. The stack stays
// unchanged until that completion runs.
void GameUIManager::PlayTopOut(const char* finish)
{
    SetInputEnabled(false);
    PlayOut(Top(), BoundMethod<Completion>(this, finish, 1));
}

// Passing topIndex as the first entry to drop removes the top alone.
void GameUIManager::FinishBack(GameObject*) { CloseTopDownTo(topIndex); }

// The panels between base and top were deactivated when they were covered.
void GameUIManager::FinishBackToBase(GameObject*) { CloseTopDownTo(1); }

void GameUIManager::CloseTopDownTo(int32_t first)
{
    SetInputEnabled(true);
    // A top destroyed while it played out is treated as absent.
    if (OrvaneEngine::Object::op_Implicit(Top()))
        Top()->SetActive(false);
    // For base, A, B with topIndex 2, Back passes first 2 and leaves base, A; BackToBase passes 1
    // and leaves base. With the base alone, first 1 exceeds topIndex 0, nothing is removed, and
    // the base plays out and in again.
    RemoveFrom(first, topIndex);
    topIndex = first - 1;
    if (OrvaneEngine::Object::op_Implicit(Top()))
        PlayIn(Top());
}

void GameUIManager::RemoveFrom(int32_t first, int32_t last)
{
    const int32_t count = panelStack->get_Count();
    // An empty or out-of-range span is ignored without an error; BackToBase on a lone base panel
    // relies on this.
    if (first > last || first < 0 || last >= count)
        return;
    const int32_t removed = last - first + 1;
    // Closes the gap by moving later entries down. With five entries and a span of 1 to 2, entries
    // 3 and 4 move to 1 and 2, slots 3 and 4 are nulled and the size becomes 3.
    for (int32_t i = last + 1; i < count; ++i)
        (*panelStack)[i - removed] = (*panelStack)[i];
    // Nulling the vacated slots keeps the list's storage from holding on to panels that are no
    // longer in it.
    for (int32_t i = count - removed; i < count; ++i)
        (*panelStack)[i] = nullptr;
    panelStack->_size = count - removed;
    // The list's fields are edited directly, so the version is raised by hand, as a list method
    // would, to let a running enumeration notice the change.
    ++panelStack->_version;
}

// Compares references, so null matches when the stack is empty.
bool GameUIManager::IsTopPanel(GameObject* panel) { return Top() == panel; }

void GameUIManager::SetInputEnabled(bool enabled) { Required(uiCamera)->set_enabled(enabled); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::GameUIManagerSteps, System::Object, FIELD(manager), FIELD(panel), FIELD(index),
                    FIELD(onDone), METHOD(PushAfterPlayOut), METHOD(ReplaceAfterPlayOut), METHOD(Swap));

ORVANE_SCRIPT_CLASS(FrontEnd::GameUIManager, OrvaneEngine::ScriptBehaviour, FIELD(coinsShortPanel),
                    FIELD(loadingOverlay), FIELD(startScreen), FIELD(screens),
                    FIELD(switching, System::NonSerializedAttribute),
                    FIELD(screenReadyBehaviour, System::NonSerializedAttribute),
                    FIELD(currentScreen, System::NonSerializedAttribute),
                    FIELD(topIndex, System::NonSerializedAttribute), FIELD(panelStack, System::NonSerializedAttribute),
                    FIELD(pendingPanel, System::NonSerializedAttribute),
                    FIELD(uiCamera, System::NonSerializedAttribute), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(Start), METHOD(SwitchScreen), METHOD(HideLoadingOverlay),
                    METHOD(SetBasePanel), METHOD(PushPanel), METHOD(ReplacePanels), METHOD(Back),
                    METHOD(BackToBase), METHOD(IsTopPanel), METHOD(SetInputEnabled),
                    METHOD(OnLoadingOverlayHidden), METHOD(FinishBack), METHOD(FinishBackToBase));
