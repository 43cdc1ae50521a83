// orvane-test: game-scripts
// The tools over widgets: widgets under an object shown with SetActiveTree
// join their panel in the same call, box colliders fitted to a widget, and
// edges moved below the minimum size.
#include <gtest/gtest.h>

#include "Racing/RaceTestSupport.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkTestQuad.h"

namespace PelkWidgetToolsTests {

using namespace RaceTests;
using Pelk::PelkTools;
using Pelk::PivotPoint;
using PelkTests::PelkTestQuad;

// Checks what the tools do to widgets hung under a panel: whether they leave and rejoin it, which
// box a collider gets, and where an edge move ends. SetUp makes the panel and Quad puts sized
// widgets below it or below one another. TearDown destroys the panel's object, and its children
// with it, before the draw calls are cleared.
class WidgetTools : public RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        panel = Add<Pelk::UIPanel>(NewObject("Panel"));
    }
    void TearDown() override
    {
        OE::Object::DestroyImmediate(panel->get_gameObject());
        Pelk::UIDrawCall::DestroyAll();
    }

    PelkTestQuad* Quad(OE::GameObject* parent, int32_t width, int32_t height, PivotPoint pivot = PivotPoint::Center)
    {
        PelkTestQuad* quad = Add<PelkTestQuad>(NewObject("Quad", parent));
        quad->set_pivot(pivot);
        quad->SetSize(width, height);
        return quad;
    }

    Pelk::UIPanel* panel = nullptr;
};

TEST_F(WidgetTools, WidgetsUnderAShownObjectJoinTheirPanelAtOnce)
{
    OE::GameObject* menu = NewObject("Menu", panel->get_gameObject());
    PelkTestQuad* quad = Quad(menu, 10, 10);
    PelkTestQuad* nested = Quad(quad->get_gameObject(), 10, 10);
    // Start is called by hand so that the widgets have joined the panel before the tree is hidden;
    // the null checks after hiding would prove nothing otherwise.
    quad->Start();
    nested->Start();
    ASSERT_EQ(quad->panel, panel);
    PelkTools::SetActiveTree(menu, false);
    ASSERT_EQ(quad->panel, nullptr) << "hidden widgets leave their panel";
    ASSERT_EQ(nested->panel, nullptr);
    // No Start and no frame runs between this call and the checks, so SetActiveTree itself has to
    // bring back both the widget and the one nested in it.
    PelkTools::SetActiveTree(menu, true);
    EXPECT_EQ(quad->panel, panel);
    EXPECT_EQ(nested->panel, panel);
}

TEST_F(WidgetTools, ABoxColliderTakesTheWidgetsCornersOrItsDrawingRectangle)
{
    PelkTestQuad* quad = Quad(panel->get_gameObject(), 100, 50);
    auto* box = quad->get_gameObject()->AddComponent<OE::BoxCollider>();
    const auto* engineBox = static_cast<::BoxCollider*>(ScriptWrapperToObject(box, ClassIDs::BoxCollider));
    PelkTools::FitWidgetCollider(quad->get_gameObject());
    ExpectNear(box->get_center(), {0, 0, 0});
    EXPECT_EQ(engineBox->GetSize(), Vector3f(100, 50, 0));

    // The region keeps the left half of the quad. Its corners run from x = -50 to 50, so the drawn
    // part runs from -50 to 0: middle -25, width 50.
    quad->set_drawRegion({0.0f, 0.0f, 0.5f, 1.0f});
    PelkTools::FitWidgetCollider(box, false);
    ExpectNear(box->get_center(), {-25, 0, 0});
    EXPECT_EQ(engineBox->GetSize(), Vector3f(50, 50, 0));

    // A 2D box keeps to the corners whatever the draw region.
    PelkTestQuad* flat = Quad(panel->get_gameObject(), 40, 20, PivotPoint::BottomLeft);
    flat->set_drawRegion({0.0f, 0.0f, 0.5f, 1.0f});
    auto* box2D = flat->get_gameObject()->AddComponent<OE::BoxCollider2D>();
    PelkTools::FitWidgetCollider(flat->get_gameObject());
    const auto* engineBox2D = static_cast<::BoxCollider2D*>(ScriptWrapperToObject(box2D, ClassIDs::BoxCollider2D));
    // A bottom-left pivot puts the local origin in the corner, so the middle is half the size: (40
    // / 2, 20 / 2). The halved draw region would have given x = 10 and width 20.
    EXPECT_EQ(engineBox2D->GetCenter(), Vector2f(20, 10));
    EXPECT_EQ(engineBox2D->GetSize(), Vector2f(40, 20));

    // Both calls only have to return. The casts pick the overload that gets the null.
    PelkTools::FitWidgetCollider(static_cast<OE::GameObject*>(nullptr));
    PelkTools::FitWidgetCollider(static_cast<OE::BoxCollider*>(nullptr), false);
}

TEST_F(WidgetTools, MovingAnEdgeBelowTheMinimumKeepsTheMinimumAndTheOtherEdge)
{
    struct Case {
        PivotPoint pivot;
        float left, right;
        // Where the pivot ends up. The left edge stops at 100 - 10 = 90 and a left pivot goes with
        // it, while a right pivot stays on the unmoved edge at 100.
        float expectedX;
    };
    // A 100-wide widget whose right edge is at 100 (left pivot: position 0;
    // right pivot: position 100). The left edge dragged 98 to the right
    // would leave 2: the width stays at 10, the right edge at 100.
    for (const Case c : {Case{PivotPoint::BottomLeft, 98, 0, 90}, Case{PivotPoint::BottomRight, 98, 0, 100}}) {
        PelkTestQuad* quad = Quad(panel->get_gameObject(), 100, 50, c.pivot);
        const float start = c.pivot == PivotPoint::BottomLeft ? 0.0f : 100.0f;
        // Placed after Quad has set pivot and size, so the start position holds whatever those did
        // to the transform.
        quad->get_transform()->set_localPosition({start, 0, 0});
        Pelk::PelkMathUtil::MoveWidgetEdges(quad, c.left, 0, c.right, 0, 10, 10);
        EXPECT_EQ(quad->get_width(), 10);
        EXPECT_EQ(quad->get_height(), 50);
        EXPECT_FLOAT_EQ(quad->get_transform()->get_localPosition().x, c.expectedX) << static_cast<int>(c.pivot);
    }
}

}  // namespace PelkWidgetToolsTests
