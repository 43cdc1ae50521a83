// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptField.h"
#include "Scripts/EngineApi/CallArguments.h"
#include "Scripts/EngineApi/CallList.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/ScriptEvent.h"
#include "Scripts/EngineApi/StoredCall.h"
#include "Scripts/EngineApi/StoredCallGroup.h"
#include "Scripts/EngineApi/Texture.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace EventTests {

using List = std::vector<std::string>;

// One log shared by the receivers of a test, in the order their methods run. It is static and
// would carry over from one test to the next, so SetUp and Fire clear it.
List& Calls()
{
    static List calls;
    return calls;
}

std::string Number(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    // A whole number loses its zeros only up to the point: "10.000000" becomes "10." and then
    // "10". The zero before the point is kept because the search stops at the point.
    if (text.back() == '.')
        text.pop_back();
    return text;
}

class FloatEvent;
FloatEvent*& Reentered();

// The script classes stored calls and listeners reach.
struct ReceiverBase : OrvaneEngine::ScriptBehaviour {
    // Receiver declares a method of the same name. The "base float" text would reveal a lookup
    // that picked this one instead.
    void OnFloat(float value) { Calls().push_back("base float:" + Number(value)); }
    void OnBaseOnly(float value) { Calls().push_back("base only:" + Number(value)); }
};

// Each method logs a tag of its own with its argument, so a log entry shows which method ran and
// what it was given. Pointer arguments are checked for null, because some tests expect a null to
// arrive.
struct Receiver : ReceiverBase {
    void OnFloat(float value) { Calls().push_back("float:" + Number(value)); }
    void OnLate(float value) { Calls().push_back("late:" + Number(value)); }
    void OnInt(int32_t value) { Calls().push_back("int:" + std::to_string(value)); }
    void OnNothing() { Calls().push_back("nothing"); }
    void OnText(ScriptString* text) { Calls().push_back("text:" + (text ? ScriptString::ToUtf8(text) : "null")); }
    void OnFlag(bool flag) { Calls().push_back(flag ? "flag:true" : "flag:false"); }
    void OnObject(OrvaneEngine::Object* object) { Calls().push_back(object ? "object:set" : "object:null"); }
    void OnTexture(OrvaneEngine::Texture* texture) { Calls().push_back(texture ? "texture:set" : "texture:null"); }
    // Registered, yet stored calls must not bind to it, because it takes no target.
    static void OnStatic(float value) { Calls().push_back("static:" + Number(value)); }
    // Left out of the METHOD list below, so a lookup by name does not find it even though it is an
    // ordinary member.
    void Unregistered(float value) { Calls().push_back("unregistered:" + Number(value)); }
    void Fail(float)
    {
        // Logged before raising, so a test can tell a listener that failed from one that was never
        // reached.
        Calls().push_back("fail");
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidCastException", "listener failed");
    }
    void Reenter(float value);
};

class FloatEvent : public OrvaneEngine::ScriptEvent<float> {};
class PlainEvent : public OrvaneEngine::ScriptEvent<> {};

// Holds the event that Reenter is to fire again; null means no nested call. It is static, so SetUp
// resets it.
FloatEvent*& Reentered()
{
    static FloatEvent* event = nullptr;
    return event;
}

void Receiver::Reenter(float value)
{
    Calls().push_back("reenter:" + Number(value));
    if (FloatEvent* event = Reentered())
    {
        // Cleared before the nested call. That call runs Reenter again, and with the slot still
        // set it would nest without end.
        Reentered() = nullptr;
        event->Invoke(value + 1.0f);
    }
}

// Stored calls as data written before the fields were renamed: the former
// names throughout.
struct FormerArguments : ScriptObject {
    OrvaneEngine::Object* objectArgument;
    ScriptString* objectArgumentAssemblyTypeName;
    int32_t intArgument;
    float floatArgument;
    ScriptString* stringArgument;
    bool boolArgument;
};
// The bytes written from this layout are loaded straight into the event's present classes. Fields
// added, dropped or given another type here would change those bytes and can fail the size check
// in ReadFields.
struct FormerCall : ScriptObject {
    OrvaneEngine::Object* instance;
    ScriptString* methodName;
    int32_t mode;
    FormerArguments* arguments;
    int32_t m_Enabled;
};
struct FormerGroup : ScriptObject {
    System::Collections::Generic::List<FormerCall*>* m_Listeners;
};
struct FormerEvent : ScriptObject {
    FormerGroup* m_PersistentListeners;
    ScriptString* typeName;
};

