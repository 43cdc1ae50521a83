// orvane-test: game-scripts
// The level-selection screen: its buttons for the shown group, changing
// group by arrows and tabs, choosing an open level, opening a locked one by
// a rewarded video, the tab row's highlight, and scene data out of shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontEnd/FakeVideoAdService.h"
#include "FrontEnd/MenuSceneSupport.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/FrontEnd/GroupTab.h"
#include "Scripts/FrontEnd/GroupTabs.h"
#include "Scripts/FrontEnd/LevelButton.h"
#include "Scripts/FrontEnd/LevelSelectScreen.h"
#include "Scripts/FrontEnd/ListFiller.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace LevelSelectTests {

using FrontEnd::LevelButton;
using FrontEnd::LevelSelectScreen;
using FrontEnd::TrackLevelConfig;
using RaceTests::Add;
using RaceTests::NewObject;
namespace OE = OrvaneEngine;

// A tween that only counts its samples.
class LevelSelectTestTween : public Pelk::PelkTweener {
public:
    // Ignores the sample, so a playing tween moves nothing in the scene; tests judge the play by
    // the tween's enabled state and direction.
    void OnUpdate(float, bool) { ++samples; }
    int32_t samples = 0;
};

// Builds a complete level-selection screen by hand: 16 level records, four buttons and a panel
// with a tween. The saved group and a button's place in it give the level as group * 4 + race, so
// group 2 and race 1 mean level 9. Tests change the save data, call the screen's methods and read
// the labels, the panel and the save data back.
class LevelSelect : public MenuSceneSupport::MenuScene {
protected:
    LevelSelect() : MenuScene("level-select") {}

    void SetUp() override
    {
        MenuScene::SetUp();
        tracks = Add<FrontEnd::TrackSetup>(Root("Tracks"));
        tracks->levels = Array<TrackLevelConfig*>::New(16);
        for (int i = 0; i < 16; ++i)
        {
            TrackLevelConfig* level = TrackLevelConfig::New();
            // The fields repeat with different periods so that neighbouring levels differ. Level 9
            // gets track 4, the second variant, mode 0, 2 laps and 5 opponents; level 10 gets
            // track 0, the first variant and mode 1.
            level->trackIndex = i % 5;
            level->useSecondVariant = i % 2 == 1;
            level->mode = i % 3;
            level->laps = 2 + i % 3;
            // Records of mode 2 get no opponents, the others 1 to 5. Level 11 has mode 2 and so 0,
            // while level 4 has 1 + 4 = 5.
            level->aiCount = i % 3 == 2 ? 0 : 1 + i % 5;
            (*tracks->levels)[static_cast<uintptr_t>(i)] = level;
        }
        OE::GameObject* root = Root("Level Select");
        screen = Add<LevelSelectScreen>(root);
        screen->panel = NewObject("Group Panel", root);
        tween = Add<LevelSelectTestTween>(screen->panel);
        tween->duration = 0.5f;
        tween->ignoreTimeScale = false;
        // The tween is off and the panel hidden to begin with, so finding both on later proves
        // that the screen started them.
        tween->set_enabled(false);
        screen->panel->SetActive(false);
        screen->nextGroupButton = NewButton("Next", root);
        screen->previousGroupButton = NewButton("Previous", root);
        screen->titleLabel = Label("Title", root);
        // Filled by hand so that most tests can call Refresh without Start; Start replaces this
        // array when a button source is set.
        screen->levelButtons = Array<LevelButton*>::New(4);
        for (int i = 0; i < 4; ++i)
            (*screen->levelButtons)[static_cast<uintptr_t>(i)] = NewLevelButton(i, root);
    }

