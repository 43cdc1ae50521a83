/*
 * Checks the path from a Box2D contact to the collision and trigger messages that game objects
 * receive. The listener keeps one record per touching collider pair, filled during the world step,
 * and the messages are sent from those records afterwards. Most tests place boxes, step the world
 * and compare the message lines in order. Others feed a listener of their own by hand to look at
 * its records. Received messages and the callback run on each of them live in shared state that
 * outlasts a single step, so it is emptied after every test.
 */
#include <algorithm>
#include <cstring>

#include <box2d/b2_contact.h>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/2d/CollisionListener2D.h"
#include "tests/physics/2d/Physics2DTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

class CollisionListener2DTest : public Physics2DTest {
protected:
    // The callback may have captured pointers to objects of the finished test, so it must not stay
    // set for the next one.
    void TearDown() override
    {
        Received().clear();
        OnReceive() = nullptr;
    }
    // Changes the flag by writing the settings to bytes, patching one of them and reading the
    // result back, so the value takes the same route as loaded data.
    void SetChangeStopsCallbacks(bool value)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        // The flag is found by counting back from the end: 128 bytes, 4 more, then the alignment
        // byte and the flag itself, 134 in all. A field added after the flag, or a matrix of
        // another size, shifts this position.
        WriteObjectToBytes(*settings, bytes, kSerializedFileData);
        // The third flag sits right before the alignment byte and the matrix.
        bytes[bytes.size() - 32 * 4 - 4 - 2] = value ? 1 : 0;
        ReadObjectFromBytes(*settings, bytes, kSerializedFileData);
        // Confirms that the patched byte really was the flag. A fatal assertion returns from this
        // helper alone, so the calling test would still run on.
        ASSERT_EQ(settings->GetChangeStopsCallbacks(), value);
    }
    // A dynamic box without gravity at the position, moving at the velocity.
    static GameObject* MovingBox(const char* name, Vector3f position, b2Vec2 velocity)
    {
        GameObject* go = Make(name, position);
        Rigidbody2D* body = AddBody(go);
        // Without gravity the velocity given below stays as it is until a contact changes it.
        body->SetGravityScale(0.0f);
        AddBox(go);
        body->GetBody()->SetLinearVelocity(velocity);
        return go;
    }
    // Both sides told, side A (the collider with the lower instance id) first.
    static Lines Pair(GameObject* one, GameObject* two, const std::string& message)
    {
        // Looks the collider up by its base class, so the concrete type does not matter. Both
        // objects need a collider of their own, since the ids are read without a check.
        const auto* first = static_cast<Collider2D*>(one->QueryComponentDerived(ClassIDs::Collider2D));
        const auto* second = static_cast<Collider2D*>(two->QueryComponentDerived(ClassIDs::Collider2D));
        if (second->GetInstanceID() < first->GetInstanceID())
            std::swap(one, two);
        const std::string a = one->GetName();
        const std::string b = two->GetName();
        // With "left" holding the lower id and the message "OnCollisionEnter2D", this gives "left
        // OnCollisionEnter2D right", then "right OnCollisionEnter2D left".
        return {a + " " + message + " " + b, b + " " + message + " " + a};
    }
    // Messages also empties the list, so the result covers what arrived since the last call. Tests
    // that step without reading must call it once before they compare a single step.
    static Lines StepMessages()
    {
        Step();
        return Messages();
    }
};