// A component exposing an event, and its data in the former layout.
struct Dashboard : OrvaneEngine::ScriptBehaviour {
    FloatEvent* onSpeed;
};
struct FormerDashboard : ScriptObject {
    FormerEvent* onSpeed;
};

}  // namespace EventTests

ORVANE_SCRIPT_CLASS(EventTests::ReceiverBase, OrvaneEngine::ScriptBehaviour, METHOD(OnFloat), METHOD(OnBaseOnly));
// Naming ReceiverBase as the base lets a lookup that fails here go on to OnBaseOnly. A method
// missing from this list cannot be the target of a stored call.
ORVANE_SCRIPT_CLASS(EventTests::Receiver, EventTests::ReceiverBase, METHOD(OnFloat), METHOD(OnLate), METHOD(OnInt),
                    METHOD(OnNothing), METHOD(OnText), METHOD(OnFlag), METHOD(OnObject), METHOD(OnTexture),
                    METHOD(OnStatic), METHOD(Fail), METHOD(Reenter));
ORVANE_SCRIPT_CLASS(EventTests::FloatEvent, OrvaneEngine::ScriptEvent<float>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));
ORVANE_SCRIPT_CLASS(EventTests::PlainEvent, OrvaneEngine::ScriptEvent<>, CLASS_ATTRIBUTE(System::SerializableAttribute));
ORVANE_SCRIPT_CLASS(EventTests::FormerArguments, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(objectArgument), FIELD(objectArgumentAssemblyTypeName), FIELD(intArgument),
                    FIELD(floatArgument), FIELD(stringArgument), FIELD(boolArgument));
ORVANE_SCRIPT_CLASS(EventTests::FormerCall, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(instance), FIELD(methodName), FIELD(mode), FIELD(arguments), FIELD(m_Enabled));
ORVANE_SCRIPT_CLASS(EventTests::FormerGroup, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(m_Listeners));
ORVANE_SCRIPT_CLASS(EventTests::FormerEvent, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(m_PersistentListeners), FIELD(typeName));
ORVANE_SCRIPT_CLASS(EventTests::Dashboard, OrvaneEngine::ScriptBehaviour, FIELD(onSpeed));
ORVANE_SCRIPT_CLASS(EventTests::FormerDashboard, System::Object, FIELD(onSpeed));

