/*
 * Drives level selection with the save data as the shared state. Start collects the buttons, and
 * Refresh redraws title, arrows and buttons from the saved group. A group change writes the new
 * group first and then plays the panel, whose completion calls Refresh. A click on an open level
 * stores its race and switches the screen; a click on a locked one requests a video, whose
 * callback ends in UnlockByVideo.
 */
#include "Scripts/FrontEnd/LevelSelectScreen.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/GroupTab.h"
#include "Scripts/FrontEnd/LevelButton.h"
#include "Scripts/FrontEnd/ListFiller.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RewardedVideo.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace FrontEnd {

// What a rewarded video for a locked level runs once watched to its end.
class LevelUnlockRequest : public System::Object {
public:
    LevelSelectScreen* screen = nullptr;
    int32_t race = 0;

    // Each request carries its own race, because the video callback is bound without arguments and
    // could not otherwise tell which level was clicked.
    static LevelUnlockRequest* New(LevelSelectScreen* screen, int32_t race)
    {
        auto* request = NewScriptObject<LevelUnlockRequest>();
        request->screen = screen;
        request->race = race;
        return request;
    }
    void Run() { screen->UnlockByVideo(race); }
};

namespace {

using OrvaneEngine::GameObject;

bool IsGroup(int32_t group) { return group >= LevelSelectScreen::kFirstGroup && group <= LevelSelectScreen::kLastGroup; }

// Tests a position within one group, not a level number across groups.
bool IsRace(int32_t race) { return race >= 0 && race < SaveData::kRacesPerGroup; }

}  // namespace

void LevelSelectScreen::Start()
{
    ListFiller* source = ComponentErrors::Require(this, buttonSource, "buttonSource");
    System::Collections::Generic::List<LevelButton*>* found = source->CollectTableComponents<LevelButton>();
    levelButtons = Array<LevelButton*>::New(found->get_Count());
    for (int32_t i = 0; i < found->get_Count(); ++i)
        (*levelButtons)[static_cast<uintptr_t>(i)] = (*found)[i];
    // Refresh requires levelButtons, so it can only come after the array is filled.
    Refresh();
}

void LevelSelectScreen::Refresh()
{
    const int32_t group = GetGroup();
    // SetGroup stores any number, so the group is checked here before it selects levels.
    if (!IsGroup(group))
        ComponentErrors::Raise(this, "IndexOutOfRangeException", "group " + std::to_string(group) + " is not 0 to 3");
    // All four references are fetched before the title changes, so an unset one leaves the screen
    // as it was.
    Pelk::UILabel* title = ComponentErrors::Require(this, titleLabel, "titleLabel");
    Pelk::PelkButton* next = ComponentErrors::Require(this, nextGroupButton, "nextGroupButton");
    Pelk::PelkButton* previous = ComponentErrors::Require(this, previousGroupButton, "previousGroupButton");
    Array<LevelButton*>* buttons = ComponentErrors::Require(this, levelButtons, "levelButtons");
    title->set_text(Racing::Text(FrontEndTexts::kGroupTitlePrefix + std::to_string(group + 1)));
    next->set_isEnabled(group != kLastGroup);
    previous->set_isEnabled(group != kFirstGroup);
    Array<int32_t>* stars = ProgressStore::GetSaveData()->levelStars;
    for (int32_t i = 0; i < buttons->Count(); ++i)
    {
        // A skipped child still uses up its index: with a spacer at 1, the button after it gets
        // race 2.
        LevelButton* button = (*buttons)[static_cast<uintptr_t>(i)];
        // A table child without a level button (a spacer, say) is skipped.
        if (!OrvaneEngine::Object::op_Implicit(button))
            continue;
        // Group 1 and child 2 give level 2 + 1 * 4 = 6.
        const int32_t level = i + group * SaveData::kRacesPerGroup;
        // A level button at child index 4 or above has no race and raises the error; the buttons
        // before it have already been set up by then.
        if (!IsRace(i) || level >= stars->Count())
            ComponentErrors::Raise(this, "IndexOutOfRangeException",
                                   "level button " + std::to_string(i) + " has no level in the group");
        button->Setup(ProgressStore::IsLevelUnlocked(group, i), i, (*stars)[static_cast<uintptr_t>(level)]);
    }
}

void LevelSelectScreen::ShowPanel()
{
    // The completion is bound by name and argument count, so renaming OnPanelShown means changing
    // this text and the registration too.
    PanelTweenHelper::PlayPanel(ComponentErrors::Require(this, panel, "panel"), true,
                                BoundMethod<PanelTweenHelper::CompletionHandler>(this, "OnPanelShown", 1), true, -1,
                                -1.0f);
}

