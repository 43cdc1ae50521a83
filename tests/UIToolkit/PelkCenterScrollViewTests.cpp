// orvane-test: game-scripts
// Scroll-view centring: the nearest active child (ties to the earlier one),
// the pick point moved against a flick, springing only the view's axes,
// paging by a long drag through the sorted grid, a null target, and a
// component without a scroll view above it; centring on click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/UIToolkit/Controls/PelkCenterScrollViewOnChild.h"
#include "Scripts/UIToolkit/Controls/PelkCenterScrollViewOnClick.h"
#include "Scripts/UIToolkit/Controls/PelkGrid.h"
#include "Scripts/UIToolkit/Internal/PelkSpringPanel.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PelkCenterScrollViewTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Vector2;
using OE::Vector3;
using Pelk::PelkCenterScrollViewOnChild;
using Pelk::PelkScrollView;
using Pelk::UICamera;

std::vector<OE::GameObject*> centred;
void Centred(OE::GameObject* go) { centred.push_back(go); }

// A view over a 200 × 100 clip area centred on the origin; its "Items"
// child carries the centring component and the items at the given x.
class CentringScene : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        centred.clear();
        UICamera::currentPointer = nullptr;
    }
    void TearDown() override
    {
        UICamera::currentPointer = nullptr;
        TweenScene::TearDown();
    }
    PelkCenterScrollViewOnChild* NewCentring(std::vector<float> xs, PelkScrollView::Movement movement,
                                             float y = 0.0f)
    {
        OE::GameObject* go = Root("View");
        auto* panel = Add<Pelk::UIPanel>(go);
        panel->set_clipMode(Pelk::ClipMode::ConstrainOnly);
        panel->set_baseClipRegion(OE::Vector4(0, 0, 200, 100));
        view = Add<PelkScrollView>(go);
        view->movement = movement;
        OE::GameObject* items = NewObject("Items", go);
        items->SetActive(false);
        int n = 0;
        for (float x : xs)
            NewObject("Item " + std::to_string(n++), items, Vector3(x, y, 0));
        auto* centre = Add<PelkCenterScrollViewOnChild>(items);
        centre->onCentered = PelkCenterScrollViewOnChild::CenteredCallback::New(&Centred);
        items->SetActive(true);
        return centre;
    }
    OE::GameObject* Item(PelkCenterScrollViewOnChild* centre, int i)
    {
        return centre->get_transform()->GetChild(i)->get_gameObject();
    }
    Vector3 SpringTarget() { return view->GetComponent<Pelk::PelkSpringPanel>()->targetPosition; }

    PelkScrollView* view = nullptr;
};

TEST_F(CentringScene, TheNearestActiveChildIsCentredTiesToTheEarlier)
{
    PelkCenterScrollViewOnChild* centre = NewCentring({-40, 40, 10}, PelkScrollView::Movement::Horizontal);
    Item(centre, 2)->SetActive(false);
    centre->Recenter();
    EXPECT_EQ(centre->get_centeredObject(), Item(centre, 0)) << "equal distance: the earlier; the inactive never";
    ExpectNear(SpringTarget(), Vector3(40, 0, 0));
    ASSERT_FALSE(centred.empty());
    EXPECT_EQ(centred.back(), Item(centre, 0));
}

TEST_F(CentringScene, AFlickPicksWhereTheMotionWouldStop)
{
    PelkCenterScrollViewOnChild* centre = NewCentring({0, 100, 200}, PelkScrollView::Movement::Horizontal);
    centre->Recenter();
    EXPECT_EQ(centre->get_centeredObject(), Item(centre, 0));
    // Content moving left fast: the pick point moves right, against the
    // momentum, to an item that is not under the centre now.
    view->set_momentum(Vector3(-2000.0f, 0, 0));
    centre->Recenter();
    EXPECT_GT(centre->get_centeredObject()->get_transform()->get_position().x, 0.0f);
    view->set_momentum(Vector3(2000.0f, 0, 0));
    centre->Recenter();
    EXPECT_EQ(centre->get_centeredObject(), Item(centre, 0)) << "nothing lies to the left";
}