TEST_F(CollisionListener2DTest, TwoBoxesEnterStayAndExitOnBothSidesOncePerObject)
{
    // The half widths are 0.5, so the facing sides start 0.2 apart and close at a speed of 2. The
    // first step must therefore stay silent.
    GameObject* left = MovingBox("left", Vector3f(-0.6f, 0, 0), b2Vec2(1, 0));
    GameObject* right = MovingBox("right", Vector3f(0.6f, 0, 0), b2Vec2(-1, 0));
    EXPECT_EQ(StepMessages(), Lines());  // still apart (skin included)
    Lines entered;
    // Stops at the first step that reports something, so the exact step of the touch does not
    // matter, but everything sent in that step is compared.
    for (int i = 0; i < 20 && entered.empty(); ++i)
        entered = StepMessages();
    EXPECT_EQ(entered, Pair(left, right, "OnCollisionEnter2D"));
    EXPECT_EQ(StepMessages(), Pair(left, right, "OnCollisionStay2D"));

    static_cast<Rigidbody2D*>(left->QueryComponentExact(ClassIDs::Rigidbody2D))
        ->GetBody()
        ->SetLinearVelocity(b2Vec2(-20, 0));
    Lines exited;
    for (int i = 0; i < 5 && exited.empty(); ++i) {
        Lines step = StepMessages();
        // The boxes may still touch for a step after the velocity changes. Stay lines are removed
        // so that they do not end the loop before the exit arrives.
        std::erase_if(step, [](const std::string& line) { return line.find("Stay") != std::string::npos; });
        exited = step;
    }
    EXPECT_EQ(exited, Pair(left, right, "OnCollisionExit2D"));
    // The exit also ends the pair: nothing more may follow it.
    EXPECT_EQ(StepMessages(), Lines());
}

TEST_F(CollisionListener2DTest, TheRecordsNormalPointsFromAToBAndItsVelocityIsBsMinusAs)
{
    // The centres are 1 apart, so the unit boxes start face to face and the first step already
    // reports the contact.
    GameObject* mover = MovingBox("mover", Vector3f(-0.5f, 0, 0), b2Vec2(2, 0));
    GameObject* still = MovingBox("still", Vector3f(0.5f, 0, 0), b2Vec2(0, 0));
    const Lines order = Pair(mover, still, "OnCollisionEnter2D");
    Step();
    ASSERT_EQ(Received().size(), 2u);
    const Received2D& sideA = Received()[0];
    EXPECT_TRUE(sideA.aSide);
    EXPECT_FALSE(Received()[1].aSide);
    EXPECT_EQ(sideA.receiver + " OnCollisionEnter2D " + sideA.other, order[0]);
    // A is the one told first: the normal points from it to the other box.
    const float towardsB = sideA.receiver == "mover" ? 1.0f : -1.0f;
    EXPECT_NEAR(sideA.normal.x, towardsB, 1e-5f);
    // B's point velocity minus A's: the mover's 2 seen from the still box, or the reverse.
    EXPECT_NEAR(sideA.relativeVelocity.x, sideA.receiver == "mover" ? -2.0f : 2.0f, 0.2f);
}

// Only game objects holding a handler hear a contact; a collider below its
// body's game object is asked on its own.
TEST_F(CollisionListener2DTest, OnlyTheSideWithAHandlerHearsAndAChildColliderIsAskedItself)
{
    // Built without Make, which is what gives an object its message handler. The same goes for the
    // carrier below, so neither body's own object can hear anything.
    GameObject* quiet = MakeGameObject("quiet", false, true);
    quiet->GetTransform()->Reset();
    AddBody(quiet)->SetGravityScale(0.0f);
    AddBox(quiet);
    GameObject* carrier = MakeGameObject("carrier", false, true);
    carrier->GetTransform()->Reset();
    carrier->GetTransform()->SetPosition(Vector3f(0.5f, 0, 0));
    AddBody(carrier)->SetGravityScale(0.0f);
    // The child has the handler and the collider, but the body is its parent's. It overlaps the
    // quiet box by 0.5, so the first step yields exactly one line, naming the child and not the
    // carrier.
    AddBox(Make("child", Vector3f(0.5f, 0, 0), carrier));
    EXPECT_EQ(StepMessages(), Lines{"child OnCollisionEnter2D quiet"});
    EXPECT_EQ(StepMessages(), Lines{"child OnCollisionStay2D quiet"});
}