void LevelSelectScreen::Back()
{
    Refresh();
    PanelTweenHelper::PlayPanel(ComponentErrors::Require(this, panel, "panel"), false, nullptr, true, -1, -1.0f);
}

void LevelSelectScreen::NextGroup()
{
    const int32_t group = GetGroup() + 1;
    // The group is stored before ShowPanel, because the refresh at the panel's end reads it from
    // the save data. Going on from group 3 stores 4 for a moment, then puts 3 back.
    SetGroup(group);
    if (group <= kLastGroup)
        ShowPanel();
    else
        SetGroup(kLastGroup);
}

void LevelSelectScreen::PreviousGroup()
{
    const int32_t group = GetGroup() - 1;
    // The same pattern downward: from group 0 it stores -1, then restores 0.
    SetGroup(group);
    if (group < kFirstGroup)
        SetGroup(kFirstGroup);
    else
        ShowPanel();
}

void LevelSelectScreen::SelectGroup(GroupTab* tab)
{
    const int32_t group = ComponentErrors::Require(this, tab, "the clicked tab")->index;
    // Returning early here avoids replaying the panel for a group that is already shown.
    if (group == GetGroup())
        return;
    if (!IsGroup(group))
        ComponentErrors::Raise(this, "IndexOutOfRangeException",
                               "the clicked tab's group " + std::to_string(group) + " is not 0 to 3");
    SetGroup(group);
    ShowPanel();
}

void LevelSelectScreen::OnLevelClicked(LevelButton* button)
{
    const int32_t race = ComponentErrors::Require(this, button, "the clicked level button")->race;
    if (!IsRace(race))
        ComponentErrors::Raise(this, "IndexOutOfRangeException",
                               "the clicked level button's race " + std::to_string(race) + " is not 0 to 3");
    if (ProgressStore::IsLevelUnlocked(GetGroup(), race))
    {
        // Stored before the switch, so the next screen already finds the chosen race in the save
        // data.
        ProgressStore::GetSaveData()->race = race;
        Required(GameUIManager::get_Instance())->SwitchScreen(kNextScreen, nullptr, nullptr);
        return;
    }
    // Only the first callback is given, so a skipped or failed video unlocks nothing.
    auto* unlock = BoundMethod<OrvaneEngine::EventAction<>>(LevelUnlockRequest::New(this, race), "Run", 0);
    RewardedVideo::Show(unlock, nullptr, nullptr);
}

void LevelSelectScreen::UnlockByVideo(int32_t race)
{
    // The level is worked out when the video ends, using the group saved at that time: race 1 in
    // group 2 is level 9.
    const int32_t level = ProgressStore::LevelIndexOf(race);
    Array<bool>* unlocked = ProgressStore::GetSaveData()->unlockedLevels;
    if (level < 0 || level >= unlocked->Count())
        ComponentErrors::Raise(this, "IndexOutOfRangeException", "level " + std::to_string(level) + " has no unlock slot");
    (*unlocked)[static_cast<uintptr_t>(level)] = true;
    // Redraws the buttons so that the newly opened level loses its lock at once.
    Refresh();
}

void LevelSelectScreen::OnPanelShown(GameObject*) { Refresh(); }

int32_t LevelSelectScreen::GetGroup() { return ProgressStore::GetSaveData()->group; }

// Stores without a range check; NextGroup and PreviousGroup correct an overshoot afterwards, and
// SelectGroup checks beforehand.
void LevelSelectScreen::SetGroup(int32_t group) { ProgressStore::GetSaveData()->group = group; }

}  // namespace FrontEnd

// Run is listed because OnLevelClicked binds it by that name.
ORVANE_SCRIPT_CLASS(FrontEnd::LevelUnlockRequest, System::Object, FIELD(screen), FIELD(race), METHOD(Run));

ORVANE_SCRIPT_CLASS(FrontEnd::LevelSelectScreen, OrvaneEngine::ScriptBehaviour, FIELD(buttonSource), FIELD(panel),
                    FIELD(nextGroupButton), FIELD(previousGroupButton), FIELD(levelButtons), FIELD(titleLabel),
                    METHOD(Start), METHOD(Refresh), METHOD(ShowPanel), METHOD(Back), METHOD(NextGroup),
                    METHOD(PreviousGroup), METHOD(SelectGroup), METHOD(OnLevelClicked), METHOD(UnlockByVideo),
                    METHOD(OnPanelShown), METHOD(GetGroup), METHOD(SetGroup));
