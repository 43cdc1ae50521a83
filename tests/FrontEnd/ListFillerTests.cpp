// orvane-test: game-scripts
// The list filler (a child or prefab template, growing, shrinking, rebuilding,
// the table's reposition only on change, the components of the table's
// children, bad counts and templates) and the panel opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/ListFiller.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"
#include "Scripts/FrontEnd/PanelOpener.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "UIToolkit/PelkTestScene.h"

namespace ListFillerTests {

namespace OE = OrvaneEngine;
using FrontEnd::ListFiller;
using RaceTests::Add;
using RaceTests::NewObject;

// Puts a table and a list filler on one object. Tests choose a template that is either a child of
// that object or stands elsewhere, since the filler uses the first as item 0 but copies the
// second.
class ListFilling : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        holder = Root("List");
        table = Add<Pelk::PelkTable>(holder);
        filler = Add<ListFiller>(holder);
    }
    // A child of the list made the template.
    OE::GameObject* ChildTemplate()
    {
        // The filler takes this object over as item 0 and renames it, so Row does not survive the
        // first fill.
        OE::GameObject* go = NewObject("Row", holder);
        filler->template_ = go;
        return go;
    }
    // A template elsewhere in the scene (a prefab, say).
    OE::GameObject* PrefabTemplate()
    {
        // Stands at the root and not under the list, so it is not counted among the list's
        // children.
        OE::GameObject* go = Root("Row prefab");
        filler->template_ = go;
        return go;
    }
    void Fill(int32_t count)
    {
        filler->count = count;
        filler->Refresh();
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < filler->items->get_Count(); ++i)
            names.push_back(ScriptString::ToUtf8((*filler->items)[i]->get_name()));
        return names;
    }
    OE::GameObject* ItemAt(int32_t i) { return (*filler->items)[i]; }
    // Destroying an object does not clear the raw pointers the tests hold, so the engine's own
    // conversion is asked instead of comparing with null.
    static bool Live(OE::Object* o) { return OE::Object::op_Implicit(o); }

    OE::GameObject* holder = nullptr;
    ListFiller* filler = nullptr;
    Pelk::PelkTable* table = nullptr;
};

TEST_F(ListFilling, TheTableIsFoundOnFirstRefresh)
{
    EXPECT_EQ(filler->table, nullptr);
    // Even an empty fill looks the table up, so the link does not depend on having items.
    Fill(0);
    EXPECT_EQ(filler->table, table);
}

