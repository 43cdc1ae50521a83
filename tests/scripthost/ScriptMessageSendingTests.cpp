/*
 * Tests immediate messages, which call a named method on the script components of one game object
 * or of a whole hierarchy. SendMessageToGameObject walks the component list in order, and
 * BroadcastMessageToGameObject goes on to the children; both return whether a receiver was called.
 * The receiver scripts log their calls, and some destroy or extend the objects being walked, so
 * the log shows how the walk copes with changes made under it.
 */
#include "Runtime/scripthost/ScriptMessageSending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptComponentTestSupport.h"

namespace Racing {

// Logs "<game object>.<method>" for each message it receives.
struct Receiver : OrvaneEngine::ScriptBehaviour {
    void Jump() { ScriptLog().push_back(OwnerName(this) + ".Jump"); }
    // Jump takes no parameter and is called even when the sender passes an argument; Hit shows
    // that the argument arrives, and a null one is logged as such.
    void Hit(ScriptObject* by) { ScriptLog().push_back(OwnerName(this) + ".Hit " + (by != nullptr ? OwnerName(by) : "null")); }
};

// Destroys its own game object when it receives Jump.
struct SelfDestroyer : OrvaneEngine::ScriptBehaviour {
    void Jump()
    {
        // Logged first, because the owner's name cannot be read once the game object is destroyed.
        ScriptLog().push_back(OwnerName(this) + ".Jump destroys itself");
        DestroyObjectImmediateFromScript(ComponentOf(this)->GetGameObjectPtr(), false);
    }
};

// Adds a Receiver to its game object the first time it receives Jump.
struct Grower : OrvaneEngine::ScriptBehaviour {
    // One flag for all Growers, and the fixture does not reset it. It stops the script from adding
    // another Receiver at each further Jump.
    static bool& Grown()
    {
        static bool grown = false;
        return grown;
    }
    void Jump()
    {
        ScriptLog().push_back(OwnerName(this) + ".Jump grows");
        if (!Grown())
        {
            Grown() = true;
            AddScript(ComponentOf(this)->GetGameObjectPtr(), "Receiver");
        }
    }
};

// Destroys the game object named by Victim() when it receives Jump.
struct Saboteur : OrvaneEngine::ScriptBehaviour {
    static ::GameObject*& Victim()
    {
        static ::GameObject* victim = nullptr;
        return victim;
    }
    void Jump()
    {
        // Logged before the destruction, since the victim may be the game object that holds this
        // script.
        ScriptLog().push_back(OwnerName(this) + ".Jump sabotages");
        DestroyObjectImmediateFromScript(Victim(), false);
    }
};

// Has no methods, so a walk must pass over it without stopping or counting it as a receiver.
struct Bystander : OrvaneEngine::ScriptBehaviour {};

// A base with an instance method its subclass overrides, one it inherits,
// and a class method that no message reaches.
struct HornBase : OrvaneEngine::ScriptBehaviour {
    void Jump() { ScriptLog().push_back(OwnerName(this) + ".HornBase.Jump"); }
    void Honk() { ScriptLog().push_back(OwnerName(this) + ".Honk"); }
    static void Park() { ScriptLog().push_back("Park"); }
};

struct HornCar : HornBase {
    // Hides the base method without being virtual; which one answers depends on the registered
    // class of the script object.
    void Jump() { ScriptLog().push_back(OwnerName(this) + ".HornCar.Jump"); }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::Receiver, OrvaneEngine::ScriptBehaviour, METHOD(Jump), METHOD(Hit));
ORVANE_SCRIPT_CLASS(Racing::SelfDestroyer, OrvaneEngine::ScriptBehaviour, METHOD(Jump));
ORVANE_SCRIPT_CLASS(Racing::Grower, OrvaneEngine::ScriptBehaviour, METHOD(Jump));
ORVANE_SCRIPT_CLASS(Racing::Saboteur, OrvaneEngine::ScriptBehaviour, METHOD(Jump));
ORVANE_SCRIPT_CLASS(Racing::Bystander, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Racing::HornBase, OrvaneEngine::ScriptBehaviour, METHOD(Jump), METHOD(Honk), METHOD(Park));
// Registers only its own Jump; Honk has to be found through the registration of HornBase.
ORVANE_SCRIPT_CLASS(Racing::HornCar, Racing::HornBase, METHOD(Jump));

namespace {

using Log = std::vector<std::string>;

class ScriptMessageSendingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
    }

    // A game object with script components of the classes, in order.
    GameObject* MakeWith(const char* name, std::initializer_list<const char*> classes, GameObject* parent = nullptr)
    {
        GameObject* go = MakeNode(name, parent);
        for (const char* className : classes)
            AddScript(go, className);
        return go;
    }
};

