/*
 * Keeps the race scene's mode and time scale in step with the panels on screen, and starts the
 * switch to other screens. Start turns on the race objects and sets the scene running. After that
 * Update pauses whenever the HUD is not the top panel and runs on once it is again. Slow motion is
 * asked for from outside by writing mode, as RaceResultsScreen does, and Resume ends it. The GoTo
 * methods share SwitchTo and do not call Cleanup.
 */
#include "Scripts/FrontEnd/RaceSceneController.h"

#include <string>
#include <utility>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;

// One callback slot per GoTo method, filled by SwitchTo on first use and then kept for later
// switches.
RaceSceneController::Callback* RaceSceneController::s_DoneScreen2 = nullptr;
RaceSceneController::Callback* RaceSceneController::s_DoneScreen0WithMenu = nullptr;
RaceSceneController::Callback* RaceSceneController::s_DoneScreen0WithMenuToo = nullptr;
RaceSceneController::Callback* RaceSceneController::s_DoneScreen0 = nullptr;

namespace ControllerSteps {

// Does nothing for an object left unset or already destroyed, so the callers need no test.
void SetActiveWhenSet(GameObject* go, bool active)
{
    if (Racing::Alive(go))
        go->SetActive(active);
}

// Gives SwitchScreen a real callback to hold where nothing has to happen after the switch.
void DoNothing() {}

}  // namespace ControllerSteps

TrackLevelConfig* RaceSceneController::CurrentLevel()
{
    // A missing setup, a missing array and an index out of range give null instead of an error,
    // and the entry itself may be null. Callers have to test the result.
    TrackSetup* setup = TrackSetup::get_Instance();
    if (!Racing::Alive(setup) || setup->levels == nullptr)
        return nullptr;
    const int32_t index = ProgressStore::GetSaveData()->GetLevelIndex();
    if (index < 0 || index >= setup->levels->Count())
        return nullptr;
    return (*setup->levels)[static_cast<uintptr_t>(index)];
}

void RaceSceneController::Start()
{
    OrvaneEngine::Transform* own = get_transform();
    // Has to come before raceRoot and startObject are turned on: if they are children of this
    // object, the loop would switch them off again.
    for (int32_t i = 0; i < own->get_childCount(); ++i)
        own->GetChild(i)->get_gameObject()->SetActive(false);
    ReportUnsetObjects();
    if (GameUIManager* ui = GameUIManager::get_Instance(); Racing::Alive(ui)) {
        ui->HideLoadingOverlay();
        // Without a HUD nothing is on the stack, and an empty stack's top is
        // taken as the HUD: the race runs unpaused.
        if (Racing::Alive(hudPanel))
            ui->SetBasePanel(hudPanel);
    } else {
        // The race still starts without a manager. Update then leaves the mode alone, so nothing
        // pauses it.
        ReportMissingManager();
    }
    ControllerSteps::SetActiveWhenSet(raceRoot, true);
    ControllerSteps::SetActiveWhenSet(startObject, true);
    // Sets the time scale explicitly, because a pause or slow motion from before may have left
    // another value.
    Run(kRunning, 1.0f);
    ShowBanner();
}

void RaceSceneController::Update()
{
    GameUIManager* ui = GameUIManager::get_Instance();
    if (!Racing::Alive(ui)) {
        ReportMissingManager();
    } else {
        // Slow motion matches neither this test nor the next, so the results panel covering the
        // HUD does not pause the race. After a pause set here the next test fails in the same
        // frame, as the HUD is not on top.
        if (mode == kRunning && !ui->IsTopPanel(hudPanel))
            Run(kPaused, 0.0f);
        if (mode == kPaused && ui->IsTopPanel(hudPanel))
            Run(kRunning, 1.0f);
    }
    // Set again on each update, as whoever asks for slow motion writes just the mode. It stands
    // outside the manager test and works without a manager.
    if (mode == kSlowMotion)
        OrvaneEngine::Time::set_timeScale(kSlowMotionScale);
}

// Leaves slow motion or a pause. If another panel still covers the HUD, the next Update pauses
// again.
void RaceSceneController::Resume() { Run(kRunning, 1.0f); }

void RaceSceneController::Cleanup()
{
    if (TrackSetup* setup = TrackSetup::get_Instance(); Racing::Alive(setup))
        setup->DeactivateAllTracks();
    ControllerSteps::SetActiveWhenSet(raceRoot, false);
    StopAllCoroutines();
}

