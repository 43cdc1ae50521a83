// orvane-test: game-scripts
// The toolkit's foundations: the singleton base found on demand, the
// registry of live tracked components, and the real-time clock's steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/ComponentRegistry.h"
#include "Scripts/AudioToolkit/RealTimeClock.h"
#include "Scripts/AudioToolkit/SingletonComponent.h"
#include "Scripts/AudioToolkit/TrackedComponent.h"
#include "Scripts/EngineApi/GameObject.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace ToolkitFoundationTests {

namespace OE = OrvaneEngine;
using AudioToolkit::ComponentRegistry;
using AudioToolkit::RealTimeClock;

// A singleton component; secondary ones are not the singleton.
class Keeper : public AudioToolkit::SingletonComponent<Keeper> {
public:
    // Has to be set before Awake runs, which is why the test that uses it adds the component to an
    // inactive object.
    bool secondary = false;
    // Counts the calls of OnSingletonAwake: one for the component that becomes the instance, none
    // for a rival or a secondary one.
    int32_t awakeMessages = 0;

    // The base goes by this answer: a component that says false is neither counted as awake nor
    // taken as the instance.
    bool isSingletonObject() const { return !secondary; }
    void Awake() { SingletonComponent<Keeper>::Awake(); }
    void OnDestroy() { SingletonComponent<Keeper>::OnDestroy(); }
    void OnSingletonAwake() { ++awakeMessages; }
};

// Reads the singleton from its own Awake, which runs before that of a
// Keeper added after it to the same object.
class EarlyReader : public OrvaneEngine::ScriptBehaviour {
public:
    Keeper* seen = nullptr;
    // Starts at -1, so that a count of 0 read in Awake can be told from an Awake that never ran.
    int32_t awakeCountSeen = -1;

    void Awake()
    {
        // The count is read before the instance, so the lookup can't influence it.
        awakeCountSeen = Keeper::get_awakeCount();
        seen = Keeper::get_Instance();
    }
};

// Two empty levels below the tracked base, enough to show that a child is listed under its parent
// class as well.
class Tracked : public AudioToolkit::TrackedComponent {};
class TrackedChild : public Tracked {};

}  // namespace ToolkitFoundationTests

// Registered at global scope with full names, and before the tests that add these classes as
// components through TypeOf.
ORVANE_SCRIPT_CLASS(ToolkitFoundationTests::Keeper, OrvaneEngine::ScriptBehaviour, FIELD(secondary),
                    FIELD(awakeMessages), METHOD(Awake), METHOD(OnDestroy), METHOD(OnSingletonAwake));
ORVANE_SCRIPT_CLASS(ToolkitFoundationTests::EarlyReader, OrvaneEngine::ScriptBehaviour, FIELD(seen),
                    FIELD(awakeCountSeen), METHOD(Awake));
ORVANE_SCRIPT_CLASS(ToolkitFoundationTests::Tracked, AudioToolkit::TrackedComponent);
ORVANE_SCRIPT_CLASS(ToolkitFoundationTests::TrackedChild, ToolkitFoundationTests::Tracked);

namespace ToolkitFoundationTests {

ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

class ToolkitFoundation : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }
    // The instance, the awake count and the registry are reached through static calls and outlive
    // a test, so leftover objects would distort the counts of the next one. The delayed calls for
    // the end of the frame are run last, so that none stays pending.
    void TearDown() override
    {
        for (OE::GameObject* go : objects)
            OE::Object::DestroyImmediate(go);
        DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    }

    // On an inactive object the Awake of an added component waits until SetActive(true), which
    // lets a test set fields or add further components first. On an active one it runs during Add.
    OE::GameObject* NewObject(const std::string& name, bool active = true)
    {
        OE::GameObject* go = OE::GameObject::New(Text(name));
        go->SetActive(active);
        objects.push_back(go);
        return go;
    }
    template <class T>
    T* Add(OE::GameObject* go)
    {
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }

    // Objects that a test destroys itself stay in this list and are passed to DestroyImmediate
    // again in TearDown.
    std::vector<OE::GameObject*> objects;
};

