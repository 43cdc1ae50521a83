// orvane-test: engine-api
// The character controller on a real scene: its kit controller, moves with
// their flags, velocity and transform, hits as scripts receive them, and its
// stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxCapsuleController.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/scene/RootMotionData.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/CharacterController.h"
#include "Runtime/physics/ControllerHitReport.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/TransformTypes.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Scripts/EngineApi/ControllerColliderHit.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/ConsoleCapture.h"

namespace Walk {

// What one receiver saw of a hit.
struct Seen {
    // The script-side wrapper, not the native component, so a test has to go through
    // ScriptApi::WrapperCachedPointer to compare it with its CharacterController.
    OrvaneEngine::Component* controller;
    std::string collider;
    Vector3f point, normal, moveDirection;
    float moveLength;
};

// One list shared by both receiver classes and the tests. It is a function-local static and
// outlives a test, which is why SetUp clears it.
inline std::vector<Seen>& SeenHits()
{
    static std::vector<Seen> seen;
    return seen;
}

// The controller the Stopper disables.
inline CharacterController*& ToDisable()
{
    // Returned by reference so that a test can assign it. SetUp does not reset it, so a test that
    // adds a Stopper has to set it before the first move, or the Stopper would act on null or on a
    // controller from an earlier test.
    static CharacterController* controller = nullptr;
    return controller;
}

// Copies the hit into plain values while the message is being handled, so the tests can check it
// after the move without touching the script's hit object again, apart from the controller
// wrapper. A hit without a game object is stored under the name "null".
inline void Note(OrvaneEngine::ControllerColliderHit* hit)
{
    OrvaneEngine::GameObject* go = hit->get_gameObject();
    SeenHits().push_back({hit->get_controller(), go != nullptr ? ScriptStringToUtf8(go->get_name()) : "null",
                          Vector3f(hit->m_Point.x, hit->m_Point.y, hit->m_Point.z),
                          Vector3f(hit->m_Normal.x, hit->m_Normal.y, hit->m_Normal.z),
                          Vector3f(hit->m_MoveDirection.x, hit->m_MoveDirection.y, hit->m_MoveDirection.z),
                          hit->get_moveLength()});
}

struct Recorder : OrvaneEngine::ScriptBehaviour {
    void OnControllerColliderHit(OrvaneEngine::ControllerColliderHit* hit) { Note(hit); }
};

// Disables the controller on the first hit it gets.
struct Stopper : OrvaneEngine::ScriptBehaviour {
    // Records the hit before disabling, so the list shows how many hits were delivered up to and
    // including the one that ended the move.
    void OnControllerColliderHit(OrvaneEngine::ControllerColliderHit* hit)
    {
        Note(hit);
        ToDisable()->SetEnabled(false);
    }
};

}  // namespace Walk

// The METHOD entry is what makes the class a receiver of the hit message. The hit report keeps a
// hit only if the object has such a receiver, so a class registered without it would see nothing.
ORVANE_SCRIPT_CLASS(Walk::Recorder, OrvaneEngine::ScriptBehaviour, METHOD(OnControllerColliderHit));
ORVANE_SCRIPT_CLASS(Walk::Stopper, OrvaneEngine::ScriptBehaviour, METHOD(OnControllerColliderHit));

