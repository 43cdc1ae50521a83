// orvane-test: engine-api
// The mouse messages over a real camera and physics scene, in frames where
// touches emulate the mouse as on the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/GUILayer.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/TextMeshCache.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/SendMouseEvents.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/TextLayoutTestSupport.h"

namespace Pointer {

// Plays short runs of mouse frames against live cameras, colliders and a GUI text, and compares
// the messages the objects log. Frame turns touches into mouse state, runs the sender, ends the
// input frame and returns the log that Receiver scripts filled on the way. The sender remembers
// the hovered and the pressed object between frames, so each expectation depends on the frames
// before it in the same test. SetUp has to fill the manager slots before a test makes its cameras
// and boxes.
inline std::vector<std::string>& Log()
{
    // One log for the whole process, outliving each fixture; that is why both SetUp and Frame
    // clear it.
    static std::vector<std::string> log;
    return log;
}

// Logs "<own object> <message>" for every mouse message.
struct Receiver : OrvaneEngine::ScriptBehaviour {
    // The name is that of the object the script sits on, not of the collider that was hit, so a
    // hit on a child collider that logs "car press" shows the message went to the body.
    void Note(const char* message) { Log().push_back(ScriptStringToUtf8(get_gameObject()->get_name()) + " " + message); }
    void OnMousePress() { Note("press"); }
    void OnMouseDragging() { Note("drag"); }
    void OnMouseClick() { Note("click"); }
    void OnMouseRelease() { Note("release"); }
    void OnMouseEntered() { Note("enter"); }
    void OnMouseHover() { Note("over"); }
    void OnMouseExited() { Note("exit"); }
};

}  // namespace Pointer

// Messages are addressed by name, as in SendMessage("OnMousePress"), so the handlers are listed
// under the names the sender uses.
ORVANE_SCRIPT_CLASS(Pointer::Receiver, OrvaneEngine::ScriptBehaviour, METHOD(OnMousePress), METHOD(OnMouseDragging),
                    METHOD(OnMouseClick), METHOD(OnMouseRelease), METHOD(OnMouseEntered), METHOD(OnMouseHover),
                    METHOD(OnMouseExited));

