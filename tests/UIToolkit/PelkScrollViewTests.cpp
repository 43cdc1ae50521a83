// orvane-test: game-scripts
// The scroll view: millisecond steps of the momentum and the wheel, the
// wheel's reversal, what a release does under each drag effect, the rubber
// band, the legacy axes, the release order, bar values and sizes, bar
// fading, a clip region of size 0, the centring hooks, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Controls/PelkScrollBar.h"
#include "Scripts/UIToolkit/Internal/PelkSpringPanel.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/Controls/PelkCenterScrollViewOnChild.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTweenScene.h"

namespace PelkScrollViewTests {

using namespace RaceTests;
using OE::Mathf;
using OE::Vector2;
using OE::Vector3;
using OE::Vector4;
using Pelk::PelkScrollView;
using Pelk::UICamera;
using Pelk::UIPanel;
using PelkTests::PelkTestQuad;
using Movement = PelkScrollView::Movement;
using DragEffect = PelkScrollView::DragEffect;

// Namespace constants rather than locals, because the captureless lambdas of the bad-input table
// name them and can't capture anything.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What the notifications saw, in order.
std::vector<std::string> heard;
// The view whose spring DragEnded inspects. A notification here is a plain function without
// captures, so the view has to reach it through a global. SetUp sets it and TearDown clears it.
PelkScrollView* heardView = nullptr;

// Records at the moment of the call whether a spring is already running, so the text itself tells
// whether the clamp came before or after the notification. Clearing shouldMove afterwards lets a
// test see what the view does once its listener has brought it to rest.
void DragEnded()
{
    // The spring component may not exist yet, so the lookup is tested before its enabled flag is
    // read.
    Pelk::PelkSpringPanel* spring = heardView->GetComponent<Pelk::PelkSpringPanel>();
    const bool springing = OE::Object::op_Implicit(spring) && spring->get_enabled();
    heard.push_back(springing ? "ended after the spring started" : "ended");
    // A listener that finds nothing more to move: the view comes to rest.
    heardView->shouldMove = false;
}
void StoppedMoving() { heard.push_back("stopped"); }
void MomentumMoved() { heard.push_back("moved"); }

// Wraps a plain function pointer, so a lambda passed here must not capture; what it records goes
// into the globals above.
PelkScrollView::Notification* Notify(void (*f)()) { return PelkScrollView::Notification::New(f); }

// Centrings the centring component reports.
int recentred = 0;
// Counts calls and ignores its argument. The test that uses it sets the counter back to 0 first,
// since the counter outlives a test.
void Centred(OE::GameObject*) { ++recentred; }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A view over a 200 × 100 clip area (ConstrainOnly) at the origin, whose
// content is one 600 × 100 quad from x −100 to 500: its left edge lines up
// with the clip area's. An orthographic camera 100 units in front shows one
// unit per pixel on a 400 × 300 screen; drags go through it.
class PelkScrollViewScene : public PelkTweenScene::TweenScene {
protected:
    // The base scene comes up first, then the screen size, then the camera whose rays depend on
    // it. The list of notifications is emptied here because it is shared by all tests in the
    // process.
    void SetUp() override
    {
        TweenScene::SetUp();
        heard.clear();
        SetScreen(400, 300);
        OE::GameObject* eye = Root("Eye");
        eye->get_transform()->set_position(Vector3(0, 0, -100));
        camera = eye->AddComponent<OE::Camera>();
        camera->set_orthographic(true);
        // The size is half the visible height: 150 up and 150 down make 300 units on 300 pixels.
        // Screen point (200, 150) is the centre and so falls on world (0, 0), which is why the
        // tests press there.
        camera->set_orthographicSize(150);
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(1000.0f);
        view = NewView("Scroll View", Vector4(0, 0, 200, 100));
        heardView = view;
        // The fixture keeps its own pointer to this state and also publishes it as the current
        // one. Press and DragTo write through the fixture's copy, and the view's handlers find it
        // through UICamera.
        pointer = UICamera::PointerState::New();
        UICamera::currentPointer = pointer;
        // This id turns up again as the view's dragTouchId while a drag runs.
        UICamera::currentPointerId = 1;
        UICamera::hitCamera = camera;
        // The scheme must not be ControllerInput, which makes the view ignore presses and drags.
        UICamera::activeScheme = UICamera::InputScheme::TouchInput;
    }
    // These values are statics and outlive the fixture, so each is put back before the scene is
    // torn down. Otherwise the next test would start with a pointer, a camera or an input scheme
    // belonging to this one.
    void TearDown() override
    {
        UICamera::currentPointer = nullptr;
        UICamera::currentPointerId = UICamera::kControllerPointerId;
        UICamera::hitCamera = nullptr;
        UICamera::activeScheme = UICamera::InputScheme::MouseInput;
        UICamera::lastHitPoint = Vector3();
        heardView = nullptr;
        TweenScene::TearDown();
    }

public:  // the bad-input table's steps reach these through the fixture
    static void SetScreen(int width, int height)
    {
        // The cast is to a reference, so a screen manager of another type ends the test with an
        // exception instead of a null access.
        dynamic_cast<ScreenManagerIPhone&>(ScreenManagerInstance()).SetCurrentScreenSize(width, height);
    }
    // Builds the panel, its clip region and the content before the scroll view is added, so the
    // view finds them when it wakes. smoothStart is switched off so that a drag begins with the
    // press and its first step already moves the content.
    PelkScrollView* NewView(const char* name, Vector4 clip)
    {
        OE::GameObject* go = Root(name);
        UIPanel* panel = Add<UIPanel>(go);
        panel->set_clipMode(Pelk::ClipMode::ConstrainOnly);
        panel->set_baseClipRegion(clip);
        NewQuad(go, 200, 600);
        auto* scroll = Add<PelkScrollView>(go);
        scroll->smoothStart = false;
        return scroll;
    }
    // The x given is the middle of the quad: x 200 with width 600 reaches from 200 − 300 = −100 to
    // 200 + 300 = 500.
    static PelkTestQuad* NewQuad(OE::GameObject* parent, float x, int32_t width, int32_t height = 100)
    {
        auto* quad = Add<PelkTestQuad>(NewObject("Item", parent, Vector3(x, 0, 0)));
        quad->set_width(width);
        quad->set_height(height);
        return quad;
    }
    // A scroll bar whose thumb is a quad, so its alpha can be read back.
    Pelk::PelkScrollBar* NewBar()
    {
        OE::GameObject* go = Root("Bar");
        auto* bar = Add<Pelk::PelkScrollBar>(go);
        bar->set_fillWidget(Add<PelkTestQuad>(NewObject("Thumb", go)));
        // Full alpha is the starting point the fading tests count from; a bar seen at 0 was
        // therefore hidden by the view.
        bar->set_alpha(1.0f);
        return bar;
    }
    UIPanel* Panel() { return view->get_panel(); }
    float X() { return view->get_transform()->get_localPosition().x; }
    // A frame of exactly that many real seconds, then the view's late update.
    void Late(double seconds, PelkScrollView* which = nullptr)
    {
        // The clock moves before the late update, so the update sees exactly this frame's length.
        // Only the chosen view is updated; others keep their state even though the shared clock
        // has moved on.
        Tick(seconds);
        (which != nullptr ? which : view)->LateUpdate();
    }
    // Where the camera's ray through a screen point meets the plane z 0.
    Vector3 WorldAt(Vector2 screen)
    {
        // Solves start.z + t × heading.z = 0 for t. This needs a heading with a z part, which the
        // camera has because it looks along z.
        const OE::Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0));
        return ray.GetPoint(-ray.get_startPoint().z / ray.get_heading().z);
    }
    void Press(Vector2 screen)
    {
        // Kept for DragTo, which needs the press point to work out the total movement.
        pressedAt = screen;
        pointer->screenPos = screen;
        pointer->moveSincePress = Vector2();
        // The hit point and the pointer state are filled in before the handler runs, as they would
        // be for a real touch. The point comes from the fixture's own camera, so this works even
        // while UICamera::hitCamera is null.
        UICamera::lastHitPoint = WorldAt(screen);
        view->HandlePress(true);
    }
    void DragTo(Vector2 screen)
    {
        // The movement is the total since the press, not the last step: pressing at 200 and
        // dragging to 210 and then 220 gives 10 and then 20.
        pointer->moveSincePress = screen - pressedAt;
        pointer->screenPos = screen;
        view->HandleDrag();
    }
    // The pointer state is left as the last press or drag set it, so a release adds no movement of
    // its own.
    void Release() { view->HandlePress(false); }

    OE::Camera* camera = nullptr;
    PelkScrollView* view = nullptr;
    UICamera::PointerState* pointer = nullptr;
    Vector2 pressedAt;
};