namespace {

using namespace EventTests;
using OrvaneEngine::CallBase;
using OrvaneEngine::EventAction;

// One stored call as the data describes it.
struct Stored {
    // The tests fill this by position, so the field order must stay as it is. For example,
    // {receiver, "OnInt", 3, 2, 7} is mode 3, state 2 and int argument 7.
    OrvaneEngine::Object* target;
    const char* method;
    // Selects what the method receives: 0 the event's own arguments, 1 nothing, 2 the stored
    // object, 3 the int, 4 the float, 5 the string, 6 the bool. The tests also use -1 and 7, and
    // expect such calls to be skipped.
    int32_t mode;
    // A call with state 0 is skipped; calls with 1 or 2 run.
    int32_t state = 2;
    int32_t intArgument = 0;
    float floatArgument = 0.0f;
    const char* stringArgument = nullptr;
    bool boolArgument = false;
    OrvaneEngine::Object* objectArgument = nullptr;
    // Names the parameter type for mode 2, where the method is looked up by that type and not by
    // the type of the object.
    const char* typeName = "";
};

// Keeps null apart from the empty string, so a test can put either one into the data.
ScriptString* Text(const char* text) { return text == nullptr ? nullptr : ScriptString::NewUtf8(text); }

// Builds the nesting from the outside in: event, group, list, then one call with its arguments for
// each entry. The list keeps the order given, which is the order the calls are expected to run in.
FormerEvent* FormerData(const std::vector<Stored>& calls)
{
    auto* data = NewScriptObject<FormerEvent>();
    data->m_PersistentListeners = NewScriptObject<FormerGroup>();
    auto* list = NewScriptObject<System::Collections::Generic::List<FormerCall*>>();
    data->m_PersistentListeners->m_Listeners = list;
    for (const Stored& stored : calls)
    {
        auto* call = NewScriptObject<FormerCall>();
        call->instance = stored.target;
        call->methodName = Text(stored.method);
        call->mode = stored.mode;
        call->m_Enabled = stored.state;
        // Every call gets an argument record, even in the modes that ignore it, so the calls share
        // one shape.
        call->arguments = NewScriptObject<FormerArguments>();
        call->arguments->objectArgument = stored.objectArgument;
        call->arguments->objectArgumentAssemblyTypeName = Text(stored.typeName);
        call->arguments->intArgument = stored.intArgument;
        call->arguments->floatArgument = stored.floatArgument;
        call->arguments->stringArgument = Text(stored.stringArgument);
        call->arguments->boolArgument = stored.boolArgument;
        list->Add(call);
    }
    return data;
}

// Writes an object's script fields to bytes. The fields come from the object's run-time class, so
// former and present layouts go through the same code. The bytes are copied out after Complete has
// ended the writing.
template <class T>
std::vector<uint8_t> WriteFields(T* object)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCursor().Begin(writer);
    TransferScriptFields(transfer, object, object->GetClass(), nullptr);
    transfer.GetCursor().Complete();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Loads bytes into an existing object. The load must not run past the end and must stop exactly
// there, which catches data whose size does not fit the class. It returns void because the ASSERT
// macros need that, and a failure leaves only this function, not the test that called it.
void ReadFields(ScriptObject* object, const std::vector<uint8_t>& bytes)
{
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(0);
    transfer.GetCursor().Begin(reader, 0, data.size());
    TransferScriptFields(transfer, object, object->GetClass(), nullptr);
    ASSERT_FALSE(transfer.GetCursor().IsOutOfBounds());
    ASSERT_EQ(transfer.GetCursor().End(), data.size());
}

// Creates the event and then runs its default constructor explicitly, so it is ready for listeners
// even when nothing has been loaded.
template <class E>
E* NewEvent()
{
    E* event = NewScriptObject<E>();
    ScriptRuntime::Get().RunDefaultConstructor(event);
    return event;
}

// Loads the stored calls into the event from data of the former layout.
template <class E>
E* Load(const std::vector<Stored>& calls, E* event = NewEvent<E>())
{
    // Writes in the former layout and reads into the present one, so each test that uses Load also
    // covers the renamed fields. Passing an existing event loads over it and keeps the same
    // object.
    ReadFields(event, WriteFields(FormerData(calls)));
    return event;
}

// The search starts at Receiver and also finds inherited methods, such as OnBaseOnly.
ScriptMethod* MethodOf(const char* name) { return ScriptClassOf<Receiver*>()->FindMethod(name, -1, 0); }

// Starts with an empty log and returns a copy, so the result holds only this invocation and a
// later one cannot change it.
List Fire(FloatEvent* event, float value)
{
    Calls().clear();
    event->Invoke(value);
    return Calls();
}

// Script components of the class Receiver on their own game objects.
class ScriptEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        // The log and the re-entry slot are static and may still hold what an earlier test left
        // there.
        Calls().clear();
        Reentered() = nullptr;
    }

    // Puts a script component on a new game object and returns its script side. The class is set
    // before the component wakes, and the script object is fetched last. Tests that need to
    // destroy the engine component ask for it through the out parameter.
    Receiver* AddReceiver(ScriptBehaviour** component = nullptr)
    {
        GameObject* go = MakeGameObject("Car", false, false);
        auto* added = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(added);
        added->SetClass(ScriptClassOf<Receiver*>(), nullptr);
        added->OnAwake(4);
        if (component != nullptr)
            *component = added;
        return static_cast<Receiver*>(added->GetScriptObject());
    }

    // Makes a new delegate on each call. Removal in the tests therefore depends on delegates being
    // equal, not on their being the same object.
    EventAction<float>* Listener(Receiver* receiver, const char* method)
    {
        return EventAction<float>::New(receiver, MethodOf(method));
    }
};

}  // namespace

