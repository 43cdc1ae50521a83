// orvane-test: engine-api
// Trigger, contact and joint-break messages of the 3D physics step, as script
// behaviours receive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxJoint.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxUserContactReport.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Scripts/EngineApi/Collision.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/ConsoleCapture.h"

namespace Crash {

// Shared by all listener classes in order of arrival, so it also shows the order of the messages.
// SetUp clears it.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// What one receiver saw of a collision.
struct Seen {
    std::string receiver;
    // Keeps the script object itself, not a copy of its values. The tests read it after the step
    // has ended.
    OrvaneEngine::Collision* collision;
};

inline std::vector<Seen>& SeenCollisions()
{
    static std::vector<Seen> seen;
    return seen;
}

// Accepts null, both for the component and for its game object, and returns "null", so a missing
// other side shows in the log and does not crash the listener.
inline std::string NameOf(OrvaneEngine::Component* component)
{
    OrvaneEngine::GameObject* go = component != nullptr ? component->get_gameObject() : nullptr;
    return go != nullptr ? ScriptStringToUtf8(go->get_name()) : std::string("null");
}

// Logs "<own object> <message> <other object>" for every trigger and collision message.
struct Listener : OrvaneEngine::ScriptBehaviour {
    void Note(const char* message, OrvaneEngine::Component* other)
    {
        Log().push_back(NameOf(this) + " " + message + " " + NameOf(other));
    }
    // Stores the collision for later checks and logs it through Note, naming the other side by its
    // collider, so trigger and collision lines have the same form.
    void NoteCollision(const char* message, OrvaneEngine::Collision* collision)
    {
        SeenCollisions().push_back({NameOf(this), collision});
        Note(message, collision->get_collider());
    }
    void OnTriggerEnter(OrvaneEngine::Component* other) { Note("TriggerEnter", other); }
    void OnTriggerStay(OrvaneEngine::Component* other) { Note("TriggerStay", other); }
    void OnTriggerExit(OrvaneEngine::Component* other) { Note("TriggerExit", other); }
    void OnCollisionEnter(OrvaneEngine::Collision* collision) { NoteCollision("Enter", collision); }
    void OnCollisionStay(OrvaneEngine::Collision* collision) { NoteCollision("Stay", collision); }
    void OnCollisionExit(OrvaneEngine::Collision* collision) { NoteCollision("Exit", collision); }
    // std::to_string writes six decimals, so an impulse of 12.5 is logged as 12.500000.
    void OnJointBreak(float impulse) { Log().push_back(NameOf(this) + " JointBreak " + std::to_string(impulse)); }
};

// Has only the start of a touch; its actor reports start and end.
struct EnterOnly : OrvaneEngine::ScriptBehaviour {
    void OnCollisionEnter(OrvaneEngine::Collision*) { Log().push_back("EnterOnly Enter"); }
};

// Tries to destroy what it hits at once.
struct Wrecker : OrvaneEngine::ScriptBehaviour {
    // Logs the state of the ban before it tries to destroy, so the log tells whether the ban was
    // on while the message was being sent.
    void OnCollisionEnter(OrvaneEngine::Collision* collision)
    {
        Log().push_back(IsImmediateDestroyForbidden() ? "forbidden" : "allowed");
        DestroyObjectImmediateFromScript(ScriptApi::WrapperCachedPointer(collision->get_gameObject()), false);
    }
};

}  // namespace Crash

// The methods listed here decide which contact events an object asks of the kit. A class without
// stay, like EnterOnly, gets no stay events reported at all.
ORVANE_SCRIPT_CLASS(Crash::Listener, OrvaneEngine::ScriptBehaviour, METHOD(OnTriggerEnter), METHOD(OnTriggerStay),
                    METHOD(OnTriggerExit), METHOD(OnCollisionEnter), METHOD(OnCollisionStay),
                    METHOD(OnCollisionExit), METHOD(OnJointBreak));
ORVANE_SCRIPT_CLASS(Crash::EnterOnly, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionEnter));
ORVANE_SCRIPT_CLASS(Crash::Wrecker, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionEnter));

