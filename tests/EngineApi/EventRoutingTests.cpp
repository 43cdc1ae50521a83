// orvane-test: engine-api
// UI event routing over the handlers of game objects, and the
// change-detecting property stores.
#include "Scripts/EngineApi/EventRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ConsoleCapture.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/LayoutArranger.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Pit {

// Has no C++ link to the classes that implement it: they do not derive from it, and the relation
// exists only through IMPLEMENTS in the registrations below. Code that holds a handler must use a
// script cast to reach the concrete class.
class IPressHandler : public ScriptObject {};

// A pressable script: raises when told to.
struct Button : OrvaneEngine::ScriptBehaviour {
    // Read by Press. Only the raising test sets it; the others leave it as the new component has
    // it.
    bool fails;
};
// Implements nothing.
struct Decoration : OrvaneEngine::ScriptBehaviour {};
// A handler that is no behaviour.
struct PressProbe : OrvaneEngine::Component {};

// Two unrelated record types, so that one can be passed where the other is expected.
struct PressData : System::Object {};
struct OtherData : System::Object {};

enum class Fit : int32_t { Fill = 0, Shrink = 1 };

}  // namespace Pit

ORVANE_SCRIPT_INTERFACE(Pit::IPressHandler);
// IMPLEMENTS is what makes a Button count as a handler. Decoration is registered without it and so
// is passed over by the routing.
ORVANE_SCRIPT_CLASS(Pit::Button, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Pit::IPressHandler), FIELD(fails));
ORVANE_SCRIPT_CLASS(Pit::Decoration, OrvaneEngine::ScriptBehaviour);
// Implements the interface but derives from Component directly, so it has no enabled state that
// could keep it from receiving.
ORVANE_SCRIPT_CLASS(Pit::PressProbe, OrvaneEngine::Component, IMPLEMENTS(Pit::IPressHandler));
ORVANE_SCRIPT_CLASS(Pit::PressData, System::Object);
ORVANE_SCRIPT_CLASS(Pit::OtherData, System::Object);
ORVANE_SCRIPT_ENUM(Pit::Fit);

namespace {

using OrvaneEngine::EventRouting;
using OrvaneEngine::PropertyUpdate;
using Pit::IPressHandler;
using PressFunction = OrvaneEngine::HandlerFunction<IPressHandler>;

// What the press function was called with, in order.
std::vector<ScriptObject*>& Pressed()
{
    // Shared by all tests in the process, so SetUp empties it. A test that routes twice clears it
    // in between to see only the second round.
    static std::vector<ScriptObject*> pressed;
    return pressed;
}
// Holds the record of the latest press. SetUp does not reset it, so it says something only after a
// press in the same test.
ScriptObject*& LastRecord()
{
    static ScriptObject* record = nullptr;
    return record;
}

// Stands in for the call an event makes on its handler. It notes the handler and record before it
// may raise, so a failing handler still appears in the list.
void Press(IPressHandler* handler, ScriptObject* eventData)
{
    Pressed().push_back(handler);
    LastRecord() = eventData;
    // The cast gives null for a handler of another class, which then never raises.
    auto* button = ScriptCasts::TestCast<Pit::Button>(handler);
    if (button != nullptr && button->fails)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", "pressed too hard");
    }
}

int& LoggedExceptions()
{
    static int count = 0;
    return count;
}
// Installed as the script log callback. It counts exceptions only, so other messages logged
// meanwhile do not disturb the totals.
void CountException(const char*, const char*, LogType type)
{
    if (type == LogType::Exception)
        ++LoggedExceptions();
}

// Gives each test a started script runtime, empty records and one press function. The helpers move
// between the two sides of a game object: the engine's GameObject and the wrapper that scripts
// hold.
class EventRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Pressed().clear();
        LoggedExceptions() = 0;
        press = PressFunction::New(&Press);
        // The strong handle keeps the function object from being collected while only this C++
        // fixture refers to it. TearDown must free it, once for each SetUp.
        pressHandle = ScriptRuntime::Get().Handles().NewStrong(press);
    }
    void TearDown() override { ScriptRuntime::Get().Handles().Free(pressHandle); }

    template <class T>
    T* Add(OrvaneEngine::GameObject* go)
    {
        // The component is created from the script type of T, which is what makes the unchecked
        // downcast valid.
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    // A new game object (under the parent) as scripts see it.
    OrvaneEngine::GameObject* Node(const char* name, OrvaneEngine::GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, false);
        // Parenting is done between engine objects, so the script-side parent is first turned back
        // into its engine object.
        if (parent != nullptr)
            SetParentOf(go, Native(parent));
        return Script<OrvaneEngine::GameObject>(go);
    }
    // Reads the engine pointer cached in the wrapper without a check on its type, so it must be
    // given the wrapper of a game object.
    static GameObject* Native(OrvaneEngine::GameObject* go) { return static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(go)); }

    PressFunction* press = nullptr;
    uint32_t pressHandle = 0;
};

