// orvane-test: game-scripts
// Drag and drop: the drag restrictions (a mostly vertical drag left alone
// by a horizontal item, press and hold), drops adopted by the container
// found upwards or sent home, the cloned drag, and the drag-and-drop roots.
#include <gtest/gtest.h>

#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/UIToolkit/Controls/PelkDragAndDropContainer.h"
#include "Scripts/UIToolkit/Controls/PelkDragAndDropItem.h"
#include "Scripts/UIToolkit/Controls/PelkDragAndDropRoot.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PelkDragAndDropTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Vector2;
using Pelk::PelkDragAndDropItem;
using Pelk::UICamera;
using Restriction = PelkDragAndDropItem::Restriction;

// The items read the current pointer and the drag root from statics, so both are set up before
// each test and cleared after it. The tests play the event camera's part: they fill in the pointer
// and call the item's handlers themselves.
class DropScene : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        touch = UICamera::PointerState::New();
        UICamera::currentPointer = touch;
        Pelk::PelkDragAndDropRoot::root = nullptr;
    }
    void TearDown() override
    {
        UICamera::currentPointer = nullptr;
        Pelk::PelkDragAndDropRoot::root = nullptr;
        TweenScene::TearDown();
    }
    // An item with a collider under a "Home" object.
    PelkDragAndDropItem* NewItem(Restriction restriction)
    {
        // Each call makes a new "Home" and overwrites the member, so home is the parent of the
        // latest item only. The restriction is set before Start, which is called by hand here.
        home = Root("Home");
        OE::GameObject* go = NewObject("Item", home);
        go->AddComponent<OE::BoxCollider>();
        auto* item = Add<PelkDragAndDropItem>(go);
        item->dragRestriction = restriction;
        item->Start();
        return item;
    }
    bool Lifted(PelkDragAndDropItem* item) { return item->get_transform()->get_parent() != home->get_transform() ||
                                                    !item->GetComponent<OE::Collider>()->get_enabled(); }

    UICamera::PointerState* touch = nullptr;
    OE::GameObject* home = nullptr;
};

TEST_F(DropScene, AHorizontalItemLeavesAMostlyVerticalDragAlone)
{
    struct Case {
        Restriction restriction;
        Vector2 moved;
        bool lifted;
    };
    // The larger component decides. (5, 20) is mostly vertical, so the horizontal item stays and
    // the vertical one lifts; (20, 5) is the reverse. Press and hold is not started by movement at
    // all, however far the pointer went.
    const Case cases[] = {{Restriction::Horizontal, Vector2(5, 20), false}, {Restriction::Horizontal, Vector2(20, 5), true},
                          {Restriction::Vertical, Vector2(20, 5), false},   {Restriction::Vertical, Vector2(5, 20), true},
                          {Restriction::None, Vector2(5, 20), true},        {Restriction::PressAndHold, Vector2(20, 0), false}};
    for (const Case& c : cases)
    {
        PelkDragAndDropItem* item = NewItem(c.restriction);
        item->OnPress(true);
        // The order matters: the press comes first, then the distance moved since it, and
        // OnDragStart weighs that distance against the restriction.
        touch->moveSincePress = c.moved;
        item->OnDragStart();
        // A dragged item has its collider switched off, which serves here as the sign that the
        // drag began.
        EXPECT_EQ(!item->GetComponent<OE::Collider>()->get_enabled(), c.lifted) << static_cast<int>(c.restriction);
    }
}

TEST_F(DropScene, PressAndHoldStartsAfterTheDelayWithoutMovement)
{
    PelkDragAndDropItem* item = NewItem(Restriction::PressAndHold);
    item->holdDelay = 1.0f;
    item->OnPress(true);
    Tick(0.9);
    item->Update();
    // Released 0.1 s short of the delay. The next 0.5 s take the clock to 1.4 s after the press,
    // so an item that forgot to cancel its wait would lift at the second Update.
    item->OnPress(false);
    Tick(0.5);
    item->Update();
    EXPECT_TRUE(item->GetComponent<OE::Collider>()->get_enabled()) << "released at 0.9 s";
    item->OnPress(true);
    // The wait counts from the new press: 1.1 s is past the 1.0 s delay.
    Tick(1.1);
    item->Update();
    EXPECT_FALSE(item->GetComponent<OE::Collider>()->get_enabled()) << "held 1.1 s";
}