// Three equal views get the same wheel turn and then frames of 5, 1 and 0.5 seconds. The first two
// must end in the same state, which shows the cap; the third must not, which shows that shorter
// frames run fewer steps.
TEST_F(PelkScrollViewScene, AFrameLongerThanASecondRunsExactlyAThousandSteps)
{
    PelkScrollView* second = NewView("Second View", Vector4(0, 0, 200, 100));
    PelkScrollView* half = NewView("Half View", Vector4(0, 0, 200, 100));
    for (PelkScrollView* v : {view, second, half})
    {
        // With the clamp off, the content's edges can't change the position, and only the step
        // count decides the result.
        v->keepContentInside = false;
        v->HandleWheel(1.0f);
        ASSERT_FLOAT_EQ(v->pendingWheel, 0.25f);
    }
    Late(5.0);
    Late(1.0, second);
    Late(0.5, half);
    // 0.25 × 0.98^1000; 999 or 1001 steps would be 2% off.
    const float expected = 0.25f * static_cast<float>(std::pow(0.98, 1000));
    // The expected amount is about 4.2e-10, so the tolerance is taken relative to it; a fixed one
    // would let a wrong step count pass.
    EXPECT_NEAR(view->pendingWheel, expected, expected * 1e-4f);
    // Exact equality is right here: the same start and the same number of float steps give the
    // same bits.
    EXPECT_EQ(second->pendingWheel, view->pendingWheel);
    EXPECT_GT(half->pendingWheel, expected) << "half a second is 500 steps";
    EXPECT_EQ(view->momentum.x, second->momentum.x);
    EXPECT_EQ(X(), second->get_transform()->get_localPosition().x);
    // The wheel pushes the content against its sign: momentum −0.0125 decayed.
    EXPECT_NEAR(view->momentum.x, -0.0125f * std::pow(0.991f, 1000.0f), 1e-9f);
}

// The eased wheel amount reaches exactly zero: one turn ends in a rest, not
// in a tail of amounts too small to shrink that keeps the view moving.
TEST_F(PelkScrollViewScene, AWheelTurnComesToRest)
{
    view->keepContentInside = false;
    view->stoppedMoving = Notify(&StoppedMoving);
    view->HandleWheel(1.0f);
    // Stops at the first notification. The limit of 20 frames turns a view that doesn't come to
    // rest into a failed expectation instead of an endless loop.
    for (int i = 0; i < 20 && heard.empty(); ++i)
        Late(1.0);
    EXPECT_EQ(view->pendingWheel, 0.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"stopped"});
}