    Pelk::PelkButton* NewButton(const char* name, OE::GameObject* parent)
    {
        // The collider is added first, so it is already on the object when the button component
        // arrives.
        OE::GameObject* go = NewObject(name, parent);
        Add<OE::BoxCollider>(go);
        return Add<Pelk::PelkButton>(go);
    }
    // Sets every object and label the button refers to, because a missing label makes the refresh
    // raise an error. The race goes just into the object's name, which error messages quote; the
    // component's own race field is left for the refresh to fill.
    LevelButton* NewLevelButton(int race, OE::GameObject* parent)
    {
        OE::GameObject* go = NewObject("Level " + std::to_string(race), parent);
        auto* button = Add<LevelButton>(go);
        button->unlockedGroup = NewObject("Open", go);
        button->lockedGroup = NewObject("Lock", go);
        button->numberLabel = Label("Number", go);
        button->trackLabel = Label("Track", go);
        button->variantLabel = Label("Variant", go);
        button->raceTypeLabel = Label("Race Type", go);
        button->lapsLabel = Label("Laps", go);
        button->opponentsLabel = Label("Opponents", go);
        button->stars = Array<OE::GameObject*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i)
            (*button->stars)[i] = NewObject("Star", go);
        return button;
    }
    // Takes the place within the shown group, not the level number.
    LevelButton* Button(int race) { return (*screen->levelButtons)[static_cast<uintptr_t>(race)]; }
    static int StarsShown(LevelButton* button)
    {
        int shown = 0;
        for (uintptr_t i = 0; i < 3; ++i)
            shown += (*button->stars)[i]->get_activeSelf() ? 1 : 0;
        return shown;
    }
    // Returns a reference into the save data, so a test can set the flag as well as read it. The
    // index is the level number across all groups, 0 to 15.
    bool& Open(int level) { return (*save->unlockedLevels)[static_cast<uintptr_t>(level)]; }
    int& Stars(int level) { return (*save->levelStars)[static_cast<uintptr_t>(level)]; }
    // Needs both signs, since an active panel with a resting tween, or a running tween on a hidden
    // panel, is not a play.
    bool PanelPlayed() { return screen->panel->get_activeSelf() && tween->get_enabled(); }
    // Goes back to the state SetUp left, so the next PanelPlayed reports a new play and not the
    // previous one.
    void ResetPanel()
    {
        tween->set_enabled(false);
        screen->panel->SetActive(false);
    }

    FrontEnd::TrackSetup* tracks = nullptr;
    LevelSelectScreen* screen = nullptr;
    LevelSelectTestTween* tween = nullptr;
};

TEST_F(LevelSelect, AButtonShowsItsLevelsRecord)
{
    save->group = 2;
    // Group 2, race 1 is level 2 * 4 + 1 = 9. Its record gives track 9 % 5 = 4, shown as 5, and 2
    // + 9 % 3 = 2 laps.
    Open(9) = true;
    screen->Refresh();
    LevelButton* button = Button(1);
    EXPECT_TRUE(button->unlocked);
    EXPECT_EQ(button->race, 1);
    EXPECT_EQ(TextOf(button->numberLabel), "10") << "level 9, shown from 1";
    EXPECT_EQ(TextOf(button->trackLabel), "5");
    EXPECT_EQ(TextOf(button->variantLabel), "Reverse");
    EXPECT_EQ(TextOf(button->raceTypeLabel), "Race");
    EXPECT_EQ(TextOf(button->lapsLabel), "2");
    EXPECT_EQ(TextOf(button->opponentsLabel), "5");
    // Buttons 2 and 3 stand for levels 10 and 11, with modes 1 and 2. Neither level has been
    // opened, so this also shows that a locked button still gets its record's text.
    EXPECT_EQ(TextOf(Button(2)->raceTypeLabel), "Knockout");
    EXPECT_EQ(TextOf(Button(2)->variantLabel), "Standard");
    EXPECT_EQ(TextOf(Button(3)->raceTypeLabel), "TimeTrial");
    EXPECT_EQ(TextOf(screen->titleLabel), "Group 3");
    save->group = 0;
    screen->Refresh();
    EXPECT_EQ(TextOf(Button(0)->numberLabel), "01") << "the timers' two-digit format";
}

