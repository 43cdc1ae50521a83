// The kit's trigger and contact reports: what the step compares and what a
// contact report carries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxContactStreamIterator.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxUserContactReport.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"
#include "Platform/PhysicsKit/NxUserTriggerReport.h"

namespace {

// Swallows the kit's messages and answers an assertion with continue, so a refused call shows in
// these tests only through its effect on the scene.
struct QuietStream final : NxUserOutputStream {
    void reportError(int, const char*, const char*, int) override {}
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NxAssertContinue; }
    void print(const char*) override {}
};

// One object serves as both listeners, which is why SetUp hands it to the scene twice. The
// callbacks copy what they are given, since the tests read it only after Run has returned.
struct Reports final : NxUserTriggerReport, NxUserContactReport {
    struct Contact {
        NxActor* actors[2];
        uint32_t events;
        NxVec3 normalForce;
        // One normal per patch, gathered over all shape pairs of the report.
        std::vector<NxVec3> normals;
        std::vector<NxShape*> shapes;  // two per shape pair
        int points = 0;
    };
    std::vector<uint32_t> triggers;
    std::vector<Contact> contacts;

    void onTrigger(NxShape&, NxShape&, uint32_t status) override { triggers.push_back(status); }
    void onContactNotify(NxContactPair& pair, uint32_t events) override
    {
        // The values follow the field order of Contact, so a field added in the middle must be
        // added here too.
        Contact contact{{pair.actors[0], pair.actors[1]}, events, pair.sumNormalForce, {}, {}, 0};
        NxContactStreamIterator stream(pair.stream);
        // Pairs hold patches and patches hold points: an inner level is read until it answers
        // false before the level around it moves on.
        while (stream.goNextPair()) {
            contact.shapes.push_back(stream.getShape(0));
            contact.shapes.push_back(stream.getShape(1));
            while (stream.goNextPatch()) {
                contact.normals.push_back(stream.getPatchNormal());
                while (stream.goNextPoint())
                    ++contact.points;
            }
        }
        contacts.push_back(contact);
    }
    std::vector<uint32_t> ContactEvents() const
    {
        std::vector<uint32_t> events;
        for (const Contact& contact : contacts)
            events.push_back(contact.events);
        return events;
    }
};

constexpr float kReportsStep = 0.02f;

// A scene whose actor group 2 asks for every contact event, with a floor.
class PhysicsKitReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -10.0f, 0.0f};
        // With variable timing one simulate call is one step, which lets the tests expect one
        // contact report per step of Run.
        desc.timeStepMethod = NxTimestepVariable;
        scene = sdk->createScene(desc);
        // Only the pair of groups 0 and 2 is set. New actors start in group 0, so a box goes
        // unreported against the floor until a test moves it to group 2.
        scene->setActorGroupPairFlags(0, 2, 14);
        scene->setUserTriggerReport(&reports);
        scene->setUserContactReport(&reports);
        // Centre -1 plus half height 1 puts the top face at y = 0, so a box of half height 0.5
        // rests with its centre at 0.5.
        floor = Box({0, -1, 0}, {50, 1, 50}, 0.0f);
    }
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    NxActor* Box(NxVec3 position, NxVec3 halfExtents, float mass, uint32_t shapeFlags = 0)
    {
        // The actor descriptor takes pointers to shape and body, so both must live until
        // createActor has returned.
        NxBoxShapeDesc shape;
        shape.dimensions = halfExtents;
        shape.shapeFlags = shapeFlags;
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc actor;
        actor.globalPose.t = position;
        // Without a body the actor is static; a mass of 0 selects that.
        actor.body = mass > 0.0f ? &body : nullptr;
        actor.shapes.push_back(&shape);
        return scene->createActor(actor);
    }
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            scene->simulate(kReportsStep);
            scene->fetchResults(NxRigidBodyFinished, true);
        }
    }

    QuietStream stream;
    Reports reports;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    NxActor* floor = nullptr;
};

TEST_F(PhysicsKitReports, AContactCarriesItsShapesNormalsAndTheForceOnActorZero)
{
    NxActor* box = Box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 2.0f);
    Run(1);
    EXPECT_TRUE(reports.contacts.empty());  // both actors in group 0
    box->setGroup(2);
    Run(10);
    // One touching pair of actors over ten steps gives ten reports. The first carries start and
    // touch together, the later ones touch alone.
    ASSERT_EQ(reports.contacts.size(), 10u);
    EXPECT_EQ(reports.contacts.front().events, NxNotifyOnStartTouch | NxNotifyOnTouch);
    const Reports::Contact& resting = reports.contacts.back();
    EXPECT_EQ(resting.events, NxNotifyOnTouch);
    // Actor 0 is pushed along the normal with the weight of the box.
    const float side = resting.actors[0] == box ? 1.0f : -1.0f;
    ASSERT_EQ(resting.shapes.size(), 2u);
    EXPECT_EQ(resting.shapes[0], resting.actors[0]->getShapes()[0]);
    EXPECT_EQ(resting.shapes[1], resting.actors[1]->getShapes()[0]);
    ASSERT_FALSE(resting.normals.empty());
    for (const NxVec3& normal : resting.normals)
        EXPECT_NEAR(normal.y, side, 1e-3f);
    // A face lying flat needs at least three points to be held without tipping.
    EXPECT_GE(resting.points, 3);
    // 2 kg under gravity 10 weighs 20; the margin of 2 leaves room for the solver.
    EXPECT_NEAR(resting.normalForce.y, side * 20.0f, 2.0f);

    reports.contacts.clear();
    // At y = 5 the underside is at 4.5, clear of the floor, so the next step reports the end of
    // the touch and nothing else.
    box->setGlobalPosition({0, 5, 0});
    Run(1);
    EXPECT_EQ(reports.ContactEvents(), std::vector<uint32_t>{NxNotifyOnEndTouch});
}