// With the wheel factor at 0.25, a turn of 2 leaves 0.5 pending. A further 1 makes 0.75, while −1
// first drops the 0.5 and leaves −0.25.
TEST_F(PelkScrollViewScene, ReversingTheWheelDropsThePendingAmount)
{
    struct Case {
        float first, second, pending;
    };
    const Case cases[] = {
        {2, 1, 0.75f},     // the same way adds
        {2, -1, -0.25f},   // the other way starts again
        {-2, -1, -0.75f},  // negative both times
        {-2, 0, 0.0f},     // 0 counts as positive: the pending amount goes
        {0, 1, 0.25f},     // from nothing, nothing is dropped
    };
    for (const Case& c : cases)
    {
        // The pending amount is cleared between cases, since a leftover sign would decide whether
        // the first turn adds or starts again.
        view->pendingWheel = 0.0f;
        view->HandleWheel(c.first);
        view->HandleWheel(c.second);
        EXPECT_FLOAT_EQ(view->pendingWheel, c.pending) << c.first << " then " << c.second;
        EXPECT_TRUE(view->shouldMove);
    }
    view->wheelFactor = 0.0f;
    view->pendingWheel = 0.0f;
    view->HandleWheel(3.0f);
    EXPECT_EQ(view->pendingWheel, 0.0f) << "a wheel factor of 0 turns the wheel off";
}

// The content is pulled 30 units right, so its left edge stands at −70 while the clip area's is at
// −100. Without a spring the release removes the 30 at once; with one the content stays where it
// is and the spring gets the target.
TEST_F(PelkScrollViewScene, AReleaseClampsAtOnceOrStartsTheSpringByDragEffect)
{
    struct Case {
        DragEffect effect;
        float xAfterRelease;
        bool springs;
    };
    const Case cases[] = {
        {DragEffect::None, 0.0f, false},
        {DragEffect::Momentum, 0.0f, false},
        {DragEffect::MomentumAndSpring, 30.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.effect));
        // Brings the view back to x 0 by moving it by its own negated position, so the cases don't
        // build on each other.
        PelkScrollView::CallMoveLocal(view, Vector3(-X(), 0, 0));
        view->dragEffect = c.effect;
        PelkScrollView::CallMoveLocal(view, Vector3(30, 0, 0));  // pulled past the left edge
        ASSERT_FLOAT_EQ(X(), 30.0f);
        // The clip offset moves against the transform: 30 − 30 = 0 keeps the clip window where it
        // was in the world while the content slides under it.
        ASSERT_FLOAT_EQ(Panel()->GetClipOffset().x, -30.0f);
        Press(Vector2(200, 150));
        Release();
        EXPECT_FLOAT_EQ(X(), c.xAfterRelease);
        Pelk::PelkSpringPanel* spring = view->GetComponent<Pelk::PelkSpringPanel>();
        // Being there is not enough, because a spring component can remain, disabled, after it has
        // been used. Only the enabled flag tells whether it runs.
        const bool springing = OE::Object::op_Implicit(spring) && spring->get_enabled();
        EXPECT_EQ(springing, c.springs);
        if (springing)
        {
            EXPECT_FLOAT_EQ(spring->stiffness, 8.0f);
            ExpectNear(spring->targetPosition, Vector3(0, 0, 0));
            // A spring left running would carry over into whatever is done with the view next.
            view->StopSpring();
        }
    }
}

TEST_F(PelkScrollViewScene, TheSpringBringsTheContentBackAndTheViewThenRests)
{
    Pelk::PelkScrollBar* bar = NewBar();
    view->horizontalBar = bar;
    view->stoppedMoving = Notify(&StoppedMoving);
    PelkScrollView::CallMoveLocal(view, Vector3(30, 0, 0));
    Press(Vector2(200, 150));
    Release();
    Pelk::PelkSpringPanel* spring = view->GetComponent<Pelk::PelkSpringPanel>();
    ASSERT_TRUE(OE::Object::op_Implicit(spring));
    // The bar gets the wrong value 0.5 without the view hearing of it. Ending at 0 then proves
    // that the bar was rewritten while the spring ran.
    Pelk::PelkProgressBar::current = bar;  // a stale value, set silently
    bar->set_value(0.5f);
    Pelk::PelkProgressBar::current = nullptr;
    // Each round plays one frame in engine order: the spring's update moves the view, then the
    // view's late update sees whether the spring still runs. The limit of 100 rounds is 5 seconds
    // of time.
    for (int i = 0; i < 100 && spring->get_enabled(); ++i)
    {
        Tick(0.05);
        spring->Update();
        view->LateUpdate();
        EXPECT_EQ(heard.empty(), spring->get_enabled()) << "the view rests once the spring arrived";
    }
    EXPECT_FALSE(spring->get_enabled());
    // Compared exactly: the spring must land on its target, not merely come close, or the content
    // would rest slightly off the edge.
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(Panel()->GetClipOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.0f) << "the spring kept the bar up to date";
    // One more frame at rest, to show that the notification is not sent again.
    Late(0.05);
    EXPECT_EQ(heard, std::vector<std::string>{"stopped"}) << "once";
}

TEST_F(PelkScrollViewScene, UnderMomentumEveryDragStepIsClampedAtOnce)
{
    view->dragEffect = DragEffect::Momentum;
    Press(Vector2(200, 150));
    // Following the finger would open a gap of 30 units at the left edge, so the whole step is
    // taken back.
    DragTo(Vector2(230, 150));
    EXPECT_NEAR(X(), 0.0f, 1e-4f) << "the content may not leave the clip area";
    DragTo(Vector2(170, 150));
    // The step is measured from the last pointer place, 230, not from the press at 200. The
    // content moves by −60, and the 30 units lost to the clamp are not owed.
    EXPECT_NEAR(X(), WorldAt(Vector2(170, 150)).x - WorldAt(Vector2(230, 150)).x, 1e-3f);
}

