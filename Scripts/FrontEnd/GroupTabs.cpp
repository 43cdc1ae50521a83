/*
 * Builds the row of group tabs and keeps its highlight in step with the group held by
 * LevelSelectScreen. Start has the list make the tabs, numbers them and highlights the current
 * one. Update then polls the group each frame and calls Refresh on a change, so whoever changes
 * the group need not notify this component.
 */
#include "Scripts/FrontEnd/GroupTabs.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/ComponentErrors.h"
#include "Scripts/FrontEnd/GroupTab.h"
#include "Scripts/FrontEnd/LevelSelectScreen.h"
#include "Scripts/FrontEnd/ListFiller.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"

namespace FrontEnd {

namespace {

// Every active tab of the subtree numbered by its place in the subtree.
void NumberTabs(OrvaneEngine::GameObject* root)
{
    // Tabs left out of the search keep the index they had.
    Array<GroupTab*>* tabs = root->GetComponentsInSubtree<GroupTab>(false);
    for (int32_t i = 0; i < tabs->Count(); ++i)
        (*tabs)[static_cast<uintptr_t>(i)]->index = i;
}

}  // namespace

void GroupTabs::Awake() { NumberTabs(get_gameObject()); }

void GroupTabs::Start()
{
    Pelk::PelkTable* table = ComponentErrors::Require(this, layout, "layout");
    ListFiller* list = ComponentErrors::Require(this, tabList, "tabList");
    // As many columns as tabs puts them all in one row.
    table->columns = kTabCount;
    list->count = kTabCount;
    list->Rebuild();
    // The copies the rebuild made carry their template's number: the row's
    // tabs are numbered again so that each asks for its own group.
    NumberTabs(get_gameObject());
    // Recorded here so that the first Update does not refresh again for the same group.
    shownGroup = LevelSelectScreen::GetGroup();
    Refresh();
}

void GroupTabs::Update()
{
    const int32_t group = LevelSelectScreen::GetGroup();
    if (shownGroup == group)
        return;
    // Stored before Refresh: if that raises, the next frame sees no change and does not raise the
    // same error again.
    shownGroup = group;
    Refresh();
}

void GroupTabs::Refresh()
{
    auto* items = ComponentErrors::Require(ComponentErrors::Require(this, tabList, "tabList"), tabList->items, "items");
    // The list may hold more or fewer items than four; extra ones are left untouched.
    const int32_t shown = std::min(items->get_Count(), kTabCount);
    auto highlightOf = [&](int32_t item) {
        OrvaneEngine::GameObject* tab = ComponentErrors::Require(this, (*items)[item], "tab item");
        GroupTab* component = ComponentErrors::Require(this, tab->GetComponent<GroupTab>(), "tab item's GroupTab");
        return ComponentErrors::Require(this, component->highlight, "tab item's highlight");
    };
    const int32_t group = LevelSelectScreen::GetGroup();
    // Checked before any highlight goes off, so a bad group leaves the old one visible. With four
    // tabs, groups 0 to 3 pass.
    if (group < 0 || group >= shown)
        ComponentErrors::Raise(this, "IndexOutOfRangeException", "group " + std::to_string(group) + " has no tab");
    for (int32_t i = 0; i < shown; ++i)
        highlightOf(i)->SetActive(false);
    highlightOf(group)->SetActive(true);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::GroupTabs, OrvaneEngine::ScriptBehaviour, FIELD(layout), FIELD(tabList),
                    FIELD(shownGroup), METHOD(Awake), METHOD(Start), METHOD(Update), METHOD(Refresh));