namespace {

// Height 2 with skin 0.08: a controller standing on the ground
// (top at y 0) has its centre this high, give or take the kit's contact gap.
constexpr float kStandingY = 1.08f;

class CharacterControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: the physics scene and controller manager checked next, and the time
        // manager fetched below, are expected to exist once the bindings are started.
        StartScriptBindings(true);
        ASSERT_NE(GetPhysicsScene(), nullptr);
        ASSERT_NE(GetControllerManager(), nullptr);
        // The physics manager is created by the fixture itself and put in its slot before OnAwake
        // runs, so code that looks it up through the slot finds this one.
        manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, manager);
        manager->OnAwake(0);
        // The time manager is already in its slot and is only borrowed here. Tests drive the frame
        // time through it: the delta is the difference between two SetTime calls.
        time = static_cast<TimeManager*>(ManagerFromSlot(kTimeManagerSlot));
        Walk::SeenHits().clear();
    }

    // The transform is reset before the position is set, so rotation and scale start out neutral.
    // Callers add their physics component afterwards, when the object is already in place.
    static GameObject* Object(const char* name, const Vector3f& position)
    {
        GameObject* go = MakeGameObject(name, false, true);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        return go;
    }
    // A static box of the given size centred at position, turned about z.
    static BoxCollider* Box(const char* name, const Vector3f& position, const Vector3f& size, float degreesZ = 0)
    {
        // Position and rotation are both set before the collider is added, so the shape is made
        // where it should stand. No rigidbody is added, which is what keeps the box static.
        GameObject* go = Object(name, position);
        go->GetTransform()->SetLocalEulerDegrees({0, 0, degreesZ});
        auto* box = static_cast<BoxCollider*>(AddComponentUnchecked(*go, ClassIDs::BoxCollider, nullptr));
        box->SetSize(size);
        return box;
    }
    // Centre y -0.5 with height 1 puts the top face at y 0, the level kStandingY is measured from.
    // It reaches 50 units to each side, further than the walks and moves made on it.
    static BoxCollider* Ground() { return Box("ground", {0, -0.5f, 0}, {100, 1, 100}); }
    // The object stands at the position before the component is added, so the kit controller
    // starts there and needs no teleport.
    static CharacterController* Controller(const Vector3f& position, const char* name = "player")
    {
        GameObject* go = Object(name, position);
        return static_cast<CharacterController*>(AddComponentUnchecked(*go, ClassIDs::CharacterController, nullptr));
    }
    // Adds the script through the script API's own AddComponent on the object's wrapper, so it
    // becomes a component the way a script would add it.
    template <class T>
    static void AddScript(Component* component)
    {
        Script<OrvaneEngine::GameObject>(&component->GetGameObject())->AddComponent(TypeOf<T>());
    }
    // Dereferences without a check, so the controller must be enabled and accepted by the kit.
    // Fetch it again after changing a setting instead of holding on to the reference, as the
    // setter may have replaced the object.
    static NxCapsuleController& Kit(const CharacterController& controller)
    {
        return *static_cast<NxCapsuleController*>(controller.GetController());
    }
    static Vector3f PositionOf(const Component& component)
    {
        return component.GetGameObject().GetTransform()->GetPosition();
    }
    // Frame-sized walks along +x with a fall each frame.
    static void WalkForward(CharacterController& controller, int frames = 40)
    {
        // The default 40 frames of 0.1 end at x = 4 if nothing is in the way. The 0.2 downwards in
        // the same move keeps the controller pressed to the ground, so it neither floats off an
        // edge nor misses the down flag.
        for (int frame = 0; frame < frames; ++frame)
            controller.Move({0.1f, -0.2f, 0});
    }

    PhysicsManager* manager = nullptr;
    TimeManager* time = nullptr;
};