TEST_F(PelkScrollViewScene, TheRubberBandHalvesDistanceAndMomentumPastAnEdge)
{
    // Ten pixels measured in world units through the same camera as the drags, so the expected
    // values share its rounding.
    const float step = WorldAt(Vector2(210, 150)).x - WorldAt(Vector2(200, 150)).x;
    ASSERT_NEAR(step, 10.0f, 1e-3f);
    // A drag step's momentum: Lerp(m, m + offset × 0.35, 0.67).
    const float first = 0.67f * step * 0.35f;
    // Starting from rest, one step gives 0.67 × 0.35 × 10 = 2.345. Two steps give 4.69, and the
    // band halves that to 2.345. For the position the first step counts fully and the second by
    // half: 10 + 5 = 15, against 20 without the band.
    struct Case {
        bool rubberBand;
        float x, momentum;
    };
    const Case cases[] = {
        {true, step * 1.5f, (first + first) * 0.5f},  // the second step starts past the edge
        {false, step * 2.0f, first + first},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rubberBand);
        PelkScrollView::CallMoveLocal(view, Vector3(-X(), 0, 0));
        view->rubberBand = c.rubberBand;
        Press(Vector2(200, 150));
        DragTo(Vector2(210, 150));
        EXPECT_NEAR(X(), step, 1e-3f) << "inside the edge the content follows the finger";
        DragTo(Vector2(220, 150));
        EXPECT_NEAR(X(), c.x, 1e-3f);
        EXPECT_NEAR(view->momentum.x, c.momentum, 1e-3f);
        EXPECT_NEAR(Panel()->GetClipOffset().x, -X(), 1e-3f) << "the clip window stays in place";
        Release();
        // The release past the edge starts a spring, which has to be off before the next case
        // resets the position.
        view->StopSpring();
    }
}

// The drag is (−20, −10) in all cases. The custom axes are factors, one for each direction: −20 ×
// 0.5 = −10 and −10 × 2 = −20. The vertical case moves even though its axes have y 0, so the
// factors count under Custom only.
TEST_F(PelkScrollViewScene, ADragKeepsOnlyThePermittedAxes)
{
    struct Case {
        Movement movement;
        Vector2 axes;
        Vector3 moved;
    };
    const Case cases[] = {
        {Movement::Horizontal, Vector2(1, 0), Vector3(-20, 0, 0)},
        {Movement::Vertical, Vector2(1, 0), Vector3(0, -10, 0)},
        {Movement::Unrestricted, Vector2(1, 0), Vector3(-20, -10, 0)},
        {Movement::Custom, Vector2(0.5f, 2), Vector3(-10, -20, 0)},
    };
    // Clamp and rubber band would both change the distance, as the content is no taller than the
    // clip area and any vertical move leaves it.
    view->keepContentInside = false;
    view->rubberBand = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.movement));
        PelkScrollView::CallMoveLocal(view, -view->get_transform()->get_localPosition());
        view->movement = c.movement;
        view->customAxes = c.axes;
        Press(Vector2(200, 150));
        DragTo(Vector2(180, 140));
        ExpectNear(view->get_transform()->get_localPosition(), c.moved, 1e-3f);
        Release();
    }
}

TEST_F(PelkScrollViewScene, APressRoundsThePositionAndStopsTheMotion)
{
    // Values chosen halfway between whole numbers to show the rounding: −2.5 goes to −2 and 0.5 to
    // 0. The z of 0.25 must come through unrounded.
    PelkScrollView::CallMoveLocal(view, Vector3(-2.5f, 0.5f, 0.25f));
    view->set_momentum(Vector3(3, 0, 0));
    view->pendingWheel = 1.0f;
    // Wheel, momentum and spring are all made active first, so that finding them stopped after the
    // press means something.
    Pelk::PelkSpringPanel* spring = Pelk::PelkSpringPanel::Begin(view->get_gameObject(), Vector3(), 8);
    Press(Vector2(200, 150));
    ExpectNear(view->get_transform()->get_localPosition(), Vector3(-2, 0, 0.25f));
    EXPECT_EQ(Panel()->GetClipOffset().x, 2.0f) << "2.5 rounds to even";
    EXPECT_EQ(Panel()->GetClipOffset().y, 0.0f);
    ExpectNear(view->momentum, Vector3());
    EXPECT_EQ(view->pendingWheel, 0.0f);
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_TRUE(view->get_isDragging()) << "without smoothStart the drag starts with the press";
}

TEST_F(PelkScrollViewScene, ControllerInputIsIgnored)
{
    UICamera::activeScheme = UICamera::InputScheme::ControllerInput;
    Press(Vector2(200, 150));
    EXPECT_FALSE(view->pressed);
    // The press was refused, so the flag is forced on. Now the drag can only be refused because of
    // the input scheme, not because nothing is pressed.
    view->pressed = true;
    view->shouldMove = true;
    DragTo(Vector2(150, 150));
    EXPECT_EQ(X(), 0.0f);
}

// With smoothStart the drag begins at the first movement, and that movement becomes the zero
// point. From 200 to 180 nothing moves; from 180 to 170 the content moves by −10, not by −30.
TEST_F(PelkScrollViewScene, SmoothStartSwallowsTheDistanceBeforeTheDrag)
{
    view->smoothStart = true;
    view->dragStarted = Notify([] { heard.push_back("started"); });
    Press(Vector2(200, 150));
    EXPECT_TRUE(heard.empty());
    DragTo(Vector2(180, 150));
    EXPECT_EQ(heard, std::vector<std::string>{"started"});
    EXPECT_EQ(X(), 0.0f) << "the first drag only takes the offset";
    // The started drag also narrows what still counts as a click: the pointer must have stayed
    // still.
    EXPECT_EQ(pointer->clickEligibility, UICamera::ClickEligibility::ClickIfStill);
    EXPECT_EQ(view->dragTouchId, 1);
    DragTo(Vector2(170, 150));
    EXPECT_NEAR(X(), -10.0f, 1e-3f);
    Release();
    EXPECT_EQ(view->dragTouchId, PelkScrollView::kNoDrag);
}