TEST_F(ScriptEvents, StoredCallsPassTheirArgumentModeInStoredOrderBeforeRunTimeListeners)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = NewEvent<FloatEvent>();
    event->AddListener(Listener(receiver, "OnLate"));  // added before the stored calls are loaded
    Load<FloatEvent>({{receiver, "OnFloat", 0},
                      {receiver, "OnNothing", 1},
                      {receiver, "OnInt", 3, 2, 7},
                      {receiver, "OnFloat", 4, 1, 0, 0.25f},
                      {receiver, "OnText", 5, 2, 0, 0.0f, "hi"},
                      {receiver, "OnText", 5},  // a null string is stored as an empty one
                      {receiver, "OnFlag", 6, 2, 0, 0.0f, nullptr, true},
                      {receiver, "OnBaseOnly", 0}},
                     event);
    // OnLate was added first and still comes last. The value 2.5 reaches only the mode 0 calls and
    // the listener, while the others use their stored values. The fourth call has state 1 and runs
    // as well.
    EXPECT_EQ(Fire(event, 2.5f), (List{"float:2.5", "nothing", "int:7", "float:0.25", "text:hi", "text:",
                                        "flag:true", "base only:2.5", "late:2.5"}));
    // A mode 0 call takes the value of the current invocation, not the one it was first run with.
    EXPECT_EQ(Fire(event, 3.0f).front(), "float:3");
}

TEST_F(ScriptEvents, ObjectArgumentsFollowTheStoredTypeName)
{
    Receiver* receiver = AddReceiver();
    OrvaneEngine::Object* car = Script(MakeGameObject("Other", false, false));
    FloatEvent* event = Load<FloatEvent>({
        // No such type: the parameter is the engine object base class.
        {receiver, "OnObject", 2, 2, 0, 0.0f, nullptr, false, car, "Nowhere.Nothing"},
        {receiver, "OnObject", 2, 2, 0, 0.0f, nullptr, false, car, ""},
        // A texture parameter: a game object is passed as null.
        {receiver, "OnTexture", 2, 2, 0, 0.0f, nullptr, false, car, "OrvaneEngine.Texture, OrvaneEngine"},
        {receiver, "OnTexture", 2, 2, 0, 0.0f, nullptr, false, car, "OrvaneEngine.Texture"},
        // Found by the type name, but not the method's parameter type.
        {receiver, "OnObject", 2, 2, 0, 0.0f, nullptr, false, car, "OrvaneEngine.Texture"},
    });
    // Five calls leave four entries. The last one asks for an OnObject that takes a texture, which
    // does not exist, so it is skipped and not passed null.
    EXPECT_EQ(Fire(event, 1.0f), (List{"object:set", "object:set", "texture:null", "texture:null"}));
}

TEST_F(ScriptEvents, StoredCallsThatAreOffUnsupportedOrUnresolvedAreSkipped)
{
    // Kept so that the component can be destroyed between loading and the first invocation.
    ScriptBehaviour* destroyed = nullptr;
    Receiver* gone = AddReceiver(&destroyed);
    Receiver* receiver = AddReceiver();
    FloatEvent* event = Load<FloatEvent>({
        {receiver, "OnFloat", 7},
        {receiver, "OnFloat", -1},
        {receiver, "OnFloat", 0, 0},
        {receiver, "OnStatic", 0},
        {receiver, "Unregistered", 0},
        {receiver, "set_enabled", 6},  // an engine function of the component's class
        {receiver, "OnInt", 0},        // wrong parameter type for the event
        {receiver, "", 1},
        {nullptr, "OnFloat", 0},
        {gone, "OnFloat", 0},
        {receiver, "OnFloat", 0, 1},
    });
    // Destroyed after loading but before the event first fires, so the call has a target in the
    // data that is dead by the time it is resolved.
    DestroyObjectAndFree(destroyed);
    // Of the eleven calls only the last one runs. It shares its target and method with several
    // skipped ones, so those were dropped for their mode or state.
    EXPECT_EQ(Fire(event, 4.0f), (List{"float:4"}));
    EXPECT_EQ(event->GetCallList()->StoredCallCount(), 1);
    // The stored bool for set_enabled is false, so the component would now be disabled if that
    // call had run.
    EXPECT_TRUE(receiver->get_enabled());
}