TEST_F(CharacterControllerTest, TheKitControllerTakesTheSettingsAtTheWorldCentre)
{
    // Layer, scale and centre are changed after the component was added, so this also checks that
    // a live kit controller follows later changes.
    CharacterController* controller = Controller({1, 2, 3});
    controller->GetGameObject().SetLayer(4);
    controller->GetGameObject().GetTransform()->SetLocalScale({2, 3, 1});
    controller->SetCenter({0, 1, 0});
    ASSERT_NE(controller->GetController(), nullptr);
    NxCapsuleController& kit = Kit(*controller);
    // The centre offset is scaled before it is added to the position: y = 2 + 1 * 3 = 5, while x
    // and z have no offset and stay 1 and 3.
    EXPECT_EQ(kit.getPosition(), NxExtendedVec3(1, 5, 3));
    // Added components fit the renderer's bounds, without one radius 0.5 and height 2.
    EXPECT_FLOAT_EQ(kit.getRadius(), 0.5f * 2);
    // The radius takes the x scale 2, not the smaller z scale, giving 1. The kit's height is the
    // distance between the cap centres, so both radii come off the scaled height: 2 * 3 - 2 * 1 =
    // 4.
    EXPECT_FLOAT_EQ(kit.getHeight(), 2.0f * 3 - 2 * 1.0f);
    EXPECT_FLOAT_EQ(kit.getSkinWidth(), 0.08f);
    EXPECT_FLOAT_EQ(kit.getStepOffset(), 0.3f);
    EXPECT_EQ(kit.getClimbingMode(), int(NxClimbConstrained));
    EXPECT_EQ(kit.getInteraction(), uint32_t(NxInteractionUseFilter));
    EXPECT_EQ(kit.userData, controller);
    EXPECT_EQ(controller->GetShape(), kit.getActor()->getShapes()[0]);
    EXPECT_EQ(controller->GetShape()->userData, controller);
    // The collision group is the object's layer.
    EXPECT_EQ(controller->GetShape()->getGroup(), 4);
    // The kit gives the controller an actor of its own, but that does not count as an attached
    // rigidbody.
    EXPECT_EQ(controller->GetAttachedRigidbody(), nullptr);
    // Around the cap centres (1, 3 and 7, 3), grown by the radius.
    const AABB bounds = controller->GetWorldBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(1, 5, 3));
    // Half the cap distance plus the radius gives 2 + 1 = 3 vertically. The skin of 0.08 is not
    // part of the bounds.
    EXPECT_EQ(bounds.m_Extent, Vector3f(1, 3, 1));

    // The kit wants the cosine of the limit, and never a negative one: cos 45 is 0.7071 and cos 0
    // is 1, but cos 120 would be -0.5 and has to arrive as 0.
    for (const auto& [degrees, kitLimit] : {std::pair{45.0f, 0.70710677f}, std::pair{0.0f, 1.0f},
                                            std::pair{120.0f, 0.0f}, std::pair{270.0f, 0.0f}}) {
        controller->SetSlopeLimit(degrees);
        EXPECT_NEAR(Kit(*controller).getSlopeLimit(), kitLimit, 1e-6f) << degrees;
    }
    // Disabling drops the kit controller and its shape together. Move must then be a harmless call
    // that returns no flags.
    controller->SetEnabled(false);
    EXPECT_EQ(controller->GetController(), nullptr);
    EXPECT_EQ(controller->GetShape(), nullptr);
    EXPECT_EQ(controller->Move({1, 0, 0}), 0u);
}

TEST_F(CharacterControllerTest, AControllerTheKitRefusesLeavesNoControllerAndAnError)
{
    CharacterController* controller = Controller({0, 5, 0});
    // The capture has to be in place before the setter, because the error is logged while the
    // setter rebuilds the kit controller.
    ConsoleCapture console;
    // A negative skin width is a setting the kit rejects. The working controller from before is
    // gone by then, so the component ends up with none and does not fall back to the old one.
    controller->SetSkinWidth(-1.0f);
    EXPECT_EQ(controller->GetController(), nullptr);
    EXPECT_EQ(controller->GetShape(), nullptr);
    EXPECT_NE(ConsoleCapture::Text().find("Could not create the character controller"), std::string::npos);
    EXPECT_EQ(controller->Move({1, 0, 0}), 0u);
    EXPECT_EQ(PositionOf(*controller), Vector3f(0, 5, 0));
    // Moving the transform, rebuilding and recreating all run while the kit pointer is null. They
    // have no expectations of their own: the test passes if they cope with the missing controller.
    controller->GetGameObject().GetTransform()->SetPosition({0, 6, 0});
    controller->RebuildShape();
    controller->OnForceRecreate();
    EXPECT_EQ(controller->GetWorldBounds().m_Extent, Vector3f(0, 0, 0));
}