TEST_F(CentringScene, AVerticalViewSpringsOnlyY)
{
    PelkCenterScrollViewOnChild* centre = NewCentring({30}, PelkScrollView::Movement::Vertical, 20.0f);
    centre->Recenter();
    ExpectNear(SpringTarget(), Vector3(0, -20, 0));
}

TEST_F(CentringScene, ALongDragPagesThroughTheSortedGrid)
{
    PelkCenterScrollViewOnChild* centre = NewCentring({0, 100, 200}, PelkScrollView::Movement::Horizontal);
    auto* grid = Add<Pelk::PelkGrid>(centre->get_gameObject());
    grid->sorting = Pelk::PelkGrid::Sorting::Horizontal;
    grid->set_enabled(false);  // keeps the items where they are
    centre->pageThreshold = 50.0f;
    centre->Recenter();  // as at start: the view is found
    UICamera::PointerState* touch = UICamera::PointerState::New();
    UICamera::currentPointer = touch;
    struct Step {
        float dragX;
        int from, to;
    };
    const Step steps[] = {{60, 1, 0}, {60, 0, 0}, {-60, 0, 1}, {-60, 2, 2}, {40, 1, 1}};
    for (const Step& s : steps)
    {
        centre->CenterOn(Item(centre, s.from)->get_transform());
        // The view's content sits with the centred item under the centre.
        const float x = view->get_transform()->get_localPosition().x;
        PelkScrollView::CallMoveLocal(view, Vector3(-100.0f * s.from - x, 0, 0));
        touch->moveSincePress = Vector2(s.dragX, 0);
        centre->Recenter();
        EXPECT_EQ(centre->get_centeredObject(), Item(centre, s.to)) << s.from << " " << s.dragX;
    }
}

TEST_F(CentringScene, ANullTargetReportsNull)
{
    PelkCenterScrollViewOnChild* centre = NewCentring({0}, PelkScrollView::Movement::Horizontal);
    centre->Recenter();
    centred.clear();
    centre->CenterOn(nullptr);
    EXPECT_EQ(centre->get_centeredObject(), nullptr);
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_EQ(centred[0], nullptr);
}

TEST_F(CentringScene, WithoutAScrollViewItWarnsOnceAndDisablesItself)
{
    LogRecorder log;
    OE::GameObject* go = Root("Lonely");
    NewObject("Item", go);
    auto* centre = Add<PelkCenterScrollViewOnChild>(go);
    centre->Recenter();
    EXPECT_FALSE(centre->get_enabled());
    Frame();  // disabled: no start-up call looks again
    int warnings = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        warnings += entry.message.find(PelkCenterScrollViewOnChild::kNoScrollViewEnd) != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(CentringScene, AClickCentresTheItemThroughTheCentringComponentOrThePanel)
{
    PelkCenterScrollViewOnChild* centre = NewCentring({0, 100}, PelkScrollView::Movement::Horizontal);
    centre->Recenter();
    auto* click = Add<Pelk::PelkCenterScrollViewOnClick>(Item(centre, 1));
    click->OnClick();
    EXPECT_EQ(centre->get_centeredObject(), Item(centre, 1));
    ExpectNear(SpringTarget(), Vector3(-100, 0, 0));
    centre->set_enabled(false);
    centred.clear();
    click->OnClick();
    EXPECT_TRUE(centred.empty()) << "a disabled centring component: nothing";

    // Without one, the clipped panel with a scroll view springs itself.
    OE::Object::DestroyImmediate(centre);
    view->GetComponent<Pelk::PelkSpringPanel>()->set_enabled(false);
    click->OnClick();
    ExpectNear(SpringTarget(), Vector3(-100, 0, 0));
    EXPECT_TRUE(view->GetComponent<Pelk::PelkSpringPanel>()->get_enabled());
}

}  // namespace PelkCenterScrollViewTests