TEST_F(PelkScrollViewScene, LegacyAxesAndResetOffsetsAreConvertedOnAwake)
{
    struct Case {
        Vector3 legacy;
        Movement before;
        Movement after;
        Vector2 axes;
    };
    const Case cases[] = {
        {{1, 0, 0}, Movement::Vertical, Movement::Horizontal, {1, 0}},
        {{0, 1, 0}, Movement::Horizontal, Movement::Vertical, {1, 0}},
        {{1, 1, 0}, Movement::Horizontal, Movement::Unrestricted, {1, 0}},
        {{0.5f, 1, 0}, Movement::Horizontal, Movement::Custom, {0.5f, 1}},
        {{0.01f, 0, 0}, Movement::Vertical, Movement::Vertical, {1, 0}},    // too short: kept
        {{0, 1, 0}, Movement::Custom, Movement::Custom, {1, 0}},            // Custom stays
    };
    for (const Case& c : cases)
    {
        OE::GameObject* go = Root("Legacy View");
        // The object is inactive while the component is added and its fields are filled in.
        // Activating it runs Awake, which then finds the old values; on an active object Awake
        // would come too early.
        go->SetActive(false);
        Add<UIPanel>(go);
        auto* legacy = Add<PelkScrollView>(go);
        legacy->movement = c.before;
        legacy->legacyAxes = c.legacy;
        go->SetActive(true);
        EXPECT_EQ(legacy->movement, c.after) << c.legacy.x << ", " << c.legacy.y;
        EXPECT_EQ(legacy->customAxes.x, c.axes.x);
        EXPECT_EQ(legacy->customAxes.y, c.axes.y);
        // The test is on the squared length: 0.01² = 0.0001 lies below 0.001 and counts as unset,
        // while (0.5, 1) gives 1.25. Converted axes are zeroed so that they are not converted
        // again.
        const bool converted = c.before != Movement::Custom && c.legacy.get_lengthSquared() > 0.001f;
        EXPECT_EQ(legacy->legacyAxes.get_lengthSquared() == 0.0f, converted);
        EXPECT_EQ(legacy->get_panel()->get_clipMode(), Pelk::ClipMode::ConstrainOnly)
            << "an unclipped panel keeps a region for constraining";
    }
    OE::GameObject* go = Root("Legacy Offset");
    go->SetActive(false);
    auto* offset = Add<PelkScrollView>(go);
    offset->legacyResetOffset = Vector2(1, 1);
    go->SetActive(true);
    EXPECT_EQ(offset->contentPivot, Pelk::PivotPoint::BottomRight) << "x 1 right, 1 − y 0 bottom";
    EXPECT_EQ(offset->legacyResetOffset.x, 0.0f);
}

TEST_F(PelkScrollViewScene, AReleaseClampsThenEndsTheDragThenStops)
{
    // No late update runs in this test, so both notifications come from the release itself. The
    // second follows because the first listener clears shouldMove.
    view->dragEnded = Notify(&DragEnded);
    view->stoppedMoving = Notify(&StoppedMoving);
    PelkScrollView::CallMoveLocal(view, Vector3(30, 0, 0));
    Press(Vector2(200, 150));
    Release();
    EXPECT_EQ(heard, (std::vector<std::string>{"ended after the spring started", "stopped"}));
}

TEST_F(PelkScrollViewScene, MomentumMovesUntilItVanishesThenStopsOnce)
{
    view->momentumMoved = Notify(&MomentumMoved);
    view->stoppedMoving = Notify(&StoppedMoving);
    view->keepContentInside = false;
    // Set through the setter, which also wakes the view by raising shouldMove; writing the field
    // alone would not.
    view->set_momentum(Vector3(-2, 0, 0));
    EXPECT_TRUE(view->shouldMove);
    Late(0.1);
    EXPECT_LT(X(), 0.0f);
    // The frame holds 100 steps but gives one notification, so it is sent per update and not per
    // step.
    EXPECT_EQ(heard, std::vector<std::string>{"moved"});
    for (int i = 0; i < 20 && view->shouldMove; ++i)
        Late(1.0);
    EXPECT_FALSE(view->shouldMove);
    EXPECT_EQ(heard.back(), "stopped");
    const size_t count = heard.size();
    Late(1.0);
    EXPECT_EQ(heard.size(), count) << "a view at rest stays quiet";
}

TEST_F(PelkScrollViewScene, WhileASpringRunsTheViewDoesNotStop)
{
    view->stoppedMoving = Notify(&StoppedMoving);
    // There is no momentum here, so without the spring this update would bring the view to rest.
    // The spring's own update is not called, which keeps it enabled throughout.
    view->shouldMove = true;
    Pelk::PelkSpringPanel::Begin(view->get_gameObject(), Vector3(5, 0, 0), 8);
    Late(0.1);
    EXPECT_TRUE(view->shouldMove);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PelkScrollViewScene, WhilePressedTheWheelIsDroppedAndMomentumDampened)
{
    view->set_momentum(Vector3(4, 0, 0));
    // The flag is set directly, because a real press would clear the momentum and the wheel amount
    // this test needs.
    view->pressed = true;
    view->pendingWheel = 1.0f;
    Late(0.1);
    EXPECT_EQ(view->pendingWheel, 0.0f);
    // A tenth of a second is 100 steps, and 0.991^100 is about 0.405, so about 1.62 of the 4 is
    // left.
    EXPECT_NEAR(view->momentum.x, 4.0f * std::pow(0.991f, 100.0f), 1e-4f);
    EXPECT_EQ(X(), 0.0f) << "dampening while pressed moves nothing";
}