TEST_F(ScriptEvents, MethodsAreFoundInTheTargetsOwnClassBeforeItsBases)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = Load<FloatEvent>({{receiver, "OnFloat", 0}, {receiver, "OnBaseOnly", 4, 2, 0, 8.0f}});
    // OnFloat exists in both classes, and "float" rather than "base float" shows that the derived
    // one was chosen. OnBaseOnly is found in the base and gets its stored 8, not the event's 1.
    EXPECT_EQ(Fire(event, 1.0f), (List{"float:1", "base only:8"}));
}

TEST_F(ScriptEvents, StoredCallsAreResolvedOnTheFirstInvocationAfterEachLoad)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = Load<FloatEvent>({{receiver, "OnFloat", 0}});
    EXPECT_EQ(event->GetCallList()->StoredCallCount(), 0) << "nothing is resolved before the event fires";
    EXPECT_EQ(Fire(event, 1.0f), (List{"float:1"}));
    EXPECT_EQ(event->GetCallList()->StoredCallCount(), 1);

    // A second load replaces the listeners of the first.
    Load<FloatEvent>({{receiver, "OnLate", 0}, {receiver, "OnInt", 3, 2, 5}}, event);
    // Loading again drops the calls already resolved, so the count is back to 0 until the event
    // next fires.
    EXPECT_EQ(event->GetCallList()->StoredCallCount(), 0);
    EXPECT_EQ(Fire(event, 2.0f), (List{"late:2", "int:5"}));
    // A second invocation uses the calls resolved by the first. The mode 0 call follows the new
    // value, and the stored 5 stays.
    EXPECT_EQ(Fire(event, 3.0f), (List{"late:3", "int:5"}));

    // The event's own fields round-trip: a copy written from it loads the same calls.
    FloatEvent* copy = NewEvent<FloatEvent>();
    ReadFields(copy, WriteFields(event));
    EXPECT_EQ(Fire(copy, 6.0f), (List{"late:6", "int:5"}));
    // The stored type name includes the assembly after the comma, and it survives the copy.
    EXPECT_EQ(ScriptString::ToUtf8(copy->get_typeName()), "EventTests.FloatEvent, GameScripts");
}

TEST_F(ScriptEvents, TheParameterlessEventCallsItsStoredCalls)
{
    Receiver* receiver = AddReceiver();
    // Without event arguments, mode 0 needs a method that takes none. OnNothing fits; OnFloat does
    // not and is skipped.
    PlainEvent* event = Load<PlainEvent>({{receiver, "OnNothing", 0}, {receiver, "OnInt", 3, 2, 9}, {receiver, "OnFloat", 0}});
    event->Invoke();
    EXPECT_EQ(Calls(), (List{"nothing", "int:9"}));
}

TEST_F(ScriptEvents, TheSameDelegateAddedTwiceRunsTwiceAndOneRemovalRemovesBoth)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = Load<FloatEvent>({{receiver, "OnFloat", 0}});
    EventAction<float>* late = Listener(receiver, "OnLate");
    event->AddListener(late);
    event->AddListener(late);
    event->AddListener(Listener(receiver, "OnBaseOnly"));
    EXPECT_EQ(Fire(event, 1.0f), (List{"float:1", "late:1", "late:1", "base only:1"}));

    // An equal delegate removes them; stored calls stay.
    event->RemoveListener(Listener(receiver, "OnLate"));
    // OnFloat is present only as a stored call, which RemoveListener does not touch, so "float:2"
    // still appears below.
    event->RemoveListener(Listener(receiver, "OnFloat"));
    // Removing null is quietly ignored, whereas adding null raises.
    event->RemoveListener(nullptr);
    EXPECT_EQ(Fire(event, 2.0f), (List{"float:2", "base only:2"}));
    EXPECT_EQ(RaisedBy([&] { event->AddListener(nullptr); }),
              "System.ArgumentNullException:Value cannot be null.\nParameter name: call");
}