// Start replaces the hand-made array with what it collects from the grid, then refreshes. The
// spacer has no level button, yet it keeps an entry, so five children give five entries.
TEST_F(LevelSelect, StartCollectsTheTablesButtonsInOrderAndSkipsOtherChildren)
{
    OE::GameObject* grid = Root("Buttons");
    Add<Pelk::PelkTable>(grid);
    auto* source = Add<FrontEnd::ListFiller>(grid);
    std::vector<LevelButton*> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(NewLevelButton(i, grid));
    // Last both as a child and by name, so it takes entry 4 and leaves the four buttons at 0 to 3.
    NewObject("Z Spacer", grid);
    screen->buttonSource = source;
    save->group = 1;
    Open(5) = true;
    screen->Start();
    ASSERT_EQ(screen->levelButtons->Count(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Button(i), made[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Button(4), nullptr) << "a child without a level button gives an empty entry";
    EXPECT_TRUE(made[1]->unlocked) << "refreshed after collecting";
    // Race 3 of group 1 is level 7, shown as 08.
    EXPECT_EQ(TextOf(made[3]->numberLabel), "08");
}

TEST_F(LevelSelect, LevelZeroIsOpenWithItsFlagFalseAndLockedButtonsKeepTheirStars)
{
    // The flag is false on purpose: the first level must be playable whatever the save data says.
    Open(0) = false;
    Open(1) = true;
    Stars(0) = 2;
    Stars(1) = 0;
    // Level 2 stays locked with 3 saved stars, while its button is set to on, off, on. The refresh
    // must leave that pattern alone: 2 stars show, where applying the record would show 3.
    Stars(2) = 3;
    (*Button(2)->stars)[0]->SetActive(true);
    (*Button(2)->stars)[1]->SetActive(false);
    screen->Refresh();
    EXPECT_TRUE(Button(0)->unlocked);
    EXPECT_TRUE(Button(0)->unlockedGroup->get_activeSelf());
    EXPECT_FALSE(Button(0)->lockedGroup->get_activeSelf());
    EXPECT_EQ(StarsShown(Button(0)), 2);
    EXPECT_EQ(StarsShown(Button(1)), 0) << "open with 0 stars shows none";
    EXPECT_FALSE(Button(2)->unlocked);
    EXPECT_FALSE(Button(2)->unlockedGroup->get_activeSelf());
    EXPECT_TRUE(Button(2)->lockedGroup->get_activeSelf());
    EXPECT_EQ(StarsShown(Button(2)), 2) << "the three stars as they were";
    EXPECT_TRUE((*Button(2)->stars)[0]->get_activeSelf());
    EXPECT_FALSE((*Button(2)->stars)[1]->get_activeSelf());
}

// First checks which arrows are enabled in each group, then calls the methods directly, because
// they have to hold the limits themselves even if a disabled arrow could not be clicked.
TEST_F(LevelSelect, TheArrowsStopAtTheFirstAndLastGroups)
{
    struct Case {
        int group;
        bool previous, next;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, true}, Case{3, true, false}})
    {
        SCOPED_TRACE(c.group);
        save->group = c.group;
        screen->Refresh();
        EXPECT_EQ(screen->previousGroupButton->get_isEnabled(), c.previous);
        EXPECT_EQ(screen->nextGroupButton->get_isEnabled(), c.next);
    }

    // The last case left the saved group at 3, so there is no next group to go to.
    screen->NextGroup();
    EXPECT_EQ(save->group, 3);
    EXPECT_FALSE(PanelPlayed()) << "no tween in the last group";
    save->group = 0;
    screen->PreviousGroup();
    EXPECT_EQ(save->group, 0);
    EXPECT_FALSE(PanelPlayed());

    screen->NextGroup();
    EXPECT_EQ(save->group, 1);
    EXPECT_TRUE(PanelPlayed());
    EXPECT_EQ(tween->get_direction(), 1);
    // Without this the panel would still be playing from the step before, and the last check would
    // pass by itself.
    ResetPanel();
    screen->PreviousGroup();
    EXPECT_EQ(save->group, 0);
    EXPECT_TRUE(PanelPlayed());
}

TEST_F(LevelSelect, ThePanelsEndShowsTheNewGroup)
{
    screen->Refresh();
    screen->NextGroup();
    // The tween lasts 0.5 and the clock goes to 1.0 in steps of 0.1, so it finishes well inside
    // the loop. Update is called just while the tween is enabled, so a finished tween is not
    // sampled again.
    for (int frame = 0; frame < 10; ++frame)
    {
        time->SetTime(0.1 * (frame + 1));
        if (tween->get_enabled())
            tween->Update();
    }
    // The saved group starts at 0 and becomes 1, so the title reads Group 2 and the first button
    // stands for level 4, shown as 05.
    EXPECT_EQ(TextOf(screen->titleLabel), "Group 2");
    EXPECT_EQ(TextOf(Button(0)->numberLabel), "05");
}

TEST_F(LevelSelect, TheShownGroupsTabDoesNothingAnotherSwitches)
{
    auto* tab = Add<FrontEnd::GroupTab>(Root("Tab"));
    save->group = 2;
    tab->index = 2;
    // The tab's index equals the saved group, so there is nothing to change and the panel must
    // stay still.
    screen->SelectGroup(tab);
    EXPECT_EQ(save->group, 2);
    EXPECT_FALSE(PanelPlayed());
    tab->index = 0;
    screen->SelectGroup(tab);
    EXPECT_EQ(save->group, 0);
    EXPECT_TRUE(PanelPlayed());
}

TEST_F(LevelSelect, ClickingAnOpenLevelStoresTheRaceAndSwitchesToScreenOne)
{
    save->group = 1;
    Open(6) = true;
    screen->Refresh();
    screen->OnLevelClicked(Button(2));
    // The save data takes the place within the group, 2, and the level follows from it as 1 * 4 +
    // 2 = 6.
    EXPECT_EQ(save->race, 2);
    EXPECT_EQ(save->GetLevelIndex(), 6);
    EXPECT_TRUE(manager->switching);
}

