// orvane-test: engine-api
// The canvas rebuild registry, its indexed unique list, and the graphic
// registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleCapture.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphicRegistry.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Runtime/canvas/Canvas.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasRebuildRegistryTests {

using namespace OrvaneEngine::CanvasUI;
using Stage = CanvasRebuildStage;

// One rebuild: the element's name and the stage.
using Visit = std::pair<std::string, Stage>;

std::vector<Visit>& Visits()
{
    // One list for the whole process, so visits outlive a test unless SetUp clears them.
    static std::vector<Visit> visits;
    return visits;
}

// A queued element standing on a game object's transform.
class Probe : public ICanvasRebuildable {
public:
    // The base gets a table of plain functions instead of virtual overrides. Each function casts
    // self back to Probe, which holds because this private table is passed on by Probe alone.
    Probe(std::string probeName, OrvaneEngine::Transform* probeTransform)
        : ICanvasRebuildable(kOperations, probeTransform), name(std::move(probeName)), transform(probeTransform)
    {
    }

    std::string name;
    OrvaneEngine::Transform* transform;
    // Extra work to do inside a visit. Left empty, the probe only records.
    std::function<void(Stage)> during;

private:
    static void RebuildProbe(ICanvasRebuildable* self, Stage stage)
    {
        auto* probe = static_cast<Probe*>(self);
        // The visit is recorded before the callback runs, so a callback that throws still leaves
        // its visit behind.
        Visits().emplace_back(probe->name, stage);
        if (probe->during)
            probe->during(stage);
    }
    static OrvaneEngine::Transform* TransformOf(ICanvasRebuildable* self) { return static_cast<Probe*>(self)->transform; }
    static bool Destroyed(ICanvasRebuildable* self)
    {
        // The pointer stays non-null after its object is destroyed, so the script equality
        // operator is asked instead of comparing the pointer.
        return OrvaneEngine::Object::op_Equality(static_cast<Probe*>(self)->transform, nullptr);
    }
    static constexpr Operations kOperations{&RebuildProbe, &TransformOf, &Destroyed};
};

std::vector<Stage> StagesOf(const std::string& name)
{
    // Keeps the order of the visits, so comparing the result checks the sequence of stages and not
    // just their number.
    std::vector<Stage> stages;
    for (const Visit& visit : Visits())
        if (visit.first == name)
            stages.push_back(visit.second);
    return stages;
}

class CanvasRebuildQueues : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Visits().clear();
    }
    OrvaneEngine::GameObject* Node(const char* name, OrvaneEngine::GameObject* parent = nullptr)
    {
        // The object is built natively and wrapped last. Parenting works on native objects, hence
        // the step from the parent's wrapper back to its cached pointer.
        GameObject* go = MakeGameObject(name, false);
        if (parent != nullptr)
            SetParentOf(go, static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(parent)));
        return Script<OrvaneEngine::GameObject>(go);
    }
    Probe MakeProbe(const char* name, OrvaneEngine::GameObject* parent = nullptr)
    {
        // The returned temporary is built directly in the caller's variable, so the address a test
        // registers is the probe's only one. The probe must outlive the passes that visit it.
        return Probe(name, Node(name, parent)->get_transform());
    }
    static void RunUpdate() { CanvasRebuildRegistry::Instance().RunRebuildPasses(); }
};

TEST(IndexedUniqueListTest, RemovalMovesTheLastItemIntoTheGapAndAbsentItemsAreReported)
{
    IndexedUniqueList<int> list;
    // The second 20 is refused, which leaves 10, 20, 30. Removing 10 then moves 30 into slot 0,
    // giving 30, 20: order is not kept, but no other item shifts.
    for (int item : {10, 20, 30, 20})
        list.Add(item);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Remove(10));
    EXPECT_EQ(list[0], 30);
    EXPECT_EQ(list[1], 20);
    EXPECT_EQ(list.IndexOf(30), 0);
    EXPECT_EQ(list.IndexOf(10), -1);
    EXPECT_FALSE(list.Remove(10));
    EXPECT_EQ(list.Count(), 2);
    // Index 0 would be in range, so the exception is about inserting as such. RemoveAt(2) is one
    // past the last of two items.
    EXPECT_THROW(list.Insert(0, 5), std::logic_error);
    EXPECT_THROW(list.RemoveAt(2), std::out_of_range);
}

