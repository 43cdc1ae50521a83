// orvane-test: game-scripts
// Object pooling: reuse and limits, unpooled clones, preloading, pooled
// children, the lifecycle messages, pooled references and serial numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/ComponentRegistry.h"
#include "Scripts/AudioToolkit/PoolController.h"
#include "Scripts/AudioToolkit/PooledRef.h"
#include "Scripts/AudioToolkit/TrackedComponent.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace ObjectPoolTests {

// Counts the pool's messages as a pooled component sees them, and stays
// listed in the registry while in use.
class Listener : public AudioToolkit::TrackedComponent {
public:
    int32_t awakes = 0;
    // Goes up on reuse too, since the pool replays Start for an instance that had started before.
    int32_t starts = 0;
    // Goes up on a return to the pool as well as on a real destruction, because components get
    // OnDestroy for both; realDestructions tells the two apart.
    int32_t destroys = 0;
    // Stays at 1 however often the instance is reused.
    int32_t created = 0;
    int32_t realDestructions = 0;

    // Awake and OnDestroy pair up over each use, which is what keeps a parked instance out of the
    // registry. A template's own listener is registered too, so counts of the registry include it.
    void Awake()
    {
        ++awakes;
        Register();
    }
    void Start() { ++starts; }
    void OnDestroy()
    {
        ++destroys;
        Unregister();
    }
    void OnPoolCreated() { ++created; }
    void OnPoolInstanceDestroyed() { ++realDestructions; }
};

}  // namespace ObjectPoolTests

// Describes Listener to script reflection, at global scope and under its full name. A counter or
// message handler added to the class belongs in this list too.
ORVANE_SCRIPT_CLASS(ObjectPoolTests::Listener, AudioToolkit::TrackedComponent, FIELD(awakes), FIELD(starts),
                    FIELD(destroys), FIELD(created), FIELD(realDestructions), METHOD(Awake), METHOD(Start),
                    METHOD(OnDestroy), METHOD(OnPoolCreated), METHOD(OnPoolInstanceDestroyed));

namespace ObjectPoolTests {

namespace OE = OrvaneEngine;
using AudioToolkit::PoolableObject;
using AudioToolkit::PoolController;
using AudioToolkit::PooledRef;

ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

class ObjectPool : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }
    void TearDown() override
    {
        // The list may hold an instance twice, when Take got it again after a return, or an object
        // the test has destroyed already.
        for (OE::GameObject* go : objects)
            OE::Object::DestroyImmediate(go);
        EndFrame();
    }

    // Runs the calls put off to the end of the frame. PoolController::Destroy leaves real
    // destructions until then, so tests call this before they check that an object is gone.
    static void EndFrame() { DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame); }

    OE::GameObject* NewObject(const std::string& name)
    {
        OE::GameObject* go = OE::GameObject::New(Text(name));
        objects.push_back(go);
        return go;
    }
    template <class T>
    T* Add(OE::GameObject* go)
    {
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    // A template with a PoolableObject and a Listener.
    OE::GameObject* Template(const std::string& name, int32_t limit = 10)
    {
        OE::GameObject* go = NewObject(name);
        Add<PoolableObject>(go)->poolLimit = limit;
        Add<Listener>(go);
        return go;
    }
    // Goes through the pool controller and notes the object for TearDown. Tests that call
    // PoolController::Instantiate themselves do so where an instance already noted is expected
    // back.
    OE::GameObject* Take(OE::GameObject* prefab)
    {
        OE::GameObject* go = PoolController::Instantiate(prefab);
        objects.push_back(go);
        return go;
    }
    // Gives null for an ordinary object, which is how tests tell an unpooled clone from a pooled
    // one.
    static PoolableObject* Poolable(OE::GameObject* go) { return go->GetComponent<PoolableObject>(); }
    static Listener* ListenerOf(OE::GameObject* go) { return go->GetComponent<Listener>(); }

    // Holds templates and instances in the order they were made, so after one Template call
    // objects[0] is the template and objects[1] the first instance.
    std::vector<OE::GameObject*> objects;
};

