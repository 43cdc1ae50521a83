// orvane-test: game-scripts
// Dragging: the drag object's plane steps (the first one swallowed, axes
// weighed by movementScale), keeping inside its panel at once, coming to
// rest on whole units, non-finite drags and wheel amounts; the drag-resize
// handle's pivots; the draggable camera's first drag, wheel and missing
// bounds root.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LogRecorder.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/UIToolkit/Controls/PelkDragObject.h"
#include "Scripts/UIToolkit/Controls/PelkDragResizeWidget.h"
#include "Scripts/UIToolkit/Controls/PelkDraggableCamera.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PelkDragTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Vector2;
using OE::Vector3;
using Pelk::PelkDragEffect;
using Pelk::PelkDragObject;
using Pelk::UICamera;
using PelkTests::PelkTestQuad;

// An orthographic camera 100 units in front shows one unit per pixel on a
// 400 × 300 screen: screen (200, 150) is the world origin.
class DragScene : public PelkTweenScene::TweenScene {
protected:
    void SetUp() override
    {
        TweenScene::SetUp();
        // The cast to a reference throws std::bad_cast if another kind of screen manager is
        // installed, so a wrong setup fails here and not in later positions.
        dynamic_cast<ScreenManagerIPhone&>(ScreenManagerInstance()).SetCurrentScreenSize(400, 300);
        OE::GameObject* eye = Root("Eye");
        eye->get_transform()->set_position(Vector3(0, 0, -100));
        camera = eye->AddComponent<OE::Camera>();
        camera->set_orthographic(true);
        // The orthographic size is half the visible height: 150 is half of 300 pixels, which gives
        // the one unit per pixel that the expected positions rely on.
        camera->set_orthographicSize(150);
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(1000.0f);
        pointer = UICamera::PointerState::New();
        UICamera::currentPointer = pointer;
        // The drag object remembers which pointer pressed it, so the id must be set before
        // OnPress. A test changes it to play a second touch.
        UICamera::currentPointerId = 1;
        UICamera::hitCamera = camera;
        UICamera::lastHitPoint = Vector3();
    }
    void TearDown() override
    {
        // These statics would otherwise keep pointing at this test's camera and pointer after the
        // scene is gone.
        UICamera::currentPointer = nullptr;
        UICamera::currentPointerId = UICamera::kControllerPointerId;
        UICamera::hitCamera = nullptr;
        UICamera::lastHitPoint = Vector3();
        TweenScene::TearDown();
    }
    // The pointer at a screen point (the world point x − 200, y − 150).
    void PointAt(float x, float y) { pointer->screenPos = Vector2(x, y); }
    // The handle receives the events and the target is what moves. They may be the same object, as
    // in the tests here.
    PelkDragObject* NewDrag(OE::GameObject* handle, OE::Transform* target)
    {
        auto* drag = Add<PelkDragObject>(handle);
        drag->target = target;
        return drag;
    }

    OE::Camera* camera = nullptr;
    UICamera::PointerState* pointer = nullptr;
};

TEST_F(DragScene, TheFirstStepIsSwallowedAndMovementScaleLocksAxes)
{
    OE::GameObject* target = Root("Target");
    PelkDragObject* drag = NewDrag(target, target->get_transform());
    drag->movementScale = Vector3(1, 0, 0);
    PointAt(200, 150);
    drag->OnPress(true);
    PointAt(210, 155);
    // The argument is zero in these calls because the movement is worked out from the pointer's
    // screen position, not from the delta passed in.
    drag->OnDrag(Vector2());
    ExpectNear(target->get_transform()->get_position(), Vector3());  // the first step never moves
    PointAt(230, 165);
    drag->OnDrag(Vector2());
    // The step from (210, 155) to (230, 165) is (20, 10), and the scale (1, 0, 0) leaves (20, 0).
    // The swallowed 10 units are not made up later, or x would be 30.
    ExpectNear(target->get_transform()->get_position(), Vector3(20, 0, 0));
    EXPECT_EQ(pointer->clickEligibility, UICamera::ClickEligibility::ClickIfStill);

    // Another touch's drag and release are ignored.
    UICamera::currentPointerId = 2;
    // Pointer 2 did not press the object. If its drag counted, x would grow by another 70.
    PointAt(300, 150);
    drag->OnDrag(Vector2());
    ExpectNear(target->get_transform()->get_position(), Vector3(20, 0, 0));
}