TEST_F(ListFilling, AChildTemplateIsItemZeroAndShrinkingDestroysOnlyTheCopiesPastTheCount)
{
    OE::GameObject* row = ChildTemplate();
    // The template is item 0, so a count of 3 needs just two copies. Going down to 1 then destroys
    // both and leaves the template as the single child.
    Fill(3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Item 00", "Item 01", "Item 02"}));
    EXPECT_EQ(ItemAt(0), row) << "the template itself";
    EXPECT_FALSE(filler->templateIsCopy);
    EXPECT_EQ(ItemAt(1)->get_transform()->get_parent(), holder->get_transform());
    OE::GameObject* second = ItemAt(1);
    OE::GameObject* third = ItemAt(2);
    Fill(1);
    EXPECT_EQ(filler->items->get_Count(), 1);
    EXPECT_EQ(ItemAt(0), row);
    EXPECT_FALSE(Live(second));
    EXPECT_FALSE(Live(third));
    EXPECT_EQ(holder->get_transform()->get_childCount(), 1);
    // The child template leaves the list but stays in the scene. The remembered template is
    // cleared too, so the next fill takes the same object up again as item 0.
    Fill(0);
    EXPECT_TRUE(Live(row)) << "a child template is never destroyed";
    EXPECT_EQ(filler->items->get_Count(), 0);
    EXPECT_EQ(filler->lastTemplate, nullptr);
    Fill(2);
    EXPECT_EQ(ItemAt(0), row) << "refilled from the same template";
    EXPECT_EQ(filler->items->get_Count(), 2);
}

TEST_F(ListFilling, APrefabTemplateIsCopiedForItemZeroAndRebuildMakesAllAgain)
{
    OE::GameObject* prefab = PrefabTemplate();
    Fill(3);
    EXPECT_TRUE(filler->templateIsCopy);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Item 00", "Item 01", "Item 02"}));
    std::vector<OE::GameObject*> before = {ItemAt(0), ItemAt(1), ItemAt(2)};
    for (OE::GameObject* item : before)
        EXPECT_EQ(item->get_transform()->get_parent(), holder->get_transform());
    filler->Rebuild();
    for (OE::GameObject* item : before)
        EXPECT_FALSE(Live(item)) << "every copy goes, item 0 too";
    EXPECT_EQ(filler->items->get_Count(), 3);
    // Three children and not six: the old copies are gone from the parent, not merely from the
    // item list.
    EXPECT_EQ(holder->get_transform()->get_childCount(), 3);
    EXPECT_TRUE(Live(prefab));
    Fill(0);
    // With a child template one child would remain here; a prefab's item 0 is a copy, so nothing
    // does.
    EXPECT_EQ(holder->get_transform()->get_childCount(), 0) << "a copied item 0 goes with the rest";
}

TEST_F(ListFilling, ANewTemplateReplacesTheWholeList)
{
    PrefabTemplate();
    Fill(2);
    OE::GameObject* old = ItemAt(1);
    OE::GameObject* row = ChildTemplate();
    // The count is still 2, so the changed template alone must make the filler drop both old
    // copies and start again.
    filler->Refresh();
    EXPECT_FALSE(Live(old));
    EXPECT_EQ(ItemAt(0), row);
    EXPECT_FALSE(filler->templateIsCopy);
    EXPECT_EQ(filler->lastTemplate, row);
}

// One of the list's own copies picked as the new template is kept, and the
// list is filled from it.
TEST_F(ListFilling, ACopyPickedAsTheTemplateIsKept)
{
    ChildTemplate();
    Fill(3);
    // The picked copy belongs to the list about to be cleared, so the filler has to spare it while
    // clearing; it moves from item 1 to item 0.
    OE::GameObject* copy = ItemAt(1);
    filler->template_ = copy;
    filler->Refresh();
    ASSERT_TRUE(Live(copy));
    EXPECT_EQ(ItemAt(0), copy);
    EXPECT_EQ(filler->items->get_Count(), 3);
}

TEST_F(ListFilling, OnlyAChangeAsksTheTableToReposition)
{
    ChildTemplate();
    Fill(2);
    // The table turns itself off after its pass, so its enabled state tells whether a reposition
    // is due.
    Frame();
    ASSERT_FALSE(table->get_enabled()) << "the table rests after its pass";
    filler->Refresh();
    EXPECT_FALSE(table->get_enabled()) << "nothing changed: no reposition";
    Fill(3);
    EXPECT_TRUE(table->get_enabled()) << "a reposition is due";
}

TEST_F(ListFilling, FillOnStartFillsOnceBeforeTheFirstFrame)
{
    OE::GameObject* go = Root("Started list");
    // Inactive while it is being set up, so the component cannot start before its template, count
    // and flag are in place. This list has no table, and it must fill all the same.
    go->SetActive(false);
    auto* started = Add<ListFiller>(go);
    started->template_ = Root("Started row");
    started->count = 2;
    started->fillOnStart = true;
    go->SetActive(true);
    Frame();
    EXPECT_EQ(started->items->get_Count(), 2);
}

TEST_F(ListFilling, TheTablesChildrenGiveTheirComponentsOrNull)
{
    ChildTemplate();
    Fill(3);
    Add<FrontEnd::MarkerBehaviour>(ItemAt(0));
    Add<FrontEnd::MarkerBehaviour>(ItemAt(2));
    auto* found = filler->CollectTableComponents<FrontEnd::MarkerBehaviour>();
    ASSERT_EQ(found->get_Count(), 3);
    EXPECT_EQ((*found)[0], ItemAt(0)->GetComponent<FrontEnd::MarkerBehaviour>());
    // Item 1 has no marker but keeps its place as null, so a result's index still matches the
    // child's position.
    EXPECT_EQ((*found)[1], nullptr);
    EXPECT_EQ((*found)[2], ItemAt(2)->GetComponent<FrontEnd::MarkerBehaviour>());
}

TEST_F(ListFilling, BadCountsAndTemplatesLogOneErrorAndChangeNothing)
{
    struct Row {
        const char* what;
        int32_t count;
        bool selfTemplate;
    };
    for (const Row row : {Row{"negative count", -1, false}, Row{"this object", 2, true}}) {
        SCOPED_TRACE(row.what);
        OE::GameObject* child = ChildTemplate();
        // Each row starts from a good list of two, so there is something that a failed refresh
        // could wrongly destroy.
        Fill(2);
        OE::GameObject* copy = ItemAt(1);
        filler->count = row.count;
        if (row.selfTemplate)
            filler->template_ = holder;
        // Begins after the good fill, so just the bad refresh is counted.
        ConsoleCapture console;
        filler->Refresh();
        EXPECT_EQ(ConsoleCapture::Count("ListFiller \"List\""), 1u) << ConsoleCapture::Text();
        EXPECT_EQ(filler->items->get_Count(), 2);
        EXPECT_TRUE(Live(copy));
        EXPECT_TRUE(Live(child));
        // Clears the bad template before emptying the list for the next row. The child is then
        // destroyed by hand, because the filler leaves a child template alive.
        filler->template_ = nullptr;
        Fill(0);
        OE::Object::DestroyImmediate(child);
    }
}

TEST_F(ListFilling, ADestroyedTemplateEmptiesTheList)
{
    OE::GameObject* prefab = PrefabTemplate();
    Fill(2);
    OE::Object::DestroyImmediate(prefab);
    // The count still says 2 and the copies were alive, yet losing the template removes them as
    // well.
    filler->Refresh();
    EXPECT_EQ(filler->items->get_Count(), 0);
    EXPECT_EQ(holder->get_transform()->get_childCount(), 0);
}

class PanelOpening : public PelkTestScene::Scene {};

// Clicks three times: with no panel set, with the opener disabled, and with both in order. Just
// the last may add to the stack.
TEST_F(PanelOpening, AClickPushesTheLivePanelWhileEnabled)
{
    auto* ui = Add<FrontEnd::GameUIManager>(Root("UI"));
    OE::GameObject* panel = Root("Options");
    auto* opener = Add<FrontEnd::PanelOpener>(Root("Button"));
    opener->OnClick();
    EXPECT_EQ(ui->panelStack->get_Count(), 0) << "no panel set";
    opener->targetPanel = panel;
    opener->set_enabled(false);
    // The handler is called directly, so the opener has to check its own enabled state.
    opener->OnClick();
    EXPECT_EQ(ui->panelStack->get_Count(), 0) << "disabled";
    opener->set_enabled(true);
    opener->OnClick();
    ASSERT_EQ(ui->panelStack->get_Count(), 1);
    EXPECT_EQ((*ui->panelStack)[0], panel);
}

}  // namespace ListFillerTests