TEST(IndexedUniqueListTest, RemoveAllSortAndWriteKeepTheIndexTrue)
{
    IndexedUniqueList<int> list;
    for (int item : {5, 2, 8, 1, 6})
        list.Add(item);
    // Of 5, 2, 8, 1, 6 only 5 and 1 stay. Sorting follows because the order after the removal is
    // not relied on.
    list.RemoveAll([](int item) { return item % 2 == 0; });
    EXPECT_EQ(list.Count(), 2);
    // A positive result puts a after b, so b - a sorts downwards: 5, then 1.
    list.Sort([](int a, int b) { return b - a; });
    EXPECT_EQ(list[0], 5);
    EXPECT_EQ(list.IndexOf(1), 1);
    // Replacing 5 by 9 has to drop the old item from the index as well as enter the new one.
    list.Set(0, 9);
    EXPECT_EQ(list.IndexOf(9), 0);
    EXPECT_FALSE(list.Contains(5));
    int copied[3] = {0, 0, 0};
    // Copying starts at slot 1 of the target, so the array ends as 0, 9, 1.
    list.CopyTo(copied, 1);
    EXPECT_EQ(copied[1], 9);
    EXPECT_EQ(copied[2], 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf(9), -1);
}

TEST_F(CanvasRebuildQueues, WillRenderRunsThePassesAndAnEmptyUpdateLeavesBothFlagsDown)
{
    OrvaneEngine::GameObject* root = Node("Root");
    Probe probe("Probe", root->get_transform());
    CanvasRebuildRegistry::RegisterForGraphicRebuild(&probe);
    // A duplicate on purpose: the probe must still be visited once per stage.
    CanvasRebuildRegistry::RegisterForGraphicRebuild(&probe);
    // The canvas event starts the passes here instead of a direct call, which shows that the
    // registry is listening to it.
    OrvaneEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(StagesOf("Probe"), (std::vector<Stage>{Stage::BeforeRender, Stage::LateBeforeRender}));
    RunUpdate();
    // The first run emptied the queue, so the second adds nothing to the two visits.
    EXPECT_EQ(Visits().size(), 2u);
    EXPECT_FALSE(CanvasRebuildRegistry::InLayoutRebuild());
    EXPECT_FALSE(CanvasRebuildRegistry::InGraphicRebuild());
}

TEST_F(CanvasRebuildQueues, ParentsRebuildBeforeChildrenInEveryLayoutStage)
{
    OrvaneEngine::GameObject* parentObject = Node("Parent");
    Probe parent("Parent", parentObject->get_transform());
    Probe child = MakeProbe("Child", parentObject);
    // The child is queued first, so the expected order can only come from sorting by depth in the
    // hierarchy.
    CanvasRebuildRegistry::RegisterForLayoutRebuild(&child);
    CanvasRebuildRegistry::RegisterForLayoutRebuild(&parent);
    RunUpdate();
    // A stage finishes for the whole queue before the next one begins; an element does not run
    // through its three stages in one go.
    const std::vector<Visit> expected = {
        {"Parent", Stage::BeforeLayout}, {"Child", Stage::BeforeLayout}, {"Parent", Stage::Layout},
        {"Child", Stage::Layout},        {"Parent", Stage::AfterLayout}, {"Child", Stage::AfterLayout}};
    EXPECT_EQ(Visits(), expected);
}

TEST_F(CanvasRebuildQueues, RegistrationsDuringLayoutJoinTheRightStages)
{
    Probe late = MakeProbe("Late");
    Probe drawn = MakeProbe("Drawn");
    Probe starter = MakeProbe("Starter");
    starter.during = [&](Stage stage) {
        if (stage != Stage::Layout)
            return;
        EXPECT_TRUE(CanvasRebuildRegistry::InLayoutRebuild());
        // BeforeLayout is already over, so Late misses it. It still gets Layout, which means the
        // running stage must notice items added behind the current one.
        CanvasRebuildRegistry::RegisterForLayoutRebuild(&late);
        // The graphic stages come after all layout stages, so Drawn gets both of them in the same
        // update.
        CanvasRebuildRegistry::RegisterForGraphicRebuild(&drawn);
    };
    CanvasRebuildRegistry::RegisterForLayoutRebuild(&starter);
    RunUpdate();
    EXPECT_EQ(StagesOf("Late"), (std::vector<Stage>{Stage::Layout, Stage::AfterLayout}));
    EXPECT_EQ(StagesOf("Drawn"), (std::vector<Stage>{Stage::BeforeRender, Stage::LateBeforeRender}));
}