TEST_F(DragScene, TheMotionComesToRestOnWholeUnits)
{
    OE::GameObject* target = Root("Target");
    PelkDragObject* drag = NewDrag(target, target->get_transform());
    drag->dragEffect = PelkDragEffect::Momentum;
    PointAt(200, 150);
    drag->OnPress(true);
    // The steps are fractional on purpose (7.3, 8.6 and 8.7 after the first), so a whole resting
    // position can only come from rounding at the end of the motion.
    for (float x : {200.0f, 207.3f, 215.9f, 224.6f})
    {
        PointAt(x, 150.4f);
        drag->OnDrag(Vector2());
    }
    drag->OnPress(false);
    const float released = target->get_transform()->get_position().x;
    // 200 frames of 1/60 s are about 3.3 s, time for the momentum to die out. The final rounding
    // happens in LateUpdate, which is called by hand after each tick.
    for (int frame = 0; frame < 200; ++frame)
    {
        Tick(1.0 / 60.0);
        drag->LateUpdate();
    }
    const Vector3 rest = target->get_transform()->get_localPosition();
    EXPECT_GT(rest.x, released) << "the momentum carried it on";
    EXPECT_EQ(rest.x, std::round(rest.x));
    EXPECT_EQ(rest.y, std::round(rest.y));
}

TEST_F(DragScene, WithoutMomentumTheTargetIsKeptInsideAtEveryStep)
{
    OE::GameObject* panelObject = Root("Panel");
    auto* panel = Add<Pelk::UIPanel>(panelObject);
    panel->set_clipMode(Pelk::ClipMode::ConstrainOnly);
    // The region is centred on the origin and 200 wide, so its right edge is at x = 100. The quad
    // reaches 25 to each side of its position, which makes 100 − 25 = 75 the furthest it may go.
    panel->set_baseClipRegion(OE::Vector4(0, 0, 200, 100));
    OE::GameObject* target = NewObject("Target", panelObject);
    auto* quad = Add<PelkTestQuad>(target);
    quad->set_width(50);
    quad->set_height(50);
    PelkDragObject* drag = NewDrag(target, target->get_transform());
    drag->keepInsidePanel = true;
    drag->dragEffect = PelkDragEffect::None;
    PointAt(200, 150);
    drag->OnPress(true);
    EXPECT_TRUE(drag->keepInsidePanel) << "a panel was found above the target";
    // The first point equals the press position and is the swallowed step. 260 asks for x = 60,
    // which is inside; 330 and 400 ask for more than 75 and must be held there within the same
    // OnDrag.
    for (float x : {200.0f, 260.0f, 330.0f, 400.0f})
    {
        PointAt(x, 150);
        drag->OnDrag(Vector2());
        EXPECT_LE(target->get_transform()->get_localPosition().x, 75.0f) << "pushed back at once at " << x;
    }
    EXPECT_FLOAT_EQ(target->get_transform()->get_localPosition().x, 75.0f);
    drag->OnPress(false);
    Tick(0.1);
    // With the None effect nothing may be carried past the release, so a later frame must leave
    // the target exactly at the edge.
    drag->LateUpdate();
    EXPECT_FLOAT_EQ(target->get_transform()->get_localPosition().x, 75.0f) << "no momentum was left";
}

TEST_F(DragScene, NonFiniteDragsAndWheelAmountsMoveNothing)
{
    OE::GameObject* target = Root("Target");
    PelkDragObject* drag = NewDrag(target, target->get_transform());
    drag->wheelMomentum = Vector3(1, 1, 0);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PointAt(200, 150);
    drag->OnPress(true);
    // The finite point comes first and uses up the swallowed step, so the non-finite ones reach
    // the code that moves the target.
    for (Vector2 at : {Vector2(210, 150), Vector2(nan, 150), Vector2(inf, -inf), Vector2(-inf, nan)})
    {
        PointAt(at.x, at.y);
        drag->OnDrag(Vector2(at.x, at.y));
    }
    drag->OnPress(false);
    for (float wheel : {nan, inf, -inf})
        drag->OnScroll(wheel);
    // A bad wheel amount would be stored as momentum and show only in later frames, so several are
    // run before the position is read. A NaN that got in would never fade, since arithmetic with
    // it gives NaN again.
    for (int frame = 0; frame < 10; ++frame)
    {
        Tick(0.1);
        drag->LateUpdate();
    }
    const Vector3 p = target->get_transform()->get_position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    ExpectNear(p, Vector3());
}

// ---- Drag-resize ----