TEST_F(ObjectPool, ReturnedInstancesAreReusedWithTheirLifecycleMessages)
{
    OE::GameObject* prefab = Template("Voice");
    OE::GameObject* first = Take(prefab);
    PoolableObject* poolable = Poolable(first);
    ASSERT_NE(poolable, nullptr);
    EXPECT_TRUE(poolable->madeByPoolController);
    EXPECT_EQ(poolable->useCount, 1);
    EXPECT_FALSE(poolable->get_IsInPool());
    Listener* listener = ListenerOf(first);
    EXPECT_EQ(listener->created, 1);
    const int32_t awakes = listener->awakes;
    // Called by hand because no engine loop runs here. It marks the object as started without
    // calling the listener's Start, so starts is still 0 when the rounds begin and then equals the
    // round number.
    poolable->Start();  // the engine's start pass
    // Counts the template's listener along with the instance's; a return must lower it by exactly
    // one and a reuse restore it.
    const int32_t registeredWithTemplate = AudioToolkit::ComponentRegistry::Count<Listener>();

    for (int32_t round = 1; round <= 3; ++round)
    {
        // Round 1 takes destroys to 1, useCount from 1 to 2, awakes up by one and starts to 1;
        // after round 3 useCount is 4.
        PoolController::Destroy(first);
        EXPECT_TRUE(poolable->get_IsInPool());
        EXPECT_FALSE(first->get_activeSelf());
        EXPECT_EQ(ScriptString::ToUtf8(first->get_transform()->get_parent()->get_gameObject()->get_name()),
                  "Pool: Voice");
        EXPECT_EQ(listener->destroys, round);
        EXPECT_FALSE(listener->registered);
        EXPECT_EQ(AudioToolkit::ComponentRegistry::Count<Listener>(), registeredWithTemplate - 1);

        ConsoleCapture console;
        OE::GameObject* again = PoolController::Instantiate(prefab, OE::Vector3(1, 2, 3), OE::Quaternion(0, 0, 0, 1));
        EXPECT_EQ(again, first) << "round " << round;
        EXPECT_TRUE(first->get_activeSelf());
        EXPECT_EQ(first->get_transform()->get_parent(), nullptr);
        EXPECT_FLOAT_EQ(first->get_transform()->get_position().y, 2.0f);
        EXPECT_EQ(poolable->useCount, round + 1);
        EXPECT_EQ(listener->awakes, awakes + round);
        EXPECT_EQ(listener->starts, round) << "start replayed for an object that had started";
        EXPECT_EQ(AudioToolkit::ComponentRegistry::Count<Listener>(), registeredWithTemplate)
            << "registered exactly once";
        EXPECT_EQ(console.Text().find("twice"), std::string::npos) << console.Text();
    }
    EXPECT_EQ(listener->created, 1);
    // The count covers instances in use as well as parked ones, and the three rounds made no
    // second one.
    EXPECT_EQ(Poolable(first)->pool->Count(), 1);
}

// An instance returned from under a parent is parked where it stood in the
// world; one under a switched-off parent still gets its return message (its
// component leaves the registry) and is not awoken again.
TEST_F(ObjectPool, AnInstanceReturnedFromUnderAParentGetsItsReturnMessage)
{
    OE::GameObject* prefab = Template("Child voice");
    OE::GameObject* holder = NewObject("Holder");
    holder->get_transform()->set_position(OE::Vector3(10, 0, 0));
    OE::GameObject* voice = Take(prefab);
    voice->get_transform()->set_parent(holder->get_transform());
    // Set after the parent, so the world position is (10, 0, 0) + (0, 5, 0) = (10, 5, 0), which
    // the parked instance must still have.
    voice->get_transform()->set_localPosition(OE::Vector3(0, 5, 0));
    Listener* listener = ListenerOf(voice);
    PoolController::Destroy(voice);
    OE::Transform* parking = voice->get_transform()->get_parent();
    ASSERT_NE(parking, nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(parking->get_gameObject()->get_name()), "Pool: Child voice");
    EXPECT_FLOAT_EQ(voice->get_transform()->get_position().x, 10.0f);
    EXPECT_FLOAT_EQ(voice->get_transform()->get_position().y, 5.0f);

    OE::GameObject* again = PoolController::Instantiate(prefab);
    ASSERT_EQ(again, voice);
    voice->get_transform()->set_parent(holder->get_transform());
    // The voice is now inactive through its parent while its own switch is still on, so switching
    // it off on return changes nothing in the hierarchy that could prompt a message.
    holder->SetActive(false);
    // Read after the holder is switched off, so that the differences below come from the return
    // alone.
    const int32_t awakes = listener->awakes;
    const int32_t destroys = listener->destroys;
    PoolController::Destroy(voice);
    EXPECT_EQ(listener->awakes, awakes) << "the return woke the object";
    EXPECT_EQ(listener->destroys, destroys + 1);
    EXPECT_FALSE(listener->registered);
    EXPECT_TRUE(Poolable(voice)->get_IsInPool());
    EXPECT_FALSE(voice->get_activeSelf());
    // The pool parks the instance under the same object as the first time.
    EXPECT_EQ(voice->get_transform()->get_parent(), parking);
}