// Places a script without the interface and a disabled handler between two enabled ones. The
// expected list therefore shows both the filtering and the order in which the components were
// added.
TEST_F(EventRoutingTest, ExecuteCallsTheReceivingHandlersInComponentOrder)
{
    OrvaneEngine::GameObject* go = Node("Panel");
    Pit::Button* first = Add<Pit::Button>(go);
    Add<Pit::Decoration>(go);
    Pit::Button* disabled = Add<Pit::Button>(go);
    Pit::Button* last = Add<Pit::Button>(go);
    disabled->set_enabled(false);
    auto* record = NewScriptObject<Pit::PressData>();

    // The result is true because at least one handler received the event; the skipped components
    // do not change that.
    EXPECT_TRUE(EventRouting::Execute<IPressHandler>(go, record, press));
    EXPECT_EQ(Pressed(), (std::vector<ScriptObject*>{first, last}));
    EXPECT_EQ(LastRecord(), record);
    EXPECT_TRUE(EventRouting::CanHandle<IPressHandler>(go));
}

// Covers five reasons for an event to find no receiver: no component with the interface, an
// inactive object, only disabled handlers, a destroyed object and a null one.
TEST_F(EventRoutingTest, ExecuteFindsNothingWhereNoHandlerWouldReceive)
{
    OrvaneEngine::GameObject* plain = Node("Plain");
    Add<Pit::Decoration>(plain);
    OrvaneEngine::GameObject* inactive = Node("Inactive");
    Add<Pit::Button>(inactive);
    inactive->SetActive(false);
    OrvaneEngine::GameObject* allDisabled = Node("Disabled");
    Add<Pit::Button>(allDisabled)->set_enabled(false);
    OrvaneEngine::GameObject* destroyed = Node("Destroyed");
    Add<Pit::Button>(destroyed);
    // The local pointer stays non-null after this, so the loop below passes a destroyed object and
    // not merely a second null.
    OrvaneEngine::Object::DestroyImmediate(destroyed);

    // The cast gives the last element the same type as the others; a bare nullptr would stop the
    // list's element type from being deduced.
    for (OrvaneEngine::GameObject* go :
         {plain, inactive, allDisabled, destroyed, static_cast<OrvaneEngine::GameObject*>(nullptr)})
    {
        EXPECT_FALSE(EventRouting::Execute<IPressHandler>(go, nullptr, press));
        EXPECT_FALSE(EventRouting::CanHandle<IPressHandler>(go));
    }
    EXPECT_TRUE(Pressed().empty());
}

// Tests the filter for a single component, without the walk over a game object.
TEST_F(EventRoutingTest, OnlyEnabledBehavioursOfTheInterfaceReceiveAndOtherComponentsAlways)
{
    OrvaneEngine::GameObject* go = Node("Panel");
    Pit::Button* button = Add<Pit::Button>(go);
    EXPECT_TRUE(EventRouting::ShouldReceive<IPressHandler>(button));
    button->set_enabled(false);
    EXPECT_FALSE(EventRouting::ShouldReceive<IPressHandler>(button));
    // This component is enabled, so it is the missing interface alone that rules it out.
    EXPECT_FALSE(EventRouting::ShouldReceive<IPressHandler>(Add<Pit::Decoration>(go)));
    EXPECT_FALSE(EventRouting::ShouldReceive<IPressHandler>(nullptr));
    // No behaviour, and a behaviour that is not bound to an engine object.
    EXPECT_TRUE(EventRouting::ShouldReceive<IPressHandler>(NewScriptObject<Pit::PressProbe>()));
    EXPECT_TRUE(EventRouting::ShouldReceive<IPressHandler>(NewScriptObject<Pit::Button>()));
}

TEST_F(EventRoutingTest, ARaisingHandlerIsLoggedAndTheOthersStillReceive)
{
    OrvaneEngine::GameObject* go = Node("Panel");
    Pit::Button* failing = Add<Pit::Button>(go);
    failing->fails = true;
    Pit::Button* next = Add<Pit::Button>(go);
    ConsoleCapture console;
    // The callback is global state, so it is removed at the end of the test; left in place it
    // would go on counting in later tests.
    SetScriptLogCallback(&CountException, false);
    EXPECT_TRUE(EventRouting::Execute<IPressHandler>(go, nullptr, press));
    EXPECT_EQ(LoggedExceptions(), 1);
    // The first handler is listed because Press records before it raises; the second shows that
    // the exception did not end the loop.
    EXPECT_EQ(Pressed(), (std::vector<ScriptObject*>{failing, next}));

    // Without a function each handler's call fails on its own.
    EXPECT_TRUE(EventRouting::Execute<IPressHandler>(go, nullptr, nullptr));
    // One exception from the first round plus one for each of the two handlers gives 3. The call
    // still counts as handled, although no handler was run.
    EXPECT_EQ(LoggedExceptions(), 3);
    SetScriptLogCallback(nullptr, false);
}