TEST_F(LevelSelect, BackRefreshesAndPlaysThePanelOut)
{
    save->group = 3;
    // Nothing has refreshed the screen since the group was set, so the title below can come just
    // from Back itself. Direction -1 is the reverse of the play NextGroup starts.
    screen->Back();
    EXPECT_EQ(TextOf(screen->titleLabel), "Group 4");
    EXPECT_TRUE(PanelPlayed());
    EXPECT_EQ(tween->get_direction(), -1);
}

// Scene data out of shape: one error naming the screen or the button,
// progress unchanged.
TEST_F(LevelSelect, BadDataRaisesOneErrorAndChangesNothing)
{
    struct Case {
        const char* name;
        int group;
        int levelRecords;
        const char* message;
    };
    // In the last row, group 3 covers levels 12 to 15 and 14 records end at level 13. Buttons 0
    // and 1 succeed, and button 2 is the first to ask for a missing record.
    const Case cases[] = {
        {"group past the last", 4, 16, "Level Select (LevelSelectScreen): group 4 is not 0 to 3"},
        {"negative group", -1, 16, "Level Select (LevelSelectScreen): group -1 is not 0 to 3"},
        {"too few level records", 3, 14, "Level 2 (LevelButton): level 14 has no level record"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        save->group = 0;
        // Keeps the full array so that each case can be given a shortened copy and the next one
        // starts from all 16 records.
        Array<TrackLevelConfig*>* all = tracks->levels;
        tracks->levels = Array<TrackLevelConfig*>::New(c.levelRecords);
        for (int i = 0; i < c.levelRecords; ++i)
            (*tracks->levels)[static_cast<uintptr_t>(i)] = (*all)[static_cast<uintptr_t>(i)];
        save->group = c.group;
        SendCaptured(screen->get_gameObject(), "Refresh");
        EXPECT_EQ(ConsoleCapture::Count(c.message), 1u) << ConsoleCapture::Text();
        // A bad group is reported but stays as it was; it is not clamped into range.
        EXPECT_EQ(save->group, c.group);
        tracks->levels = all;
    }
}

TEST_F(LevelSelect, AnUnsetLabelIsNamedInTheError)
{
    // The Level 1 in the expected message is the object's name from NewLevelButton, and it is
    // followed by the component type and the unset field.
    Button(1)->lapsLabel = nullptr;
    SendCaptured(screen->get_gameObject(), "Refresh");
    EXPECT_EQ(ConsoleCapture::Count("Level 1 (LevelButton): lapsLabel is not set"), 1u) << ConsoleCapture::Text();
}

// Adds a row of group tabs to the level-selection scene, with the table, the list filler and the
// tabs component on one object. The tabs and the screen share no link here except the saved group,
// which is how a choice on the screen reaches the highlight.
class GroupTabRow : public LevelSelect {
protected:
    void SetUp() override
    {
        LevelSelect::SetUp();
        row = Root("Tab Row");
        table = Add<Pelk::PelkTable>(row);
        list = Add<FrontEnd::ListFiller>(row);
        // The template is a child of the row, so it becomes the first tab itself. Its highlight
        // lies beneath it, so each copy comes with a highlight of its own.
        OE::GameObject* templateTab = NewObject("Tab", row);
        Add<FrontEnd::GroupTab>(templateTab)->highlight = NewObject("Highlight", templateTab);
        list->template_ = templateTab;
        tabs = Add<FrontEnd::GroupTabs>(row);
        tabs->layout = table;
        tabs->tabList = list;
    }
    // Valid after Start, which fills the list; before that there are no items to index.
    FrontEnd::GroupTab* Tab(int item) { return (*list->items)[item]->GetComponent<FrontEnd::GroupTab>(); }
    // Lists all highlighted tabs and not just the first, so an old highlight that stays on fails
    // the comparison.
    std::vector<int> Highlighted()
    {
        std::vector<int> shown;
        for (int i = 0; i < list->items->get_Count(); ++i)
            if (Tab(i)->highlight->get_activeSelf())
                shown.push_back(i);
        return shown;
    }

    OE::GameObject* row = nullptr;
    Pelk::PelkTable* table = nullptr;
    FrontEnd::ListFiller* list = nullptr;
    FrontEnd::GroupTabs* tabs = nullptr;
};

TEST_F(GroupTabRow, StartMakesFourNumberedTabsInOneRowWithTheGroupHighlighted)
{
    save->group = 2;
    // The fixture sets neither the column count nor the item count, so both values of 4 below come
    // from Start.
    tabs->Start();
    EXPECT_EQ(table->columns, 4);
    EXPECT_EQ(list->count, 4);
    ASSERT_EQ(list->items->get_Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Tab(i)->index, i) << "each tab asks for its own group";
    EXPECT_EQ(tabs->shownGroup, 2);
    EXPECT_EQ(Highlighted(), std::vector<int>{2});
}

TEST_F(GroupTabRow, TheHighlightFollowsAGroupChangeWithinOneFrame)
{
    tabs->Start();
    // Each group differs from the one before, so the highlight has to move at every step. The save
    // data is changed directly, with nobody told, so the row must notice by itself during the
    // frame.
    for (int group : {3, 1, 0})
    {
        save->group = group;
        Frame();
        EXPECT_EQ(tabs->shownGroup, group);
        EXPECT_EQ(Highlighted(), std::vector<int>{group});
    }
    // No frame runs at group 1, so the row goes straight from 0 to 3 and must show the group that
    // is current when the frame comes.
    save->group = 1;
    screen->SelectGroup(Tab(3));
    Frame();
    EXPECT_EQ(save->group, 3);
    EXPECT_EQ(Highlighted(), std::vector<int>{3});
}

// Adds a video ad service that is ready from the start. The member is built with the fixture, so
// it exists before SetUp installs it, and tests end a showing themselves through Finish.
class LockedLevelVideo : public LevelSelect {
protected:
    void SetUp() override
    {
        LevelSelect::SetUp();
        FrontEnd::InstallVideoAdService(video);
    }
    void TearDown() override
    {
        // The service is global, so it is removed before the scene goes and does not carry over
        // into another test.
        FrontEnd::InstallVideoAdService(nullptr);
        LevelSelect::TearDown();
    }
    // Reads the saved flags, not the buttons. Level 0 is therefore absent unless its flag is set,
    // although its button is open either way, and an empty list means that no flag was set.
    std::vector<int> OpenLevels()
    {
        std::vector<int> open;
        for (int i = 0; i < save->unlockedLevels->Count(); ++i)
            if (Open(i))
                open.push_back(i);
        return open;
    }
    std::shared_ptr<FakeVideoAdServiceSupport::FakeVideoAdService> video =
        std::make_shared<FakeVideoAdServiceSupport::FakeVideoAdService>();
};

TEST_F(LockedLevelVideo, AFinishedVideoOpensExactlyThatLevelAndSelectsNothing)
{
    save->group = 2;
    save->race = 0;
    screen->Refresh();
    // The click has to take the locked path; on an open level it would switch screens and show no
    // video.
    ASSERT_FALSE(Button(3)->unlocked);
    screen->OnLevelClicked(Button(3));
    ASSERT_EQ(video->shown.size(), 1u);
    EXPECT_TRUE(OpenLevels().empty()) << "nothing opens before the video ends";
    video->Finish(FrontEnd::ShowResult::Finished);
    // Group 2, race 3 is level 11. Comparing the whole list shows that no other level opened with
    // it.
    EXPECT_EQ(OpenLevels(), std::vector<int>{11});
    EXPECT_TRUE(Button(3)->unlocked) << "refreshed";
    EXPECT_TRUE(Button(3)->unlockedGroup->get_activeSelf());
    // Opening a level does not choose it: the race stays 0 and no switch begins until the button
    // is clicked again.
    EXPECT_EQ(save->race, 0);
    EXPECT_EQ(save->group, 2);
    EXPECT_FALSE(manager->switching);
}

TEST_F(LockedLevelVideo, ASkippedVideoOrNoneReadyLeavesTheLevelLocked)
{
    save->group = 1;
    screen->OnLevelClicked(Button(1));
    video->Finish(FrontEnd::ShowResult::Skipped);
    EXPECT_TRUE(OpenLevels().empty());
    video->ready = false;
    screen->OnLevelClicked(Button(1));
    // The one showing is from the first click; the second found no video ready and added none.
    EXPECT_EQ(video->shown.size(), 1u) << "no second showing";
    EXPECT_TRUE(OpenLevels().empty());
    EXPECT_FALSE(manager->switching);
    EXPECT_TRUE(events->get_enabled()) << "input stays on";
}

}  // namespace LevelSelectTests

// Registers the tween with its base class, its field and its override, outside the namespace and
// so under the full name. Renaming either member means changing it here as well.
ORVANE_SCRIPT_CLASS(LevelSelectTests::LevelSelectTestTween, Pelk::PelkTweener, FIELD(samples), VIRTUAL_METHOD(OnUpdate));
