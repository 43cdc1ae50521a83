// orvane-test: game-scripts
// The event camera's ray casts and dispatch: cameras by depth, the
// viewport, widget depth with physics order on ties, panels that clip a hit
// away, the rigid-body walk of the scene kind, the nesting cut of
// SendUIEvent, and the screen-size watch.
#include <gtest/gtest.h>

#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "UICameraTestScene.h"

namespace UICameraCastTests {

using Pelk::UICamera;
using UICameraTestScene::Heard;
namespace OE = OrvaneEngine;

// Sends "OnPing" to its own object from its handler, counting the levels;
// raises at the level `raiseAt` when it is set.
struct PingBack : OE::ScriptBehaviour {
    // Static because the test has no pointer to the component. It keeps its value between tests,
    // so each run has to set it to 0 first.
    static int& Levels()
    {
        static int levels = 0;
        return levels;
    }
    // 0 switches raising off: the count is already at least 1 when the two are compared.
    static int& RaiseAt()
    {
        static int level = 0;
        return level;
    }
    // Has no end of its own; only the cut in SendUIEvent or the raise stops it. The level is
    // counted before anything else, so the first call is level 1 and a raise happens before the
    // next send.
    void OnPing()
    {
        ++Levels();
        if (Levels() == RaiseAt())
            RaiseScriptException(nullptr);
        UICamera::SendUIEvent(get_gameObject(), "OnPing", nullptr);
    }
};

// The class name of a raised script exception.
inline std::string ExceptionClassName(const ScriptException& error)
{
    return error.Object()->GetClass()->FullName();
}

// A widget's extra hit test: accepts the points right of x = 0.
struct RightHalfOnly : OE::ScriptBehaviour {
    // Strictly greater, so a point exactly at x = 0 is turned down.
    bool Accepts(OE::Vector3 point) { return point.x > 0.0f; }
};

class UICameraCasts : public UICameraTestScene::Scene {
protected:
    // Another camera object like the fixture's, of the depth, with an event camera.
    UICamera* EventCamera(const char* name, float depth)
    {
        OE::GameObject* go = Root(name);
        go->get_transform()->set_position(OE::Vector3(0, 0, -100));
        auto* cam = go->AddComponent<OE::Camera>();
        cam->set_orthographic(true);
        // Half the screen height as orthographic size makes one world unit one pixel, so screen
        // (200, 150) is world (0, 0).
        cam->set_orthographicSize(kHeight / 2);
        // Set before the event camera is added, so the depth is already there when that component
        // starts up.
        cam->set_depth(depth);
        return static_cast<UICamera*>(go->AddComponent(TypeOf<UICamera>()));
    }
    // A quad widget of the depth on a child of the button.
    static void Face(OE::GameObject* button, int32_t depth)
    {
        OE::GameObject* face = RaceTests::NewObject("Face", button);
        face->get_transform()->set_localPosition(OE::Vector3(0, 0, 0));
        // The widget sits on a child and not beside the collider, so its depth counts only if the
        // cast looks below the object it hit.
        auto* quad = RaceTests::Add<PelkTests::PelkTestQuad>(face);
        quad->depth = depth;
    }
    // Takes a screen point. What was hit is left in the static fields of UICamera, so read them
    // before the next cast.
    static bool HitAt(float x, float y) { return UICamera::Raycast(OE::Vector3(x, y, 0)); }
    // The centre hits the body of the collider's part, or the part itself
    // once the event camera asks for colliders.
    void ExpectBodyThenCollider(OE::GameObject* body, OE::GameObject* part)
    {
        ASSERT_TRUE(HitAt(200, 150));
        EXPECT_EQ(UICamera::rayHitObject, body);
        // Stays on afterwards, so this check can be made only once with the same event camera.
        events->targetColliderObject = true;
        ASSERT_TRUE(HitAt(200, 150));
        EXPECT_EQ(UICamera::rayHitObject, part);
    }
};

TEST_F(UICameraCasts, TheDeeperCameraIsAskedFirstWhateverTheEnableOrder)
{
    const float orders[][2] = {{0, 1}, {1, 0}};
    // Takes the fixture's own event camera out, leaving just the two made in the loop to compete.
    events->set_enabled(false);
    Button("Button", 200, 150);
    for (const auto& depths : orders) {
        UICamera* first = EventCamera("First", depths[0]);
        UICamera* second = EventCamera("Second", depths[1]);
        // The first pair makes the later camera the deeper one, the second pair the earlier, so
        // neither order of creation can pass both rounds.
        UICamera* deeper = depths[0] > depths[1] ? first : second;
        ASSERT_TRUE(HitAt(200, 150));
        EXPECT_EQ(UICamera::hitCamera, deeper->ownCamera()) << depths[0] << " enabled first";
        EXPECT_EQ(UICamera::ActiveHandler(), deeper);
        // The pair has to go before the next round, or four cameras would compete there.
        OE::Object::DestroyImmediate(first->get_gameObject());
        OE::Object::DestroyImmediate(second->get_gameObject());
    }
}

TEST_F(UICameraCasts, APointOutsideTheViewportIsNeverHit)
{
    // Four times the screen each way, so that a miss below can only come from the viewport and not
    // from the button's edge.
    Button("Wide", 200, 150, kWidth * 4, kHeight * 4);
    // The left half of the screen, x from 0 to 200: 100 is inside and 300 is not. The last two
    // points lie just off the screen itself.
    camera->set_rect(OE::Rect(0, 0, 0.5f, 1));
    EXPECT_TRUE(HitAt(100, 150));
    EXPECT_FALSE(HitAt(300, 150));
    EXPECT_FALSE(HitAt(-1, 150));
    EXPECT_FALSE(HitAt(100, 301));
}

TEST_F(UICameraCasts, TheHigherRayCastDepthWins)
{
    // The camera looks from z = -100, so z = 5 is behind z = 0.
    OE::GameObject* back = Button("Back", 200, 150, 100, 40, 5);
    OE::GameObject* front = Button("Front", 200, 150, 100, 40, 0);
    Face(back, 7);
    Face(front, 3);
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_EQ(UICamera::rayHitObject, back) << "depth 7 over depth 3, though further away";
    EXPECT_EQ(UICamera::hitList->size, 0) << "the scratch list is cleared after each cast";
}

TEST_F(UICameraCasts, AWidgetThatIsNotDrawnIsSkipped)
{
    OE::GameObject* back = Button("Back", 200, 150, 100, 40, 5);
    Face(back, 1);
    OE::GameObject* front = Button("Front", 200, 150, 100, 40, 0);
    auto* quad = RaceTests::Add<PelkTests::PelkTestQuad>(front);
    // Nearer and with a greater depth than the 1 behind it, so this widget would win if it still
    // counted while disabled.
    quad->depth = 9;
    quad->set_enabled(false);
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_EQ(UICamera::rayHitObject, back);
}

TEST_F(UICameraCasts, AWidgetsHitTestCanRejectAPoint)
{
    OE::GameObject* back = Button("Back", 200, 150, 100, 40, 5);
    Face(back, 1);
    OE::GameObject* front = Button("Front", 200, 150, 100, 40, 0);
    auto* quad = RaceTests::Add<PelkTests::PelkTestQuad>(front);
    quad->depth = 9;
    auto* gate = static_cast<RightHalfOnly*>(front->AddComponent(TypeOf<RightHalfOnly>()));
    // Found by name with one parameter, which works because the method is registered at the end of
    // the file.
    ScriptMethod* accepts = ScriptClassOf<RightHalfOnly*>()->FindMethod("Accepts", 1, 0);
    ASSERT_NE(accepts, nullptr);
    quad->hitTest = static_cast<System::MulticastDelegate*>(
        ScriptDelegate::NewForMethod(ScriptClassOf<UICamera::MoveHandler*>(), gate, accepts));
    // A widget that is not drawn would be passed over anyway, and the rejected point would then
    // say nothing about the hit test.
    ASSERT_TRUE(quad->IsDrawn());
    // World x = 210 - 200 = 10, which the test accepts; 190 gives -10.
    ASSERT_TRUE(HitAt(210, 150));
    EXPECT_EQ(UICamera::rayHitObject, front) << "right of the middle";
    ASSERT_TRUE(HitAt(190, 150));
    EXPECT_EQ(UICamera::rayHitObject, back) << "left of the middle: the test rejects it";
}

TEST_F(UICameraCasts, EqualDepthsKeepThePhysicsOrder)
{
    // Neither button has a widget, so their depths tie.
    Button("Back", 200, 150, 100, 40, 5);
    Button("Front", 200, 150, 100, 40, 0);
    // The same ray through all layers gives the order to compare with, so the test need not assume
    // that physics lists the nearer one first.
    auto* hits = OE::Physics::RaycastAll(camera->ScreenPointToRay(OE::Vector3(200, 150, 0)), 1000.0f, -1);
    ASSERT_EQ(hits->Count(), 2);
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_EQ(UICamera::rayHitObject, (*hits)[0].get_collider()->get_gameObject());
}

TEST_F(UICameraCasts, AHitClippedAwayByItsPanelFallsToTheNext)
{
    OE::GameObject* clipped = Root("Clipped");
    auto* panel = RaceTests::Add<Pelk::UIPanel>(clipped);
    panel->set_clipMode(Pelk::ClipMode::SoftEdge);
    // Around world (100, 0): the screen point (200, 150) is world (0, 0), outside.
    clipped->get_transform()->set_position(OE::Vector3(100, 0, 0));
    // 20 wide around the panel, so world x from 90 to 110, which leaves out the point at 0.
    panel->set_baseClipRegion(OE::Vector4(0, 0, 20, 20));
    OE::GameObject* front = Button("Front", 200, 150, 100, 40, 0, clipped);
    // Depth 9 against 1: without the clipping this one would win.
    Face(front, 9);
    OE::GameObject* back = Button("Back", 200, 150, 100, 40, 5);
    Face(back, 1);
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_EQ(UICamera::rayHitObject, back);
    // Moves the region 100 to the left of the panel, to world x from -10 to 10, and the point is
    // inside.
    panel->set_baseClipRegion(OE::Vector4(-100, 0, 20, 20));
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_EQ(UICamera::rayHitObject, front) << "inside the clip region the front one wins again";
}

TEST_F(UICameraCasts, ASingleHitOutsideItsPanelIsNoHit)
{
    OE::GameObject* clipped = Root("Clipped");
    auto* panel = RaceTests::Add<Pelk::UIPanel>(clipped);
    // No clipping here: full transparency alone is enough to drop the hit, and there is no second
    // one to fall back on.
    panel->set_alpha(0.0f);
    Button("Only", 200, 150, 100, 40, 0, clipped);
    EXPECT_FALSE(HitAt(200, 150));
}

TEST_F(UICameraCasts, TheSceneKindDeliversToTheRigidBodyUnlessTheColliderIsAsked)
{
    events->eventKind = UICamera::EventKind::Scene3D;
    OE::GameObject* body = Root("Body");
    body->AddComponent(RaceTests::Text("Rigidbody"));
    // The body is on the parent and the collider on its child, so the two answers differ.
    ExpectBodyThenCollider(body, Button("Part", 200, 150, 100, 40, 0, body));
}

TEST_F(UICameraCasts, TheSceneKindKeepsAColliderWithNoRigidBodyAboveIt)
{
    events->eventKind = UICamera::EventKind::Scene3D;
    OE::GameObject* plain = Button("Plain", 200, 150);
    // With no body to be found further up, the hit stays with the collider's own object.
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_EQ(UICamera::rayHitObject, plain);
}

TEST_F(UICameraCasts, AHandlerSendingToItselfIsCutAtElevenLevels)
{
    OE::GameObject* go = Root("Pinger");
    go->AddComponent(TypeOf<PingBack>());
    PingBack::Levels() = 0;
    PingBack::RaiseAt() = 0;
    UICamera::SendUIEvent(go, "OnPing", nullptr);
    // The eleventh handler still sends, but that twelfth send reaches nobody.
    EXPECT_EQ(PingBack::Levels(), 11);
    EXPECT_EQ(UICamera::notifyDepth, 0);
}

TEST_F(UICameraCasts, AHandlerThatRaisesDeepDownLeavesTheNestingDepthAtZero)
{
    OE::GameObject* go = Root("Pinger");
    go->AddComponent(TypeOf<PingBack>());
    PingBack::Levels() = 0;
    // Deep enough that several sends are open at once and each has to take back its count as the
    // exception passes.
    PingBack::RaiseAt() = 6;
    // Whether the exception gets this far does not matter; only the depth it leaves behind is
    // checked.
    try {
        UICamera::SendUIEvent(go, "OnPing", nullptr);
    } catch (const ScriptException&) {
    }
    EXPECT_EQ(UICamera::notifyDepth, 0);
    PingBack::Levels() = 0;
    PingBack::RaiseAt() = 0;
    UICamera::SendUIEvent(go, "OnPing", nullptr);
    // A depth left over from the raise would cut this run short of 11.
    EXPECT_EQ(PingBack::Levels(), 11) << "later events are not dropped";
}


// Runs the same casts against 2D physics. The fixture adds the settings object that the 2D world
// needs, and Box2D takes the place of Button.
class UICameraCasts2D : public UICameraCasts {
protected:
    void SetUp() override
    {
        UICameraCasts::SetUp();
        auto* settings = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
        // The settings go into their manager slot before they are woken and before a test makes
        // its first 2D box.
        SetManagerSlot(kPhysics2DSettingsSlot, settings);
        settings->OnAwake(0);
    }
    // A w × h box of 2D physics centred on the screen point, on the plane z = 0.
    OE::GameObject* Box2D(const char* name, float x, float y, float w, float h, OE::GameObject* parent = nullptr)
    {
        ::GameObject* native = CreateGameObjectWithTransform(name);
        auto* box = static_cast<BoxCollider2D*>(AddComponentByName(*native, "BoxCollider2D"));
        box->SetSize(Vector2f(w, h));
        OE::GameObject* go = Script<OE::GameObject>(native);
        // Only an object without a parent goes on the list of roots; a child goes away with its
        // parent.
        if (parent != nullptr)
            go->get_transform()->SetParent(parent->get_transform(), false);
        else
            roots.push_back(go);
        // World position, set after the parenting, so the box lands on the screen point wherever
        // its parent is.
        go->get_transform()->set_position(OE::Vector3(x - kWidth / 2, y - kHeight / 2, 0));
        return go;
    }
};

TEST_F(UICameraCasts2D, TheWidgetKindOfTheFlatWorldTakesTheDeeperCollider)
{
    events->eventKind = UICamera::EventKind::Widgets2D;
    OE::GameObject* low = Box2D("Low", 200, 150, 100, 40);
    // 60 wide, x from 170 to 230 on the screen, while the low one reaches from 150 to 250. At 160
    // only the low one is left.
    OE::GameObject* high = Box2D("High", 200, 150, 60, 40);
    Face(low, 2);
    Face(high, 8);
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_EQ(UICamera::rayHitObject, high);
    EXPECT_NEAR(UICamera::lastHitPoint.x, 0.0f, 1e-3f);
    EXPECT_NEAR(UICamera::lastHitPoint.z, 0.0f, 1e-3f);
    ASSERT_TRUE(HitAt(160, 150)) << "only the low one lies there";
    EXPECT_EQ(UICamera::rayHitObject, low);
    EXPECT_FALSE(HitAt(20, 20));
}

TEST_F(UICameraCasts2D, TheSceneKindOfTheFlatWorldWalksUpToTheBody)
{
    events->eventKind = UICamera::EventKind::Scene2D;
    OE::GameObject* body = Root("Body");
    body->AddComponent(RaceTests::Text("Rigidbody2D"));
    ExpectBodyThenCollider(body, Box2D("Part", 200, 150, 100, 40, body));
}

TEST_F(UICameraCasts, TheQueriesAnswerFromTheListAndTheLastCast)
{
    EXPECT_EQ(UICamera::ActiveHandler(), events);
    EXPECT_EQ(UICamera::HandlerCamera(), camera);
    EXPECT_TRUE(events->IsActiveHandler());
    // Layer 5 alone, so that asking for layer 6 finds no camera.
    camera->set_cullingMask(1 << 5);
    EXPECT_EQ(UICamera::FindByLayer(5), events);
    // 37 mod 32 = 5.
    EXPECT_EQ(UICamera::FindByLayer(37), events) << "layers are taken mod 32";
    EXPECT_EQ(UICamera::FindByLayer(6), nullptr);
    // All layers again, or the casts below would miss buttons on other layers.
    camera->set_cullingMask(-1);

    OE::GameObject* root = Root("Root");
    // This component above the widget is what makes a hit count as one on the interface; the plain
    // button has none.
    RaceTests::Add<Pelk::PelkRoot>(root);
    OE::GameObject* widget = Button("Widget", 200, 150, 100, 40, 0, root);
    OE::GameObject* plain = Button("Plain", 50, 50, 20, 20);
    ASSERT_TRUE(HitAt(200, 150));
    EXPECT_TRUE(UICamera::IsOverWidgets());
    UICamera::activeScheme = UICamera::InputScheme::MouseInput;
    EXPECT_TRUE(UICamera::IsPointedOrFocused(widget));
    // The last cast still points at the widget, but under touch input pointing alone does not
    // count.
    UICamera::activeScheme = UICamera::InputScheme::TouchInput;
    EXPECT_FALSE(UICamera::IsPointedOrFocused(widget));
    ASSERT_TRUE(HitAt(50, 50));
    EXPECT_FALSE(UICamera::IsOverWidgets()) << "no interface root above it";
    // With the controller the selection decides.
    UICamera::SetSelectedObject(plain);
    UICamera::activeScheme = UICamera::InputScheme::ControllerInput;
    EXPECT_TRUE(UICamera::IsPointedOrFocused(plain));

    // No event is being handled here, and the ray comes back with zeros for start and heading, so
    // it must not be used as a direction.
    const OE::Ray none = UICamera::PointerRay();
    EXPECT_EQ(none.get_heading().x, 0.0f);
    EXPECT_EQ(none.get_heading().z, 0.0f);
    EXPECT_EQ(none.get_startPoint().z, 0.0f);
}

TEST_F(UICameraCasts, OnThePhonePlatformAnEventCameraReadsOnlyTouches)
{
    // The input flags checked below depend on the platform, so a different one stops the test
    // here.
    ASSERT_EQ(OE::Application::get_platform(), 8);
    UICamera* fresh = EventCamera("Fresh", 3);
    // Read straight after the component was added, with no Update in between.
    EXPECT_TRUE(fresh->touchInput);
    EXPECT_FALSE(fresh->mouseInput || fresh->keyboardInput || fresh->controllerInput);
}

TEST_F(UICameraCasts, AMouseButtonOutside0To2RaisesAnIndexError)
{
    for (int32_t button : {0, 1, 2})
        EXPECT_NE(UICamera::GetMousePointer(button), nullptr);
    // Touch id -2 gives the very pointer object of mouse button 1.
    EXPECT_EQ(UICamera::GetTouchPointer(-2), UICamera::GetMousePointer(1));
    for (int32_t button : {-1, 3, 1000}) {
        try {
            UICamera::GetMousePointer(button);
            // Reached only when the call returned instead of raising.
            ADD_FAILURE() << button << " did not raise";
        } catch (const ScriptException& error) {
            EXPECT_NE(ExceptionClassName(error).find("IndexOutOfRangeException"), std::string::npos) << button;
        }
    }
}

namespace {

// A global count, since the handler is made from a plain function that carries no state.
int s_Resizes = 0;
void CountResize() { ++s_Resizes; }

}  // namespace

TEST_F(UICameraCasts, OneScreenSizeChangeBroadcastsOnceFromLateUpdate)
{
    OE::GameObject* root = Root("Root");
    RaceTests::Add<Pelk::PelkRoot>(root);
    OE::GameObject* child = RaceTests::NewObject("Child", root);
    // The recorder is on a child, so hearing the event shows that it is passed down from the root.
    child->AddComponent(TypeOf<UICameraTestScene::EventRecorder>());
    s_Resizes = 0;
    UICamera::onScreenSizeChanged = UICamera::ScreenResizeHandler::New(&CountResize);
    // One frame lets the event camera take in the current screen size, and what was heard
    // meanwhile is thrown away, leaving the change below as the only one.
    Frame();
    Heard().clear();
    SetScreenSize(500, 300);
    events->Update();
    EXPECT_EQ(HeardText(), "") << "Update does not watch the screen";
    EXPECT_EQ(s_Resizes, 0);
    events->LateUpdate();
    EXPECT_EQ(HeardText(), "OnScreenSizeChanged() Child\n");
    EXPECT_EQ(s_Resizes, 1);
    // The new size has been noted, so further frames at 500 × 300 send nothing.
    Frame();
    Frame();
    EXPECT_EQ(Heard().size(), 1u);
    EXPECT_EQ(s_Resizes, 1);
    EXPECT_EQ(UICamera::lastScreenWidth, 500);
}

}  // namespace UICameraCastTests

// Registering the method is what lets SendUIEvent reach it by its name.
ORVANE_SCRIPT_CLASS(UICameraCastTests::PingBack, OrvaneEngine::ScriptBehaviour, METHOD(OnPing));
ORVANE_SCRIPT_CLASS(UICameraCastTests::RightHalfOnly, OrvaneEngine::ScriptBehaviour, METHOD(Accepts));