namespace {

using OrvaneEngine::SendMouseEvents;
using Lines = std::vector<std::string>;
using Touches = std::vector<HeadlessInputSource::Touch>;

// A camera with this flag that finds nothing discards what an earlier camera found.
constexpr int kClearToSkybox = 1;
// A camera with this flag that finds nothing leaves the earlier camera's find standing.
constexpr int kClearDepthOnly = 3;

// Stands in for the 2D ray intersection, answering `count` hits whatever the
// buffer holds (the first on `collider`), and for the body of a 2D collider.
struct Fake2D {
    // Returned as it is, even above the buffer's length: 2 with a one-entry buffer means "more
    // than one hit".
    static inline int32_t count = 0;
    static inline ScriptObject* collider = nullptr;
    // While this is null the hit counts for the collider's own object; once set, the body's object
    // receives instead.
    static inline ScriptObject* body = nullptr;
    static int32_t Intersect(const void*, ScriptArray* results, float, int32_t)
    {
        // Writes the first entry alone, and just when there is a hit to report and room for it.
        if (count > 0 && results->Length() > 0)
            reinterpret_cast<OrvaneEngine::RaycastHit2D*>(results->Data())[0].m_Collider =
                static_cast<OrvaneEngine::Collider2D*>(collider);
        return count;
    }
    // Ignores which collider is asked about, so one body answers for them all.
    static ScriptObject* AttachedBody(ScriptObject*) { return body; }
};

// Records the camera arrays the sender hands the engine.
struct CameraArraySpy {
    // Has to be set before the spy is registered, because the spy forwards each call through it.
    static inline ScriptCallableFunction real = nullptr;
    // Keeps the array pointers in call order; comparing neighbours shows whether the sender reused
    // its array.
    static inline std::vector<ScriptArray*> seen;
    static int32_t GetAllCameras(ScriptArray* cameras)
    {
        seen.push_back(cameras);
        // The registry holds untyped function pointers, so the cast must restore the exact
        // signature of the engine call.
        return reinterpret_cast<int32_t (*)(ScriptArray*)>(real)(cameras);
    }
};

// googletest builds a new fixture for each test, so the touch source starts fresh, while Log and
// the static members of the fakes carry over.
class MouseEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first: everything below creates engine objects, and the tests add script
        // components to them.
        StartScriptBindings(true);
        physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        ScreenManager& screen = CreateScreenManager();
        // Half the width and height in pixels. A camera at the origin looking down +z sees the
        // points (0, 0, z) here, so a box at (0, 0, 5) lies under the centre.
        centre = Vector2f(0.5f * static_cast<float>(screen.GetWidth()), 0.5f * static_cast<float>(screen.GetHeight()));
        auto* settings2D = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
        SetManagerSlot(kPhysics2DSettingsSlot, settings2D);
        settings2D->OnAwake(0);
        Pointer::Log().clear();
    }

    // A camera at `position` looking down +z (or along `rotation`), drawing
    // to the screen in depth order.
    static Camera* MakeCamera(const char* name, Vector3f position, float depth = 0.0f, int clearFlags = kClearToSkybox,
                              Quaternionf rotation = Quaternionf())
    {
        GameObject* go = MakeGameObject(name, false);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPositionAndRotation(position, rotation);
        auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        // Cameras are handled in rising depth, so of two that both hit something the one with the
        // greater depth decides.
        camera->SetDepth(depth);
        camera->SetClearFlags(clearFlags);
        return camera;
    }

    // A unit box with a receiver at `position`, on `layer`.
    static GameObject* Box(const char* name, Vector3f position, uint32_t layer = 0, GameObject* parent = nullptr)
    {
        // The collider keeps its default size of one unit, reaching half a unit each way: a box at
        // z 5 spans 4.5 to 5.5.
        GameObject* go = Receiver(name, position, layer, parent);
        AddComponentUnchecked(*go, ClassIDs::BoxCollider, nullptr);
        return go;
    }

    // A unit 2D box with a receiver at `position`.
    static GameObject* Box2D(const char* name, Vector3f position)
    {
        GameObject* go = Receiver(name, position);
        AddComponentUnchecked(*go, ClassIDs::BoxCollider2D, nullptr);
        return go;
    }

    // Makes the object and its logging script without a collider; Box and Box2D add theirs, and
    // the GUI text test uses it bare.
    static GameObject* Receiver(const char* name, Vector3f position, uint32_t layer = 0, GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, false, true);
        go->GetTransform()->Reset();
        go->SetLayer(layer);
        if (parent != nullptr)
            SetParentOf(go, parent);
        // Set after parenting, so the position is a world position whatever the parent's is:
        // "door" under a car at x 20 still lands at (0, 0, 5).
        go->GetTransform()->SetPosition(position);
        Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<Pointer::Receiver>());
        return go;
    }

    // One frame of the player loop as far as the mouse goes: the touches (if
    // any) become the mouse, the sender runs, the frame's input ends.
    Lines Frame(const Touches& touches, bool mouseUsed = false)
    {
        Pointer::Log().clear();
        // An empty list is not passed on, which lets Hover keep the position it has just set.
        if (!touches.empty())
            source.SetTouches(touches);
        // Runs before the sender, which reads the mouse state made here. InputEndFrame follows the
        // sender, so a press counts in one frame: a second Down in a row gives a drag, not another
        // press.
        source.TouchesToMouse(*input);
        SendMouseEvents::DoSendMouseEvents(mouseUsed, true);
        input->InputEndFrame();
        return Pointer::Log();
    }
    // A touch that is down. Repeating it in the next frame means the button is held.
    Lines Down(Vector2f at, bool mouseUsed = false) { return Frame({{at, true, 0}}, mouseUsed); }
    // The touch is still reported, with its position, in the frame it lifts, so the release
    // happens at that point.
    Lines Up(Vector2f at, bool mouseUsed = false) { return Frame({{at, false, 0}}, mouseUsed); }
    // The mouse moved without a touch (as a pointer device would).
    Lines Hover(Vector2f at)
    {
        input->SetMousePosition(at);
        return Frame({});
    }

    // Where the world point shows on the camera's screen.
    static Vector2f ScreenOf(Camera* camera, Vector3f world)
    {
        // Projects through the script camera, so tests can name world points and need not know the
        // screen size; the depth in z is dropped.
        const OrvaneEngine::Vector3 screen =
            Script<OrvaneEngine::Camera>(camera)->WorldToScreenPoint(OrvaneEngine::Vector3(world.x, world.y, world.z));
        return Vector2f(screen.x, screen.y);
    }

    PhysicsManager* physics = nullptr;
    InputManager* input = nullptr;
    HeadlessInputSource source;
    Vector2f centre;
};

}  // namespace