TEST_F(DropScene, ADropOnAContainersChildIsAdoptedElseTheItemGoesHome)
{
    OE::GameObject* dragRoot = Root("Drag root");
    // Adding the component is enough to make this object the drag root; no Start is called for it.
    Add<Pelk::PelkDragAndDropRoot>(dragRoot);
    OE::GameObject* container = Root("Container");
    Add<Pelk::PelkDragAndDropContainer>(container)->Start();
    // The child has no container component of its own, so a drop on it works only if the search
    // goes up through its parents.
    OE::GameObject* child = NewObject("Child widget", container);

    PelkDragAndDropItem* item = NewItem(Restriction::None);
    item->OnPress(true);
    item->OnDragStart();
    EXPECT_EQ(item->get_transform()->get_parent(), dragRoot->get_transform()) << "it travels under the root";
    item->StopDragging(child);
    EXPECT_EQ(item->get_transform()->get_parent(), container->get_transform());
    EXPECT_TRUE(item->GetComponent<OE::Collider>()->get_enabled());

    item->OnPress(true);
    item->OnDragStart();
    // A drop on nothing returns the item to the parent it had when this drag began. That is now
    // the container, no longer the "Home" object.
    item->StopDragging(nullptr);
    EXPECT_EQ(item->get_transform()->get_parent(), container->get_transform()) << "home is where it was dropped last";
}

TEST_F(DropScene, ACloneIsDraggedAndDestroyedWhileTheSourceStays)
{
    PelkDragAndDropItem* item = NewItem(Restriction::None);
    item->cloneOnDrag = true;
    item->get_transform()->set_localPosition(OE::Vector3(7, 8, 0));
    item->OnPress(true);
    // OnDragStart is expected to replace this with the clone, so the pointer must hold the source
    // first. The new value is read back below as the way to reach the clone.
    touch->pressedObject = item->get_gameObject();
    item->OnDragStart();
    OE::GameObject* clone = touch->pressedObject;
    ASSERT_NE(clone, item->get_gameObject());
    EXPECT_EQ(touch->draggedObject, clone);
    EXPECT_TRUE(item->GetComponent<OE::Collider>()->get_enabled()) << "the source keeps its hit area";
    ExpectNear(item->get_transform()->get_localPosition(), OE::Vector3(7, 8, 0));
    auto* cloneItem = clone->GetComponent<PelkDragAndDropItem>();
    // Moving the clone by 5 must leave the source at (7, 8, 0); a clone that still moved the
    // source's transform would show up here.
    cloneItem->OnDrag(Vector2(5, 0));
    ExpectNear(item->get_transform()->get_localPosition(), OE::Vector3(7, 8, 0));
    cloneItem->OnDragEnd();
    // Released: destroyed (at the end of the frame; taken off its parent now).
    EXPECT_TRUE(!OE::Object::op_Implicit(clone) || clone->get_transform()->get_parent() == nullptr);
    EXPECT_EQ(item->get_transform()->get_parent(), home->get_transform());
}

TEST_F(DropScene, TheLastEnabledRootWinsAndAnOlderOneDoesNotClearIt)
{
    OE::GameObject* older = Root("Older");
    auto* first = Add<Pelk::PelkDragAndDropRoot>(older);
    OE::GameObject* newer = Root("Newer");
    Add<Pelk::PelkDragAndDropRoot>(newer);
    EXPECT_EQ(Pelk::PelkDragAndDropRoot::root, newer->get_transform());
    // Disabling clears the static root only if it is the component's own transform, so the older
    // one leaves the newer one in place.
    first->set_enabled(false);
    EXPECT_EQ(Pelk::PelkDragAndDropRoot::root, newer->get_transform());
    // Deactivating the object disables its component too, and as this one is the current root the
    // static becomes null.
    newer->SetActive(false);
    EXPECT_EQ(Pelk::PelkDragAndDropRoot::root, nullptr);
}

}  // namespace PelkDragAndDropTests