namespace {

// Counts the contact events the kit reports, passing them on to the manager.
struct ContactSpy : NxUserContactReport {
    // Null until Spy() is called, and TearDown uses that to tell whether there is a report to put
    // back.
    NxUserContactReport* inner = nullptr;
    std::vector<uint32_t> events;
    void onContactNotify(NxContactPair& pair, uint32_t reported) override
    {
        events.push_back(reported);
        // The manager's own report still has to see the event, or no script would get its message.
        inner->onContactNotify(pair, reported);
    }
};

class CollisionMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        ASSERT_NE(GetPhysicsScene(), nullptr);
        // The manager is put in its slot before OnAwake, so code that looks it up there finds the
        // one the test steps.
        manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, manager);
        manager->OnAwake(0);
        Crash::Log().clear();
        Crash::SeenCollisions().clear();
    }
    void TearDown() override
    {
        // The spy is a member of the fixture and dies with it, so the scene must get its own
        // report back first. Otherwise it would keep a pointer to a destroyed object.
        if (spy.inner != nullptr)
            GetPhysicsScene()->setUserContactReport(spy.inner);
    }

    // The old report is read before the spy replaces it. Call this once per test: a second call
    // would make the spy its own inner report, and it would then forward to itself without end.
    void Spy()
    {
        spy.inner = GetPhysicsScene()->getUserContactReport();
        GetPhysicsScene()->setUserContactReport(&spy);
    }

    // A unit box at `position`; a body without gravity when `withBody`.
    GameObject* Box(const char* name, Vector3f position, bool withBody, bool trigger = false,
                           GameObject* parent = nullptr)
    {
        // The parent is set before the position, so the position is a world position for children
        // too. The body is added before the collider, so the shape belongs to it from the start.
        GameObject* go = MakeGameObject(name, false, true);
        go->GetTransform()->Reset();
        if (parent != nullptr)
            SetParentOf(go, parent);
        go->GetTransform()->SetPosition(position);
        if (withBody)
            static_cast<Rigidbody*>(AddComponentUnchecked(*go, ClassIDs::Rigidbody, nullptr))->SetUseGravity(false);
        auto* box = static_cast<BoxCollider*>(AddComponentUnchecked(*go, ClassIDs::BoxCollider, nullptr));
        box->SetIsTrigger(trigger);
        // Using a name again replaces the entry, so a test that looks boxes up here needs distinct
        // names.
        named[name] = go;
        return go;
    }
    template <class T>
    static void AddScript(GameObject* go)
    {
        Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<T>());
    }
    static Rigidbody* BodyOf(GameObject* go)
    {
        return static_cast<Rigidbody*>(go->QueryComponentDerived(ClassIDs::Rigidbody));
    }
    static BoxCollider* BoxOf(GameObject* go)
    {
        return static_cast<BoxCollider*>(go->QueryComponentDerived(ClassIDs::BoxCollider));
    }

    PhysicsManager* manager = nullptr;
    ContactSpy spy;
    std::map<std::string, GameObject*> named;
};

using Lines = std::vector<std::string>;

TEST_F(CollisionMessageTest, TriggersReachTheChildAndItsBodyButASolidChildOnlyThroughItsBody)
{
    // A body with a trigger child over a static post, and with a solid child in a static gate.
    GameObject* car = Box("car", Vector3f(0, 0, 0), true);
    // The sensor and the post are 0.5 apart, as are the bumper and the gate, so each pair of unit
    // boxes overlaps by half. The car's own box is 3 away from both children and touches nothing.
    Box("sensor", Vector3f(0, 0, 3), false, true, car);
    Box("bumper", Vector3f(0, 0, -3), false, false, car);
    Box("post", Vector3f(0, 0, 3.5f), false);
    Box("gate", Vector3f(0, 0, -3.5f), false, true);
    for (const char* name : {"car", "sensor", "bumper", "post", "gate"})
        AddScript<Crash::Listener>(named[name]);
    manager->FixedStep();
    Lines log = Crash::Log();
    std::sort(log.begin(), log.end());
    // A trigger and the body above it both hear of a touch, hence sensor and car for the post. The
    // solid bumper gets no message of its own: its body, the car, hears of the gate instead. The
    // static sides name the child that touched them, not the car.
    EXPECT_EQ(log, (Lines{"car TriggerEnter gate", "car TriggerEnter post", "gate TriggerEnter bumper",
                          "post TriggerEnter sensor", "sensor TriggerEnter post"}));

    // Without this the enter lines would still be in the log. A second step with nothing moved
    // gives one stay for each of the five enters.
    Crash::Log().clear();
    manager->FixedStep();
    EXPECT_EQ(std::count_if(Crash::Log().begin(), Crash::Log().end(),
                            [](const std::string& line) { return line.find("TriggerStay") != std::string::npos; }),
              5);
    Crash::Log().clear();
    // Moving the body takes both children along, so the two overlaps end in the same step and the
    // exits match the enters line for line.
    BodyOf(car)->SetPosition(Vector3f(20, 0, 0));
    manager->FixedStep();
    log = Crash::Log();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Lines{"car TriggerExit gate", "car TriggerExit post", "gate TriggerExit bumper",
                          "post TriggerExit sensor", "sensor TriggerExit post"}));
}