TEST_F(CollisionListener2DTest, ATouchThatBeginsAndEndsInOneStepLeavesNothing)
{
    MovingBox("a", Vector3f(0, 0, 0), b2Vec2(0, 0));
    MovingBox("b", Vector3f(0.5f, 0, 0), b2Vec2(0, 0));
    // This step serves to obtain a real touching contact, which is then handed to a separate
    // listener.
    Step();
    b2Contact* contact = World().GetContactList();
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->IsTouching());
    CollisionListener2D listener;
    listener.BeginContact(contact);
    EXPECT_EQ(listener.GetPairs().size(), 1u);
    // The begin was never reported, so the record can be erased at once. Leaving it for the next
    // send would produce an exit without an enter.
    listener.EndContact(contact);
    EXPECT_EQ(listener.GetPairs().size(), 0u);
}

// The record holds the contact as it was solved: moving the bodies afterwards
// changes nothing a reader sees, however late it reads.
TEST_F(CollisionListener2DTest, ARecordKeepsTheGeometryOfItsSolve)
{
    GameObject* a = MovingBox("a", Vector3f(0, 0, 0), b2Vec2(1, 0));
    MovingBox("b", Vector3f(0.9f, 0.2f, 0), b2Vec2(-1, 0));
    Step();
    b2Contact* contact = World().GetContactList();
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->IsTouching());
    // Taken before the body is moved, because the world manifold is computed from the current
    // transforms on each call.
    b2WorldManifold expected;
    contact->GetWorldManifold(&expected);
    // Fixture B's material point relative to fixture A's, at the first point.
    const auto pointVelocity = [&](const b2Body* on) {
        // Velocity at a point of a turning body: the linear velocity plus the angular velocity
        // crossed with the offset from the centre of mass.
        const b2Vec2 r = expected.points[0] - on->GetWorldCenter();
        return on->GetLinearVelocity() + b2Cross(on->GetAngularVelocity(), r);
    };
    const b2Vec2 relative = pointVelocity(contact->GetFixtureB()->GetBody()) -
                            pointVelocity(contact->GetFixtureA()->GetBody());
    CollisionListener2D listener;
    listener.BeginContact(contact);
    // The geometry must be copied during this call. The body is moved and given a new velocity
    // right after it, so a record that read the contact later would show other numbers.
    listener.PreSolve(contact, nullptr);
    b2Body* body = static_cast<Rigidbody2D*>(a->QueryComponentDerived(ClassIDs::Rigidbody2D))->GetBody();
    body->SetTransform(b2Vec2(-3, 1), 0.5f);
    body->SetLinearVelocity(b2Vec2(0, 7));
    ASSERT_EQ(listener.GetPairs().size(), 1u);
    const ContactPair2D& record = listener.GetPairs().begin()->second;
    ASSERT_EQ(record.pointCount, contact->GetManifold()->pointCount);
    // Box2D picks the order of its two fixtures itself, while the record orders its colliders by
    // its own rule. When the two differ, normal and relative velocity change sign, but points and
    // separations stay the same.
    const bool flipped = ColliderOf(contact->GetFixtureA()) != record.colliderA;
    const float sign = flipped ? -1.0f : 1.0f;
    EXPECT_EQ(record.manifold.normal.x, sign * expected.normal.x);
    EXPECT_EQ(record.manifold.normal.y, sign * expected.normal.y);
    for (int i = 0; i < record.pointCount; ++i) {
        EXPECT_EQ(record.manifold.points[i].x, expected.points[i].x);
        EXPECT_EQ(record.manifold.points[i].y, expected.points[i].y);
        EXPECT_EQ(record.manifold.separations[i], expected.separations[i]);
    }
    // Compared with a tolerance because the expected velocity is worked out separately here and
    // may round differently, whereas the manifold values are expected to match exactly.
    EXPECT_NEAR(record.relativeVelocity.x, sign * relative.x, 1e-5f);
    EXPECT_NEAR(record.relativeVelocity.y, sign * relative.y, 1e-5f);
}

TEST_F(CollisionListener2DTest, TriggersTellBothSidesAndSendNoCollision)
{
    GameObject* zone = Make("zone");
    // The zone has no rigidbody, so its trigger sits on the ground body. It must be told all the
    // same.
    AddBox(zone)->SetIsTrigger(true);
    GameObject* body = MovingBox("body", Vector3f(0.5f, 0, 0), b2Vec2(0, 0));
    EXPECT_EQ(StepMessages(), Pair(zone, body, "OnTriggerEnter2D"));
    EXPECT_EQ(StepMessages(), Pair(zone, body, "OnTriggerStay2D"));
}