TEST_F(ObjectPool, BeyondTheLimitClonesAreUnpooledOrdinaryObjects)
{
    OE::GameObject* prefab = Template("Limited", 10);
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_NE(Poolable(Take(prefab)), nullptr);
    // The pool is full with ten, so this clone loses its PoolableObject but keeps its other
    // components. The pool's count stays at 10.
    OE::GameObject* eleventh = Take(prefab);
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(Poolable(eleventh), nullptr);
    EXPECT_NE(ListenerOf(eleventh), nullptr);
    EXPECT_FLOAT_EQ(eleventh->get_transform()->get_position().x, 0.0f);
    EXPECT_EQ(Poolable(objects[1])->pool->Count(), 10);

    // Destroying the surplus clone must be silent: it came from the pool controller, even though
    // it carries no PoolableObject.
    ConsoleCapture console;
    PoolController::Destroy(eleventh);
    EndFrame();
    EXPECT_FALSE(OE::Object::op_Implicit(eleventh));
    EXPECT_EQ(console.Text().find("not made by the pool controller"), std::string::npos) << console.Text();
}

TEST_F(ObjectPool, DestroyingAPoolableObjectMadeElsewhereWarns)
{
    OE::GameObject* stray = NewObject("Stray");
    // A PoolableObject alone does not make an object pooled. This one came from no pool, so
    // Destroy warns and then really destroys it.
    Add<PoolableObject>(stray);
    ConsoleCapture console;
    PoolController::Destroy(stray);
    EndFrame();
    EXPECT_FALSE(OE::Object::op_Implicit(stray));
    EXPECT_NE(console.Text().find("\"Stray\" was not made by the pool controller"), std::string::npos)
        << console.Text();
}

TEST_F(ObjectPool, PreloadFillsThePoolUpToItsAmount)
{
    OE::GameObject* prefab = Template("Preloaded");
    // The amount is a total for the pool, not a number to add: with 3 instances in use, Preload
    // makes 5 - 3 = 2.
    Poolable(prefab)->preloadAmount = 5;
    for (int32_t i = 0; i < 3; ++i)
        Take(prefab);
    PoolController::Preload(prefab);
    EXPECT_FALSE(PoolController::get_preloading());
    AudioToolkit::PrefabPool* pool = PoolController::PoolOf(Poolable(prefab));
    EXPECT_EQ(pool->Count(), 5);
    // True includes the parked instances, false lists just those in use.
    Array<PoolableObject*>* parked = pool->ListAll(true);
    int32_t preloaded = 0;
    // Both flags are needed, as the list also holds the three instances in use. The bool adds 1
    // for each parked instance that Preload made.
    for (int32_t i = 0; i < parked->Count(); ++i)
        preloaded += (*parked)[static_cast<uintptr_t>(i)]->preloaded && (*parked)[static_cast<uintptr_t>(i)]->inPool;
    EXPECT_EQ(preloaded, 2);
    EXPECT_EQ(pool->ListAll(false)->Count(), 3);
    // The pool already holds its amount, so a repeated preload adds nothing, although the limit of
    // 10 would leave room.
    PoolController::Preload(prefab);
    EXPECT_EQ(pool->Count(), 5) << "already full";

    OE::GameObject* plain = NewObject("Plain");
    ConsoleCapture console;
    PoolController::Preload(plain);
    EXPECT_NE(console.Text().find("\"Plain\" has no PoolableObject"), std::string::npos) << console.Text();
}

TEST_F(ObjectPool, APooledChildGoesBackToItsOwnPool)
{
    OE::GameObject* parentPrefab = Template("Parent");
    OE::GameObject* childPrefab = Template("Child");
    OE::GameObject* parent = Take(parentPrefab);
    OE::GameObject* child = Take(childPrefab);
    OE::GameObject* plainChild = NewObject("Plain child");
    // False keeps the local placement instead of the world position.
    child->get_transform()->SetParent(parent->get_transform(), false);
    plainChild->get_transform()->SetParent(parent->get_transform(), false);

    // The pooled child is taken out and parked in its own pool; the plain child stays with the
    // parent and goes into the parent's pool with it.
    PoolController::Destroy(parent);
    EXPECT_TRUE(Poolable(parent)->inPool);
    EXPECT_TRUE(Poolable(child)->inPool);
    EXPECT_EQ(ScriptString::ToUtf8(child->get_transform()->get_parent()->get_gameObject()->get_name()),
              "Pool: Child");
    EXPECT_EQ(plainChild->get_transform()->get_parent(), parent->get_transform());
    EXPECT_TRUE(plainChild->get_activeSelf()) << "only the returned object is switched off";
    // One message, not two, although the child is reached through its parent.
    EXPECT_EQ(ListenerOf(child)->destroys, 1);
}