TEST_F(CollisionMessageTest, EnterAndExitOnlyWhenNoScriptAsksForStay)
{
    Box("wall", Vector3f(0, 0, 0), false);
    // Centres 0.99 apart overlap by 0.01, enough for a touch from the first step on.
    GameObject* ball = Box("ball", Vector3f(0, 0.99f, 0), true);
    AddScript<Crash::EnterOnly>(ball);
    Spy();
    // The touch lasts several steps, so stay events would show up in the list if they were asked
    // for.
    for (int i = 0; i < 5; ++i)
        manager->FixedStep();
    BodyOf(ball)->SetPosition(Vector3f(0, 5, 0));
    manager->FixedStep();
    manager->FixedStep();
    // The end of the touch is reported although the script has no exit method. The log below shows
    // that it goes no further than the manager.
    EXPECT_EQ(spy.events, (std::vector<uint32_t>{NxNotifyOnStartTouch, NxNotifyOnEndTouch}));
    EXPECT_EQ(Crash::Log(), (Lines{"EnterOnly Enter"}));
}

TEST_F(CollisionMessageTest, WithoutCollisionMethodsNothingIsReported)
{
    Box("wall", Vector3f(0, 0, 0), false);
    GameObject* ball = Box("ball", Vector3f(0, 0.99f, 0), true);
    // Touches the ball as well, so the silence covers a pair of two bodies besides the pair of a
    // body and a static box.
    Box("crate", Vector3f(0, 1.98f, 0), true);
    Spy();
    manager->FixedStep();
    EXPECT_TRUE(spy.events.empty());
    // A script asking for stays later makes the pair report.
    AddScript<Crash::Listener>(ball);
    // The pair is already touching and nothing is recreated here. Adding the script alone has to
    // change what the actor asks for by the next step.
    manager->FixedStep();
    EXPECT_FALSE(spy.events.empty());
}

TEST_F(CollisionMessageTest, EnterThenStayInOneStepSideZeroFirstEachTurnedToItsReceiver)
{
    // The boxes meet at x = 0 with an overlap of 0.01 and move towards each other at different
    // speeds, so a swapped sign or side would be noticed.
    GameObject* left = Box("left", Vector3f(-0.495f, 0, 0), true);
    GameObject* right = Box("right", Vector3f(0.495f, 0, 0), true);
    AddScript<Crash::Listener>(left);
    AddScript<Crash::Listener>(right);
    BodyOf(left)->SetVelocity(Vector3f(1, 0, 0));
    BodyOf(right)->SetVelocity(Vector3f(-3, 0, 0));
    manager->FixedStep();

    const Lines& log = Crash::Log();
    ASSERT_EQ(log.size(), 4u);
    // Which box is side zero of the pair is left to the kit. The test takes it from the first line
    // and expects the same order for the stays.
    const std::string first = log[0].substr(0, log[0].find(' '));
    const std::string second = first == "left" ? "right" : "left";
    EXPECT_EQ(log, (Lines{first + " Enter " + second, second + " Enter " + first, first + " Stay " + second,
                          second + " Stay " + first}));

    // Read after the step: the collision has changed the speeds by then, and the reported relative
    // velocity is built from the new ones, not from 1 and -3.
    const Vector3f leftVelocity = BodyOf(left)->GetVelocity();
    const Vector3f rightVelocity = BodyOf(right)->GetVelocity();
    for (const Crash::Seen& seen : Crash::SeenCollisions()) {
        SCOPED_TRACE(seen.receiver);
        const bool isLeft = seen.receiver == "left";
        GameObject* own = isLeft ? left : right;
        GameObject* other = isLeft ? right : left;
        // The other body's velocity minus the receiver's own, so the two receivers see opposite
        // signs.
        const Vector3f expected = isLeft ? rightVelocity - leftVelocity : leftVelocity - rightVelocity;
        const OrvaneEngine::Vector3 relative = seen.collision->get_relativeVelocity();
        EXPECT_NEAR(relative.x, expected.x, 1e-5f);
        EXPECT_EQ(seen.collision->get_rigidbody(), Script(BodyOf(other)));
        EXPECT_EQ(seen.collision->get_collider(), Script(BoxOf(other)));
        // The loop below would pass without checking anything if there were no contacts.
        ASSERT_GT(seen.collision->get_contacts()->Count(), 0);
        for (int i = 0; i < seen.collision->get_contacts()->Count(); ++i) {
            const OrvaneEngine::ContactPoint& point = (*seen.collision->get_contacts())[static_cast<uintptr_t>(i)];
            // The normal points from the other box towards the receiver.
            EXPECT_NEAR(point.get_normal().x, isLeft ? -1.0f : 1.0f, 1e-3f);
            EXPECT_NEAR(point.get_point().x, 0.0f, 0.05f);
            EXPECT_EQ(point.get_thisCollider(), Script(BoxOf(own)));
            EXPECT_EQ(point.get_otherCollider(), Script(BoxOf(other)));
        }
    }
}