TEST_F(ToolkitFoundation, InstanceReadBeforeAwakeIsFoundAndKeptByTheLaterAwake)
{
    OE::GameObject* go = NewObject("Keeper", false);
    // The reader goes on before the keeper so that its Awake comes first once the object is
    // activated. Swapped, the instance would already be set and the search on demand would go
    // untested.
    EarlyReader* reader = Add<EarlyReader>(go);
    Keeper* keeper = Add<Keeper>(go);
    go->SetActive(true);
    EXPECT_EQ(reader->awakeCountSeen, 0) << "read before the keeper's Awake";
    EXPECT_EQ(reader->seen, keeper);
    EXPECT_EQ(Keeper::get_awakeCount(), 1);
    EXPECT_EQ(Keeper::get_Instance(), keeper);
    EXPECT_EQ(keeper->awakeMessages, 1) << "the awake message goes out once";
    // This one awakes at once, but finds an instance in place and so gets no message.
    Keeper* other = Add<Keeper>(NewObject("Other"));
    EXPECT_EQ(Keeper::get_Instance(), keeper);
    EXPECT_EQ(other->awakeMessages, 0);
}

TEST_F(ToolkitFoundation, DestroyingTheSingletonHandsOverToAnotherOnTheNextRead)
{
    Keeper* first = Add<Keeper>(NewObject("First"));
    Keeper* second = Add<Keeper>(NewObject("Second"));
    EXPECT_EQ(Keeper::get_awakeCount(), 2);
    EXPECT_EQ(Keeper::get_Instance(), first) << "a later awake does not replace the instance";
    OE::Object::DestroyImmediate(first->get_gameObject());
    // Only the destroyed keeper is taken off the count. The second awoke long ago and won't do so
    // again, so the next read has to find it by itself.
    EXPECT_EQ(Keeper::get_awakeCount(), 1);
    EXPECT_EQ(Keeper::get_Instance(), second);
    OE::Object::DestroyImmediate(second->get_gameObject());
    EXPECT_EQ(Keeper::get_awakeCount(), 0);
    EXPECT_EQ(Keeper::get_Instance(), nullptr);
    EXPECT_FALSE(Keeper::DoesInstanceExist());
}

TEST_F(ToolkitFoundation, ObjectsThatAreNoSingletonAreIgnored)
{
    OE::GameObject* go = NewObject("Secondary", false);
    Keeper* secondary = Add<Keeper>(go);
    // Set while the object is inactive, so before Awake asks for it.
    secondary->secondary = true;
    go->SetActive(true);
    EXPECT_EQ(Keeper::get_awakeCount(), 0);
    EXPECT_EQ(Keeper::get_Instance(), nullptr);
    EXPECT_EQ(secondary->awakeMessages, 0);
    Keeper* primary = Add<Keeper>(NewObject("Primary"));
    EXPECT_EQ(Keeper::get_Instance(), primary);
    OE::Object::DestroyImmediate(go);
    // The secondary keeper never raised the count, so destroying it must not lower it: 1 stays 1.
    EXPECT_EQ(Keeper::get_awakeCount(), 1);
}

TEST_F(ToolkitFoundation, TrackedComponentsAreListedUnderEachClassUpToTheRoot)
{
    Tracked* a = Add<Tracked>(NewObject("A"));
    TrackedChild* b = Add<TrackedChild>(NewObject("B"));
    // The child counts for its own class and for Tracked, hence 2 and 1. The listing stops below
    // TrackedComponent, which has a count of 0.
    EXPECT_EQ(ComponentRegistry::Count<Tracked>(), 2);
    EXPECT_EQ(ComponentRegistry::Count<TrackedChild>(), 1);
    EXPECT_EQ(ComponentRegistry::Count<AudioToolkit::TrackedComponent>(), 0);
    Array<Tracked*>* all = ComponentRegistry::GetAll<Tracked>();
    ASSERT_EQ(all->Count(), 2);
    // The list keeps the order of registration.
    EXPECT_EQ((*all)[0], a);
    EXPECT_EQ((*all)[1], b);
    EXPECT_EQ(ComponentRegistry::GetAll<TrackedChild>()->Count(), 1);
    // A class that was never registered gives an empty list, not null.
    EXPECT_EQ(ComponentRegistry::ListOfType(TypeOf<Keeper>())->Count(), 0);
    EXPECT_TRUE(a->registered);

    OE::Object::DestroyImmediate(a->get_gameObject());
    EXPECT_EQ(ComponentRegistry::Count<Tracked>(), 1);
    std::vector<AudioToolkit::TrackedComponent*> copy;
    ComponentRegistry::CopyOfType(TypeOf<Tracked>(), copy);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], b);
}

