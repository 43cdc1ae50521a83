/*
 * Checks how one fired animation event reaches the script functions of a game object's components,
 * and which events of a clip a time step fires. The script classes in namespace Racing write what
 * they receive to ScriptLog(), and the tests compare that log with the calls they expect, in
 * order. The fixture builds a car whose Transform is followed by Listener, Bystander and Other,
 * and the events are fired at that Transform. KeptEvents() and InnerEvent() are shared between
 * script functions and tests: the fixture empties the first for each test, and the nesting test
 * sets the second before it fires.
 */
#include "Runtime/animation/clip/AnimationEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "scripthost/ScriptComponentTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OrvaneEngine {
// The script event as the engine sees it: a holder of one record.
struct AnimationEvent : ScriptObject {
    // Null again once the function that was handed the event has returned; the tests read it
    // directly to check this.
    void* m_Ptr;
};
}  // namespace OrvaneEngine

namespace {

using ScriptEvent = OrvaneEngine::AnimationEvent;

// Reads through the registered script getter instead of m_Ptr, so an event used after its call
// raises the script exception that RaisedBy reports.
float ScriptEventTime(ScriptEvent* event)
{
    auto* getTime =
        reinterpret_cast<float (*)(ScriptObject*)>(ResolveScriptCallable("OrvaneEngine.AnimationEvent::get_time"));
    return getTime(event);
}

// Writes into the bound record itself, which is how a function's change to its event becomes
// visible to the code that fired it.
void SetScriptEventTime(ScriptEvent* event, float time)
{
    auto* setTime = reinterpret_cast<void (*)(ScriptObject*, float)>(
        ResolveScriptCallable("OrvaneEngine.AnimationEvent::set_time"));
    setTime(event, time);
}

ScriptObject* ScriptEventState(ScriptEvent* event)
{
    auto* getState = reinterpret_cast<ScriptObject* (*)(ScriptObject*)>(
        ResolveScriptCallable("OrvaneEngine.AnimationEvent::get_animationState"));
    return getState(event);
}

// What the last functions given an event argument received, in call order.
std::vector<ScriptEvent*>& KeptEvents()
{
    // Holds plain pointers in the order the functions ran; with nested firings the outer event
    // comes first, since Nest stores its own event before it fires the inner one.
    static std::vector<ScriptEvent*> kept;
    return kept;
}

// The record a nesting function fires from inside its own call.
::AnimationEvent*& InnerEvent()
{
    // Nest dereferences this pointer, so it has to be set before an event named "Nest" is fired.
    static ::AnimationEvent* inner = nullptr;
    return inner;
}

// An address that is only compared, never dereferenced here. Keep does not ask the script getter
// for the state when it finds this value.
AnimationState* FakeState() { return reinterpret_cast<AnimationState*>(0x1000); }

}  // namespace