TEST_F(CollisionMessageTest, ImmediateDestructionIsRefusedWhileMessagesAreSent)
{
    // The ID is kept and not the pointer, so the lookup after the step is valid even if the wall
    // had been destroyed.
    const InstanceID wallID = Box("wall", Vector3f(0, 0, 0), false)->GetInstanceID();
    GameObject* ball = Box("ball", Vector3f(0, 0.99f, 0), true);
    AddScript<Crash::Wrecker>(ball);
    ConsoleCapture console;
    manager->FixedStep();
    EXPECT_EQ(Crash::Log(), (Lines{"forbidden"}));
    EXPECT_NE(Object::FindInstanceID(wallID), nullptr);
    // The refusal is logged once and the wall stays alive. The second check on the flag makes sure
    // the ban ends with the step.
    EXPECT_EQ(ConsoleCapture::Count("Destroying GameObjects immediately is not permitted during physics "
                                    "trigger/contact"),
              1u);
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}

TEST_F(CollisionMessageTest, TheZeroStepReportsTriggersAMoveCaused)
{
    Box("gate", Vector3f(5, 0, 0), false, true);
    GameObject* car = Box("car", Vector3f(0, 0, 0), true);
    AddScript<Crash::Listener>(car);
    // The car is 5 away from the gate, so the first zero step has nothing to report. This shows
    // that the later message comes from the move.
    manager->ZeroStep();
    EXPECT_TRUE(Crash::Log().empty());
    // Moves the transform, not the body. The zero step has to bring the change to the kit before
    // it looks for triggers, and no time passes, so the body is at exactly 5 afterwards.
    car->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    manager->ZeroStep();
    EXPECT_EQ(Crash::Log(), (Lines{"car TriggerEnter gate"}));
    EXPECT_EQ(BodyOf(car)->GetPosition().x, 5.0f);
}

TEST_F(CollisionMessageTest, ABrokenJointIsAnnouncedToAnActiveObjectAndItsComponentGoes)
{
    struct Case {
        bool active;
        Lines expected;
    };
    // The component is removed in both cases. Being active decides only whether the object hears
    // about it.
    for (const Case& c : {Case{true, {"hinge JointBreak 12.500000"}}, Case{false, {}}}) {
        SCOPED_TRACE(c.active);
        Crash::Log().clear();
        GameObject* hinge = Box("hinge", Vector3f(0, 10, 0), true);
        AddScript<Crash::Listener>(hinge);
        // The callback finds the component through the kit joint's userData, so the box collider
        // can serve as the one to be removed.
        Component* joint = BoxOf(hinge);
        const InstanceID jointID = joint->GetInstanceID();
        // Done after the script was added, so the object does have a listener and stays silent
        // only because it is inactive.
        if (!c.active)
            hinge->Deactivate(0);
        NxJoint kitJoint;
        kitJoint.userData = joint;
        EXPECT_TRUE(GetPhysicsScene()->getUserNotify()->onJointBreak(12.5f, kitJoint));
        // The callback cuts the link between kit joint and component at once, while the message
        // and the removal wait for ProcessReports.
        EXPECT_EQ(kitJoint.userData, nullptr);
        manager->ProcessReports();
        EXPECT_EQ(Crash::Log(), c.expected);
        EXPECT_EQ(Object::FindInstanceID(jointID), nullptr);
        EXPECT_FALSE(IsImmediateDestroyForbidden());
        // The records have to be used up, or the next ProcessReports would handle the same break
        // again.
        EXPECT_TRUE(manager->GetJointBreakRecords().empty());
    }
}

}  // namespace