// Builds the chain Top, Middle, Leaf and changes which levels have an enabled handler, so that the
// nearest one moves up and down.
TEST_F(EventRoutingTest, UpwardsRoutingAndTheHandlerSearchStopAtTheNearestHandler)
{
    OrvaneEngine::GameObject* top = Node("Top");
    OrvaneEngine::GameObject* middle = Node("Middle", top);
    OrvaneEngine::GameObject* leaf = Node("Leaf", middle);
    Pit::Button* topButton = Add<Pit::Button>(top);
    Pit::Button* middleButton = Add<Pit::Button>(middle);

    // The return value is the object that handled the event, not the one where the search began.
    // Top also has a handler, but the walk ends at Middle.
    EXPECT_EQ(EventRouting::ExecuteUpwards<IPressHandler>(leaf, nullptr, press), middle);
    EXPECT_EQ(Pressed(), (std::vector<ScriptObject*>{middleButton}));
    EXPECT_EQ(EventRouting::FindHandler<IPressHandler>(leaf), middle);

    Pit::Button* leafButton = Add<Pit::Button>(leaf);
    Pressed().clear();
    EXPECT_EQ(EventRouting::ExecuteUpwards<IPressHandler>(leaf, nullptr, press), leaf);
    EXPECT_EQ(Pressed(), (std::vector<ScriptObject*>{leafButton}));
    EXPECT_EQ(EventRouting::FindHandler<IPressHandler>(leaf), leaf);

    leafButton->set_enabled(false);
    middleButton->set_enabled(false);
    // Disabled handlers do not stop the walk: Leaf and Middle are passed over and Top is found.
    EXPECT_EQ(EventRouting::FindHandler<IPressHandler>(leaf), top);
    topButton->set_enabled(false);
    EXPECT_EQ(EventRouting::ExecuteUpwards<IPressHandler>(leaf, nullptr, press), nullptr);
    EXPECT_EQ(EventRouting::FindHandler<IPressHandler>(leaf), nullptr);
    EXPECT_EQ(EventRouting::ExecuteUpwards<IPressHandler>(nullptr, nullptr, press), nullptr);
    EXPECT_EQ(EventRouting::FindHandler<IPressHandler>(nullptr), nullptr);
}

TEST_F(EventRoutingTest, CollectingAppendsAndRefusesANullList)
{
    OrvaneEngine::GameObject* go = Node("Panel");
    Pit::Button* button = Add<Pit::Button>(go);
    auto* results = NewScriptObject<System::Collections::Generic::List<ScriptObject*>>();
    // An entry that is already there, so that a count of 2 below proves the list is appended to
    // and not cleared first.
    results->Add(go);
    EventRouting::CollectHandlers<IPressHandler>(go, results);
    // Asserted, because the next line reads index 1.
    ASSERT_EQ(results->get_Count(), 2);
    EXPECT_EQ((*results)[1], button);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // exception type and leaves the message open.
    EXPECT_EQ(RaisedBy([&] { EventRouting::CollectHandlers<IPressHandler>(go, nullptr); }).rfind("System.ArgumentException:", 0),
              0u);
}

TEST_F(EventRoutingTest, AnEventRecordOfTheWrongTypeIsAnArgumentError)
{
    auto* record = NewScriptObject<Pit::PressData>();
    EXPECT_EQ(EventRouting::RequireEventRecord<Pit::PressData>(record), record);
    // The whole message is compared, which fixes the order of the names: the type passed comes
    // first, then the type expected, both with their namespace.
    EXPECT_EQ(RaisedBy([&] { EventRouting::RequireEventRecord<Pit::PressData>(NewScriptObject<Pit::OtherData>()); }),
              "System.ArgumentException:Invalid event record: a Pit.OtherData was passed to an event expecting "
              "Pit.PressData");
    // A null record is reported as a different exception from a record of the wrong type.
    EXPECT_EQ(RaisedBy([&] { EventRouting::RequireEventRecord<Pit::PressData>(nullptr); }).rfind(
                  "System.NullReferenceException:", 0),
              0u);
}

// ---- Change-detecting stores ----

