#include "Scripts/FrontEnd/GameUIManager.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/LoadingOverlay.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;

// Bodies follow with the panel tweens.
GameUIManager::GameUIManager() : panelStack(NewScriptObject<PanelList>()) {}
void GameUIManager::Start() {}
void GameUIManager::SwitchScreen(int32_t, GameObject*, Callback*) {}
void GameUIManager::HideLoadingOverlay() {}
void GameUIManager::SetBasePanel(GameObject*) {}
void GameUIManager::PushPanel(GameObject*) {}
void GameUIManager::ReplacePanels(GameObject*, Callback*) {}
void GameUIManager::Back() {}
void GameUIManager::BackToBase() {}
bool GameUIManager::IsTopPanel(GameObject*) { return false; }
void GameUIManager::SetInputEnabled(bool) {}
void GameUIManager::OnLoadingOverlayHidden() {}
void GameUIManager::FinishBack(GameObject*) {}
void GameUIManager::FinishBackToBase(GameObject*) {}

}  // namespace FrontEnd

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