TEST_F(MouseEventsTest, PressAndReleaseOverOneObjectClicksReleasingElsewhereOnlyReleases)
{
    Camera* camera = MakeCamera("camera", Vector3f(0, 0, 0));
    Box("a", Vector3f(0, 0, 5));
    // Spans x 1 to 2 while "a" spans -0.5 to 0.5, so the two do not overlap and one ray cannot
    // meet both.
    Box("b", Vector3f(1.5f, 0, 5));
    const Vector2f overB = ScreenOf(camera, Vector3f(1.5f, 0, 5));

    // Press comes before the hover messages, and enter before the first over.
    EXPECT_EQ(Down(centre), (Lines{"a press", "a enter", "a over"}));
    // The button went down and up over the same object, so it gets a click, ahead of the release.
    EXPECT_EQ(Up(centre), (Lines{"a click", "a release", "a over"}));
    EXPECT_EQ(Hover(centre), (Lines{"a over"}));

    // No enter this time: the mouse has stayed over "a" since the first frame.
    EXPECT_EQ(Down(centre), (Lines{"a press", "a over"}));
    // The drag goes to the object that was pressed, although the mouse is now over "b"; "b" gets
    // hover messages alone.
    EXPECT_EQ(Down(overB), (Lines{"a drag", "a exit", "b enter", "b over"}));
    // The release also goes to the pressed object, and there is no click because the mouse ended
    // over another one.
    EXPECT_EQ(Up(overB), (Lines{"a release", "b over"}));
}

TEST_F(MouseEventsTest, MovingBetweenObjectsExitsThenEntersAndHoversEveryFrame)
{
    Camera* camera = MakeCamera("camera", Vector3f(0, 0, 0));
    Box("a", Vector3f(0, 0, 5));
    Box("b", Vector3f(1.5f, 0, 5));
    const Vector2f overB = ScreenOf(camera, Vector3f(1.5f, 0, 5));
    // Two units up at z 5, well above the boxes, whose tops are at y 0.5.
    const Vector2f overNothing = ScreenOf(camera, Vector3f(0, 2, 5));

    EXPECT_EQ(Hover(centre), (Lines{"a enter", "a over"}));
    EXPECT_EQ(Hover(overB), (Lines{"a exit", "b enter", "b over"}));
    EXPECT_EQ(Hover(overB), (Lines{"b over"}));
    EXPECT_EQ(Hover(overB), (Lines{"b over"}));
    // Leaving for empty space sends the exit without an enter; the next frame has nothing left to
    // report.
    EXPECT_EQ(Hover(overNothing), (Lines{"b exit"}));
    EXPECT_EQ(Hover(overNothing), (Lines{}));
}

TEST_F(MouseEventsTest, ABodyReceivesForItsChildColliders)
{
    MakeCamera("camera", Vector3f(0, 0, 0));
    // The car's own box is at x 20, off the centre ray, so a message to "car" can come through the
    // door alone. The door has a receiver too, and it stays silent.
    GameObject* car = Box("car", Vector3f(20, 0, 0));
    static_cast<Rigidbody*>(AddComponentUnchecked(*car, ClassIDs::Rigidbody, nullptr))->SetUseGravity(false);
    Box("door", Vector3f(0, 0, 5), 0, car);
    EXPECT_EQ(Down(centre), (Lines{"car press", "car enter", "car over"}));
}