namespace Racing {

// The value 2 matches the intParameter used in the argument test, so an enum parameter logs
// "Listener.Shift 2".
enum class Gear : int32_t { kFirst = 1, kSecond = 2 };

// Holds a function that Listener does not define itself, so that a firing has to look in the base
// class to find it.
struct BaseListener : OrvaneEngine::ScriptBehaviour {
    void Inherited() { ScriptLog().push_back("Listener.Inherited"); }
};

// One function per parameter shape; each logs what it received.
struct Listener : BaseListener {
    void Step() { ScriptLog().push_back("Listener.Step"); }
    void Text(ScriptString* text) { ScriptLog().push_back("Listener.Text " + ScriptStringToUtf8(text)); }
    // std::to_string prints a float with six decimals, so 0.5 is logged as "0.500000".
    void Throttle(float value) { ScriptLog().push_back("Listener.Throttle " + std::to_string(value)); }
    void Count(int32_t value) { ScriptLog().push_back("Listener.Count " + std::to_string(value)); }
    void Shift(Gear gear) { ScriptLog().push_back("Listener.Shift " + std::to_string(static_cast<int32_t>(gear))); }
    // Logs "null" for a missing reference, otherwise the name of the engine object behind the
    // script wrapper.
    void Target(OrvaneEngine::GameObject* target)
    {
        ScriptLog().push_back(std::string("Listener.Target ") +
                              (target == nullptr ? "null"
                                                 : static_cast<::GameObject*>(ScriptApi::WrapperCachedPointer(target))
                                                       ->GetName()));
    }
    // Two parameters are a shape the firing refuses. Were it called all the same, the extra log
    // entry would fail the test.
    void Both(float, int32_t) { ScriptLog().push_back("Listener.Both"); }
    // Raises before anything is logged, so only the console output shows that it ran.
    void Stumble() { ScriptApi::RaiseArgumentException("stumbled"); }
    // Moves the event it is given to time 2 and keeps it.
    void Keep(ScriptEvent* event)
    {
        KeptEvents().push_back(event);
        // Read from the record, because the script getter must not be used while the state is the
        // fake address.
        const bool fired = GetScriptEventRecord(event)->firingState == FakeState();
        // Without a firing state (the animator's firings) the script sees none.
        if (!fired && ScriptEventState(event) != nullptr)
            ScriptLog().push_back("Listener.Keep sees a state");
        ScriptLog().push_back("Listener.Keep " + std::to_string(ScriptEventTime(event)) + (fired ? " state" : ""));
        // Goes to the fired record: an event that starts at 0.25 has time 2 after the firing.
        SetScriptEventTime(event, 2.0f);
    }
    // Fires InnerEvent() on its own game object, then reads its own event again.
    void Nest(ScriptEvent* event)
    {
        KeptEvents().push_back(event);
        // Runs to its end before the next line. The null state makes the inner Keep log its time
        // without " state".
        FireAnimationEvent(*InnerEvent(), nullptr, *ComponentOf(this));
        ScriptLog().push_back("Listener.Nest after " + std::to_string(ScriptEventTime(event)));
    }
    // Tries to destroy its game object at once, then in the deferred way.
    void Vanish()
    {
        ::GameObject* own = ComponentOf(this)->GetGameObjectPtr();
        // Refused while an event function is running, so the pointer is still good for the
        // deferred call below.
        DestroyObjectImmediateFromScript(own, false);
        DestroyObjectFromScript(own, 0.0f);
        ScriptLog().push_back("Listener.Vanish");
    }
    // Firing runs the body up to the co_yield; the second entry would need the coroutine to be
    // resumed.
    OrvaneEngine::IEnumerator Routine()
    {
        ScriptLog().push_back("Listener.Routine 1");
        co_yield nullptr;
        ScriptLog().push_back("Listener.Routine 2");
    }
};

// Shares three function names with Listener and comes after it, so its entries show that a refused
// call or an exception in Listener does not end the firing.
struct Other : OrvaneEngine::ScriptBehaviour {
    void Step() { ScriptLog().push_back("Other.Step"); }
    void Both() { ScriptLog().push_back("Other.Both"); }
    void Stumble() { ScriptLog().push_back("Other.Stumble"); }
};

// Defines none of the fired functions and sits between the other two scripts, so each firing has
// to pass over it.
struct Bystander : OrvaneEngine::ScriptBehaviour {};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationEvent, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_ENUM(Racing::Gear);
// Inherited is listed for the base class only; Listener reaches it through the parent named in its
// own registration.
ORVANE_SCRIPT_CLASS(Racing::BaseListener, OrvaneEngine::ScriptBehaviour, METHOD(Inherited));
ORVANE_SCRIPT_CLASS(Racing::Listener, Racing::BaseListener, METHOD(Step), METHOD(Text), METHOD(Throttle), METHOD(Count),
                    METHOD(Shift), METHOD(Target), METHOD(Both), METHOD(Stumble), METHOD(Keep), METHOD(Nest),
                    METHOD(Vanish), METHOD(Routine));
ORVANE_SCRIPT_CLASS(Racing::Other, OrvaneEngine::ScriptBehaviour, METHOD(Step), METHOD(Both), METHOD(Stumble));
ORVANE_SCRIPT_CLASS(Racing::Bystander, OrvaneEngine::ScriptBehaviour);

namespace {

using Log = std::vector<std::string>;

// Compared as a whole with the logged message, so the line break and the punctuation count too.
constexpr const char* kUnsupportedBoth =
    "Failed to call AnimationEvent Both of class Listener.\nThe function must have either 0 or 1 parameters and the "
    "parameter can only be: string, float, int, enum, Object and AnimationEvent.";

::AnimationEvent MakeEvent(const char* functionName)
{
    ::AnimationEvent event;
    event.time = 0.25f;
    event.functionName = functionName;
    return event;
}

// The order of the AddScript calls is the component order that the expected logs rely on.
class AnimationEventFiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        // Both lists outlive a single test, so entries from an earlier one would spoil the
        // comparisons.
        ScriptLog().clear();
        KeptEvents().clear();
        car = MakeNode("car");
        listener = AddScript(car, "Listener");
        AddScript(car, "Bystander");
        other = AddScript(car, "Other");
    }