TEST_F(ToolkitFoundation, RegisteringTwiceWarnsAndStaysListedOnce)
{
    OE::GameObject* go = NewObject("Twice");
    Tracked* tracked = Add<Tracked>(go);
    {
        ConsoleCapture console;
        // Adding the component to an active object has already registered it, so this is the
        // second time.
        tracked->Register();
        EXPECT_NE(console.Text().find("registered twice: Twice"), std::string::npos) << console.Text();
    }
    EXPECT_EQ(ComponentRegistry::Count<Tracked>(), 1);
    // One call is enough to bring the count to 0, which shows that the second Register left no
    // extra entry.
    tracked->Unregister();
    EXPECT_EQ(ComponentRegistry::Count<Tracked>(), 0);
    EXPECT_TRUE(tracked->unregistered);
    {
        ConsoleCapture console;
        tracked->Unregister();  // properly unregistered before: silent
        EXPECT_EQ(console.Text().find("Unregistering"), std::string::npos) << console.Text();
    }
    // On an inactive object Awake hasn't run, so this component was never registered. That is
    // reported, unlike the repeated Unregister above, and the unregistered flag tells the two
    // apart.
    Tracked* fresh = Add<Tracked>(NewObject("Fresh", false));
    ConsoleCapture console;
    fresh->Unregister();
    EXPECT_NE(console.Text().find("not registered: Fresh (registered: false, unregistered: false)"),
              std::string::npos)
        << console.Text();
}

// The wall clock the tests step by hand.
double s_Clock = 1000.0;
double ManualClock() { return s_Clock; }

TEST_F(ToolkitFoundation, ASystemClockChangeMovesTimeSinceLaunchByTheSameAmount)
{
    RealTimeClock::SetWallClock(&ManualClock);
    const double before = RealTimeClock::get_timeSinceLaunch();
    s_Clock += 3600.0;
    EXPECT_DOUBLE_EQ(RealTimeClock::get_timeSinceLaunch() - before, 3600.0);
    EXPECT_DOUBLE_EQ(RealTimeClock::get_Now(), s_Clock);
    s_Clock -= 7200.0;
    // 3600 forward and 7200 back leave -3600: the time since launch follows the clock below its
    // earlier value and isn't held at 0.
    EXPECT_DOUBLE_EQ(RealTimeClock::get_timeSinceLaunch() - before, -3600.0);
    // The clock is static, so without this later tests would still read s_Clock. The checks above
    // are EXPECTs, which don't leave the test on failure, so this line is reached.
    RealTimeClock::SetWallClock(nullptr);
    // The manual clock stands at -2600 by now, far below this limit, while the system clock in
    // seconds since 1970 is above it.
    EXPECT_GT(RealTimeClock::get_Now(), 1.0e9) << "the system clock again";
}

TEST_F(ToolkitFoundation, ClockStepsSkipFirstReadingsJumpsAndStepsBack)
{
    // The limit is 0.3333333 + 0.01, about 0.343: a step of 0.34 passes whole, and one of 0.35
    // gives 0 instead of being cut to the limit. A previous reading of -1 means there was none.
    const struct {
        double previous;
        double now;
        double expected;
    } cases[] = {
        {-1.0, 5.0, 0.0},            // first reading
        {10.0, 10.02, 0.02},         // an ordinary frame
        {10.0, 10.34, 0.34},         // up to the maximum (0.333) + 0.01
        {10.0, 10.35, 0.0},          // a forward jump
        {10.0, 9.0, 0.0},            // the clock set back
        {10.0, 10.0, 0.0},           // no time
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RealTimeClock::StepDelta(c.previous, c.now, 0.3333333), c.expected, 1e-9)
            << c.previous << " -> " << c.now;
}

}  // namespace ToolkitFoundationTests