TEST_F(CollisionListener2DTest, RebuildingATouchingStaticColliderKeepsTheContactStaying)
{
    GameObject* ground = Make("ground", Vector3f(0, -1, 0));
    AddBox(ground, Vector2f(10, 1));
    // The ground's top is at -0.5 and the box's underside at -0.51, so they overlap by 0.01 and
    // touch in the first step.
    GameObject* box = Make("box", Vector3f(0, -0.01f, 0));
    AddBody(box);
    AddBox(box);
    EXPECT_EQ(StepMessages(), Pair(ground, box, "OnCollisionEnter2D"));
    ground->GetTransform()->SetPosition(Vector3f(0.1f, -1, 0));  // rebuilds its shapes
    // The rebuild destroys the old fixture and with it the Box2D contact. The record survives with
    // its exit pending, and the new contact found in this step cancels that exit, so the handlers
    // see a stay instead of an exit and a new enter.
    EXPECT_EQ(StepMessages(), Pair(ground, box, "OnCollisionStay2D"));
    // Moved away: the pending exit goes out.
    ground->GetTransform()->SetPosition(Vector3f(0, -10, 0));
    EXPECT_EQ(StepMessages(), Pair(ground, box, "OnCollisionExit2D"));
}

TEST_F(CollisionListener2DTest, DisablingATouchingColliderSendsNoExit)
{
    AddBox(Make("ground", Vector3f(0, -1, 0)), Vector2f(10, 1));
    GameObject* box = Make("box", Vector3f(0, -0.01f, 0));
    AddBody(box);
    BoxCollider2D* collider = AddBox(box);
    EXPECT_EQ(StepMessages().size(), 2u);
    // Unlike a rebuild, disabling drops the pair's record straight away, so there is no pending
    // exit left to send.
    collider->SetEnabled(false);
    EXPECT_EQ(StepMessages(), Lines());
    EXPECT_TRUE(GetCollisionListener2D().GetPairs().empty());
}

TEST_F(CollisionListener2DTest, SleepingPairsStayQuietButAStaticSideKeepsHearing)
{
    GameObject* ground = Make("ground", Vector3f(0, -1, 0));
    AddBox(ground, Vector2f(10, 1));
    GameObject* lower = Make("lower", Vector3f(0, 0, 0));
    AddBody(lower);
    AddBox(lower);
    GameObject* upper = Make("upper", Vector3f(0, 1, 0));
    AddBody(upper);
    AddBox(upper);
    // Long enough for the stack to come to rest and fall asleep. The messages gathered on the way
    // are thrown away, so the next step can be compared alone.
    Step(200);
    Messages();
    ASSERT_TRUE(static_cast<Rigidbody2D*>(upper->QueryComponentExact(ClassIDs::Rigidbody2D))->IsSleeping());
    const Lines quiet = StepMessages();
    // Lower and upper touch and sleep together, so their pair sends nothing. The pair with the
    // static ground still reports a stay to both of its sides.
    EXPECT_EQ(quiet, Pair(ground, lower, "OnCollisionStay2D"));
}

TEST_F(CollisionListener2DTest, ARecordVoidedBeforeItsTurnIsNotSent)
{
    // Two overlapping pairs, 10 apart, so that one step creates two independent records.
    GameObject* a = MovingBox("a", Vector3f(0, 0, 0), b2Vec2(0, 0));
    GameObject* b = MovingBox("b", Vector3f(0.5f, 0, 0), b2Vec2(0, 0));
    GameObject* c = MovingBox("c", Vector3f(10, 0, 0), b2Vec2(0, 0));
    GameObject* d = MovingBox("d", Vector3f(10.5f, 0, 0), b2Vec2(0, 0));
    // Whichever pair is told first deactivates one object of the other pair.
    OnReceive() = [=](Object* receiver) {
        const GameObject* first = &static_cast<Component*>(receiver)->GetGameObject();
        (first == a || first == b ? d : b)->Deactivate(2);
    };
    const Lines sent = StepMessages();
    ASSERT_EQ(sent.size(), 2u);
    // The order of the records is not fixed, so the test reads from the first line which pair had
    // its turn first.
    const bool firstPairTold = sent[0].find('a') == 0 || sent[0].find('b') == 0;
    EXPECT_EQ(sent, firstPairTold ? Pair(a, b, "OnCollisionEnter2D") : Pair(c, d, "OnCollisionEnter2D"));
}