TEST_F(CanvasRebuildQueues, GraphicRegistrationDuringTheGraphicStagesIsRefusedWithAnError)
{
    ConsoleCapture console;
    Probe refused = MakeProbe("Refused");
    Probe drawer = MakeProbe("Drawer");
    drawer.during = [&](Stage stage) {
        if (stage == Stage::BeforeRender)
        {
            // Both calls come while the graphic queue is being walked, and both are refused with a
            // logged error. Drawer therefore stays queued and still gets LateBeforeRender.
            CanvasRebuildRegistry::RegisterForGraphicRebuild(&refused);
            CanvasRebuildRegistry::UnregisterForRebuild(&drawer);
        }
    };
    CanvasRebuildRegistry::RegisterForGraphicRebuild(&drawer);
    RunUpdate();
    // A second update shows that nothing was put off until later: Refused is still unvisited, and
    // Drawer keeps its two visits from the first update.
    RunUpdate();
    EXPECT_TRUE(StagesOf("Refused").empty());
    EXPECT_EQ(StagesOf("Drawer").size(), 2u);
    EXPECT_EQ(ConsoleCapture::Count("while the graphic rebuild runs"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("while that queue runs"), 1u);
}

TEST_F(CanvasRebuildQueues, DestroyedElementsAreNeverRebuiltAndUnregisteredOnesLeave)
{
    ConsoleCapture console;
    Probe gone = MakeProbe("Gone");
    OrvaneEngine::GameObject* killerObject = Node("Killer");
    Probe killer("Killer", killerObject->get_transform());
    // A child, so it comes after its killer.
    Probe victim = MakeProbe("Victim", killerObject);
    Probe left = MakeProbe("Left");
    killer.during = [&](Stage stage) {
        // The victim dies in the middle of a stage, after the queue was sorted and just before its
        // own turn. A check made once at the start of the pass would miss this.
        if (stage == Stage::BeforeLayout)
            OrvaneEngine::Object::DestroyImmediate(victim.transform->get_gameObject());
    };
    for (Probe* probe : {&gone, &killer, &victim, &left})
        CanvasRebuildRegistry::RegisterForLayoutRebuild(probe);
    CanvasRebuildRegistry::UnregisterForRebuild(&left);
    // Destroyed while queued but before the passes start, the other moment at which an element can
    // vanish.
    OrvaneEngine::Object::DestroyImmediate(gone.transform->get_gameObject());
    RunUpdate();
    EXPECT_TRUE(StagesOf("Gone").empty());
    EXPECT_TRUE(StagesOf("Left").empty());
    // One visit for each of the three layout stages; destroying its child does not cut the
    // killer's own rebuild short.
    EXPECT_EQ(StagesOf("Killer").size(), 3u);
    EXPECT_EQ(StagesOf("Victim").size(), 0u);
    EXPECT_EQ(ConsoleCapture::Text().find("Error"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(CanvasRebuildQueues, AThrowingElementIsLoggedAndTheOthersStillRun)
{
    ConsoleCapture console;
    Probe thrower = MakeProbe("Thrower");
    Probe next = MakeProbe("Next");
    thrower.during = [](Stage) {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        // Raises a script exception out of the rebuild callback, in each stage the probe is
        // visited.
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidOperationException", "gauge exploded");
    };
    CanvasRebuildRegistry::RegisterForGraphicRebuild(&thrower);
    CanvasRebuildRegistry::RegisterForGraphicRebuild(&next);
    RunUpdate();
    EXPECT_EQ(StagesOf("Next").size(), 2u);
    EXPECT_EQ(StagesOf("Thrower").size(), 2u);
    // One message per graphic stage: a failure neither removes the element from the queue nor ends
    // the stage for the others.
    EXPECT_EQ(ConsoleCapture::Count("gauge exploded"), 2u) << ConsoleCapture::Text();
    // The flag has to come down even when an element threw, or later graphic registrations would
    // be refused.
    EXPECT_FALSE(CanvasRebuildRegistry::InGraphicRebuild());
}

// The registry never looks inside a graphic: stand-ins by address do.
CanvasGraphic* FakeGraphic(int& slot) { return reinterpret_cast<CanvasGraphic*>(&slot); }

OrvaneEngine::Canvas* NewCanvas(const char* name)
{
    // The object is awakened and activated by hand before the canvas is added to it.
    GameObject* go = NewRectTransformGameObject(name)->GetGameObjectPtr();
    go->OnAwake(4);
    go->Activate();
    return Script<OrvaneEngine::Canvas>(AddComponentByName(*go, "Canvas"));
}

TEST_F(CanvasRebuildQueues, GraphicRegistryListsEachGraphicOncePerCanvasAndKeepsEmptiedLists)
{
    int a = 0, b = 0;
    OrvaneEngine::Canvas* canvas = NewCanvas("Hud");
    OrvaneEngine::Canvas* unused = NewCanvas("Unused");
    CanvasGraphicRegistry::AddGraphicToCanvas(canvas, FakeGraphic(a));
    CanvasGraphicRegistry::AddGraphicToCanvas(canvas, FakeGraphic(a));
    CanvasGraphicRegistry::AddGraphicToCanvas(canvas, FakeGraphic(b));
    // Held by reference through the removals below, so the later checks look at the registry's own
    // list and not at a copy.
    const auto& listed = CanvasGraphicRegistry::GraphicsOfCanvas(canvas);
    EXPECT_EQ(listed.Count(), 2);
    CanvasGraphicRegistry::RemoveGraphicFromCanvas(canvas, FakeGraphic(a));
    // Removing a graphic that has already left must change nothing.
    CanvasGraphicRegistry::RemoveGraphicFromCanvas(canvas, FakeGraphic(a));
    CanvasGraphicRegistry::RemoveGraphicFromCanvas(canvas, FakeGraphic(b));
    EXPECT_EQ(listed.Count(), 0);
    // An emptied list keeps its address and stays apart from the shared empty list, which is what
    // a canvas that never had a graphic gets.
    EXPECT_EQ(&CanvasGraphicRegistry::GraphicsOfCanvas(canvas), &listed);
    EXPECT_NE(&listed, &CanvasGraphicRegistry::emptyGraphicList());
    EXPECT_EQ(&CanvasGraphicRegistry::GraphicsOfCanvas(unused), &CanvasGraphicRegistry::emptyGraphicList());
    EXPECT_EQ(CanvasGraphicRegistry::emptyGraphicList().Count(), 0);
}

TEST_F(CanvasRebuildQueues, GraphicRegistryIgnoresNullAndDestroyedCanvases)
{
    int a = 0;
    OrvaneEngine::Canvas* doomed = NewCanvas("Doomed");
    // The script pointer remains usable as an argument while its canvas is gone, so this case
    // differs from the plain null below.
    OrvaneEngine::Object::DestroyImmediate(doomed->get_gameObject());
    CanvasGraphicRegistry::AddGraphicToCanvas(doomed, FakeGraphic(a));
    CanvasGraphicRegistry::AddGraphicToCanvas(nullptr, FakeGraphic(a));
    CanvasGraphicRegistry::RemoveGraphicFromCanvas(nullptr, FakeGraphic(a));
    // Neither call above may have created a list: both lookups fall back to the shared empty one,
    // so callers never have to handle a missing list.
    EXPECT_EQ(&CanvasGraphicRegistry::GraphicsOfCanvas(doomed), &CanvasGraphicRegistry::emptyGraphicList());
    EXPECT_EQ(&CanvasGraphicRegistry::GraphicsOfCanvas(nullptr), &CanvasGraphicRegistry::emptyGraphicList());
}

}  // namespace CanvasRebuildRegistryTests