TEST_F(ObjectPool, DestroyingAPlainParentReturnsItsPooledDescendants)
{
    OE::GameObject* childPrefab = Template("Pooled child");
    OE::GameObject* holder = NewObject("Holder");
    OE::GameObject* child = Take(childPrefab);
    child->get_transform()->SetParent(holder->get_transform(), false);
    // The holder goes at the end of the frame and would take its children along, so the pooled
    // child has to be moved to its pool before that.
    PoolController::Destroy(holder);
    EndFrame();
    EXPECT_FALSE(OE::Object::op_Implicit(holder));
    ASSERT_TRUE(OE::Object::op_Implicit(child));
    EXPECT_TRUE(Poolable(child)->inPool);
}

TEST_F(ObjectPool, ARealDestructionLeavesThePoolAndNotifiesTheComponents)
{
    OE::GameObject* prefab = Template("Doomed");
    OE::GameObject* go = Take(prefab);
    AudioToolkit::PrefabPool* pool = Poolable(go)->pool;
    Listener* listener = ListenerOf(go);
    EXPECT_EQ(pool->Count(), 1);
    OE::Object::DestroyImmediate(go);
    EXPECT_EQ(pool->Count(), 0);
    // The listener went with its object, so its realDestructions cannot be read here.
    // ARealDestructionCallsTheNotification covers that count by sending the message itself.
    EXPECT_FALSE(OE::Object::op_Implicit(listener));
    OE::GameObject* next = Take(prefab);
    // The pool was empty, so this is a new instance, which must not have heard of the other's
    // destruction.
    EXPECT_EQ(ListenerOf(next)->realDestructions, 0);
    PoolController::Destroy(next);
    EXPECT_EQ(ListenerOf(next)->realDestructions, 0) << "a return is no destruction";
}

TEST_F(ObjectPool, ADestroyedParkedInstanceIsNeverTakenAgain)
{
    OE::GameObject* prefab = Template("Spare");
    OE::GameObject* first = Take(prefab);
    OE::GameObject* second = Take(prefab);
    AudioToolkit::PrefabPool* pool = Poolable(first)->pool;
    PoolController::Destroy(first);
    PoolController::Destroy(second);
    // Both instances are parked, and the first is destroyed behind the pool's back. The next Take
    // must skip it and give the second, leaving a count of 1.
    OE::Object::DestroyImmediate(first);
    EXPECT_EQ(Take(prefab), second);
    EXPECT_EQ(pool->Count(), 1);
    // Nothing is parked any more, so a new instance is made and the count rises to 2.
    OE::GameObject* third = Take(prefab);
    EXPECT_NE(third, first);
    EXPECT_EQ(pool->Count(), 2);
}

TEST_F(ObjectPool, ARealDestructionCallsTheNotification)
{
    OE::GameObject* prefab = Template("Notified");
    OE::GameObject* go = Take(prefab);
    Listener* listener = ListenerOf(go);
    // The engine sends the destroy message before it lets the object go.
    Poolable(go)->OnDestroy();
    // The object itself is still there, so its counter can be read.
    EXPECT_EQ(listener->realDestructions, 1);
    // Leaving the pool is part of OnDestroy, so the count is already 0 while the object still
    // exists.
    EXPECT_EQ(PoolController::PoolOf(Poolable(prefab))->Count(), 0);
}

TEST_F(ObjectPool, APooledReferenceEmptiesOnReturnAndReuse)
{
    OE::GameObject* prefab = Template("Referenced");
    OE::GameObject* go = Take(prefab);
    Listener* listener = ListenerOf(go);
    PooledRef<Listener> reference(listener);
    EXPECT_EQ(reference.Get(), listener);
    // Copied before the return, so it stands for the same use as the original. It is not read
    // while the instance is parked, so its emptiness after the reuse cannot come from an earlier
    // Get.
    PooledRef<Listener> copy(reference);
    PoolController::Destroy(go);
    EXPECT_EQ(reference.Get(), nullptr) << "parked";
    ASSERT_EQ(PoolController::Instantiate(prefab), go);
    // The same component is alive again at the same address, so a plain pointer could not tell the
    // new use from the old; the references must.
    EXPECT_TRUE(OE::Object::op_Implicit(listener));
    EXPECT_EQ(copy.Get(), nullptr) << "reused";
    EXPECT_EQ(reference.Get(), nullptr);

    // A reference set after the reuse belongs to the new use and works.
    PooledRef<Listener> fresh;
    fresh.Set(listener);
    EXPECT_EQ(fresh.Get(), listener);
    fresh.Reset();
    EXPECT_EQ(fresh.Get(), nullptr);
}