TEST_F(ScriptEvents, AListenerOnADestroyedEngineObjectStillRuns)
{
    ScriptBehaviour* component = nullptr;
    Receiver* receiver = AddReceiver(&component);
    FloatEvent* event = NewEvent<FloatEvent>();
    event->AddListener(Listener(receiver, "OnLate"));
    // Only the engine component goes away; the script object that the delegate holds remains, so
    // the listener can still run. Stored calls differ: one whose target is destroyed before it is
    // resolved is skipped.
    DestroyObjectAndFree(component);
    EXPECT_EQ(Fire(event, 5.0f), (List{"late:5"}));
}

TEST_F(ScriptEvents, AListenersExceptionPropagatesAndLeavesNothingForTheNextInvocation)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = NewEvent<FloatEvent>();
    EventAction<float>* failing = Listener(receiver, "Fail");
    event->AddListener(failing);
    event->AddListener(Listener(receiver, "OnLate"));
    // Cleared by hand, because this invocation raises and does not go through Fire.
    Calls().clear();
    EXPECT_EQ(RaisedBy([&] { event->Invoke(1.0f); }), "System.InvalidCastException:listener failed");
    // The exception ends the invocation at once, so OnLate, added second, is not reached.
    EXPECT_EQ(Calls(), (List{"fail"}));

    event->RemoveListener(failing);
    // A single entry shows that the interrupted invocation left no pending listener or old
    // argument behind.
    EXPECT_EQ(Fire(event, 2.0f), (List{"late:2"}));
}

TEST_F(ScriptEvents, AReentrantInvocationRunsOnlyItsOwnListeners)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = Load<FloatEvent>({{receiver, "Reenter", 0}});
    event->AddListener(Listener(receiver, "OnLate"));
    // With the slot set, firing 1 logs "reenter:1", empties the slot and fires 2 inside it. The
    // inner run logs "reenter:2" and "late:2", and then the outer run goes on to its own OnLate.
    Reentered() = event;
    // The argument array is the event's own: the inner invocation's value is
    // what the outer invocation's later listeners see.
    EXPECT_EQ(Fire(event, 1.0f), (List{"reenter:1", "reenter:2", "late:2", "late:2"}));
    // The slot is empty now, so nothing nests and both listeners see 5.
    EXPECT_EQ(Fire(event, 5.0f), (List{"reenter:5", "late:5"}));
}

TEST_F(ScriptEvents, ListenersCheckTheirArgumentsBeforeCalling)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = NewEvent<FloatEvent>();
    event->AddListener(Listener(receiver, "OnLate"));
    ScriptRuntime& runtime = ScriptRuntime::Get();
    const float value = 1.0f;
    const int32_t number = 1;
    struct Case {
        const char* name;
        std::vector<ScriptObject*> arguments;
        const char* raised;
    };
    // The array must hold exactly one value, and that value must be a float: a boxed int is not
    // converted. Null raises a different exception because it passes the type check and fails only
    // when a float is needed from it.
    const Case cases[] = {
        {"no argument", {}, "System.ArgumentException"},
        {"two arguments", {runtime.Box(ScriptClassOf<float>(), &value), nullptr}, "System.ArgumentException"},
        {"an int for a float", {runtime.Box(ScriptClassOf<int32_t>(), &number)}, "System.ArgumentException"},
        {"null for a float", {nullptr}, "System.NullReferenceException"},
        {"a float", {runtime.Box(ScriptClassOf<float>(), &value)}, ""},
    };
    for (const Case& c : cases)
    {
        Array<ScriptObject*>* arguments = Array<ScriptObject*>::New(static_cast<intptr_t>(c.arguments.size()));
        for (size_t i = 0; i < c.arguments.size(); ++i)
            (*arguments)[i] = c.arguments[i];
        const std::string raised = RaisedBy([&] { event->InvokeWithArguments(arguments); });
        // Compares just the exception class, the part before the colon. When nothing was raised
        // there is no colon, and the whole empty string is compared.
        EXPECT_EQ(raised.substr(0, raised.find(':')), c.raised) << c.name;
    }
}

