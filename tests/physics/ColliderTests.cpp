/*
 * Checks which physics actor a collider's shape ends up on, and that the shape's pose, flags,
 * group and material follow the collider as it changes. The fixture starts a physics scene and the
 * script host before each test, then builds small hierarchies of game objects, bodies and boxes.
 * Results are read from the kit's shape and actor as well as from the collider, so both sides have
 * to agree. Several tests switch a collider off and on again, because that drops the shape and
 * builds a new one, which covers the build path beside the setters on a live shape. No test steps
 * the simulation.
 */
#include "Runtime/physics/Collider.h"

#include <cmath>
#include <limits>

#include "ColliderTestSupport.h"
#include "ConsoleCapture.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "scripthost/ScriptComponentTestSupport.h"

namespace Racing {

// The handlers are empty because only their presence counts: the group of an actor depends on
// which of them a script class has.
struct StayListener : OrvaneEngine::ScriptBehaviour {
    void OnCollisionStay() {}
};
struct EnterListener : OrvaneEngine::ScriptBehaviour {
    void OnCollisionEnter() {}
};
struct ExitListener : OrvaneEngine::ScriptBehaviour {
    void OnCollisionExit() {}
};

}  // namespace Racing

// AddScript is later given these classes by bare name, such as "StayListener", without the
// namespace.
ORVANE_SCRIPT_CLASS(Racing::StayListener, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionStay));
ORVANE_SCRIPT_CLASS(Racing::EnterListener, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionEnter));
ORVANE_SCRIPT_CLASS(Racing::ExitListener, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionExit));

namespace {

class ColliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = StartPhysicsScene();
        StartScriptHost();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests and
        // ActorCount can use the scene without a null check.
        ASSERT_NE(GetPhysicsScene(), nullptr);
    }

    // A game object at `position` (under parent when given) with a box collider.
    BoxCollider* Box(const char* name, GameObject* parent = nullptr, const Vector3f& position = Vector3f())
    {
        GameObject* go = Node(name, parent);
        // The position is local to the parent and is set before the collider is added, so the
        // first shape is already built at its final pose.
        go->GetTransform()->SetLocalPosition(position);
        return AddTo<BoxCollider>(go, "BoxCollider");
    }
    Rigidbody* Body(GameObject* go) { return AddTo<Rigidbody>(go, "Rigidbody"); }
    // Counts the actors of the whole scene, bodies and static ones alike, so tests compare against
    // an earlier count and not a fixed number.
    static uint32_t ActorCount() { return GetPhysicsScene()->getNbActors(); }

    PhysicsManager* manager = nullptr;
};