TEST_F(PhysicsKitReports, PairsThatFallAsleepStaySilentlyAndReleasedActorsAreForgotten)
{
    NxActor* box = Box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    box->setGroup(2);
    // The zone reaches from y = -1.5 to 2.5 and so overlaps the floor as well. The checks below
    // still expect a single enter, the one for the box: two static actors make no trigger pair.
    NxActor* zone = Box({0, 0.5f, 0}, {2, 2, 2}, 0.0f, NxShapeTrigger);
    // 300 steps are 6 seconds, ample for the box to come to rest and fall asleep.
    Run(300);
    ASSERT_TRUE(box->isSleeping());
    const std::vector<uint32_t> events = reports.ContactEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), NxNotifyOnStartTouch | NxNotifyOnTouch);
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_EQ(events[i], NxNotifyOnTouch);
    ASSERT_FALSE(reports.triggers.empty());
    EXPECT_EQ(reports.triggers.front(), NxTriggerOnEnter);
    for (size_t i = 1; i < reports.triggers.size(); ++i)
        EXPECT_EQ(reports.triggers[i], NxTriggerOnStay);
    // Asleep: no stay, no end.
    reports.contacts.clear();
    reports.triggers.clear();
    Run(5);
    EXPECT_TRUE(reports.contacts.empty());
    EXPECT_TRUE(reports.triggers.empty());
    // Woken, it goes on where it was.
    box->wakeUp();
    Run(1);
    // The pair was remembered during sleep: a touch without a new start, and a stay without a new
    // enter.
    EXPECT_EQ(reports.ContactEvents(), std::vector<uint32_t>{NxNotifyOnTouch});
    EXPECT_EQ(reports.triggers, std::vector<uint32_t>{NxTriggerOnStay});
    // Gone, it is not reported again.
    reports.contacts.clear();
    reports.triggers.clear();
    // Both actors go while they still overlap, yet no end or leave may follow, because a report
    // would have to name a released actor.
    scene->releaseActor(*box);
    scene->releaseActor(*zone);
    Run(2);
    EXPECT_TRUE(reports.contacts.empty());
    EXPECT_TRUE(reports.triggers.empty());
}

TEST_F(PhysicsKitReports, TriggersReportWhatTheirFlagsAskForWhateverTheGroups)
{
    NxActor* box = Box({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    Box({0, 5, 0}, {1, 1, 1}, 0.0f, NxShapeTriggerOnEnter | NxShapeTriggerOnLeave);
    // Two steps drop the box by only 0.012, so it is still inside on the second. A stay would be
    // due there, but the flags ask for enter and leave only.
    Run(2);
    EXPECT_EQ(reports.triggers, std::vector<uint32_t>{NxTriggerOnEnter});
    // The shapes part at a distance of 1 + 0.5 = 1.5 along x, so 10 is well outside.
    box->setGlobalPosition({10, 5, 0});
    Run(1);
    EXPECT_EQ(reports.triggers, (std::vector<uint32_t>{NxTriggerOnEnter, NxTriggerOnLeave}));
    EXPECT_TRUE(reports.contacts.empty());
}

TEST(PhysicsKitContactStream, ReadersMaySkipWhatTheyDoNotRead)
{
    NxContactStreamWriter writer;
    writer.begin();
    EXPECT_TRUE(writer.empty());
    // Made-up addresses are enough because the shapes are only compared, never followed. A writer
    // or reader that looked into them would break this test.
    const auto* a = reinterpret_cast<const NxShape*>(0x10);
    const auto* b = reinterpret_cast<const NxShape*>(0x20);
    writer.beginShapePair(a, b, NxShapePairDeletedShape1);
    writer.beginPatch({0, 1, 0});
    writer.addPoint({1, 2, 3}, -0.01f);
    writer.addPoint({4, 5, 6}, -0.02f);
    writer.beginPatch({1, 0, 0});
    writer.addPoint({7, 8, 9}, 0.0f);
    // The shapes are swapped in the second pair, so the getShape checks below tell it from the
    // first.
    writer.beginShapePair(b, a, 0);
    writer.beginPatch({0, 0, 1});
    writer.addPoint({-1, -2, -3}, -0.5f);

    NxContactStreamIterator stream(writer.data());
    ASSERT_TRUE(stream.goNextPair());
    EXPECT_EQ(stream.getShapeFlags(), NxShapePairDeletedShape1 | 2u);
    ASSERT_TRUE(stream.goNextPatch());
    EXPECT_EQ(stream.getNumPoints(), 2u);
    ASSERT_TRUE(stream.goNextPoint());  // the second point and patch go unread
    // The reader has to step over one point and one whole patch here. A wrong skip would show in
    // the values below, which belong to the second pair only.
    ASSERT_TRUE(stream.goNextPair());
    EXPECT_EQ(stream.getShape(0), b);
    EXPECT_EQ(stream.getShape(1), a);
    ASSERT_TRUE(stream.goNextPatch());
    EXPECT_EQ(stream.getPatchNormal().z, 1.0f);
    ASSERT_TRUE(stream.goNextPoint());
    EXPECT_EQ(stream.getPoint().y, -2.0f);
    EXPECT_EQ(stream.getSeparation(), -0.5f);
    // Each level answers false at its end, the innermost first.
    EXPECT_FALSE(stream.goNextPoint());
    EXPECT_FALSE(stream.goNextPatch());
    EXPECT_FALSE(stream.goNextPair());
}

}  // namespace