TEST_F(EventRoutingTest, ReferencesAreStoredOnlyWhenTheyChange)
{
    auto* a = NewScriptObject<Pit::PressData>();
    auto* b = NewScriptObject<Pit::PressData>();
    Pit::PressData* current = nullptr;
    // Null over null is no change. The template argument is written out because nullptr has no
    // pointee type to deduce it from.
    EXPECT_FALSE(PropertyUpdate::SetReference<Pit::PressData>(current, nullptr));
    EXPECT_TRUE(PropertyUpdate::SetReference(current, a));
    EXPECT_FALSE(PropertyUpdate::SetReference(current, a));
    EXPECT_TRUE(PropertyUpdate::SetReference(current, b));
    EXPECT_EQ(current, b);
    EXPECT_TRUE(PropertyUpdate::SetReference<Pit::PressData>(current, nullptr));
    EXPECT_EQ(current, nullptr);

    // Engine objects compare by their own equality: a destroyed one is null.
    OrvaneEngine::GameObject* gone = Node("Gone");
    OrvaneEngine::GameObject* held = gone;
    OrvaneEngine::Object::DestroyImmediate(gone);
    // The destroyed object counts as equal to null, so nothing is stored and the variable keeps
    // its old pointer, as the next line checks.
    EXPECT_FALSE(PropertyUpdate::SetReference<OrvaneEngine::GameObject>(held, nullptr));
    EXPECT_EQ(held, gone);
}

// The result says whether a store happened, so the equality used decides how often a property
// setter reports a change.
TEST_F(EventRoutingTest, ValuesAreStoredOnlyWhenTheyDifferByTheirOwnEquality)
{
    int32_t number = 3;
    EXPECT_FALSE(PropertyUpdate::SetValue(number, 3));
    EXPECT_TRUE(PropertyUpdate::SetValue(number, 4));
    EXPECT_EQ(number, 4);

    float nan = std::nanf("");
    // With the C++ operator, NaN differs from itself, and setting it again would report a change
    // on every call.
    EXPECT_FALSE(PropertyUpdate::SetValue(nan, std::nanf("")));
    float zero = 0.0f;
    EXPECT_FALSE(PropertyUpdate::SetValue(zero, -0.0f));
    // There is no tolerance: even 1e-30 replaces zero.
    EXPECT_TRUE(PropertyUpdate::SetValue(zero, 1e-30f));

    Pit::Fit fit = Pit::Fit::Fill;
    EXPECT_FALSE(PropertyUpdate::SetValue(fit, Pit::Fit::Fill));
    EXPECT_TRUE(PropertyUpdate::SetValue(fit, Pit::Fit::Shrink));

    // Exactly equal components only: the vector's approximate == does not count.
    OrvaneEngine::Vector2 size{1.0f, 2.0f};
    EXPECT_FALSE(PropertyUpdate::SetValue(size, OrvaneEngine::Vector2{1.0f, 2.0f}));
    // Near 2 the step between floats is about 0.00000024, so 2.000001f is a distinct value about
    // four steps above 2 and has to be stored.
    EXPECT_TRUE(PropertyUpdate::SetValue(size, OrvaneEngine::Vector2{1.0f, 2.000001f}));
    EXPECT_EQ(size.y, 2.000001f);
}

// Static because the rebuild marker is a lambda without captures and can reach no local variable
// of the test.
std::vector<OrvaneEngine::LayoutArranger*>& Marked()
{
    static std::vector<OrvaneEngine::LayoutArranger*> marked;
    return marked;
}

TEST_F(EventRoutingTest, LayoutPropertiesMarkTheArrangerOnlyWhenTheyChange)
{
    Marked().clear();
    // The marker is shared by all arrangers. The previous one is kept here and put back at the
    // end, so that later code does not report into this list.
    auto previous = OrvaneEngine::LayoutArranger::SetRebuildMarker(
        [](OrvaneEngine::LayoutArranger* arranger) { Marked().push_back(arranger); });
    auto* arranger = NewScriptObject<OrvaneEngine::LayoutArranger>();

    float spacing = 2.0f;
    // Setting 2 over 2 leaves the list empty, while the change to 5 below marks the arranger
    // exactly once.
    arranger->SetLayoutProperty(spacing, 2.0f);
    EXPECT_TRUE(Marked().empty());
    arranger->SetLayoutProperty(spacing, 5.0f);
    EXPECT_EQ(spacing, 5.0f);
    EXPECT_EQ(Marked(), (std::vector<OrvaneEngine::LayoutArranger*>{arranger}));

    Pit::PressData* padding = nullptr;
    // Here the template argument is the pointer type itself. Null over null adds no mark, so the
    // count stays 1 until a real object is set.
    arranger->SetLayoutProperty<Pit::PressData*>(padding, nullptr);
    EXPECT_EQ(Marked().size(), 1u);
    auto* given = NewScriptObject<Pit::PressData>();
    arranger->SetLayoutProperty(padding, given);
    EXPECT_EQ(padding, given);
    EXPECT_EQ(Marked().size(), 2u);

    OrvaneEngine::LayoutArranger::SetRebuildMarker(previous);
}

}  // namespace