TEST_F(ColliderTest, AShapeGoesToTheNearestActiveBodyOrOntoAStaticActorOfItsOwn)
{
    GameObject* top = Node("Top");
    Rigidbody* topBody = Body(top);
    GameObject* middle = Node("Middle", top);
    Rigidbody* middleBody = Body(middle);

    // On a child of the body's game object: the body's actor.
    BoxCollider* child = Box("Child", middle, Vector3f(0, 0, 2));
    ASSERT_NE(child->GetShape(), nullptr);
    EXPECT_EQ(child->GetAttachedRigidbody(), middleBody);
    EXPECT_EQ(&child->GetShape()->getActor(), middleBody->GetActor());
    EXPECT_EQ(child->GetShape()->userData, child);
    // The pose is relative to the body's actor. Child sits at (0, 0, 2) under Middle, which
    // carries the body, so that offset is the whole pose.
    ExpectNear(child->GetShape()->getLocalPose().t, NxVec3(0, 0, 2));

    // A body on the collider's own game object wins over the ancestors'.
    GameObject* own = Node("Own", middle);
    Rigidbody* ownBody = Body(own);
    BoxCollider* onOwn = AddTo<BoxCollider>(own, "BoxCollider");
    EXPECT_EQ(onOwn->GetAttachedRigidbody(), ownBody);
    EXPECT_TRUE(onOwn->GetShape()->getLocalPose().isIdentity());

    // A body on an inactive game object is passed over; the ignored one too.
    middle->Deactivate(kNormalDeactivate);
    // Deactivating Middle takes Child down with it, so the shape is gone, yet the search for a
    // body can still be run. It skips Middle and finds Top; with Top ignored as well, nothing is
    // left and the result is null.
    EXPECT_EQ(child->GetShape(), nullptr);
    EXPECT_EQ(child->FindBodyToAttach(nullptr), topBody);
    EXPECT_EQ(child->FindBodyToAttach(topBody), nullptr);

    // Without a body: a static actor that carries only this shape.
    const uint32_t actors = ActorCount();
    BoxCollider* alone = Box("Alone");
    ASSERT_NE(alone->GetShape(), nullptr);
    EXPECT_EQ(alone->GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(alone->GetShape()->getActor().userData, nullptr);
    EXPECT_EQ(alone->GetShape()->getActor().getNbShapes(), 1u);
    EXPECT_EQ(ActorCount(), actors + 1);
    // The static actor exists only for this shape, so it has to go when the collider does, or the
    // count would stay one too high.
    DestroyObjectAndFree(alone);
    EXPECT_EQ(ActorCount(), actors);
}

TEST_F(ColliderTest, ABodyLettingGoMovesItsCollidersToTheNextBodyUp)
{
    GameObject* top = Node("Top");
    Rigidbody* topBody = Body(top);
    GameObject* car = Node("Car", top);
    Rigidbody* carBody = Body(car);
    BoxCollider* box = AddTo<BoxCollider>(car, "BoxCollider");
    ASSERT_EQ(box->GetAttachedRigidbody(), carBody);

    // The component on Car is not destroyed here, so the search has to pass over a body that is
    // still present. The box must already hang on Top's actor when this call returns.
    carBody->ReleaseActor(true);
    EXPECT_EQ(box->GetAttachedRigidbody(), topBody);
    EXPECT_EQ(topBody->GetActor()->getNbShapes(), 1u);
}

TEST_F(ColliderTest, ReparentingMovesTheShapeOnlyWhenTheBodyChanges)
{
    GameObject* car = Node("Car");
    car->GetTransform()->SetLocalPosition(Vector3f(5, 0, 0));
    Rigidbody* body = Body(car);
    GameObject* chassis = Node("Chassis", car);
    chassis->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0));
    BoxCollider* box = Box("Bumper", nullptr, Vector3f(1, 2, 3));
    ASSERT_NE(box->GetShape(), nullptr);
    // Taken while Bumper still has its own static actor, which is why the count drops by one under
    // Car and returns to this value once Bumper has no parent again.
    const uint32_t actors = ActorCount();

    SetParentOf(&box->GetGameObject(), car);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), body);
    EXPECT_EQ(body->GetActor()->getNbShapes(), 1u);
    EXPECT_EQ(ActorCount(), actors - 1);  // the static actor went with the old shape
    // Car's own position (5, 0, 0) does not enter the pose, because the pose is measured from the
    // body's actor.
    ExpectNear(box->GetShape()->getLocalPose().t, NxVec3(1, 2, 3));

    NxShape* shape = box->GetShape();
    SetParentOf(&box->GetGameObject(), chassis);
    // The same pointer shows that the shape was kept. Only its pose changes: Chassis adds (0, 1,
    // 0) to (1, 2, 3), giving (1, 3, 3).
    EXPECT_EQ(box->GetShape(), shape);
    EXPECT_EQ(box->GetAttachedRigidbody(), body);
    ExpectNear(box->GetShape()->getLocalPose().t, NxVec3(1, 3, 3));

    SetParentOf(&box->GetGameObject(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(body->GetActor()->getNbShapes(), 0u);
    EXPECT_EQ(ActorCount(), actors);
}

TEST_F(ColliderTest, TriggersGetNoContactsAndAreMissedByRayCastsUnlessTheSettingSaysSo)
{
    struct Case {
        bool raycastsHitTriggers;
        bool trigger;
        uint32_t flags;
    };
    // 0x47 is 0x7 plus the bit 0x40, which is expected only for a trigger while the setting is
    // off. A collider that is no trigger has none of these bits under either setting.
    const Case cases[] = {{true, false, 0}, {true, true, 0x7}, {false, false, 0}, {false, true, 0x47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raycastsHitTriggers << " " << c.trigger);
        SetRaycastsHitTriggers(*manager, c.raycastsHitTriggers);
        ASSERT_EQ(manager->GetRaycastsHitTriggers(), c.raycastsHitTriggers);
        // Set on a live shape, and built with the flag.
        BoxCollider* box = Box("Box");
        box->SetIsTrigger(c.trigger);
        EXPECT_EQ(box->GetShape()->getFlags() & 0x47u, c.flags);
        // Off and on again builds a new shape, so the flags now come from the build and not from
        // SetIsTrigger.
        box->SetEnabled(false);
        box->SetEnabled(true);
        EXPECT_EQ(box->GetShape()->getFlags() & 0x47u, c.flags);
        // The bits outside the mask must be the same in all four cases, so changing the trigger
        // state may not disturb them.
        EXPECT_EQ(box->GetShape()->getFlags() & ~0x47u, 0x120008u);
    }
}

TEST_F(ColliderTest, TogglingTheTriggerRefreshesTheBodysCentreOfMass)
{
    GameObject* car = Node("Car");
    Rigidbody* body = Body(car);
    AddTo<BoxCollider>(car, "BoxCollider");
    BoxCollider* tail = Box("Tail", car, Vector3f(0, 0, 2));
    const NxActor& actor = *body->GetActor();
    // Two equal boxes at z = 0 and z = 2 balance at z = 1. A trigger adds no mass, so with Tail as
    // a trigger only the box at the origin counts and the centre returns to 0.
    ExpectNear(actor.getCMassLocalPosition(), NxVec3(0, 0, 1));

    tail->SetIsTrigger(true);
    ExpectNear(actor.getCMassLocalPosition(), NxVec3(0, 0, 0));
    tail->SetIsTrigger(false);
    ExpectNear(actor.getCMassLocalPosition(), NxVec3(0, 0, 1));
    // The total mass stays 1 through both changes; only its distribution moves.
    EXPECT_FLOAT_EQ(actor.getMass(), 1.0f);
}

TEST_F(ColliderTest, AStaticActorsGroupFollowsTheScriptsThatWantCollisionMessages)
{
    struct Case {
        const char* script;
        uint16_t group;
    };
    // Without a script the group is 0, as checked below before the script is added.
    const Case cases[] = {{"StayListener", 2}, {"EnterListener", 1}, {"ExitListener", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A script added later changes the group.
        BoxCollider* box = Box("Wall");
        EXPECT_EQ(box->GetShape()->getActor().getGroup(), 0);
        AddScript(&box->GetGameObject(), c.script);
        EXPECT_EQ(box->GetShape()->getActor().getGroup(), c.group);

        // A shape built after the script gets the group at once.
        GameObject* go = Node("Fence");
        AddScript(go, c.script);
        BoxCollider* later = AddTo<BoxCollider>(go, "BoxCollider");
        EXPECT_EQ(later->GetShape()->getActor().getGroup(), c.group);
    }

    // Stay wins over enter and exit.
    BoxCollider* box = Box("Gate");
    // Enter alone would give group 1, so the 2 shows that the script added second raised it.
    AddScript(&box->GetGameObject(), "EnterListener");
    AddScript(&box->GetGameObject(), "StayListener");
    EXPECT_EQ(box->GetShape()->getActor().getGroup(), 2);

    // A body's actor takes its group from the body.
    GameObject* car = Node("Car");
    Rigidbody* body = Body(car);
    AddTo<BoxCollider>(car, "BoxCollider");
    AddScript(car, "EnterListener");
    EXPECT_EQ(body->GetActor()->getGroup(), 1);
}

TEST_F(ColliderTest, DisablingReleasesTheShapeAndEnablingRebuildsItOnActiveObjectsOnly)
{
    const uint32_t actors = ActorCount();
    BoxCollider* box = Box("Crate");
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(ActorCount(), actors);

    // The collider is still disabled at this point, so enabling it next meets an inactive game
    // object. Neither that nor GetOrBuildShape may produce a shape; Activate has to build it.
    box->GetGameObject().Deactivate(kNormalDeactivate);
    box->SetEnabled(true);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetOrBuildShape(), nullptr);
    box->GetGameObject().Activate();
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(ActorCount(), actors + 1);
}

TEST_F(ColliderTest, LayersAndNewBodiesReachTheLiveShape)
{
    BoxCollider* box = Box("Crate");
    GameObject& go = box->GetGameObject();
    go.SetLayer(5);
    EXPECT_EQ(box->GetShape()->getGroup(), 5);

    // A body appearing below asks the colliders to re-attach.
    Rigidbody* body = Body(&go);
    MessagePayload none;
    go.GetTransform()->SendMessageInHierarchy(kForceRecreateCollider, none);
    EXPECT_EQ(box->GetAttachedRigidbody(), body);
    EXPECT_EQ(body->GetActor()->getNbShapes(), 1u);
    // The layer was set while the shape was on the static actor, so re-attaching must carry it
    // over to the body's side.
    EXPECT_EQ(box->GetShape()->getGroup(), 5);
}

TEST_F(ColliderTest, TheShapeUsesTheMaterialsKitIndex)
{
    auto* ice = CreateSceneObject<PhysicMaterial>(ClassIDs::PhysicMaterial);
    ice->Reset();
    ice->OnAwake(0);
    const int32_t index = ice->GetKitMaterialIndex();
    // An index above 2 cannot be mistaken for material 0, which the box uses before the material
    // is set and after it is destroyed.
    ASSERT_GT(index, 2);

    BoxCollider* box = Box("Rink");
    EXPECT_EQ(box->GetShape()->getMaterial(), 0);
    box->SetMaterial(PPtr<PhysicMaterial>(ice));
    EXPECT_EQ(box->GetMaterialIndex(), index);
    EXPECT_EQ(box->GetShape()->getMaterial(), index);
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(box->GetShape()->getMaterial(), index);

    // A material that is gone means the scene's material 0.
    DestroyObjectAndFree(ice);
    // The fallback is checked only after OnAwake has run again on the collider; nothing is
    // asserted between the destruction and this call.
    box->OnAwake(0);
    EXPECT_EQ(box->GetMaterialIndex(), 0);
    EXPECT_EQ(box->GetShape()->getMaterial(), 0);
}

TEST_F(ColliderTest, WorldBoundsWithoutAShapeAreAPointAtTheTransform)
{
    BoxCollider* box = Box("Crate", nullptr, Vector3f(1, 2, 3));
    box->SetSize(Vector3f(2, 4, 6));
    const AABB bounds = box->GetWorldBounds();
    ExpectNear(bounds.m_Center, Vector3f(1, 2, 3), 1e-4f);
    // The extent is half the size: (2, 4, 6) gives (1, 2, 3), which happens to equal the centre.
    ExpectNear(bounds.m_Extent, Vector3f(1, 2, 3), 1e-3f);

    box->SetEnabled(false);
    EXPECT_EQ(box->GetWorldBounds(), AABB(Vector3f(1, 2, 3), Vector3f()));
}

// Each refusal is reported once per build (enabling builds the shape).
TEST_F(ColliderTest, RefusedShapesAreReportedWithTheirReason)
{
    const float infinity = std::numeric_limits<float>::infinity();
    BoxCollider* box = Box("Broken");
    GameObject* car = Node("Car");
    Body(car);
    BoxCollider* far = Box("Far", car);
    BoxCollider* near = Box("Near", car, Vector3f(0, 1, 0));
    // Box and Far are switched off so that their bad values are set without a live shape and
    // reported once, on enabling. Near stays enabled to cover the move of an existing shape.
    box->SetEnabled(false);
    far->SetEnabled(false);
    ConsoleCapture console;

    // The kit refuses a box without a finite size.
    box->SetSize(Vector3f(std::numeric_limits<float>::quiet_NaN(), 1, 1));
    box->SetEnabled(true);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("This collider has some illegal parameters. Choose 'Reset' in the component popup "
                                    "menu to fix it."),
              1u)
        << ConsoleCapture::Text();

    // A pose that is not finite: no shape on a build, the old pose on a move.
    far->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(infinity, 0, 0));
    far->SetEnabled(true);
    EXPECT_EQ(far->GetShape(), nullptr);
    near->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(infinity, 0, 0));
    ExpectNear(near->GetShape()->getLocalPose().t, NxVec3(0, 1, 0));
    // One report comes from building Far and one from moving Near.
    EXPECT_EQ(ConsoleCapture::Count("Invalid parameter because it was infinity or nan."), 2u) << ConsoleCapture::Text();
}

TEST_F(ColliderTest, WithoutAPhysicsSceneNoActorCanBeCreated)
{
    BoxCollider* box = Box("Crate");
    // Disabled before the scene goes away, so that enabling it afterwards is a fresh build that
    // finds no scene.
    box->SetEnabled(false);
    CallClassCleanupCallbacks();
    ASSERT_EQ(GetPhysicsScene(), nullptr);
    ConsoleCapture console;
    box->SetEnabled(true);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(ConsoleCapture::Count(
                  "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?"),
              1u)
        << ConsoleCapture::Text();
}

}  // namespace