TEST_F(PelkScrollViewScene, BarsFollowTheContentAndDriveIt)
{
    Pelk::PelkScrollBar* bar = NewBar();
    view->horizontalBar = bar;
    view->barVisibility = PelkScrollView::BarVisibility::Always;
    // Called by hand so that the view starts listening to its bar; the bar changes below reach the
    // content only through that.
    view->Start();
    view->RefreshBars();
    EXPECT_FLOAT_EQ(bar->get_value(), 0.0f) << "the left edge shows";
    EXPECT_NEAR(bar->get_barSize(), 1.0f / 3.0f, 1e-5f) << "200 of 600 units are seen";
    bar->set_value(1.0f);  // the user drags the bar to its end
    // The hidden length is 600 − 200 = 400, and the bar value is a share of it: 1 gives −400 and
    // 0.5 gives −200.
    EXPECT_NEAR(X(), -400.0f, 1e-3f) << "the right edge (500) comes to the clip area's (100)";
    EXPECT_NEAR(Panel()->GetClipOffset().x, 400.0f, 1e-3f);
    view->RefreshBars();
    EXPECT_FLOAT_EQ(bar->get_value(), 1.0f);
    bar->set_value(0.5f);
    EXPECT_NEAR(X(), -200.0f, 1e-3f);
    view->ResetToContentPivot();
    EXPECT_NEAR(X(), 0.0f, 1e-3f) << "top left: the left edge again";
    EXPECT_FLOAT_EQ(bar->get_value(), 0.0f);
}

TEST_F(PelkScrollViewScene, ApplyBarValuesPlacesTheContentFromTheBars)
{
    Pelk::PelkScrollBar* bar = NewBar();
    view->horizontalBar = bar;
    Pelk::PelkProgressBar::current = bar;  // the change is silent
    bar->set_value(0.25f);
    Pelk::PelkProgressBar::current = nullptr;
    EXPECT_EQ(X(), 0.0f);
    view->ApplyBarValues();
    // A quarter of the 400 hidden units.
    EXPECT_NEAR(X(), -100.0f, 1e-3f);
    // The flag has to be down again when the call returns, since the view goes on listening to its
    // bars afterwards.
    EXPECT_FALSE(view->ignoreBarCallbacks);
}

TEST_F(PelkScrollViewScene, RefreshBarWritesValuesAndThumbSizes)
{
    struct Case {
        // The first two numbers are the content lengths hidden before and after the view. The
        // value is the first as a share of both, 200 / (200 + 200) = 0.5, and an inverted bar
        // shows 1 minus that: 400 and 0 give 1 − 1 = 0. The thumb is the seen part, 200 / 600. In
        // the last case the result is 1 − 0.01 = 0.99.
        float contentMin, contentMax, contentSize, viewSize;
        bool inverted;
        float value, size;
    };
    const Case cases[] = {
        {0, 0, 100, 200, false, 1, 1},             // fits, nothing outside: 1
        {0, 0, 100, 200, true, 0, 1},              // the inverted bar: 0
        {0, 400, 600, 200, false, 0, 1.0f / 3},    // at the start
        {200, 200, 600, 200, false, 0.5f, 1.0f / 3},
        {200, 200, 600, 200, true, 0.5f, 1.0f / 3},
        {400, 0, 600, 200, true, 0, 1.0f / 3},
        // Smaller than the view: the shares are divided by the size again.
        {-50, -50, 100, 200, false, 0.5f, 1 - (0.5f / 100 + 0.5f / 100)},
    };
    Pelk::PelkScrollBar* bar = NewBar();
    for (const Case& c : cases)
    {
        view->RefreshBar(bar, c.contentMin, c.contentMax, c.contentSize, c.viewSize, c.inverted);
        EXPECT_NEAR(bar->get_value(), c.value, 1e-5f) << c.contentMin << " " << c.contentMax << " " << c.inverted;
        EXPECT_NEAR(bar->get_barSize(), c.size, 1e-5f) << c.contentMin << " " << c.contentMax;
        EXPECT_FALSE(view->ignoreBarCallbacks);
    }
}

// From 1, a tenth of a second at 3 per second leaves 0.7. Two frames of 0.025 at 6 per second add
// 0.15 each, giving 0.85 and 1. The last frame would take off 1.5, and alpha stops at 0.
TEST_F(PelkScrollViewScene, WhenDraggingBarsFadeOutAtThreeAndInAtSixPerSecond)
{
    Pelk::PelkScrollBar* bar = NewBar();
    view->horizontalBar = bar;
    view->barVisibility = PelkScrollView::BarVisibility::WhenDragging;
    Late(0.1);
    EXPECT_NEAR(bar->get_alpha(), 0.7f, 1e-5f) << "no drag, no momentum";
    view->dragTouchId = 1;
    Late(0.025);
    EXPECT_NEAR(bar->get_alpha(), 0.85f, 1e-5f) << "a drag shows the overflowing bar";
    view->dragTouchId = PelkScrollView::kNoDrag;
    // Written to the field and not through the setter, so that shouldMove is not raised along with
    // it.
    view->momentum = Vector3(0.02f, 0, 0);
    Late(0.025);
    EXPECT_NEAR(bar->get_alpha(), 1.0f, 1e-5f) << "so does momentum above 0.01";
    view->momentum = Vector3(0.01f, 0, 0);
    Late(0.5);
    EXPECT_EQ(bar->get_alpha(), 0.0f) << "at 0.01 it fades, down to 0";
}

