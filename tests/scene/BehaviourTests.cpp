/*
 * Runs a recording behaviour through the four behaviour managers and compares the logged calls
 * with an expected sequence. TestBehaviour writes to the shared EventLog() when it is added,
 * removed or updated, and Pass clears that log, runs one manager once and returns what was
 * written. Through the onUpdate callback a test can enable, disable, create or destroy behaviours
 * while a manager is walking its list. The fixture has to register the test class before the class
 * list is finalised, and an execution order has to be set before the behaviour is attached. The
 * later tests cover the enabled flag against the activity of the game object, re-entrant adding,
 * and the serialized form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// A behaviour that records its calls; it is in all four managers while added,
// with its own execution order. Registered in place of the Halo class (a
// behaviour class with no code yet).
class TestBehaviour : public Behaviour {
public:
    // The class record, GetClassID and CreateSceneObject share this one id, so creating by that id
    // yields a TestBehaviour.
    static constexpr ClassID kClassID = ClassIDs::Halo;
    // Constructor and destructor together keep Living() exact, so a test can walk it after some
    // behaviours were destroyed without meeting a freed pointer.
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) { Living().push_back(this); }
    ~TestBehaviour() override { std::erase(Living(), this); }
    ClassID GetClassID() const override { return kClassID; }
    // The test behaviours not destroyed yet, in the order they were made.
    static std::vector<TestBehaviour*>& Living()
    {
        // Built on first use and shared by all tests of the process; an entry leaves when the
        // destructor of its behaviour runs, not when a test ends.
        static std::vector<TestBehaviour*> living;
        return living;
    }

    // The log entry is written before the lists change. Each manager gets a node of its own, which
    // lets one behaviour sit in four lists at once.
    void AddToManager() override
    {
        EventLog().push_back(std::string("add ") + GetName());
        // The execution order is read here, at the moment of adding, so it must be set earlier;
        // MakeBehaviour sets it before it attaches the component.
        BehaviourManagerInstance().AddBehaviour(updateNode, executionOrder);
        FixedBehaviourManagerInstance().AddBehaviour(fixedNode, executionOrder);
        LateBehaviourManagerInstance().AddBehaviour(lateNode, executionOrder);
        UpdateManagerInstance().AddBehaviour(lastNode, executionOrder);
    }
    // Removal takes the node alone, without naming the manager it is linked into, so one loop
    // serves all four lists.
    void RemoveFromManager() override
    {
        EventLog().push_back(std::string("remove ") + GetName());
        for (BehaviourListNode* node : {&updateNode, &fixedNode, &lateNode, &lastNode})
            BaseBehaviourManager::RemoveBehaviour(*node);
    }
    // Two managers end up in this call: both BehaviourManagerInstance and UpdateManagerInstance
    // are expected to log "update", while the other two log "fixed" and "late".
    void Update() override { Record("update"); }
    void FixedUpdate() override { Record("fixed"); }
    void LateUpdate() override { Record("late"); }

    // Lower values run first, and negative ones are allowed: -100 runs before 0, and 0 before 5.
    int32_t executionOrder = 0;
    // Runs after the call has been logged, for all three kinds of update. Empty means that the
    // behaviour just records.
    std::function<void()> onUpdate;
    // Every node is built with a pointer to its owner, so a manager walking nodes can reach the
    // behaviour to call.
    BehaviourListNode updateNode{this};
    BehaviourListNode fixedNode{this};
    BehaviourListNode lateNode{this};
    BehaviourListNode lastNode{this};

private:
    // Logs first and calls back second, so adds and removes caused by the callback stand in the
    // log after the update that caused them.
    void Record(const char* what)
    {
        EventLog().push_back(std::string(what) + " " + GetName());
        // Calling an empty std::function throws std::bad_function_call, hence the test.
        if (onUpdate)
            onUpdate();
    }
};

// Puts the factory and size of TestBehaviour under the borrowed id, with Behaviour declared first
// as its base. SetUp calls it after RegisterClassList and before RegisterAllClasses.
void DeclareTestBehaviourClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(TestBehaviour::kClassID, ClassIDs::Behaviour, "Halo", sizeof(TestBehaviour),
                           &ProduceObject<TestBehaviour>, false);
}

// Starts a fresh object runtime for each test and offers two helpers: one to make an attached
// behaviour, one to run a manager and get the calls.
class BehaviourTest : public ::testing::Test {
protected:
    // The order matters: the test class is declared between the two registration steps, and the
    // message registry is created before the class callbacks run and built after them.
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareTestBehaviourClass();
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
    }

    // A game object with a transform and a test behaviour of that order.
    static TestBehaviour* MakeBehaviour(const char* name, int32_t order, bool active = true)
    {
        // On an active game object, attaching adds the behaviour to the managers at once; on an
        // inactive one, adding waits for Activate.
        GameObject* go = MakeGameObject(name, false, active);
        auto* behaviour = CreateSceneObject<TestBehaviour>(TestBehaviour::kClassID);
        behaviour->executionOrder = order;
        go->AddComponentInternal(behaviour);
        return behaviour;
    }

    // The calls of one Update pass of the manager.
    static std::vector<std::string> Pass(BaseBehaviourManager& manager)
    {
        // Clearing drops the "add" lines left by the setup. The result is a copy, so the next pass
        // can clear the log without changing it.
        EventLog().clear();
        manager.Update();
        return EventLog();
    }
};

using Calls = std::vector<std::string>;

// Behaviours are made out of order on purpose, with two sharing order 0. Sorting by order gives
// -100, 0, 0, 5, and the tie is settled by which one was added first.
TEST_F(BehaviourTest, ManagersRunByExecutionOrderThenByAddition)
{
    MakeBehaviour("five", 5);
    MakeBehaviour("first zero", 0);
    MakeBehaviour("minus hundred", -100);
    MakeBehaviour("second zero", 0);

    struct Case {
        // The manager to run, and the word its update method logs.
        BaseBehaviourManager* manager;
        const char* operation;
    };
    for (const Case& c : {Case{&BehaviourManagerInstance(), "update"}, Case{&FixedBehaviourManagerInstance(), "fixed"},
                          Case{&LateBehaviourManagerInstance(), "late"}, Case{&UpdateManagerInstance(), "update"}})
    {
        const std::string op = c.operation;
        EXPECT_EQ(Pass(*c.manager), (Calls{op + " minus hundred", op + " first zero", op + " second zero", op + " five"}))
            << op;
        // The order holds from pass to pass.
        EXPECT_EQ(Pass(*c.manager), (Calls{op + " minus hundred", op + " first zero", op + " second zero", op + " five"}))
            << op;
    }
}

// A pass over a manager with nothing in it must return normally and leave the log empty.
TEST_F(BehaviourTest, EmptyManagersRunEmptyPasses)
{
    EXPECT_TRUE(Pass(UpdateManagerInstance()).empty());
    EXPECT_TRUE(Pass(BehaviourManagerInstance()).empty());
}

// The disabler runs second, so one victim lies behind the walk, one shares its order and one lies
// ahead in a later order.
TEST_F(BehaviourTest, DisablingDuringAPassSkipsBehavioursNotYetVisited)
{
    TestBehaviour* early = MakeBehaviour("early", -1);
    TestBehaviour* disabler = MakeBehaviour("disabler", 0);
    TestBehaviour* sameOrder = MakeBehaviour("same order", 0);
    TestBehaviour* later = MakeBehaviour("later", 3);
    disabler->onUpdate = [&] {
        early->SetEnabled(false);
        sameOrder->SetEnabled(false);
        later->SetEnabled(false);
    };
    // "early" had already run, so its update stays in the log and only its removal follows. The
    // other two are removed before their turn and log no update.
    EXPECT_EQ(Pass(BehaviourManagerInstance()),
              (Calls{"update early", "update disabler", "remove early", "remove same order", "remove later"}));
    disabler->onUpdate = nullptr;
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update disabler"}));

    // Enabled again, a behaviour goes to the end of its execution order.
    sameOrder->SetEnabled(true);
    EventLog().clear();
    // Made after "same order" came back, so it lands behind it: the order 0 entries are now
    // disabler, same order, newcomer.
    MakeBehaviour("newcomer", 0);
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update disabler", "update same order", "update newcomer"}));
}

// One behaviour joins the order being walked and one joins an order the walk has not reached.
// Neither may run in the current pass, although both positions lie ahead of the walk.
TEST_F(BehaviourTest, BehaviourEnabledDuringAPassFirstRunsInTheNextPass)
{
    TestBehaviour* enabler = MakeBehaviour("enabler", 0);
    TestBehaviour* ahead = MakeBehaviour("ahead", 10);
    TestBehaviour* sameOrder = MakeBehaviour("same order", 0);
    // Both exist but are out of the lists before the pass starts, so enabling them in the callback
    // is a true addition.
    ahead->SetEnabled(false);
    sameOrder->SetEnabled(false);
    enabler->onUpdate = [&] {
        ahead->SetEnabled(true);
        sameOrder->SetEnabled(true);
    };
    // AddToManager is called at once, as the two "add" lines show; just the first update is put
    // off.
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update enabler", "add ahead", "add same order"}));
    enabler->onUpdate = nullptr;
    // Now the execution order counts again: "same order" at 0 comes before "ahead" at 10, although
    // "ahead" was enabled first.
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update enabler", "update same order", "update ahead"}));
}

// Leaving and rejoining puts the behaviour at the end of its order, ahead of the running walk. If
// the walk picked that entry up, "update self" would appear twice.
TEST_F(BehaviourTest, BehaviourReAddingItselfRunsOncePerPass)
{
    TestBehaviour* self = MakeBehaviour("self", 0);
    MakeBehaviour("other", 0);
    self->onUpdate = [&] {
        self->SetEnabled(false);
        self->SetEnabled(true);
    };
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update self", "remove self", "add self", "update other"}));
    self->onUpdate = nullptr;
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update other", "update self"}));
}

// The victim is freed while the walk is still heading for it, so the pass must not follow a node
// that is gone.
TEST_F(BehaviourTest, BehaviourDestroyedBeforeItsTurnIsNotCalled)
{
    TestBehaviour* destroyer = MakeBehaviour("destroyer", 0);
    TestBehaviour* victim = MakeBehaviour("victim", 1);
    MakeBehaviour("survivor", 2);
    // Destroyed without being deactivated first: its list nodes unlink themselves.
    destroyer->onUpdate = [&] {
        // The callback runs again in the second pass, when the victim has already been destroyed.
        if (victim == nullptr)
            return;
        // Fetched first, because the victim is detached by the next statement and freed by the one
        // after.
        GameObject& go = victim->GetGameObject();
        go.RemoveComponentAtIndex(go.GetComponentIndex(victim));
        DestroyObjectAndFree(victim);
        victim = nullptr;
    };
    // There is no "remove victim" line: RemoveFromManager is not called on this path, and the list
    // is corrected by the nodes alone.
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update destroyer", "update survivor"}));
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update destroyer", "update survivor"}));
}

// What one behaviour does to the others during its update, and the calls of
// that pass and of the next one. All four share an execution order, so they
// sit in one array and the changes land before, at and after the walk.
TEST_F(BehaviourTest, ChangesDuringAPassKeepTheOrderOfThatPassAndTheNext)
{
    struct Case {
        const char* name;
        // Receives all but "b", which is the one that runs the action: "a" has had its turn by
        // then, "c" and "d" have not.
        std::function<void(TestBehaviour* a, TestBehaviour* c, TestBehaviour* d)> action;
        Calls pass;
        Calls next;
    };
    const Case cases[] = {
        {"visited one leaves", [](TestBehaviour* a, TestBehaviour*, TestBehaviour*) { a->SetEnabled(false); },
         {"update a", "update b", "remove a", "update c", "update d"}, {"update b", "update c", "update d"}},
        {"two not yet visited leave",
         [](TestBehaviour*, TestBehaviour* c, TestBehaviour* d) {
             // Taken out back to front, so the log shows "remove d" before "remove c"; it follows
             // the calls, not the list.
             d->SetEnabled(false);
             c->SetEnabled(false);
         },
         {"update a", "update b", "remove d", "remove c"}, {"update a", "update b"}},
        {"one leaves and comes back before its turn",
         [](TestBehaviour*, TestBehaviour* c, TestBehaviour*) {
             // Back in the list behind "d", so it misses the rest of this pass and runs last in
             // the next one.
             c->SetEnabled(false);
             c->SetEnabled(true);
         },
         {"update a", "update b", "remove c", "add c", "update d"}, {"update a", "update b", "update d", "update c"}},
        {"one is destroyed before its turn",
         [](TestBehaviour*, TestBehaviour* c, TestBehaviour*) {
             // Destroyed rather than disabled, so the expected pass has no "remove c" line.
             GameObject& go = c->GetGameObject();
             go.RemoveComponentAtIndex(go.GetComponentIndex(c));
             DestroyObjectAndFree(c);
         },
         {"update a", "update b", "update d"}, {"update a", "update b", "update d"}},
        {"a newcomer of an earlier order waits for the next pass",
         [](TestBehaviour*, TestBehaviour*, TestBehaviour*) { MakeBehaviour("early", -5); },
         {"update a", "update b", "add early", "update c", "update d"},
         {"update early", "update a", "update b", "update c", "update d"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestBehaviour* a = MakeBehaviour("a", 0);
        TestBehaviour* b = MakeBehaviour("b", 0);
        TestBehaviour* third = MakeBehaviour("c", 0);
        TestBehaviour* fourth = MakeBehaviour("d", 0);
        // Limits the action to the first pass. Without it the last case would make a second
        // "early" during the second pass. The callback holds references to locals of this
        // iteration, which is fine because "b" is disabled before the iteration ends.
        bool done = false;
        b->onUpdate = [&] {
            if (!done)
                c.action(a, third, fourth);
            done = true;
        };
        EXPECT_EQ(Pass(BehaviourManagerInstance()), c.pass);
        EXPECT_EQ(Pass(BehaviourManagerInstance()), c.next);
        // Every behaviour still there leaves before the next case.
        for (TestBehaviour* behaviour : TestBehaviour::Living())
            behaviour->SetEnabled(false);
        // Proves that the managers are empty again; a behaviour left over would add its calls to
        // the expected lists of the next case.
        EXPECT_TRUE(Pass(BehaviourManagerInstance()).empty());
    }
}

// Checks the lists when entries leave and return with no pass running, for many entries of one
// execution order.
TEST_F(BehaviourTest, ManyLeavingBetweenPassesKeepTheOrderOfTheRest)
{
    std::vector<TestBehaviour*> behaviours;
    for (int i = 0; i < 12; ++i)
        behaviours.push_back(MakeBehaviour(std::to_string(i).c_str(), 0));
    // Most leave outside a pass: the emptied slots are squeezed out on the way.
    for (int i = 0; i < 12; ++i)
        if (i != 2 && i != 5 && i != 9)
            behaviours[i]->SetEnabled(false);
    // Nine of the twelve left, and the three that stayed keep their relative order.
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update 2", "update 5", "update 9"}));
    behaviours[0]->SetEnabled(true);
    behaviours[5]->SetEnabled(false);
    behaviours[11]->SetEnabled(true);
    // "5" has gone, while "0" and "11" come back at the end in the order they were enabled, not at
    // their old places.
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update 2", "update 9", "update 0", "update 11"}));
    // Leaving and coming back many times between passes runs it once, at the end.
    for (int i = 0; i < 100; ++i)
    {
        behaviours[2]->SetEnabled(false);
        behaviours[2]->SetEnabled(true);
    }
    // Each round of the loop empties one place and takes a new one at the end. After 100 rounds
    // "2" must still have a single entry, now the last.
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update 9", "update 0", "update 11", "update 2"}));
}

// The callback starts a second pass of the same manager from within the first. The inner pass must
// not treat the newcomer as part of the list, since the outer one is still walking it.
TEST_F(BehaviourTest, PassStartedInsideAPassLeavesNewcomersForTheNextOuterPass)
{
    TestBehaviour* outer = MakeBehaviour("outer", 0);
    MakeBehaviour("other", 1);
    TestBehaviour* newcomer = MakeBehaviour("newcomer", 0);
    newcomer->SetEnabled(false);
    int depth = 0;
    outer->onUpdate = [&] {
        // The depth is 0 for the first call alone, so the nested call returns here instead of
        // starting passes without end.
        if (depth++ != 0)
            return;
        newcomer->SetEnabled(true);
        BehaviourManagerInstance().Update();
    };
    // The outer pass logs "outer" and the add, the nested pass logs "outer" and "other", then the
    // outer pass goes on to its own "other". The newcomer runs in neither.
    EXPECT_EQ(Pass(BehaviourManagerInstance()),
              (Calls{"update outer", "add newcomer", "update outer", "update other", "update other"}));
    // With a depth other than 0 the callback returns at once, so the next pass has no nested one.
    depth = 1;
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update outer", "update newcomer", "update other"}));
}

// An exception may end a pass halfway, but it must not cost the manager the entries it had not
// reached yet.
TEST_F(BehaviourTest, ExceptionFromAnUpdateKeepsTheRestOfTheListInPlace)
{
    TestBehaviour* thrower = MakeBehaviour("thrower", 0);
    MakeBehaviour("second", 0);
    MakeBehaviour("third", 0);
    MakeBehaviour("next order", 1);
    thrower->onUpdate = [] { throw std::runtime_error("update failed"); };
    // Update is called directly here, not through Pass, so the log has to be cleared by hand.
    EventLog().clear();
    EXPECT_THROW(BehaviourManagerInstance().Update(), std::runtime_error);
    EXPECT_EQ(EventLog(), (Calls{"update thrower"}));

    thrower->onUpdate = nullptr;
    EXPECT_EQ(Pass(BehaviourManagerInstance()),
              (Calls{"update thrower", "update second", "update third", "update next order"}));
    // The list must also still accept a removal after the interrupted pass.
    thrower->SetEnabled(false);
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update second", "update third", "update next order"}));
}

// Takes the two conditions, enabled flag and active game object, one at a time: the behaviour is
// in the managers when both hold and leaves when either one goes.
TEST_F(BehaviourTest, ManagerStateFollowsEnabledFlagAndActivity)
{
    TestBehaviour* behaviour = MakeBehaviour("car", 0, false);
    GameObject& go = behaviour->GetGameObject();
    // A new behaviour starts with its flag set, so it is the inactive game object alone that keeps
    // it out.
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());

    // Enabling on an inactive game object only stores the flag.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(Pass(BehaviourManagerInstance()).empty());

    EventLog().clear();
    go.Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(EventLog(), (Calls{"add car"}));
    EXPECT_EQ(Pass(BehaviourManagerInstance()), (Calls{"update car"}));

    EventLog().clear();
    go.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    // Deactivating takes it out of the managers without touching the flag, which is what lets a
    // later Activate bring it back.
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(EventLog(), (Calls{"remove car"}));
    EXPECT_TRUE(Pass(BehaviourManagerInstance()).empty());

    // A disabled behaviour stays out when its game object comes back.
    behaviour->SetEnabled(false);
    EventLog().clear();
    go.Activate();
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(EventLog().empty());
}

// The steps build on each other, so their order matters: each starts from the state the previous
// one left, beginning with an enabled behaviour on an inactive game object.
TEST_F(BehaviourTest, TheActivityCountMovesWhenTheAddedStateOrAGameObjectsActivityChanges)
{
    TestBehaviour* behaviour = MakeBehaviour("car", 0, false);
    GameObject& go = behaviour->GetGameObject();
    GameObject* bare = MakeGameObject("bare", false, false);
    struct Step {
        const char* name;
        std::function<void()> change;
        // Whether the count has to differ after the change; by how much is not checked.
        bool moves;
    };
    const Step steps[] = {
        {"disabling on an inactive game object", [&] { behaviour->SetEnabled(false); }, false},
        {"enabling on an inactive game object", [&] { behaviour->SetEnabled(true); }, false},
        {"activating its game object", [&] { go.Activate(); }, true},
        {"enabling an enabled behaviour", [&] { behaviour->SetEnabled(true); }, false},
        {"disabling an added behaviour", [&] { behaviour->SetEnabled(false); }, true},
        {"enabling it again", [&] { behaviour->SetEnabled(true); }, true},
        {"deactivating its game object", [&] { go.Deactivate(kNormalDeactivate); }, true},
        {"activating a game object without behaviours", [&] { bare->Activate(); }, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const uint64_t before = GameObject::ActivityChangeCount();
        step.change();
        EXPECT_EQ(GameObject::ActivityChangeCount() != before, step.moves);
    }
}

// Calling UpdateManagerState directly makes flag and added state disagree: enabled, yet not added.
// SetEnabled(true) compares against the flag alone, so it leaves that disagreement as it is.
TEST_F(BehaviourTest, SettingTheCurrentFlagDoesNothingEvenWhenTheAddedStateDisagrees)
{
    TestBehaviour* behaviour = MakeBehaviour("car", 0);
    behaviour->UpdateManagerState(false);
    ASSERT_FALSE(behaviour->IsAddedToManager());
    EventLog().clear();
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(EventLog().empty());

    // The manager state itself does nothing when it already agrees.
    behaviour->UpdateManagerState(true);
    behaviour->UpdateManagerState(true);
    EXPECT_EQ(EventLog(), (Calls{"add car"}));
}

// A behaviour whose add operation disables it sees itself added while it runs
// and ends up removed.
class ReentrantBehaviour : public TestBehaviour {
public:
    using TestBehaviour::TestBehaviour;
    // The added state is read before anything else, to show that it is already set when this
    // operation is called. Disabling has to follow the base call: the other way round, the nodes
    // would be linked after the removal and stay in the lists.
    void AddToManager() override
    {
        seenAdded = IsAddedToManager();
        TestBehaviour::AddToManager();
        SetEnabled(false);
    }
    bool seenAdded = false;
};

TEST_F(BehaviourTest, AddOperationSeesTheNewStateWhenItReEnters)
{
    GameObject* go = MakeGameObject("car", false, true);
    // Made through its own factory, because creating by the shared class id would give a plain
    // TestBehaviour. The instance ID is therefore assigned by hand.
    auto* behaviour = static_cast<ReentrantBehaviour*>(
        ProduceObject<ReentrantBehaviour>(MemoryLabel::BaseObject, ObjectCreationMode::Register));
    Object::AssignNewInstanceID(behaviour);
    EventLog().clear();
    go->AddComponentInternal(behaviour);
    EXPECT_TRUE(behaviour->seenAdded);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_FALSE(behaviour->GetEnabled());
    // One add and one remove: the outer add, on returning, does not put the behaviour back.
    EXPECT_EQ(EventLog(), (Calls{"add car", "remove car"}));
    EXPECT_TRUE(Pass(BehaviourManagerInstance()).empty());
}

// Without a game object there is no activity to follow, so neither awakening nor toggling the flag
// may add it.
TEST_F(BehaviourTest, DetachedBehaviourIsNeverAdded)
{
    auto* behaviour = CreateSceneObject<TestBehaviour>(TestBehaviour::kClassID);
    behaviour->OnAwake(4);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(BehaviourTest, RegistrationAndPlaceholderBehaviours)
{
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::Behaviour), "Behaviour");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::Behaviour), ClassIDs::Component);
    // Behaviour is registered as a base class alone, so creating one by its id yields null.
    EXPECT_EQ(Object::CreateByClassID(ClassIDs::Behaviour, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register),
              nullptr);

    // Classes not built yet that derive from Behaviour are behaviours in C++ too,
    // and stay out of every manager.
    GameObject* go = MakeGameObject("camera", false, true);
    Object* camera = Object::CreateByClassID(ClassIDs::Camera, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    auto* behaviour = dynamic_cast<Behaviour*>(camera);
    ASSERT_NE(behaviour, nullptr);
    go->AddComponentInternal(behaviour);
    // The added state is set even though no manager list holds this behaviour, as the empty pass
    // below shows.
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_TRUE(Pass(BehaviourManagerInstance()).empty());
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
}

// Serializes into a temporary array and returns a plain vector, which the tests can compare with
// EXPECT_EQ.
std::vector<uint8_t> Written(Object& object, uint32_t options)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(object, bytes, options);
    return {bytes.begin(), bytes.end()};
}

TEST_F(BehaviourTest, SerializedFormIsTheComponentThenTheAlignedEnabledByte)
{
    TestBehaviour* behaviour = MakeBehaviour("car", 0);
    behaviour->SetEnabled(false);
    const InstanceID goID = behaviour->GetGameObject().GetInstanceID();
    // Twelve bytes in all: the instance ID of the game object in the first four, four zero bytes,
    // then the enabled byte, 0 here, with three bytes of padding.
    std::vector<uint8_t> expected(8, 0);
    std::memcpy(expected.data(), &goID, 4);
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(Written(*behaviour, 0), expected);
    // Without hierarchy links the game object reference drops out, and the enabled byte with its
    // padding is all that remains.
    EXPECT_EQ(Written(*behaviour, kSkipHierarchyLinks), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Reading gives the flag back; the copy is not attached, so not added.
    auto* copy = CreateSceneObject<TestBehaviour>(TestBehaviour::kClassID);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.assign({0, 0, 0, 0});
    // A fresh behaviour is enabled, so finding the flag cleared after the read proves that it came
    // from the bytes.
    ASSERT_TRUE(copy->GetEnabled());
    ReadObjectFromBytes(*copy, bytes, kSkipHierarchyLinks);
    EXPECT_FALSE(copy->GetEnabled());

    TypeTree tree;
    BuildTypeTree(*behaviour, tree, 0);
    const TypeTree* enabled = FindTypeTreeChild(tree, "m_Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->m_Type, "UInt8");
    // The size is that of the flag alone; the padding is expressed by the align bit in the meta
    // flag.
    EXPECT_EQ(enabled->m_ByteSize, 1);
    EXPECT_EQ(enabled->m_MetaFlag, 0x101 | kMetaAlignAfter);
    ASSERT_EQ(tree.m_Children.size(), 2u);
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_GameObject");

    // The reference remap visits the game object reference only.
    struct Counting : GenerateIDFunctor {
        int seen = 0;
        InstanceID GenerateInstanceID(InstanceID id, int32_t) override
        {
            // Returning the id unchanged makes this a pure counter: the remap visits the
            // references but alters none.
            ++seen;
            return id;
        }
    } functor;
    ReferenceRemapTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&functor);
    behaviour->TransferReferences(remap);
    EXPECT_EQ(functor.seen, 1);
}

}  // namespace