    // Fires the event at the car, its Transform as the target.
    bool Fire(::AnimationEvent& event, AnimationState* state = nullptr)
    {
        // Index 0 is the Transform, which has no script functions: the scripts are found through
        // the game object the component belongs to.
        return FireAnimationEvent(event, state, *car->GetComponentAtIndex(0));
    }

    GameObject* car = nullptr;
    ScriptBehaviour* listener = nullptr;
    ScriptBehaviour* other = nullptr;
};

TEST_F(AnimationEventFiring, EveryComponentDefiningTheFunctionIsCalledInComponentOrder)
{
    // What a case logs: nothing, the script exception (straight to the log
    // output), or the firing's own error against the listener.
    enum Logged { kNothing, kException, kError };
    struct Case {
        const char* function;
        Log log;
        Logged logged;
    };
    const Case cases[] = {
        {"Step", {"Listener.Step", "Other.Step"}, kNothing},
        {"Inherited", {"Listener.Inherited"}, kNothing},
        {"Missing", {}, kNothing},
        // An exception is logged and the next component still gets the event.
        {"Stumble", {"Other.Stumble"}, kException},
        {"Both", {"Other.Both"}, kError},
    };
    for (const Case& c : cases)
    {
        // Each case expects the same with either option value: even "Missing", which no component
        // defines, logs no error and still returns true.
        for (int32_t options : {0, 1})
        {
            SCOPED_TRACE(std::string(c.function) + " options " + std::to_string(options));
            ScriptLog().clear();
            ::AnimationEvent event = MakeEvent(c.function);
            event.messageOptions = options;
            ConsoleCapture console;
            LogRecorder recorder;
            EXPECT_TRUE(Fire(event));
            EXPECT_EQ(ScriptLog(), c.log);
            // An exception and a refused call both leave console text, but only the refusal adds a
            // recorded entry, which the next check tells apart.
            EXPECT_EQ(ConsoleCapture::Text().empty(), c.logged == kNothing) << ConsoleCapture::Text();
            ASSERT_EQ(LogRecorder::Entries().size(), c.logged == kError ? 1u : 0u);
            // The entry list is empty for the other cases, so indexing it must wait until after
            // this.
            if (c.logged != kError)
                continue;
            EXPECT_EQ(LogRecorder::Entries()[0].message, kUnsupportedBoth);
            EXPECT_EQ(LogRecorder::Entries()[0].context, listener->GetInstanceID());
        }
    }
}

TEST_F(AnimationEventFiring, TheParameterTypeChoosesTheArgument)
{
    GameObject* target = MakeNode("target");
    GameObject* gone = MakeNode("gone");
    // Taken before the object is destroyed; afterwards the ID names nothing and the function is
    // given null.
    const InstanceID goneID = gone->GetInstanceID();
    DestroyGameObject(gone);

    struct Case {
        const char* function;
        InstanceID reference;
        std::string log;
    };
    const Case cases[] = {
        {"Text", 0, "Listener.Text data"},
        {"Throttle", 0, "Listener.Throttle 0.500000"},
        {"Count", 0, "Listener.Count 2"},
        {"Shift", 0, "Listener.Shift 2"},
        {"Target", target->GetInstanceID(), "Listener.Target target"},
        {"Target", 0, "Listener.Target null"},
        {"Target", goneID, "Listener.Target null"},
        // An object of another class than the parameter's is not handed over.
        {"Target", target->GetComponentAtIndex(0)->GetInstanceID(), "Listener.Target null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.log);
        ScriptLog().clear();
        ::AnimationEvent event = MakeEvent(c.function);
        // Every payload is filled in for each case, so the parameter type alone decides which one
        // arrives: Count logs 2 and Throttle 0.500000 from the same event.
        event.data = "data";
        event.floatParameter = 0.5f;
        event.intParameter = 2;
        event.objectReferenceParameter.SetInstanceID(c.reference);
        EXPECT_TRUE(Fire(event));
        EXPECT_EQ(ScriptLog(), Log{c.log});
    }
}

TEST_F(AnimationEventFiring, AnEventArgumentIsTheRecordOnlyWhileTheFunctionRuns)
{
    ::AnimationEvent event = MakeEvent("Keep");
    EXPECT_TRUE(Fire(event, FakeState()));
    EXPECT_EQ(ScriptLog(), (Log{"Listener.Keep 0.250000 state"}));
    EXPECT_EQ(event.time, 2.0f);  // the function wrote the fired record
    // The state is set for the duration of the firing only and is cleared in the record
    // afterwards.
    EXPECT_EQ(event.firingState, nullptr);
    ASSERT_EQ(KeptEvents().size(), 1u);
    EXPECT_EQ(KeptEvents()[0]->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { ScriptEventTime(KeptEvents()[0]); }),
              "System.NullReferenceException:Animation Event is out of scope");
}