TEST_F(PelkScrollViewScene, BarsStartShownOnlyWhereNeeded)
{
    struct Case {
        PelkScrollView::BarVisibility visibility;
        int32_t contentWidth;
        float alpha;
    };
    const Case cases[] = {
        {PelkScrollView::BarVisibility::OnlyIfNeeded, 600, 1},
        {PelkScrollView::BarVisibility::OnlyIfNeeded, 150, 0},
        {PelkScrollView::BarVisibility::WhenDragging, 150, 0},
        {PelkScrollView::BarVisibility::Always, 150, 1},
    };
    for (const Case& c : cases)
    {
        OE::GameObject* go = Root("Bar View");
        Add<UIPanel>(go)->set_baseClipRegion(Vector4(0, 0, 200, 100));
        NewQuad(go, 0, c.contentWidth);
        auto* v = Add<PelkScrollView>(go);
        Pelk::PelkScrollBar* bar = NewBar();
        // Bar and visibility must be set before Start, which both picks the first alpha and hooks
        // up the bar's change event.
        v->horizontalBar = bar;
        v->barVisibility = c.visibility;
        v->Start();
        EXPECT_EQ(bar->get_alpha(), c.alpha) << static_cast<int>(c.visibility) << " " << c.contentWidth;
        EXPECT_TRUE(Pelk::EventDelegate::IsValid(bar->onChange)) << "the view listens to its bar";
    }
}

// A size of 0 is replaced by the screen's for that axis alone. At screen width 400 the region
// reaches 400 to each side, so a right edge at 399 fits and 401 doesn't. With width 200 given, the
// limit is 100, and 99 and 101 lie on either side of it.
TEST_F(PelkScrollViewScene, AClipSizeOfZeroUsesTheScreenSize)
{
    const Vector2 screen = Pelk::PelkTools::get_screenSize();
    ASSERT_EQ(screen.x, 400.0f);
    struct Case {
        Vector4 clip;
        float right;  // the content's right edge; its left is at −100
        bool needsMove;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 399, false},  // the whole screen width, not half of it
        {{0, 0, 0, 0}, 401, true},
        {{0, 0, 200, 0}, 99, false},
        {{0, 0, 200, 0}, 101, true},
    };
    for (const Case& c : cases)
    {
        OE::GameObject* go = Root("Screen View");
        Add<UIPanel>(go)->set_baseClipRegion(c.clip);
        // The left edge is fixed at −100, so for a right edge of 399 the width is 499 and the
        // middle 399 − 249.5 = 149.5. The height of 50 keeps the vertical axis from deciding the
        // answer.
        const int32_t width = static_cast<int32_t>(c.right + 100);
        NewQuad(go, c.right - static_cast<float>(width) / 2, width, 50);
        auto* v = Add<PelkScrollView>(go);
        v->dragOnlyIfOverflowing = true;
        EXPECT_EQ(v->get_needsMove(), c.needsMove) << c.clip.z << " " << c.right;
        // Without this option the view may be moved even when its content fits.
        v->dragOnlyIfOverflowing = false;
        EXPECT_TRUE(v->get_needsMove());
    }
}

// Follows one view through three states: centring without paging, centring with paging, and a
// centring component that has been destroyed.
TEST_F(PelkScrollViewScene, TheCentringComponentTakesOverReleaseAndMomentum)
{
    recentred = 0;
    auto* centre = Add<Pelk::PelkCenterScrollViewOnChild>(view->get_gameObject());
    centre->onCentered = Pelk::PelkCenterScrollViewOnChild::CenteredCallback::New(&Centred);
    view->centreOnChild = centre;
    view->dragEnded = Notify(&DragEnded);
    PelkScrollView::CallMoveLocal(view, Vector3(30, 0, 0));
    Press(Vector2(200, 150));
    Release();
    EXPECT_EQ(recentred, 1);
    EXPECT_TRUE(heard.empty()) << "no clamp, no drag-ended notification";
    EXPECT_FLOAT_EQ(X(), 30.0f) << "the centring moves the view only through its spring";

    view->set_momentum(Vector3(-1, 0, 0));
    Late(0.01);
    EXPECT_EQ(recentred, 2) << "without paging it recentres after a step";
    // A threshold above 0 turns paging on. The momentum is then cleared in the update and no
    // recentring is reported.
    centre->pageThreshold = 20.0f;
    view->set_momentum(Vector3(-1, 0, 0));
    Late(0.01);
    EXPECT_EQ(recentred, 2);
    ExpectNear(view->momentum, Vector3());  // with paging the motion stops

    // The view still holds its pointer to the component after this, so it has to notice by itself
    // that the object is gone.
    OE::Object::DestroyImmediate(centre);
    // The centring left this spring on; switched off here, it can only be running at the end if
    // the release started it.
    view->GetComponent<Pelk::PelkSpringPanel>()->set_enabled(false);
    // Compared after rounding, because the press rounds the position before the release starts the
    // spring.
    const float before = X();
    Press(Vector2(200, 150));
    Release();
    EXPECT_FLOAT_EQ(X(), Mathf::RoundToNearest(before)) << "a destroyed centring component counts as absent: the spring starts";
    EXPECT_TRUE(view->GetComponent<Pelk::PelkSpringPanel>()->get_enabled());
}