TEST_F(MouseEventsTest, WithTheMouseUsedNothingIsHitAndStateWindsDown)
{
    MakeCamera("camera", Vector3f(0, 0, 0));
    Box("a", Vector3f(0, 0, 5));
    EXPECT_EQ(Down(centre), (Lines{"a press", "a enter", "a over"}));
    // The used mouse hits nothing, so "a" is exited, yet it is still the pressed object and goes
    // on being dragged.
    EXPECT_EQ(Down(centre, true), (Lines{"a drag", "a exit"}));
    EXPECT_EQ(Down(centre, true), (Lines{"a drag"}));
    // A release without a click, since nothing is under the mouse to match the pressed object.
    EXPECT_EQ(Up(centre, true), (Lines{"a release"}));
    // A press the GUI took reaches nothing.
    EXPECT_EQ(Down(centre, true), (Lines{}));
    // No object was recorded as pressed, so the release has no one to go to.
    EXPECT_EQ(Up(centre, true), (Lines{}));
}

TEST_F(MouseEventsTest, ADestroyedObjectCountsAsNothingUnderTheMouse)
{
    MakeCamera("camera", Vector3f(0, 0, 0));
    GameObject* a = Box("a", Vector3f(0, 0, 5));
    Box("behind", Vector3f(0, 0, 9));
    EXPECT_EQ(Down(centre), (Lines{"a press", "a enter", "a over"}));
    // Destroys the object during the call, so `a` must not be used below.
    DestroyObjectChecked(a, false);
    // Neither drag nor exit for the dead object. "behind" gets no press either, because the button
    // was already down when it came under the mouse.
    EXPECT_EQ(Down(centre), (Lines{"behind enter", "behind over"}));
    // The pressed object is gone, so lifting the button sends neither click nor release.
    EXPECT_EQ(Up(centre), (Lines{"behind over"}));
}

TEST_F(MouseEventsTest, CamerasTakePartByRectMasksOrderAndClearing)
{
    // Two cameras side by side in the world, each over its own box: the later
    // one (greater depth) wins where both see something.
    Camera* first = MakeCamera("first", Vector3f(0, 0, 0), 0.0f);
    // Sees its own box at x 100 at the same screen point where the first camera sees "a".
    Camera* second = MakeCamera("second", Vector3f(100, 0, 0), 1.0f, kClearDepthOnly);
    Box("a", Vector3f(0, 0, 5));
    GameObject* b = Box("b", Vector3f(100, 0, 5));
    EXPECT_EQ(Hover(centre), (Lines{"b enter", "b over"}));

    // A later camera clearing depth only that finds nothing keeps the earlier find.
    b->GetTransform()->SetPosition(Vector3f(100, 50, 5));
    EXPECT_EQ(Hover(centre), (Lines{"b exit", "a enter", "a over"}));
    // One that paints over everything hides it.
    second->SetClearFlags(kClearToSkybox);
    EXPECT_EQ(Hover(centre), (Lines{"a exit"}));

    // A camera without the mouse in its rectangle, or with event mask 0, takes no part.
    second->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.25f, 0.25f));
    // The rectangle covers the lowest quarter of each axis; the centre, at 0.5, lies outside, so
    // the first camera's find counts again.
    EXPECT_EQ(Hover(centre), (Lines{"a enter", "a over"}));
    second->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    second->SetEventMask(0);
    // Over without enter: "a" was already hovered, and the change of mask did not interrupt that.
    EXPECT_EQ(Hover(centre), (Lines{"a over"}));

    // Layers outside culling AND event mask are not hit.
    first->SetEventMask(~(1u << 8));
    second->GetGameObject().SetActive(false);
    // Stands in front of "a", but bit 8 is cleared in the event mask, so the ray passes through it
    // to "a".
    Box("a2", Vector3f(0, 0, 3), 8);
    EXPECT_EQ(Hover(centre), (Lines{"a over"}));
    // Now culling drops layer 0 and the event mask still drops layer 8, leaving neither box to
    // hit.
    first->SetCullingMask(~(1u << 0));
    EXPECT_EQ(Hover(centre), (Lines{"a exit"}));
}