TEST_F(AnimationEventFiring, NestedFiringsUnbindEachEventObjectWhenItsOwnCallReturns)
{
    ::AnimationEvent inner = MakeEvent("Keep");
    InnerEvent() = &inner;
    ::AnimationEvent outer = MakeEvent("Nest");
    // Differs from the 0.25 of the inner event, so the log tells which record each function read.
    outer.time = 0.75f;
    EXPECT_TRUE(Fire(outer));
    // Keep finishes first and moves the inner record to time 2, yet Nest still reads 0.75: the
    // inner return has not unbound or changed the outer event.
    EXPECT_EQ(ScriptLog(), (Log{"Listener.Keep 0.250000", "Listener.Nest after 0.750000"}));
    ASSERT_EQ(KeptEvents().size(), 2u);
    for (ScriptEvent* kept : KeptEvents())
        EXPECT_EQ(RaisedBy([&] { ScriptEventTime(kept); }),
                  "System.NullReferenceException:Animation Event is out of scope");
}

TEST_F(AnimationEventFiring, AnInactiveTargetCallsNothing)
{
    car->SetActive(false);
    ::AnimationEvent event = MakeEvent("Step");
    // False here, unlike a firing at an active object that finds no function, which returns true.
    EXPECT_FALSE(Fire(event));
    EXPECT_EQ(ScriptLog(), Log{});
}

TEST_F(AnimationEventFiring, DestroyingInsideTheFunctionIsDeferred)
{
    // The object is looked up by ID at the end, because car no longer points at a live object by
    // then.
    const InstanceID carID = car->GetInstanceID();
    ::AnimationEvent event = MakeEvent("Vanish");
    ConsoleCapture console;
    EXPECT_TRUE(Fire(event));
    EXPECT_EQ(ScriptLog(), Log{"Listener.Vanish"});
    // One message for the immediate attempt; the deferred call adds none.
    EXPECT_EQ(ConsoleCapture::Count("Destroying GameObjects immediately is not permitted"), 1u);
    // The ban on immediate destruction ends with the firing.
    EXPECT_FALSE(IsImmediateDestroyForbidden());
    EXPECT_NE(Object::FindInstanceID(carID), nullptr);
    // Carries out the queued destruction; until then the car can still be found.
    DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(Object::FindInstanceID(carID), nullptr);
}

TEST_F(AnimationEventFiring, AFunctionReturningAnEnumeratorRunsAsACoroutine)
{
    ::AnimationEvent event = MakeEvent("Routine");
    EXPECT_TRUE(Fire(event));
    EXPECT_EQ(ScriptLog(), Log{"Listener.Routine 1"});
    // The started coroutine belongs to the component whose function returned it.
    EXPECT_FALSE(listener->GetCoroutines().IsEmpty());
}

}  // namespace

namespace {

class AnimationClipEventFiring : public AnimationEventFiring {};

TEST_F(AnimationClipEventFiring, AStepFiresTheEventsItCrossedAndAWrappingStepTheLoopsEnds)
{
    auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
    for (float time : {0.0f, 0.5f, 1.0f})
    {
        ::AnimationEvent event = MakeEvent("Text");
        event.time = time;
        // Keeps the first three characters, so "0.500000" becomes "0.5" and each event can be told
        // apart in the log.
        event.data = std::to_string(time).substr(0, 3);
        clip->GetEvents().push_back(event);
    }
    struct Case {
        float from;
        float to;
        Log log;
    };
    // An event at the end of a step fires, one at its start does not, except at 0: 0.0 to 0.5
    // fires both, while 0.5 to 1.0 fires only 1.0. A step that wraps fires the rest of the clip
    // first, then the beginning. One that wraps to exactly 0.0 leaves the event at 0 to the next
    // step, so it does not fire twice.
    const Case cases[] = {
        {0.0f, 0.5f, {"Listener.Text 0.0", "Listener.Text 0.5"}},
        {0.5f, 1.0f, {"Listener.Text 1.0"}},
        {0.9f, 0.1f, {"Listener.Text 1.0", "Listener.Text 0.0"}},
        {0.9f, 0.0f, {"Listener.Text 1.0"}},
        {0.1f, 0.4f, {}},
        {0.5f, 0.5f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        ScriptLog().clear();
        clip->FireEvents(*car->GetComponentAtIndex(0), c.from, c.to);
        EXPECT_EQ(ScriptLog(), c.log);
    }
    // The clip is not part of the fixture, so the test releases it itself.
    DestroyObjectAndFree(clip);
}

}  // namespace