// The two variants with the menu make the same switch and differ in their callback slot alone.
void RaceSceneController::GoToScreen2() { SwitchTo(2, nullptr, s_DoneScreen2); }
void RaceSceneController::GoToScreen0WithMenu() { SwitchTo(0, menuPopup, s_DoneScreen0WithMenu); }
void RaceSceneController::GoToScreen0WithMenuAgain() { SwitchTo(0, menuPopup, s_DoneScreen0WithMenuToo); }
void RaceSceneController::GoToScreen0() { SwitchTo(0, nullptr, s_DoneScreen0); }

void RaceSceneController::Run(int32_t newMode, float timeScale)
{
    mode = newMode;
    OrvaneEngine::Time::set_timeScale(timeScale);
}

void RaceSceneController::ShowBanner()
{
    if (!Racing::Alive(raceTypeBanner))
        return;
    // On first: the label may sit on a child, found only while active.
    raceTypeBanner->SetActive(true);
    TrackLevelConfig* level = CurrentLevel();
    // A missing level is logged, but the banner still plays with the text it already has.
    if (level == nullptr)
        ReportError(std::string(kNoLevel) + " " + std::to_string(ProgressStore::GetSaveData()->GetLevelIndex()));
    auto* label = raceTypeBanner->GetComponentInSubtree<Pelk::UILabel>();
    // The mode indexes the text table, so a value outside 0 to 2 leaves the label unchanged.
    if (level != nullptr && level->mode >= 0 && level->mode < 3 && Racing::Alive(label))
        label->set_text(ScriptString::NewUtf8(FrontEndTexts::kRaceTypeTexts[level->mode]));
    if (auto* tween = raceTypeBanner->GetComponent<Pelk::PelkTweener>(); Racing::Alive(tween)) {
        // Rewound first so that the banner plays from its beginning even if the tween has run
        // before.
        tween->Rewind();
        tween->PlayForward();
    }
}

void RaceSceneController::SwitchTo(int32_t screen, GameObject* panel, Callback*& done)
{
    GameUIManager* ui = GameUIManager::get_Instance();
    if (!Racing::Alive(ui)) {
        ReportMissingManager();
        return;
    }
    // The slot is passed by reference, so the callback made here stays in the static field and the
    // next switch reuses it.
    if (done == nullptr)
        done = Callback::New(&ControllerSteps::DoNothing);
    ui->SwitchScreen(screen, panel, done);
}

void RaceSceneController::ReportMissingManager()
{
    // Update gets here on each frame without a manager, and the flag holds that down to one log
    // entry per component.
    if (missingManagerLogged)
        return;
    missingManagerLogged = true;
    ReportError(kNoUIManager);
}

void RaceSceneController::ReportUnsetObjects()
{
    const std::pair<const char*, GameObject*> objects[] = {
        {"hudPanel", hudPanel},
        {"raceRoot", raceRoot},
        {"startObject", startObject},
        {"raceTypeBanner", raceTypeBanner},
    };
    std::string unset;
    // Names are gathered into one message: with raceRoot and startObject unset, the list reads
    // raceRoot, startObject.
    for (const auto& [name, object] : objects)
        if (!Racing::Alive(object))
            unset += (unset.empty() ? "" : ", ") + std::string(name);
    if (!unset.empty())
        ReportError(std::string(kUnsetObjects) + " " + unset);
}

void RaceSceneController::ReportError(const std::string& what)
{
    std::string text = what + " (" + ScriptString::ToUtf8(get_gameObject()->get_name()) + ")";
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RaceSceneController, OrvaneEngine::ScriptBehaviour, FIELD(hudPanel), FIELD(raceRoot),
                    FIELD(startObject), FIELD(raceTypeBanner), FIELD(menuPopup), FIELD(mode),
                    PRIVATE_FIELD(missingManagerLogged, System::NonSerializedAttribute), STATIC_FIELD(s_DoneScreen2),
                    STATIC_FIELD(s_DoneScreen0WithMenu), STATIC_FIELD(s_DoneScreen0WithMenuToo),
                    STATIC_FIELD(s_DoneScreen0), METHOD(Awake), METHOD(Start), METHOD(OnDestroy), METHOD(Update),
                    METHOD(Resume), METHOD(Cleanup), METHOD(GoToScreen2), METHOD(GoToScreen0WithMenu),
                    METHOD(GoToScreen0WithMenuAgain), METHOD(GoToScreen0));
