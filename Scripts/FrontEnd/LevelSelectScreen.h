#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkButton;
class UILabel;
}  // namespace Pelk

namespace FrontEnd {

class GroupTab;
class LevelButton;
class ListFiller;

// The level-selection screen: the 16 levels in 4 groups of 4 races, one
// group on show. Arrows and tabs change the group (the panel's tweens replay
// in), an open level is chosen by clicking it, a locked one can be opened by
// watching a rewarded video. Group, race, unlock flags and stars are read
// from the save data at every refresh and written back at once; nothing of
// the progress is kept here.
class LevelSelectScreen : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr int32_t kFirstGroup = 0;
    static constexpr int32_t kLastGroup = 3;
    // The UI manager's screen after level selection.
    static constexpr int32_t kNextScreen = 1;

    // Its table holds the level buttons as children.
    ListFiller* buttonSource = nullptr;
    // Replayed with its tweens when the group changes.
    OrvaneEngine::GameObject* panel = nullptr;
    Pelk::PelkButton* nextGroupButton = nullptr;
    Pelk::PelkButton* previousGroupButton = nullptr;
    // One per race, in the table's child order.
    Array<LevelButton*>* levelButtons = nullptr;
    Pelk::UILabel* titleLabel = nullptr;

    // Collects the level buttons of the table, then refreshes.
    void Start();
    // Title, arrows and every button for the current group.
    void Refresh();
    // Plays the panel in from its start; its end refreshes.
    void ShowPanel();
    // Refreshes, then plays the panel out.
    void Back();

    // ---- Button targets ----
    // Group 3 stays, and no panel plays.
    void NextGroup();
    // Group 0 stays, and no panel plays.
    void PreviousGroup();
    // The shown group's tab does nothing.
    void SelectGroup(GroupTab* tab);
    // An open level becomes the current one and the next screen comes; a
    // locked one offers a rewarded video that opens it (nothing when none
    // is ready).
    void OnLevelClicked(LevelButton* button);

    // ---- Callbacks ----
    // A rewarded video watched to its end: opens race of the group current
    // now and refreshes, selecting nothing. A level past the unlock slots
    // raises "System"."IndexOutOfRangeException" naming this object and
    // opens nothing.
    void UnlockByVideo(int32_t race);
    // ShowPanel's completion.
    void OnPanelShown(OrvaneEngine::GameObject* finished);

    static int32_t GetGroup();
    static void SetGroup(int32_t group);
};

}  // namespace FrontEnd
