// orvane-test: engine-api
// The canvas UI library's behaviour base, recycle pools and event records.
#include <gtest/gtest.h>

#include <vector>

#include "ConsoleCapture.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PhysicsRaycaster.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/RecyclePool.h"
#include "Scripts/EngineApi/CanvasUI/events/UIRaycastHit.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasEventRecordsTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;
using Item = System::Collections::Generic::List<int32_t>;
using ItemPool = RecyclePool<Item>;

// Keeps the pointers the take action saw, in order, so a test can tell a new object from a reused
// one. SetUp empties it.
std::vector<Item*>& Taken()
{
    static std::vector<Item*> taken;
    return taken;
}
// Adding one element on each take makes a missed clear visible: a reused list would then hold two
// elements and not one.
void NoteTake(Item* item)
{
    Taken().push_back(item);
    item->Add(7);
}
// The return action. It sets the size back to 0 and leaves the list's storage as it is.
void ClearItem(Item* item) { item->_size = 0; }

// Sets up script bindings for each test and offers helpers for building objects and behaviours;
// the records and pools are made by the tests themselves.
class CanvasEventRecords : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Taken().clear();
    }
    // The parent arrives as a script wrapper and is turned back into its engine object, since the
    // link is made between engine objects.
    OrvaneEngine::GameObject* Node(const char* name, OrvaneEngine::GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, false);
        if (parent != nullptr)
            SetParentOf(go, static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(parent)));
        return Script<OrvaneEngine::GameObject>(go);
    }
    CanvasBehaviour* AddBehaviour(OrvaneEngine::GameObject* go)
    {
        return static_cast<CanvasBehaviour*>(go->AddComponent(TypeOf<CanvasBehaviour>()));
    }
};

TEST_F(CanvasEventRecords, BehaviourIsEnabledInHierarchyOnlyWhenItsObjectAndAncestorsAreActive)
{
    OrvaneEngine::GameObject* parent = Node("Parent");
    OrvaneEngine::GameObject* child = Node("Child", parent);
    CanvasBehaviour* behaviour = AddBehaviour(child);
    EXPECT_TRUE(behaviour->IsEnabledInHierarchy());
    parent->SetActive(false);
    EXPECT_FALSE(behaviour->IsEnabledInHierarchy());
    // The parent is active again, so the disabled behaviour alone accounts for the next false.
    parent->SetActive(true);
    behaviour->set_enabled(false);
    EXPECT_FALSE(behaviour->IsEnabledInHierarchy());
}

TEST_F(CanvasEventRecords, BehaviourIsDestroyedOnceItsEngineObjectIsGone)
{
    OrvaneEngine::GameObject* go = Node("Panel");
    CanvasBehaviour* behaviour = AddBehaviour(go);
    EXPECT_FALSE(behaviour->IsDestroyed());
    // The script object can still be called after its engine object is gone, which is what lets it
    // report its own state.
    OrvaneEngine::Object::DestroyImmediate(go);
    EXPECT_TRUE(behaviour->IsDestroyed());
}

TEST_F(CanvasEventRecords, PoolHandsBackTheLastReturnedAndCountsWhatItMade)
{
    auto* pool = ItemPool::New(ItemPool::Action::New(&NoteTake), ItemPool::Action::New(&ClearItem));
    Item* first = pool->Take();
    Item* second = pool->Take();
    EXPECT_NE(first, second);
    pool->Return(first);
    // Two were taken and one came back, which leaves one in use.
    EXPECT_EQ(pool->get_activeCount(), 1);
    pool->Return(second);
    EXPECT_EQ(second->get_Count(), 0);
    // The last one returned comes out first: first went back before second, so second is handed
    // out and first stays idle.
    EXPECT_EQ(pool->Take(), second);
    EXPECT_EQ(pool->get_createdCount(), 2);
    EXPECT_EQ(pool->get_idleCount(), 1);
    // The take action ran on new and reused objects alike, after the clear.
    EXPECT_EQ(Taken(), (std::vector<Item*>{first, second, second}));
    // The clear on return brought the count to 0 and the take added one element. Had the take run
    // without the clear, the count would be 2.
    EXPECT_EQ(second->get_Count(), 1);
}

TEST_F(CanvasEventRecords, ARepeatedReturnIsLoggedAndDropped)
{
    // Both actions may be null, in which case objects go out and come back untouched.
    auto* pool = ItemPool::New(nullptr, nullptr);
    Item* item = pool->Take();
    ConsoleCapture console;
    pool->Return(item);
    EXPECT_EQ(ConsoleCapture::Count("already in it"), 0u);
    // The second return must not be stored. If it were, the next two takes would hand the same
    // list to two users.
    pool->Return(item);
    EXPECT_EQ(ConsoleCapture::Count("already in it"), 1u);
    EXPECT_EQ(pool->get_idleCount(), 1);
    Item* a = pool->Take();
    Item* b = pool->Take();
    EXPECT_NE(a, b);
    // One object is the original and the other had to be made new, since the pool held a single
    // idle one.
    EXPECT_EQ(pool->get_createdCount(), 2);
}