TEST_F(ScriptMessageSendingTest, SendMessageCallsEveryReceiverInListOrder)
{
    GameObject* go = MakeWith("car", {"Receiver", "Bystander", "Receiver"});
    GameObject* other = MakeWith("other", {"Receiver"});
    GameObject* idle = MakeWith("idle", {"Receiver"});
    idle->SetActive(false);
    // Each class answers with its most-derived instance method; a class
    // method answers no message.
    GameObject* van = MakeWith("van", {"HornCar", "HornBase", "Bystander"});

    struct Case {
        GameObject* target;
        const char* method;
        bool expected;
        Log log;
    };
    // Misses must leave later lookups intact, which is why Jump is sent to the van again at the
    // end. "Jum" shows that the start of a name does not match, and the idle object that an
    // inactive one receives nothing even though it has a Receiver.
    const Case cases[] = {
        {go, "Jump", true, {"car.Jump", "car.Jump"}},
        {go, "Hit", true, {"car.Hit other", "car.Hit other"}},
        {go, "Missing", false, {}},
        {idle, "Jump", false, {}},
        {van, "Jump", true, {"van.HornCar.Jump", "van.HornBase.Jump"}},
        {van, "Honk", true, {"van.Honk", "van.Honk"}},
        {van, "Park", false, {}},
        {van, "Jum", false, {}},
        {van, "", false, {}},
        {van, "Jump", true, {"van.HornCar.Jump", "van.HornBase.Jump"}},
    };
    // Index 1 is the Receiver, the first script added; the node already has a component of its own
    // before it.
    ScriptObject* argument = other->GetComponentAtIndex(1)->GetScriptObject();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        ScriptLog().clear();
        // Finding the receivers only reads the list: no change of the hierarchy.
        const uint64_t hierarchyChanges = Transform::HierarchyChangeCount();
        EXPECT_EQ(SendMessageToGameObject(*c.target, c.method, argument), c.expected);
        EXPECT_EQ(ScriptLog(), c.log);
        EXPECT_EQ(Transform::HierarchyChangeCount(), hierarchyChanges);
    }
}

TEST_F(ScriptMessageSendingTest, ReceiverThatDestroysItsGameObjectEndsTheWalk)
{
    GameObject* go = MakeWith("car", {"SelfDestroyer", "Receiver"});
    // Taken beforehand, because the pointer must not be used after the message. The result is
    // still true, as one receiver was called; the Receiver behind it in the list is not reached.
    const InstanceID id = go->GetInstanceID();
    EXPECT_TRUE(SendMessageToGameObject(*go, "Jump", nullptr));
    EXPECT_EQ(ScriptLog(), (Log{"car.Jump destroys itself"}));
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

TEST_F(ScriptMessageSendingTest, ReceiversAddedDuringTheWalkAreReached)
{
    // The list holds one script when the walk starts. Grower appends a Receiver while it is being
    // called, and the walk goes on to that new entry, so its end cannot be fixed in advance.
    GameObject* go = MakeWith("car", {"Grower"});
    EXPECT_TRUE(SendMessageToGameObject(*go, "Jump", nullptr));
    EXPECT_EQ(ScriptLog(), (Log{"car.Jump grows", "car.Jump"}));
}

TEST_F(ScriptMessageSendingTest, BroadcastVisitsTheHierarchyDepthFirstAndSkipsInactiveObjects)
{
    GameObject* root = MakeWith("root", {"Receiver"});
    GameObject* a = MakeWith("A", {"Bystander"}, root);
    MakeWith("A1", {"Receiver"}, a);
    GameObject* b = MakeWith("B", {"Receiver"}, root);
    MakeWith("B1", {"Receiver"}, b);
    MakeWith("C", {"Receiver"}, root);
    // Deactivating B also silences B1 below it. A has no matching method itself, yet the broadcast
    // still descends to A1.
    b->SetActive(false);

    EXPECT_TRUE(BroadcastMessageToGameObject(*root, "Jump", nullptr));
    EXPECT_EQ(ScriptLog(), (Log{"root.Jump", "A1.Jump", "C.Jump"}));

    ScriptLog().clear();
    EXPECT_TRUE(BroadcastMessageToGameObject(*a, "Jump", nullptr));  // only a child receives it
    EXPECT_EQ(ScriptLog(), (Log{"A1.Jump"}));
    // The starting object itself is inactive, so its child is not tried either.
    EXPECT_FALSE(BroadcastMessageToGameObject(*b, "Jump", nullptr));
    EXPECT_FALSE(BroadcastMessageToGameObject(*root, "Missing", nullptr));
}

TEST_F(ScriptMessageSendingTest, BroadcastSurvivesReceiversThatDestroyPartsOfTheHierarchy)
{
    // A child destroyed by a receiver before its turn is skipped; a root that
    // destroys itself ends the broadcast.
    struct Case {
        const char* what;
        bool victimIsRoot;
        Log log;
    };
    const Case cases[] = {
        {"sibling", false, {"root.Jump sabotages", "A.Jump"}},
        {"root", true, {"root.Jump sabotages"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptLog().clear();
        GameObject* root = MakeWith("root", {"Saboteur"});
        GameObject* a = MakeWith("A", {"Receiver"}, root);
        GameObject* b = MakeWith("B", {"Receiver"}, root);
        MakeWith("B1", {"Receiver"}, b);
        (void)a;
        // In the first case B is destroyed while the root handles the message, before the
        // broadcast gets to it: A still answers, B and B1 do not. In the second the root removes
        // the whole hierarchy during its own call, and the result is true because that call took
        // place.
        Racing::Saboteur::Victim() = c.victimIsRoot ? root : b;
        const InstanceID rootID = root->GetInstanceID();
        EXPECT_TRUE(BroadcastMessageToGameObject(*root, "Jump", nullptr));
        EXPECT_EQ(ScriptLog(), c.log);
        // The first case leaves the root alive, so it is destroyed here; in the second it is
        // already gone and the pointer must not be used.
        if (!c.victimIsRoot)
            DestroyGameObject(root);
        EXPECT_EQ(Object::FindInstanceID(rootID), nullptr);
    }
}

}  // namespace