// Each bad input goes to a view with a panel and to one without. After it a quarter of a second
// runs, so a NaN kept in the wheel or momentum has 250 steps in which to reach the position.
TEST_F(PelkScrollViewScene, BadInputMovesNothingToNaN)
{
    OE::GameObject* bare = Root("Bare View");
    auto* noPanel = Add<PelkScrollView>(bare);
    for (PelkScrollView* v : {view, noPanel})
    {
        v->horizontalBar = NewBar();
        v->verticalBar = NewBar();
    }
    view->barVisibility = PelkScrollView::BarVisibility::OnlyIfNeeded;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas take the view and the scene as arguments
        // instead of capturing them.
        void (*act)(PelkScrollView* v, PelkScrollViewScene* scene);
    };
    const Case cases[] = {
        {"NaN wheel", [](PelkScrollView* v, PelkScrollViewScene*) { v->HandleWheel(kNaN); }},
        {"infinite wheel", [](PelkScrollView* v, PelkScrollViewScene*) { v->HandleWheel(kInf); }},
        {"NaN wheel factor",
         [](PelkScrollView* v, PelkScrollViewScene*) {
             v->wheelFactor = kNaN;
             v->HandleWheel(1);
             v->wheelFactor = 0.25f;
         }},
        {"huge wheel factor",
         [](PelkScrollView* v, PelkScrollViewScene*) {
             // 3e38 is still a finite float, but times 10 it passes the largest one, about 3.4e38,
             // and becomes infinite.
             v->wheelFactor = 3e38f;
             v->HandleWheel(10);
             v->wheelFactor = 0.25f;
         }},
        {"NaN momentum", [](PelkScrollView* v, PelkScrollViewScene*) { v->set_momentum(Vector3(kNaN, -kInf, kInf)); }},
        {"NaN momentum amount",
         [](PelkScrollView* v, PelkScrollViewScene* s) {
             v->momentumAmount = kNaN;
             s->Press(Vector2(200, 150));
             s->DragTo(Vector2(150, 100));
             s->Release();
             v->momentumAmount = 35;
         }},
        {"NaN scroll position", [](PelkScrollView* v, PelkScrollViewScene*) { v->SetScrollPosition(kNaN, kInf, false); }},
        {"NaN local move", [](PelkScrollView* v, PelkScrollViewScene*) { v->MoveLocal(Vector3(kNaN, kInf, 0)); }},
        {"NaN world move", [](PelkScrollView* v, PelkScrollViewScene*) { v->MoveWorld(Vector3(kNaN, 0, 0)); }},
        {"NaN custom axes",
         [](PelkScrollView* v, PelkScrollViewScene* s) {
             // Under the other movements the custom axes are not used, so the movement is switched
             // to Custom for this case and back to Horizontal after it.
             v->movement = Movement::Custom;
             v->customAxes = Vector2(kNaN, kInf);
             v->HandleWheel(1);
             s->Late(0.1);
             s->Press(Vector2(200, 150));
             s->DragTo(Vector2(150, 100));
             s->Release();
             v->movement = Movement::Horizontal;
         }},
        {"NaN bar value",
         [](PelkScrollView* v, PelkScrollViewScene*) {
             v->horizontalBar->set_value(kNaN);
             v->ApplyBarValues();
         }},
        {"bar destroyed",
         [](PelkScrollView* v, PelkScrollViewScene* s) {
             // The view keeps the pointer to the destroyed bar for the rest of the table, so cases
             // that use the horizontal bar must stand before this one.
             OE::Object::DestroyImmediate(v->horizontalBar);
             v->RefreshBars();
             v->ApplyBarValues();
             v->OnBarChanged();
             s->Late(0.1);
         }},
        {"no camera",
         [](PelkScrollView*, PelkScrollViewScene* s) {
             // Cleared before the press so that press, drag and release all run without it, then
             // restored for the cases that follow.
             UICamera::hitCamera = nullptr;
             s->Press(Vector2(200, 150));
             s->DragTo(Vector2(150, 100));
             s->Release();
             UICamera::hitCamera = s->camera;
         }},
        {"no pointer",
         [](PelkScrollView* v, PelkScrollViewScene* s) {
             UICamera::currentPointer = nullptr;
             v->HandlePress(true);
             v->HandleDrag();
             v->HandlePress(false);
             UICamera::currentPointer = s->pointer;
         }},
        {"a ray along the drag plane",
         [](PelkScrollView* v, PelkScrollViewScene* s) {
             s->Press(Vector2(200, 150));
             // The camera's rays run along z, at right angles to this plane's normal, so they
             // don't meet the plane and there is no drag point to find. The plane is swapped after
             // the press, so the drag meets it.
             v->dragPlane = OE::Plane(Vector3(1, 0, 0), Vector3());
             s->DragTo(Vector2(150, 100));
             s->Release();
         }},
    };
    // The cases run in order on the same view and keep what earlier ones left behind, so a case
    // has to restore the settings it changes. Only the spring is stopped for all of them at the
    // end of each round.
    for (PelkScrollView* v : {view, noPanel})
        for (const Case& c : cases)
        {
            try
            {
                c.act(v, this);
                Late(0.25, v);
            }
            catch (const ScriptException& error)
            {
                // The exception is caught for each case, so the failure names the case and the
                // rest of the table still runs.
                ADD_FAILURE() << c.what << (v == view ? "" : ", no panel") << " raised "
                              << error.Object()->GetClass()->FullName();
            }
            const bool withPanel = v == view;
            EXPECT_TRUE(Finite(v->get_transform()->get_localPosition())) << c.what << (withPanel ? "" : ", no panel");
            EXPECT_TRUE(Finite(v->momentum)) << c.what;
            EXPECT_TRUE(std::isfinite(v->pendingWheel)) << c.what;
            if (withPanel)
            {
                EXPECT_TRUE(std::isfinite(Panel()->GetClipOffset().x)) << c.what;
                EXPECT_TRUE(std::isfinite(Panel()->GetClipOffset().y)) << c.what;
            }
            v->StopSpring();
        }
    // Without a panel nothing is placed and the bars are left alone.
    noPanel->RefreshBars();
    // Both answers must be a plain false, not an exception, when there is no panel to measure
    // against.
    EXPECT_FALSE(noPanel->get_overflowsHorizontally());
    EXPECT_FALSE(noPanel->ClampToBounds(true));
}

}  // namespace PelkScrollViewTests