TEST_F(CanvasEventRecords, PressTargetMovesToPreviousOnlyWhenItChanges)
{
    auto* record = PointerEventInfo::New(nullptr);
    OrvaneEngine::GameObject* a = Node("A");
    OrvaneEngine::GameObject* b = Node("B");
    record->set_pressTarget(a);
    EXPECT_EQ(record->get_previousPressTarget(), nullptr);
    record->set_pressTarget(b);
    // Setting the same target again must change nothing; otherwise b would become its own previous
    // target and a would be lost.
    record->set_pressTarget(b);
    EXPECT_EQ(record->get_previousPressTarget(), a);
    // Clearing the target counts as a change as well, so b moves to previous.
    record->set_pressTarget(nullptr);
    EXPECT_EQ(record->get_pressTarget(), nullptr);
    EXPECT_EQ(record->get_previousPressTarget(), b);
}

TEST_F(CanvasEventRecords, FreshRecordsStartFromTheirDefaults)
{
    auto* pointer = PointerEventInfo::New(nullptr);
    EXPECT_EQ(pointer->get_pointerKey(), -1);
    EXPECT_TRUE(pointer->get_applyDragThreshold());
    EXPECT_FALSE(pointer->get_consumed());
    EXPECT_EQ(pointer->get_sourceButton(), PointerButton::Left);
    // The current and the press raycast are both checked, since each is a hit of its own in the
    // record.
    for (const UIRaycastHit& hit : {pointer->get_pointerCurrentRaycast(), pointer->get_pointerPressRaycast()})
    {
        EXPECT_EQ(hit.get_hitObject(), nullptr);
        EXPECT_EQ(hit.raycaster, nullptr);
    }
    EXPECT_FALSE(pointer->IsMoving());
    // A move along one axis, negative and under one unit, is enough to count as moving.
    pointer->set_moveDelta(Vector2{0.0f, -0.5f});
    EXPECT_TRUE(pointer->IsMoving());
    // Pointer movement and scrolling are kept apart, so the move set above must not register as a
    // scroll.
    EXPECT_FALSE(pointer->HasScroll());

    auto* move = MoveEventInfo::New(nullptr);
    EXPECT_EQ(move->get_direction(), NavigationDirection::None);
    move->Consume();
    EXPECT_TRUE(move->get_consumed());
    move->ClearConsumed();
    EXPECT_FALSE(move->get_consumed());
}

TEST_F(CanvasEventRecords, ResetGivesAnUpwardNormalWhereADefaultHitHasNone)
{
    UIRaycastHit hit;
    EXPECT_EQ(hit.worldNormal.y, 0.0f);
    // Values other than the defaults, so that the zeros checked below can only come from the
    // reset.
    hit.distance = 3.0f;
    hit.sortingOrder = 2;
    hit.Reset();
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.sortingOrder, 0);
    EXPECT_EQ(hit.worldNormal.x, 0.0f);
    EXPECT_EQ(hit.worldNormal.y, 1.0f);
    EXPECT_EQ(hit.worldNormal.z, 0.0f);
}

TEST_F(CanvasEventRecords, AHitHasATargetAndACameraOnlyWhileItsRaycasterLives)
{
    auto* record = PointerEventInfo::New(nullptr);
    EXPECT_EQ(record->get_hoverCamera(), nullptr);
    EXPECT_EQ(record->get_pressCamera(), nullptr);

    OrvaneEngine::GameObject* eye = Node("Eye");
    auto* camera = static_cast<OrvaneEngine::Camera*>(eye->AddComponent(TypeOf<OrvaneEngine::Camera>()));
    auto* raycaster = static_cast<PhysicsRaycaster*>(eye->AddComponent(TypeOf<PhysicsRaycaster>()));
    UIRaycastHit hit;
    hit.raycaster = raycaster;
    // A raycaster alone is not enough for a target; the hit needs an object as well.
    EXPECT_FALSE(hit.get_hasTarget());
    hit.set_hitObject(Node("Target"));
    EXPECT_TRUE(hit.get_hasTarget());
    record->set_pointerCurrentRaycast(hit);
    // The hover camera comes from the current raycast's raycaster, which shares its object with
    // the camera. The press raycast has not been set, so the press camera stays null.
    EXPECT_EQ(record->get_hoverCamera(), camera);
    EXPECT_EQ(record->get_pressCamera(), nullptr);
    EXPECT_NE(ScriptString::ToUtf8(hit.ToString()).find("Target"), std::string::npos);

    // Just the raycaster is destroyed: the camera and the target object live on, and the hit still
    // holds its pointer. The loss must therefore come from checking that the raycaster is alive,
    // not from a plain null test.
    OrvaneEngine::Object::DestroyImmediate(raycaster);
    EXPECT_FALSE(hit.get_hasTarget());
    EXPECT_EQ(record->get_hoverCamera(), nullptr);
}

}  // namespace CanvasEventRecordsTests