TEST_F(ObjectPool, PooledReferencesToOrdinaryObjects)
{
    Listener* plain = Add<Listener>(NewObject("Ordinary"));
    {
        ConsoleCapture console;
        // The warning does not stop the reference from being set; it still gives the component.
        PooledRef<Listener> refused(plain);
        EXPECT_NE(console.Text().find("\"Ordinary\", which has no PoolableObject"), std::string::npos)
            << console.Text();
        EXPECT_EQ(refused.Get(), plain) << "the component is kept";
    }
    ConsoleCapture console;
    PooledRef<Listener> allowed;
    // True states that an ordinary object is intended, which keeps the console quiet.
    allowed.Set(plain, true);
    EXPECT_EQ(console.Text().find("PoolableObject"), std::string::npos);
    EXPECT_EQ(allowed.Get(), plain);
    allowed.Set(nullptr, true);
    EXPECT_EQ(allowed.Get(), nullptr);
    allowed.Set(plain, true);
    // Without a pool there is no return to notice, but a real destruction still empties the
    // reference.
    OE::Object::DestroyImmediate(plain->get_gameObject());
    EXPECT_EQ(allowed.Get(), nullptr);
}

TEST_F(ObjectPool, SerialNumbersAreUniqueAcrossPoolsAndNeverReused)
{
    OE::GameObject* a = Template("A");
    OE::GameObject* b = Template("B");
    std::set<int32_t> serials;
    std::vector<OE::GameObject*> taken;
    // Alternates the two templates, so taken[0] comes from A and taken[1] from B. The insertion
    // fails on a serial number seen before, whichever pool gave it.
    for (int32_t i = 0; i < 3; ++i)
        for (OE::GameObject* prefab : {a, b})
        {
            OE::GameObject* go = Take(prefab);
            taken.push_back(go);
            EXPECT_TRUE(serials.insert(Poolable(go)->get_serialNumber()).second);
        }
    // The set is sorted, so its last element is the largest number.
    const int32_t highest = *serials.rbegin();
    const int32_t kept = Poolable(taken[0])->get_serialNumber();
    // A now has one parked instance, which the next Take must reuse; B has none left to reuse
    // after the destruction, so it has to make a new one.
    PoolController::Destroy(taken[0]);
    OE::Object::DestroyImmediate(taken[1]);
    EXPECT_EQ(Poolable(Take(a))->get_serialNumber(), kept) << "a reused instance keeps its number";
    EXPECT_GT(Poolable(Take(b))->get_serialNumber(), highest) << "a lost one's number is not reused";
}

TEST_F(ObjectPool, ReturnAllAndListingsOfAKind)
{
    OE::GameObject* prefab = Template("Kind");
    OE::GameObject* one = Take(prefab);
    Take(prefab);
    Take(prefab);
    PoolController::Destroy(one);
    PoolableObject* poolable = Poolable(one);
    EXPECT_EQ(poolable->GetAllOfKind(false)->Count(), 2);
    EXPECT_EQ(poolable->GetAllOfKind(true)->Count(), 3);
    // The result counts the instances returned now: two, since the third was parked already.
    EXPECT_EQ(poolable->ReturnAllOfKind(), 2);
    EXPECT_EQ(poolable->GetAllOfKind(false)->Count(), 0);
    // The template is not an instance of its pool, so it has no kind to list: null rather than an
    // empty array, and nothing to return.
    EXPECT_EQ(Poolable(prefab)->GetAllOfKind(true), nullptr);
    EXPECT_EQ(Poolable(prefab)->ReturnAllOfKind(), 0);
}

TEST_F(ObjectPool, TemplatesWithoutPoolableObjectCloneAsTheyAre)
{
    OE::GameObject* plain = NewObject("Plain template");
    Add<Listener>(plain);
    // Without a PoolableObject there is no pool: the clone is an ordinary object, and Destroy
    // below really destroys it at the end of the frame.
    OE::GameObject* clone = Take(plain);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, plain);
    EXPECT_EQ(Poolable(clone), nullptr);
    PoolController::Destroy(clone);
    EndFrame();
    EXPECT_FALSE(OE::Object::op_Implicit(clone));
}

}  // namespace ObjectPoolTests