TEST_F(CharacterControllerTest, LandingWhileFallingClearsTheVerticalSpeed)
{
    Ground();
    // Starts 0.05 above the standing height. With a frame of 0.1 s the fall speed becomes 0.981
    // and the drop 0.0981, more than the gap, so the controller lands within this one call.
    CharacterController* controller = Controller({0, kStandingY + 0.05f, 0});
    RootMotionData record;
    record.gravityWeight = 1.0f;
    // A quarter turn about y. Root motion sets the rotation as well as the position, and the check
    // on the transform below looks for it.
    record.targetRotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    time->SetTime(0.1);
    controller->ApplyRootMotion(record);
    EXPECT_EQ(controller->GetCollisionFlags(), uint32_t(NxCollisionDown));
    // The fall had built up to -0.981 in this step, but touching down resets it to zero. Without
    // the reset, speed would pile up while standing and the next drop would start far too fast.
    EXPECT_EQ(controller->GetVerticalSpeed(), 0.0f);
    EXPECT_NEAR(PositionOf(*controller).y, kStandingY, 0.003f);
    EXPECT_EQ(record.didApply, 1);
    EXPECT_NEAR(controller->GetGameObject().GetTransform()->GetRotation().y, 0.70710677f, 1e-6f);

    // In the air the fall builds up.
    controller->GetGameObject().GetTransform()->SetPosition({0, 50, 0});
    // Another 0.1 s frame, from speed zero. Gravity is added before the move, so the first frame
    // already falls: speed -0.981, distance 0.0981.
    time->SetTime(0.2);
    controller->ApplyRootMotion(record);
    EXPECT_EQ(controller->GetCollisionFlags(), 0u);
    EXPECT_NEAR(controller->GetVerticalSpeed(), -0.981f, 1e-5f);
    EXPECT_NEAR(PositionOf(*controller).y, 50 - 0.0981f, 1e-4f);
}

TEST_F(CharacterControllerTest, VelocityIsTheMoveOverTheFrameTimeOrTheMoveItselfAtDeltaZero)
{
    CharacterController* controller = Controller({0, 10, 0});
    controller->SetCenter({0, 1, 0});
    // Setting the clock to its current time gives a delta of zero. The velocity is then the move
    // itself, which avoids dividing by zero.
    time->SetTime(time->GetCurTime());
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(controller->Move({1, 2, 3}), 0u);
    EXPECT_EQ(controller->GetVelocity(), Vector3f(1, 2, 3));
    // The transform keeps the centre's offset.
    EXPECT_NEAR(PositionOf(*controller).y, 12, 1e-5f);
    // The kit works with the capsule's centre and the transform with the object's origin. After
    // moving up 2, the origin is at 12 and the centre at 12 + 1 = 13. Writing the kit position
    // straight back would lift the object by the offset on each move.
    EXPECT_NEAR(Kit(*controller).getPosition().y, 13, 1e-5);
    time->SetTime(0.5);
    controller->Move({1, 0, 0});
    // One unit in a frame of 0.5 s is a velocity of 2.
    EXPECT_NEAR(controller->GetVelocity().x, 2.0f, 1e-5f);
}

TEST_F(CharacterControllerTest, SettingThePositionTeleportsAndClearsTheFallButANewParentDoesNothing)
{
    CharacterController* controller = Controller({0, 50, 0});
    RootMotionData record;
    record.gravityWeight = 1.0f;
    // One frame of falling gives a speed that is not zero. Without it, the checks on what clears
    // the speed would prove nothing.
    time->SetTime(0.1);
    controller->ApplyRootMotion(record);
    ASSERT_LT(controller->GetVerticalSpeed(), 0.0f);
    const NxExtendedVec3 before = Kit(*controller).getPosition();
    // Sent by hand with the parent flag alone, so no position change is mixed in. The kit position
    // and the fall speed both have to survive it.
    controller->OnTransformChanged(kParentChanged);
    EXPECT_EQ(Kit(*controller).getPosition(), before);
    EXPECT_LT(controller->GetVerticalSpeed(), 0.0f);

    // A position change goes to the kit controller and to its actor in the same call, without
    // waiting for a move or a physics step. The fall ends because a teleported object has not been
    // falling at its new place.
    controller->GetGameObject().GetTransform()->SetPosition({5, 6, 7});
    EXPECT_EQ(Kit(*controller).getPosition(), NxExtendedVec3(5, 6, 7));
    EXPECT_EQ(Kit(*controller).getActor()->getGlobalPosition(), NxVec3(5, 6, 7));
    EXPECT_EQ(controller->GetVerticalSpeed(), 0.0f);
}