TEST_F(DragScene, TheResizeHandleKeepsTheEdgesAwayFromItsPivot)
{
    struct Case {
        Pelk::PivotPoint pivot;
        Vector2 drag;
        int32_t width, height;
    };
    // The widget starts at 200 × 100. At the bottom right the drag adds to it: 30 to the right and
    // 20 down give 230 × 120. Around the centre the drag itself gives the size, so (300, 160)
    // makes 300 × 160, and (20, 30) is raised to 100 × 100.
    const Case cases[] = {
        {Pelk::PivotPoint::BottomRight, Vector2(30, -20), 230, 120},
        {Pelk::PivotPoint::Center, Vector2(300, 160), 300, 160},
        {Pelk::PivotPoint::Center, Vector2(20, 30), 100, 100},  // never below the minimum
    };
    for (const Case& c : cases)
    {
        OE::GameObject* go = Root("Widget");
        auto* widget = Add<PelkTestQuad>(go);
        widget->set_width(200);
        widget->set_height(100);
        auto* corners = Pelk::PelkRect::CallGetWorldCorners(widget);
        // Corner 0 gives the left edge and corner 1 the top. They are kept as plain floats, so the
        // values from before the drag hold whatever happens to the array later.
        const float left = (*corners)[0].x, top = (*corners)[1].y;
        auto* handle = Add<Pelk::PelkDragResizeWidget>(Root("Handle"));
        handle->target = widget;
        handle->pivot = c.pivot;
        PointAt(200, 150);
        handle->OnDragStart();
        // At one unit per pixel the pointer's offset from its start equals the case's drag in
        // world units. The start must be set before OnDragStart, which takes it as the reference.
        PointAt(200 + c.drag.x, 150 + c.drag.y);
        handle->OnDrag(Vector2());
        handle->OnDragEnd();
        EXPECT_EQ(widget->get_width(), c.width) << static_cast<int>(c.pivot);
        EXPECT_EQ(widget->get_height(), c.height) << static_cast<int>(c.pivot);
        corners = Pelk::PelkRect::CallGetWorldCorners(widget);
        // Only this pivot fixes the top left corner. Around the centre the edges move on both
        // sides, so the check would not hold there.
        if (c.pivot == Pelk::PivotPoint::BottomRight)
        {
            EXPECT_FLOAT_EQ((*corners)[0].x, left);
            EXPECT_FLOAT_EQ((*corners)[1].y, top);
        }
    }
}

// ---- Draggable camera ----

TEST_F(DragScene, TheCameraSwallowsTheFirstDragAndRestartsTheWheelAtASignChange)
{
    OE::GameObject* content = Root("Content");
    auto* quad = Add<PelkTestQuad>(NewObject("Item", content));
    // The content is far larger than the 400 × 300 view, so keeping the camera within bounds does
    // not disturb the small movements tested here.
    quad->set_width(2000);
    quad->set_height(2000);
    auto* dragged = Add<Pelk::PelkDraggableCamera>(camera->get_gameObject());
    dragged->boundsRoot = content->get_transform();
    dragged->wheelFactor = 1.0f;
    dragged->Start();
    dragged->Press(true);
    dragged->Drag(Vector2(10, 0));
    ExpectNear(camera->get_transform()->get_position(), Vector3(0, 0, -100));  // the first drag is swallowed
    // The camera goes against the drag, 10 to the left for a drag of 10 to the right, so the
    // content appears to follow the pointer.
    dragged->Drag(Vector2(10, 0));
    ExpectNear(camera->get_transform()->get_position(), Vector3(-10, 0, -100));
    // Non-finite drags and wheel amounts move nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vector2 bad : {Vector2(nan, 0), Vector2(inf, -inf)})
        dragged->Drag(bad);
    dragged->Scroll(nan);
    ExpectNear(camera->get_transform()->get_position(), Vector3(-10, 0, -100));
    dragged->Press(false);

    dragged->Scroll(2.0f);
    dragged->Scroll(1.0f);
    dragged->Scroll(-0.5f);
    // The drags above also left momentum towards the left. Without clearing it the camera could
    // move left for that reason, and the last check would prove nothing about the wheel.
    dragged->set_currentMomentum(Vector2());
    // The pending amount restarted at the sign change: only −0.5 is left,
    // so the camera moves left (2.5 would have moved it right).
    const float before = camera->get_transform()->get_position().x;
    Tick(1.0 / 60.0);
    dragged->Update();
    EXPECT_LT(camera->get_transform()->get_position().x, before);
}

TEST_F(DragScene, ACameraWithoutBoundsRootLogsOnceAndDisablesItself)
{
    // The recorder must exist before Start, which is where the message is logged.
    LogRecorder log;
    auto* dragged = Add<Pelk::PelkDraggableCamera>(camera->get_gameObject());
    dragged->Start();
    EXPECT_FALSE(dragged->get_enabled());
    int reports = 0;
    // Each comparison adds 1 or 0, so the sum is the number of entries that contain the text.
    for (const LoggedEntry& entry : LogRecorder::Entries())
        reports += entry.message.find(Pelk::PelkDraggableCamera::kNoBoundsRootText) != std::string::npos;
    EXPECT_EQ(reports, 1);
    // Disabling the component does not stop direct calls, so Press and Drag must also cope with
    // the missing bounds root. The test passes here if neither raises.
    dragged->Press(true);
    dragged->Drag(Vector2(5, 5));
}

}  // namespace PelkDragTests