TEST_F(ScriptEvents, CheckArgumentTypePassesNullAndInstancesAndRaisesForOtherTypes)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    const float value = 1.5f;
    const int32_t number = 3;
    ScriptObject* boxedFloat = runtime.Box(ScriptClassOf<float>(), &value);
    ScriptObject* boxedInt = runtime.Box(ScriptClassOf<int32_t>(), &number);
    OrvaneEngine::Object* gameObject = Script(MakeGameObject("Other", false, false));
    // Null passes for value types such as int as well. This check only rejects an object of the
    // wrong type and leaves nulls to the code that uses the argument.
    const std::vector<std::pair<const char*, std::function<void()>>> passing = {
        {"null int", [] { CallBase::CheckArgumentType<int32_t>(nullptr); }},
        {"null float", [] { CallBase::CheckArgumentType<float>(nullptr); }},
        {"null bool", [] { CallBase::CheckArgumentType<bool>(nullptr); }},
        {"null string", [] { CallBase::CheckArgumentType<ScriptString*>(nullptr); }},
        {"null texture", [] { CallBase::CheckArgumentType<OrvaneEngine::Texture*>(nullptr); }},
        {"a float", [&] { CallBase::CheckArgumentType<float>(boxedFloat); }},
        {"an object of a derived class", [&] { CallBase::CheckArgumentType<OrvaneEngine::Object*>(gameObject); }},
        {"anything as an object", [&] { CallBase::CheckArgumentType<ScriptObject*>(boxedInt); }},
    };
    for (const auto& [name, check] : passing)
        EXPECT_EQ(RaisedBy(check), "") << name;
    // The message gives the type that was passed first and the expected one second, both as full
    // script names.
    EXPECT_EQ(RaisedBy([&] { CallBase::CheckArgumentType<int32_t>(boxedFloat); }),
              "System.ArgumentException:Passed argument of type System.Single does not match the expected type "
              "System.Int32");
    EXPECT_EQ(RaisedBy([&] { CallBase::CheckArgumentType<OrvaneEngine::Texture*>(gameObject); }),
              "System.ArgumentException:Passed argument of type OrvaneEngine.GameObject does not match the expected "
              "type OrvaneEngine.Texture");
    // The first 24 characters are exactly the length of "System.ArgumentException", so the message
    // text is not compared.
    EXPECT_EQ(RaisedBy([&] { CallBase::CheckArgumentType<ScriptString*>(boxedInt); }).substr(0, 24),
              "System.ArgumentException");
}