TEST_F(MouseEventsTest, IgnoreRaycastObjectsNeverReceive)
{
    MakeCamera("camera", Vector3f(0, 0, 0));
    // Layer 2 is skipped although the camera's masks were not changed, and the ray goes on to the
    // box behind.
    Box("ignored", Vector3f(0, 0, 5), 2);
    Box("behind", Vector3f(0, 0, 9));
    EXPECT_EQ(Down(centre), (Lines{"behind press", "behind enter", "behind over"}));
}

TEST_F(MouseEventsTest, TheRayEndsOneUnitPastTheFarPlaneAndRunsFarAcrossTheScreen)
{
    Camera* camera = MakeCamera("camera", Vector3f(0, 0, 0));
    camera->SetFar(10.0f);
    Box("far", Vector3f(0, 0, 50));
    // Its front face is at z 10, right at the far distance, within the extra unit of the ray. At y
    // 10 it is out of the first camera position's way.
    Box("near", Vector3f(0, 10, 10.5f));
    EXPECT_EQ(Hover(centre), (Lines{}));
    // The far plane plus one unit still counts.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 10, 0));
    EXPECT_EQ(Hover(centre), (Lines{"near enter", "near over"}));

    // Looking along x, the centre ray has (almost) no z: it runs on far past the far plane.
    camera->GetGameObject().GetTransform()->SetPositionAndRotation(
        Vector3f(0, 0, 0), QuaternionFromEulerRadians(Vector3f(0.0f, 1.5707964f, 0.0f)));
    // 500 units along x with the far plane at 10: the hit shows that the ray's length is not
    // simply the far distance.
    Box("side", Vector3f(500, 0, 0));
    EXPECT_EQ(Hover(centre), (Lines{"near exit", "side enter", "side over"}));
}

TEST_F(MouseEventsTest, TwoDimensionalCollidersReceiveBesideThreeDimensionalOnes)
{
    MakeCamera("camera", Vector3f(0, 0, 0));
    Box("crate", Vector3f(0, 0, 5));
    // Behind the crate, yet it receives as well, since the 2D hit is tracked apart from the 3D
    // one.
    GameObject* sprite = Box2D("sprite", Vector3f(0, 0, 8));
    // One object per hit kind in the same frame, 3D first.
    EXPECT_EQ(Hover(centre), (Lines{"crate enter", "crate over", "sprite enter", "sprite over"}));
    // The one-entry buffer takes the first of two 2D colliders on the ray.
    Box2D("backdrop", Vector3f(0, 0, 9));
    EXPECT_EQ(Hover(centre), (Lines{"crate over", "sprite over"}));
    DestroyObjectChecked(sprite, false);
    EXPECT_EQ(Hover(centre), (Lines{"crate over", "backdrop enter", "backdrop over"}));
}