TEST_F(CharacterControllerTest, ItCannotBeATrigger)
{
    CharacterController* controller = Controller({0, 5, 0});
    ConsoleCapture console;
    // The flag is refused with one error, and both the component and the kit shape stay solid.
    // Clearing the flag is allowed, so the count is still 1 after the second call.
    controller->SetIsTrigger(true);
    EXPECT_FALSE(controller->GetIsTrigger());
    EXPECT_FALSE(controller->GetShape()->isTrigger());
    EXPECT_EQ(ConsoleCapture::Count("A Character Controller cannot be a trigger."), 1u);
    controller->SetIsTrigger(false);
    EXPECT_EQ(ConsoleCapture::Count("A Character Controller cannot be a trigger."), 1u);
}

TEST_F(CharacterControllerTest, ItClimbsStepsUpToTheOffsetButNotSlopesBeyondTheLimit)
{
    struct Case {
        const char* name;
        float height;  // of the step; 0 for the slope
        bool climbs;
    };
    // The step offset is 0.3, so 0.25 is climbed and 0.4 is not. The slope limit is cos 45 =
    // 0.7071, and a 60 degree slope has cos 60 = 0.5, which is below it and so too steep.
    for (const Case& c : {Case{"0.25 m step", 0.25f, true}, Case{"0.4 m step", 0.4f, false},
                          Case{"60 degree slope", 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        BoxCollider* ground = Ground();
        BoxCollider* obstacle = nullptr;
        if (c.height > 0.0f) {
            // Spans x 1 to 6 with its bottom on the ground. A controller that climbs it ends at x
            // = 4, well on top. One that does not is held in front of the face at x = 1.
            obstacle = Box("step", {3.5f, c.height / 2, 0}, {5, c.height, 10});
        } else {
            // The top face rises at 60 degrees from x = 1 on the ground.
            const float a = 60.0f * 3.14159265f / 180.0f;
            // Starts at the foot of the slope, goes half the box's length (5) up along the face,
            // then half its thickness (0.5) into the box. This gives roughly (3.93, 4.08), with
            // the lower edge of the top face at (1, 0).
            const Vector3f centre = Vector3f(1, 0, 0) + Vector3f(std::cos(a), std::sin(a), 0) * 5.0f +
                                    Vector3f(std::sin(a), -std::cos(a), 0) * 0.5f;
            obstacle = Box("slope", centre, {10, 1, 10}, 60.0f);
        }
        CharacterController* controller = Controller({0, kStandingY + 0.001f, 0});
        // The cases above depend on these default limits, so a changed default stops the test here
        // and is not mistaken for a climbing error.
        ASSERT_FLOAT_EQ(Kit(*controller).getSlopeLimit(), 0.70710677f);
        ASSERT_FLOAT_EQ(Kit(*controller).getStepOffset(), 0.3f);
        WalkForward(*controller);
        const float rise = PositionOf(*controller).y - kStandingY;
        if (c.climbs) {
            EXPECT_NEAR(rise, c.height, 0.01f);
            EXPECT_NEAR(PositionOf(*controller).x, 4.0f, 1e-3f);
        } else {
            EXPECT_LT(rise, 0.01f);
            EXPECT_LT(PositionOf(*controller).x, 1.0f);
            // These are the flags of the last frame: still pushed against the obstacle and still
            // standing on the ground.
            EXPECT_EQ(controller->GetCollisionFlags(), uint32_t(NxCollisionSides | NxCollisionDown));
        }
        // The objects go at the end of each pass. Left in place, the obstacle and controller of
        // one case would stand in the way of the next.
        for (Component* component : {static_cast<Component*>(controller), static_cast<Component*>(ground),
                                     static_cast<Component*>(obstacle)})
            DestroyObjectChecked(&component->GetGameObject(), true);
    }
}

TEST_F(CharacterControllerTest, ScriptsReceiveEveryTouchedColliderOfAMove)
{
    BoxCollider* ground = Ground();
    // The front face is at x = 2 and the box reaches from y 0 to 4, so a move of 3 along x meets
    // it at full height. The start is 0.5 above standing, so the fall of 1 in the same move also
    // meets the ground.
    Box("wall", {2.5f, 2, 0}, {1, 4, 10});
    CharacterController* controller = Controller({0, kStandingY + 0.5f, 0});
    AddScript<Walk::Recorder>(controller);
    const uint32_t flags = controller->Move({3, -1, 0});
    EXPECT_EQ(flags, uint32_t(NxCollisionSides | NxCollisionDown));
    ASSERT_EQ(Walk::SeenHits().size(), 2u);
    // The sideways part of the move is reported before the downward part, so the wall comes first
    // and the ground second.
    const Walk::Seen& wall = Walk::SeenHits()[0];
    EXPECT_EQ(wall.collider, "wall");
    EXPECT_NE(wall.controller, nullptr);
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(wall.controller), controller);
    EXPECT_NEAR(wall.point.x, 2.0f, 1e-3f);
    EXPECT_NEAR(wall.normal.x, -1.0f, 1e-3f);
    // Length and direction describe the whole requested move, not the part up to the wall: sqrt(9
    // + 1) = 3.162, with an x direction of 3 / 3.162 = 0.949.
    EXPECT_NEAR(wall.moveLength, std::sqrt(10.0f), 1e-5f);
    EXPECT_NEAR(wall.moveDirection.x, 3 / std::sqrt(10.0f), 1e-5f);
    EXPECT_EQ(Walk::SeenHits()[1].collider, "ground");
    EXPECT_NEAR(Walk::SeenHits()[1].normal.y, 1.0f, 1e-3f);
    // Delivering the hits empties the shared report. Anything left in it would turn up in the next
    // controller's move.
    EXPECT_FALSE(ControllerHitReportInstance().HasHits());
    EXPECT_NE(ground, nullptr);
}

TEST_F(CharacterControllerTest, AReceiverThatDisablesTheControllerEndsTheMove)
{
    Ground();
    Box("wall", {2.5f, 2, 0}, {1, 4, 10});
    CharacterController* controller = Controller({0, kStandingY + 0.5f, 0});
    Walk::ToDisable() = controller;
    AddScript<Walk::Stopper>(controller);
    // The same move as in the test above, so the kit again touches wall and ground. Move still
    // returns those flags, although the component itself no longer stores them.
    EXPECT_EQ(controller->Move({3, -1, 0}), uint32_t(NxCollisionSides | NxCollisionDown));
    // Two hits were collected but one is delivered: the controller is gone after the first
    // message, so the rest are dropped.
    EXPECT_EQ(Walk::SeenHits().size(), 1u);
    EXPECT_EQ(controller->GetController(), nullptr);
    // Neither the flags, the velocity nor the transform took the move.
    EXPECT_EQ(controller->GetCollisionFlags(), 0u);
    EXPECT_EQ(controller->GetVelocity(), Vector3f(0, 0, 0));
    EXPECT_EQ(PositionOf(*controller), Vector3f(0, kStandingY + 0.5f, 0));
    // The ban on immediate destruction must be lifted on this early way out too, or later
    // destruction outside the move would be refused.
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}

TEST_F(CharacterControllerTest, HitsAreRecordedOnlyForObjectsWithAReceiver)
{
    BoxCollider* ground = Ground();
    CharacterController* controller = Controller({0, 5, 0});
    // The hit is filled by hand and passed straight to the callback, so the report is tested
    // without a move. Just the controller and the shape are set.
    NxControllerShapeHit hit;
    hit.controller = controller->GetController();
    hit.shape = ground->GetShape();
    ControllerHitReport& report = ControllerHitReportInstance();
    EXPECT_EQ(report.onShapeHit(hit), NxActionNone);
    EXPECT_FALSE(report.HasHits());
    // A hit between two controllers is ignored whatever it holds, so a default one is enough.
    NxControllersHit other;
    report.onControllerHit(other);
    EXPECT_FALSE(report.HasHits());
    AddScript<Walk::Recorder>(controller);
    report.onShapeHit(hit);
    ASSERT_TRUE(report.HasHits());
    std::vector<ControllerHit> hits;
    // Hands the collected hits over and leaves the report empty. The shape has been resolved to
    // its collider by then.
    report.TakeHits(hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, ground);
    EXPECT_FALSE(report.HasHits());
}

TEST_F(CharacterControllerTest, StoredFormIsTheComponentThenItsOwnFields)
{
    CharacterController* controller = Controller({0, 5, 0});
    TypeTree tree;
    BuildTypeTree(*controller, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    struct Field {
        const char* name;
        const char* type;
        int32_t metaFlags;
    };
    const Field fields[] = {{"m_GameObject", "PPtr<GameObject>", 0}, {"m_Height", "float", 0x800},
                            {"m_Radius", "float", 0x800},           {"m_SlopeLimit", "float", 0x800},
                            {"m_StepOffset", "float", 0x800},       {"m_SkinWidth", "float", 0x800},
                            {"m_MinMoveDistance", "float", 0},      {"m_Center", "Vector3f", 0}};
    // Has to stop the test on a mismatch, because the loop below advances the child iterator once
    // per expected field without checking for the end.
    ASSERT_EQ(tree.m_Children.size(), std::size(fields));
    auto child = tree.m_Children.begin();
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(std::string(child->m_Name.c_str()), field.name);
        EXPECT_EQ(std::string(child->m_Type.c_str()), field.type);
        // The flags of the first child, m_GameObject, are not compared. Its entry in the table is
        // a filler.
        if (child != tree.m_Children.begin()) {
            EXPECT_EQ(child->m_MetaFlag, field.metaFlags);
        }
        ++child;
    }

    // The values differ from those a fresh component has, such as height 2 and radius 0.5, so a
    // field that was not written or read back shows up.
    controller->SetHeight(3);
    controller->SetRadius(0.4f);
    controller->SetSlopeLimit(30);
    controller->SetStepOffset(0.2f);
    controller->SetSkinWidth(0.05f);
    controller->SetMinMoveDistance(0.01f);
    controller->SetCenter({1, 2, 3});
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*controller, bytes, kSerializedFileData);
    // 8 bytes for m_GameObject, six floats of 4 and a vector of 12 make 44. A padding byte or an
    // extra field would change the sum.
    EXPECT_EQ(bytes.size(), 8u + 6 * 4 + 12);
    auto* copy = CreateSceneObject<CharacterController>(ClassIDs::CharacterController);
    ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
    EXPECT_EQ(copy->GetHeight(), 3.0f);
    EXPECT_EQ(copy->GetRadius(), 0.4f);
    EXPECT_EQ(copy->GetSlopeLimit(), 30.0f);
    EXPECT_EQ(copy->GetStepOffset(), 0.2f);
    EXPECT_EQ(copy->GetSkinWidth(), 0.05f);
    EXPECT_EQ(copy->GetMinMoveDistance(), 0.01f);
    EXPECT_EQ(copy->GetCenter(), Vector3f(1, 2, 3));
    // The stored form has no enabled field, so a component that was read back stays enabled.
    EXPECT_TRUE(copy->GetEnabled());
    DestroyObjectChecked(copy, true);
}

}  // namespace