TEST_F(CollisionListener2DTest, AChangeDuringTheSendsStopsTheRecordOnlyWhenAsked)
{
    for (bool stops : {false, true}) {
        SetChangeStopsCallbacks(stops);
        GameObject* a = MovingBox("a", Vector3f(0, 0, 0), b2Vec2(0, 0));
        GameObject* b = MovingBox("b", Vector3f(0.5f, 0, 0), b2Vec2(0, 0));
        // The first receiver (side A) deactivates side B's object.
        const Lines both = Pair(a, b, "OnCollisionEnter2D");
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the first line begins with "a ". If it does, a is side A and b is the one to deactivate.
        GameObject* sideB = both[0].rfind("a ", 0) == 0 ? b : a;
        OnReceive() = [sideB](Object*) { sideB->Deactivate(2); };
        const Lines sent = StepMessages();
        // With the flag set, the deactivation keeps the second line from being sent. Without it
        // side B still hears the enter, although its object is already inactive.
        EXPECT_EQ(sent, stops ? Lines{both[0]} : both) << stops;
        // The next round places its boxes at the same spots, where leftovers would add contacts of
        // their own.
        DestroyGameObject(a);
        DestroyGameObject(b);
    }
}

}  // namespace

namespace {

// The engine's live allocations and their bytes over every label the step could use.
std::pair<int64_t, size_t> LiveEngineAllocations()
{
    // Counts and bytes are both summed: a block freed and replaced by a larger one leaves the
    // count alone but changes the bytes. Labels without an allocator are skipped.
    std::pair<int64_t, size_t> live{0, 0};
    for (MemoryLabel label : {MemoryLabel::NewDelete, MemoryLabel::DynamicArray, MemoryLabel::Physics,
                              MemoryLabel::BaseObject, MemoryLabel::TempAlloc})
        if (BaseAllocator* allocator = GetAllocationManager().GetAllocator(label)) {
            live.first += allocator->GetLiveAllocationCount();
            live.second += allocator->GetAllocatedMemorySize();
        }
    return live;
}

TEST_F(CollisionListener2DTest, SteadyStepsKeepTheirStorage)
{
    AddBox(Make("ground", Vector3f(0, -1, 0)), Vector2f(40, 1));
    for (int i = 0; i < 30; ++i) {
        // Places the boxes from x = -15 to 14, one unit apart, so neighbours stand side by side.
        // Every second one starts 0.2 higher and drops onto the ground, whose top is at -0.5.
        GameObject* go = Make("box", Vector3f(-15.0f + i, 0.0f + 0.2f * (i % 2), 0));
        AddBody(go)->SetSleepingMode(0);  // never sleeps: every step writes back and reports
        AddBox(go);
    }
    // Warm-up: the boxes settle and the containers grow to the size they need before the
    // measurement starts.
    Step(100);
    Messages();
    // An unchanged bucket count shows that the pair table was not rehashed during the measured
    // steps.
    const size_t buckets = GetCollisionListener2D().GetPairs().bucket_count();
    const size_t pairs = GetCollisionListener2D().GetPairs().size();
    // At least one pair per box, so the comparison below cannot pass merely because nothing was
    // touching.
    ASSERT_GE(pairs, 30u);
    const std::pair<int64_t, size_t> live = LiveEngineAllocations();
    Step(100);
    EXPECT_EQ(LiveEngineAllocations(), live);
    EXPECT_EQ(GetCollisionListener2D().GetPairs().bucket_count(), buckets);
    EXPECT_EQ(GetCollisionListener2D().GetPairs().size(), pairs);
    Received().clear();
}

}  // namespace