TEST_F(MouseEventsTest, TheTwoDimensionalKindCountsOnlyASingleHit)
{
    // Replaced before the first frame of the test, because a call that has already been resolved
    // would keep its old function.
    RegisterScriptCallable("OrvaneEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                           reinterpret_cast<ScriptCallableFunction>(&Fake2D::Intersect));
    RegisterScriptCallable("OrvaneEngine.Collider2D::get_attachedRigidbody",
                           reinterpret_cast<ScriptCallableFunction>(&Fake2D::AttachedBody));
    Camera* camera = MakeCamera("camera", Vector3f(0, 0, 0));
    GameObject* sprite = Box("sprite", Vector3f(0, 0, -50));  // behind the camera: no 3D hit
    GameObject* body = Box("body", Vector3f(0, 0, -60));
    // A transform's wrapper passes for the collider; it is enough to lead to the sprite's game
    // object.
    Fake2D::collider = ObjectToScriptWrapper(sprite->GetTransform());
    Fake2D::count = 1;
    EXPECT_EQ(Hover(centre), (Lines{"sprite enter", "sprite over"}));
    Fake2D::count = 2;
    // Two hits count as none, so the sprite is exited even though the buffer holds it.
    EXPECT_EQ(Hover(centre), (Lines{"sprite exit"}));
    Fake2D::count = 1;
    Fake2D::body = ObjectToScriptWrapper(body->GetTransform());
    // With a body attached the message goes to "body", while the collider still belongs to
    // "sprite".
    EXPECT_EQ(Hover(centre), (Lines{"body enter", "body over"}));
    // Without a hit nothing is under the mouse, whatever the clearing.
    camera->SetClearFlags(kClearDepthOnly);
    Fake2D::count = 0;
    EXPECT_EQ(Hover(centre), (Lines{"body exit"}));
}

TEST_F(MouseEventsTest, TheCameraArrayIsRemadeOnlyWhenTheCameraCountChanges)
{
    // Looked up before the spy takes over the name; afterwards the lookup could return the spy,
    // which would then call itself.
    CameraArraySpy::real = ResolveScriptCallable("OrvaneEngine.Camera::GetAllCameras");
    RegisterScriptCallable("OrvaneEngine.Camera::GetAllCameras",
                           reinterpret_cast<ScriptCallableFunction>(&CameraArraySpy::GetAllCameras));
    MakeCamera("one", Vector3f(0, 0, 0));
    Hover(centre);
    Hover(centre);
    MakeCamera("two", Vector3f(0, 0, 0));
    Hover(centre);
    Hover(centre);
    const std::vector<ScriptArray*>& seen = CameraArraySpy::seen;
    // Stops the test here if a frame asked more or less than once, so the indexing below stays in
    // range.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->Length(), 1u);
    // The count went from one camera to two, so a new array of length 2 was made and then kept for
    // the fourth frame.
    EXPECT_NE(seen[2], seen[1]);
    EXPECT_EQ(seen[2], seen[3]);
    EXPECT_EQ(seen[2]->Length(), 2u);
}

TEST_F(MouseEventsTest, HitKindsOutsideTheArraysRaiseAndANullTargetCannotBeMessaged)
{
    // The nearest indices on either side of the valid kinds 0 to 2.
    for (int32_t kind : {-1, 3})
        EXPECT_EQ(RaisedBy([&] { SendMouseEvents::DispatchHitEvents(kind, {}); }),
                  "System.IndexOutOfRangeException:Index was outside the bounds of the array.")
            << kind;
    SendMouseEvents::MouseHitRecord empty;
    EXPECT_EQ(RaisedBy([&] { empty.SendMessage(ScriptString::NewUtf8("OnMousePress")); }),
              "System.NullReferenceException:");
}

TEST_F(MouseEventsTest, CameraAliasesReachTheSameSettings)
{
    Camera* camera = MakeCamera("camera", Vector3f(0, 0, 0));
    auto* script = Script<OrvaneEngine::Camera>(camera);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    script->set_fieldOfViewAlias(42.0f);
#pragma GCC diagnostic pop
    EXPECT_EQ(script->get_fieldOfView(), 42.0f);
    script->set_orthographic(true);
    EXPECT_TRUE(script->get_orthographicAlias());
    script->set_orthographic(false);
    EXPECT_FALSE(script->get_orthographicAlias());
}

TEST_F(MouseEventsTest, ATapOnAGUITextUnderACamerasGUILayerClicksItsObject)
{
    Camera* camera = MakeCamera("camera", Vector3f(0, 0, 0));
    auto* layer = static_cast<GUILayer*>(AddComponentByName(camera->GetGameObject(), "GUILayer"));
    // Nothing in the scene: only the layer can hit.
    GameObject* button = Receiver("button", Vector3f(0.5f, 0.5f, 0));
    auto* label = static_cast<GUIText*>(AddComponentByName(*button, "GUIText"));
    auto* font = CreateSceneObject<Font>(ClassIDs::Font);
    // Reset comes before Fill, so the glyphs are put into a font that is already initialised.
    font->Reset();
    BitmapTextFont::Fill(*font);
    font->SetMaterial(CreateSceneObject<Material>(ClassIDs::Material));
    label->SetFont(font);
    label->SetText("START");
    label->SetAnchor(4);
    layer->Render();

    EXPECT_EQ(Down(centre), (Lines{"button press", "button enter", "button over"}));
    EXPECT_EQ(Up(centre), (Lines{"button click", "button release", "button over"}));
    EXPECT_EQ(Hover(Vector2f(1, 1)), (Lines{"button exit"}));
    // The cache is shared beyond this test. EXPECT failures do not return, so this line is reached
    // even when a check above fails.
    TextMeshCache::Clear();
}