TEST_F(ScriptEvents, EveryFieldWithAFormerNameCarriesIt)
{
    ScriptClass* formerlySerializedAs = ScriptClassOf<OrvaneEngine::Serialization::FormerlySerializedAsAttribute*>();
    struct Case {
        ScriptClass* klass;
        const char* field;
        List formerNames;
    };
    // Former names are listed in the order the attributes are returned, and that order is compared
    // too. An empty list demands that the field carry no such attribute.
    const Case cases[] = {
        {ScriptClassOf<OrvaneEngine::ScriptEventBase*>(), "m_StoredCallGroup", {"m_PersistentListeners"}},
        {ScriptClassOf<OrvaneEngine::StoredCallGroup*>(), "m_Calls", {"m_Listeners"}},
        {ScriptClassOf<OrvaneEngine::StoredCall*>(), "m_Target", {"instance"}},
        {ScriptClassOf<OrvaneEngine::StoredCall*>(), "m_MethodName", {"methodName"}},
        {ScriptClassOf<OrvaneEngine::StoredCall*>(), "m_Mode", {"mode"}},
        {ScriptClassOf<OrvaneEngine::StoredCall*>(), "m_Arguments", {"arguments"}},
        {ScriptClassOf<OrvaneEngine::StoredCall*>(), "m_CallState", {"m_Enabled", "enabled"}},
        {ScriptClassOf<OrvaneEngine::CallArguments*>(), "m_ObjectArgument", {"objectArgument"}},
        {ScriptClassOf<OrvaneEngine::CallArguments*>(), "m_ObjectArgumentTypeName", {"objectArgumentAssemblyTypeName"}},
        {ScriptClassOf<OrvaneEngine::CallArguments*>(), "m_IntArgument", {"intArgument"}},
        {ScriptClassOf<OrvaneEngine::CallArguments*>(), "m_FloatArgument", {"floatArgument"}},
        {ScriptClassOf<OrvaneEngine::CallArguments*>(), "m_StringArgument", {"stringArgument"}},
        {ScriptClassOf<OrvaneEngine::CallArguments*>(), "m_BoolArgument", {}},
    };
    for (const Case& c : cases)
    {
        ScriptField* field = c.klass->FieldByName(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        List names;
        ScriptArray* attributes = ScriptRuntime::Get().NewAttributeArray(field->Attributes());
        for (uintptr_t i = 0; i < attributes->Length(); ++i)
        {
            auto* attribute = reinterpret_cast<ScriptObject**>(attributes->Data())[i];
            // The class has to match exactly, which is what makes the cast below valid; attributes
            // of other kinds are passed over.
            if (attribute->GetClass() == formerlySerializedAs)
                names.push_back(ScriptString::ToUtf8(
                    static_cast<OrvaneEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->get_oldName()));
        }
        EXPECT_EQ(names, c.formerNames) << c.field;
    }
}

TEST_F(ScriptEvents, InvocationsAfterTheFirstAllocateNothing)
{
    Receiver* receiver = AddReceiver();
    FloatEvent* event = Load<FloatEvent>({{receiver, "OnFloat", 0}, {receiver, "OnInt", 3, 2, 1}});
    event->AddListener(Listener(receiver, "OnLate"));
    // The first invocation resolves the stored calls and may allocate, so it happens before the
    // count is taken.
    event->Invoke(1.0f);
    const size_t objects = ScriptRuntime::Get().Heap().ObjectCount();
    for (int i = 0; i < 3; ++i)
        event->Invoke(static_cast<float>(i));
    // The count covers objects on the script heap. The log's own strings are C++ strings and do
    // not affect it.
    EXPECT_EQ(ScriptRuntime::Get().Heap().ObjectCount(), objects);
}

TEST_F(ScriptEvents, AListenerForAMethodNeedsATargetAndAMethod)
{
    Receiver* receiver = AddReceiver();
    using FloatCall = OrvaneEngine::DelegateCall<float>;
    // A missing target is reported by parameter name, and so is a missing method in the next
    // check.
    EXPECT_EQ(RaisedBy([&] { FloatCall::New(nullptr, MethodOf("OnFloat")); }),
              "System.ArgumentNullException:Value cannot be null.\nParameter name: target");
    EXPECT_EQ(RaisedBy([&] { FloatCall::New(receiver, nullptr); }),
              "System.ArgumentNullException:Value cannot be null.\nParameter name: method");
    // OnInt takes an int where the call passes a float. The mismatch is raised when the call is
    // created, not when it is first invoked.
    EXPECT_EQ(RaisedBy([&] { FloatCall::New(receiver, MethodOf("OnInt")); }).substr(0, 24), "System.ArgumentException");
}

TEST_F(ScriptEvents, AComponentsEventFieldLoadsItsStoredCalls)
{
    Receiver* receiver = AddReceiver();
    auto* former = NewScriptObject<FormerDashboard>();
    // The event sits one level deeper here, as a field of a component, so the load has to pass
    // through the component's own fields first.
    former->onSpeed = FormerData({{receiver, "OnFloat", 0}, {receiver, "OnInt", 3, 2, 4}});
    auto* dashboard = NewScriptObject<Dashboard>();
    ReadFields(dashboard, WriteFields(former));
    // The test never creates this event, so loading must have done it. The assertion stops the
    // test before the pointer is used.
    ASSERT_NE(dashboard->onSpeed, nullptr);
    EXPECT_EQ(Fire(dashboard->onSpeed, 1.5f), (List{"float:1.5", "int:4"}));
    // Unlike the stored type name, this text carries no assembly name.
    EXPECT_EQ(ScriptString::ToUtf8(dashboard->onSpeed->ToString()), "EventTests.FloatEvent EventTests.FloatEvent");
}
