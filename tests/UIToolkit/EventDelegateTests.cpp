// orvane-test: game-scripts
// The toolkit's saved callbacks: list runs that survive callbacks changing
// the list, one-shot entries, adding and removing, parameters read from
// constants, properties and fields, written back from out parameters,
// errors for missing and non-void methods and for arguments that do not fit,
// destroyed targets, and the texts of delegates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace EventDelegateTests {

namespace OE = OrvaneEngine;
using Pelk::EventDelegate;
using Handler = EventDelegate::Handler;
using Parameter = EventDelegate::Parameter;
using List = EventDelegate::List;

// The one record of what ran and in which order. Callbacks append to it and the tests compare it
// whole, so a test that runs delegates several times has to clear it in between, or else expect
// the entries to add up.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// What the list-changing callbacks work on.
struct Stage {
    // Set by Run just before the list is executed, so a callback can reach the list it is being
    // called from.
    List* list = nullptr;
    EventDelegate* inserted = nullptr;
    // The callback runs a second time in the same pass after its insertion; without this flag it
    // would insert again each time and the pass would not end.
    bool insertedOnce = false;
};

// Callbacks found by name take no context argument, so what they need is shared through this one
// object.
Stage& CurrentStage()
{
    static Stage stage;
    return stage;
}

// Offers one value as a field and one through a getter. A parameter naming "speed" is read through
// get_speed, one naming "gear" from the field.
struct SpeedSource : OE::ScriptBehaviour {
    int32_t gear = 4;
    float get_speed() { return 12.5f; }
};

// The target of most delegates here. Its callbacks write the receiver's label to the record, so a
// test can see which object ran as well as which method.
struct Receiver : OE::ScriptBehaviour {
    ScriptString* label = nullptr;

    std::string Name() { return label == nullptr ? std::string("?") : ScriptString::ToUtf8(label); }
    void Tick() { Calls().push_back(Name()); }
    void TickAgain() { Calls().push_back(Name() + " again"); }
    void RemoveSelf()
    {
        Calls().push_back(Name());
        // The delegate passed is a new one, not the entry in the list. Remove finds the entry
        // because delegates with the same target and method are equal.
        EventDelegate::Remove(CurrentStage().list, EventDelegate::New(this, ScriptString::NewUtf8("RemoveSelf")));
    }
    // Finds its own entry, grows the list by one and shifts the tail right to open a gap. With a,
    // b, c and its entry at 1, the list becomes a, b, b, c and then a, inserted, b, c.
    void InsertBefore()
    {
        Calls().push_back(Name());
        Stage& stage = CurrentStage();
        if (stage.insertedOnce)
            return;
        stage.insertedOnce = true;
        List* list = stage.list;
        int32_t at = 0;
        // Null entries are stepped over before Equals is called on them. Finding the entry is what
        // ends the loop, so this callback may only be run from the stage's list.
        while ((*list)[at] == nullptr || !(*list)[at]->Equals(EventDelegate::New(this, ScriptString::NewUtf8("InsertBefore"))))
            ++at;
        list->Add(nullptr);
        // The shift goes from the end down, since going up would overwrite each element before it
        // was copied.
        for (int32_t i = list->get_Count() - 1; i > at; --i)
            (*list)[i] = (*list)[i - 1];
        (*list)[at] = stage.inserted;
    }
    // Writes to the record before it raises, so a test can tell that the callback was entered.
    void Fail()
    {
        Calls().push_back(Name() + " fails");
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidOperationException", "the callback failed");
    }
    void TakeInt(int32_t value) { Calls().push_back("int " + std::to_string(value)); }
    // std::to_string prints six decimals, hence the expected "float 12.500000".
    void TakeFloat(float value) { Calls().push_back("float " + std::to_string(value)); }
    void TakeObject(OE::Object* value) { Calls().push_back(value == nullptr ? "object null" : "object set"); }
    // Takes its argument by reference, so the delegate has to store the changed value back. The
    // record shows the value as it came in, before doubling.
    void Double(int32_t& value)
    {
        Calls().push_back("double " + std::to_string(value));
        value *= 2;
    }
    // Returns a value, which makes it unusable as a callback; the delegate must report it and not
    // call it.
    int32_t Answer() { return 42; }
    // Two methods share this name, so a name alone cannot pick one.
    void Overloaded(int32_t) {}
    void Overloaded(float) {}
};

// Tick is not virtual, so this one merely hides the base method. Which of the two runs depends on
// the lookup by name starting at the target's own class.
struct LateReceiver : Receiver {
    void Tick() { Calls().push_back(Name() + " late"); }
};

void PlainCallback() { Calls().push_back("plain"); }
void OtherPlainCallback() { Calls().push_back("other plain"); }

}  // namespace EventDelegateTests

ORVANE_SCRIPT_CLASS(EventDelegateTests::SpeedSource, OrvaneEngine::ScriptBehaviour, FIELD(gear), METHOD(get_speed));
// Delegates find methods by name, and these entries supply the names. Overloaded is listed with a
// signature each time because its bare name does not say which overload is meant.
ORVANE_SCRIPT_CLASS(EventDelegateTests::Receiver, OrvaneEngine::ScriptBehaviour, FIELD(label), METHOD(Tick),
                    METHOD(TickAgain), METHOD(RemoveSelf), METHOD(InsertBefore), METHOD(Fail), METHOD(TakeInt),
                    METHOD(TakeFloat), METHOD(TakeObject), METHOD(Double), METHOD(Answer),
                    METHOD_SIG(Overloaded, void(int32_t)), METHOD_SIG(Overloaded, void(float)));
// Only Tick is listed; TickAgain is reached through the registered base class.
ORVANE_SCRIPT_CLASS(EventDelegateTests::LateReceiver, EventDelegateTests::Receiver, METHOD(Tick));

namespace EventDelegateTests {

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

class Delegates : public RaceTests::RaceScriptTest {
protected:
    // The record and the stage are static and outlive a test, so both are reset here. Otherwise a
    // flag left set by one test would keep InsertBefore from inserting in the next.
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        Calls().clear();
        CurrentStage() = Stage{};
    }

    // The game object's name and the label are the same text, which is what the expected call
    // records show.
    template <class T = Receiver>
    T* NewReceiver(const char* name)
    {
        auto* receiver = RaceTests::Add<T>(RaceTests::NewObject(name));
        receiver->label = Text(name);
        return receiver;
    }
    static EventDelegate* Named(OE::ScriptBehaviour* target, const char* method)
    {
        return EventDelegate::New(target, Text(method));
    }
    static Handler* HandlerOf(OE::ScriptBehaviour* target, const char* method)
    {
        // The lookup starts from the object's runtime class, so a LateReceiver gives its own Tick.
        // The -1 accepts any number of parameters.
        return Handler::New(target, target->GetClass()->FindMethod(method, -1, kSearchInstanceOnly));
    }
    static List* NewList() { return NewScriptObject<List>(); }
    // Clears the record first and returns a copy, so each result covers one pass only. The
    // inserted entry and its flag are left alone, which lets a test prepare them beforehand.
    static std::vector<std::string> Run(List* list)
    {
        Calls().clear();
        CurrentStage().list = list;
        EventDelegate::Execute(list);
        return Calls();
    }
    static std::vector<LoggedEntry> Errors()
    {
        std::vector<LoggedEntry> errors;
        // Reads the recorder's entries, so a test needs a LogRecorder in place before it runs
        // anything.
        for (const LoggedEntry& entry : LogRecorder::Entries())
            if ((entry.mode & kLogModeScriptError) == kLogModeScriptError)
                errors.push_back(entry);
        return errors;
    }
};

using Names = std::vector<std::string>;

TEST_F(Delegates, ListRunsSurviveCallbacksThatChangeTheList)
{
    Receiver* a = NewReceiver("a");
    Receiver* b = NewReceiver("b");
    Receiver* c = NewReceiver("c");

    // Removing itself: the next entry still runs in the same pass.
    List* list = NewList();
    list->Add(Named(a, "Tick"));
    list->Add(Named(b, "RemoveSelf"));
    list->Add(Named(c, "Tick"));
    // When b removes itself, c moves into its index. A pass that simply stepped on would skip c.
    EXPECT_EQ(Run(list), (Names{"a", "b", "c"}));
    EXPECT_EQ(list->get_Count(), 2);
    EXPECT_EQ(Run(list), (Names{"a", "c"}));

    // A one-shot entry runs once and leaves; the one after it runs in the same pass.
    list = NewList();
    // The one-shot entry leaves the list as part of the pass, so b slides to index 0 and must
    // still run.
    EventDelegate::Add(list, HandlerOf(a, "Tick"), true);
    EventDelegate::Add(list, HandlerOf(b, "Tick"));
    EXPECT_EQ(Run(list), (Names{"a", "b"}));
    EXPECT_EQ(Run(list), (Names{"b"}));

    // Inserting before itself: the new entry runs next, then the callback again.
    list = NewList();
    list->Add(Named(a, "Tick"));
    list->Add(Named(b, "InsertBefore"));
    list->Add(Named(c, "Tick"));
    // A different method on c, so the inserted entry shows up as "c again" and cannot be confused
    // with c's own entry.
    CurrentStage().inserted = Named(c, "TickAgain");
    // After b inserts, its index holds the new entry, which is not the one that just ran, so the
    // pass stays there and runs it. Then b comes up again, inserts nothing this time, and c
    // follows.
    EXPECT_EQ(Run(list), (Names{"a", "b", "c again", "b", "c"}));
    EXPECT_EQ(list->get_Count(), 4);

    // Null entries and a null list are passed over.
    list = NewList();
    list->Add(nullptr);
    list->Add(Named(a, "Tick"));
    EXPECT_EQ(Run(list), (Names{"a"}));
    EXPECT_EQ(Run(nullptr), Names{});
}

TEST_F(Delegates, ThrowingCallbackIsLoggedAndTheListGoesOn)
{
    LogRecorder log;
    Receiver* a = NewReceiver("a");
    Receiver* b = NewReceiver("b");
    List* list = NewList();
    list->Add(Named(a, "Fail"));
    // A raw handler stands right after the failing entry, so the pass is shown to go on into both
    // kinds of delegate.
    EventDelegate::Add(list, Handler::New(&PlainCallback));
    list->Add(Named(b, "Tick"));
    EXPECT_EQ(Run(list), (Names{"a fails", "plain", "b"}));
    // One error for three entries: the failure is reported once and the others add nothing.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].message.find("the callback failed"), std::string::npos) << Errors()[0].message;
}

TEST_F(Delegates, AddReturnsThePresentEntryAndKeepsItsFlags)
{
    Receiver* a = NewReceiver("a");
    List* list = NewList();
    EventDelegate* first = EventDelegate::Add(list, HandlerOf(a, "Tick"));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->get_rawDelegate());
    EXPECT_EQ(first->get_target(), a);
    // The entry already present is handed back, and the one-shot flag asked for this time is not
    // applied to it.
    EXPECT_EQ(EventDelegate::Add(list, HandlerOf(a, "Tick"), true), first);
    EXPECT_FALSE(first->oneShot);
    EXPECT_EQ(list->get_Count(), 1);

    // An equal named delegate with another one-shot flag leaves the entry as it is.
    EventDelegate* again = Named(a, "Tick");
    again->oneShot = true;
    EventDelegate::Add(list, again);
    EXPECT_EQ(list->get_Count(), 1);
    EXPECT_FALSE(first->oneShot);

    // A different method is a new entry, a copy with the flag given.
    EventDelegate* other = Named(a, "TickAgain");
    EventDelegate::Add(list, other, true);
    ASSERT_EQ(list->get_Count(), 2);
    // The list holds a copy, so later changes to the delegate passed in do not reach the entry.
    EXPECT_NE((*list)[1], other);
    EXPECT_TRUE((*list)[1]->oneShot);

    // Raw handlers: equal ones are found, others appended.
    EventDelegate* plain = EventDelegate::Add(list, Handler::New(&PlainCallback));
    EXPECT_TRUE(plain->get_rawDelegate());
    EXPECT_EQ(EventDelegate::Add(list, Handler::New(&PlainCallback)), plain);
    EventDelegate::Add(list, Handler::New(&OtherPlainCallback));
    EXPECT_EQ(list->get_Count(), 4);

    // An empty delegate adds one empty entry, unless the list holds an invalid one.
    EventDelegate::Add(list, EventDelegate::New());
    EventDelegate::Add(list, EventDelegate::New());
    // The first empty delegate brings the count from 4 to 5. The second finds that entry, which is
    // itself invalid, and is not added.
    EXPECT_EQ(list->get_Count(), 5);

    EXPECT_TRUE(EventDelegate::Remove(list, Handler::New(&PlainCallback)));
    EXPECT_TRUE(EventDelegate::Remove(list, Named(a, "TickAgain")));
    EXPECT_FALSE(EventDelegate::Remove(list, Named(a, "TickAgain")));
    EXPECT_FALSE(EventDelegate::Remove(nullptr, Named(a, "Tick")));
    // Two of the five entries are gone. Tick, the other plain callback and the empty entry remain,
    // and the list still counts as valid despite the empty one.
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_TRUE(EventDelegate::IsValid(list));

    // Set replaces the whole contents, leaving the new entry alone in the list. With a null list
    // it has nowhere to put one and returns null.
    EventDelegate* only = EventDelegate::Set(list, Handler::New(&PlainCallback));
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ((*list)[0], only);
    EXPECT_EQ(EventDelegate::Set(nullptr, Handler::New(&PlainCallback)), nullptr);
}

// Covers both forms of Add, the one taking a handler and the one taking a delegate. Each logs its
// own warning, hence two entries.
TEST_F(Delegates, AddToANullListWarnsAndAddsNothing)
{
    LogRecorder log;
    Receiver* a = NewReceiver("a");
    EXPECT_EQ(EventDelegate::Add(nullptr, HandlerOf(a, "Tick")), nullptr);
    EventDelegate::Add(nullptr, Named(a, "Tick"));
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    for (const LoggedEntry& entry : LogRecorder::Entries())
    {
        EXPECT_EQ(entry.message, EventDelegate::kNullListWarning);
        EXPECT_NE(entry.mode & kLogModeWarning, 0);
    }
}

// Each case puts a parameter into the delegate's own array and checks what the method received. A
// parameter holds a boxed constant, or an object with a member name, or nothing, which arrives as
// null.
TEST_F(Delegates, ParametersPassConstantsMembersAndTheObjectItself)
{
    Receiver* a = NewReceiver("a");
    SpeedSource* source = RaceTests::Add<SpeedSource>(RaceTests::NewObject("source"));
    int32_t three = 3;
    const float half = 0.5f;
    struct Case {
        const char* method;
        Parameter* parameter;
        const char* call;
    };
    const Case cases[] = {
        {"TakeInt", Parameter::New(ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &three)), "int 3"},
        {"TakeInt", Parameter::New(source, Text("gear")), "int 4"},
        {"TakeFloat", Parameter::New(source, Text("speed")), "float 12.500000"},
        {"TakeFloat", Parameter::New(ScriptRuntime::Get().Box(ScriptClassOf<float>(), &half)), "float 0.500000"},
        // Without such a member the object itself is the argument.
        {"TakeObject", Parameter::New(source, Text("noSuchMember")), "object set"},
        {"TakeObject", Parameter::New(), "object null"},
    };
    for (const Case& c : cases)
    {
        EventDelegate* delegate = Named(a, c.method);
        // Asking for the parameters resolves the method and gives one slot for each of its
        // arguments. The slots come with the type the method expects, which is checked before the
        // slot is replaced.
        Array<Parameter*>* parameters = delegate->get_parameters();
        ASSERT_NE(parameters, nullptr);
        ASSERT_EQ(parameters->Count(), 1);
        EXPECT_EQ((*parameters)[0]->get_expectedType(), a->GetClass()->FindMethod(c.method, -1, 0)->ParamType(0)->Class());
        (*parameters)[0] = c.parameter;
        Calls().clear();
        EXPECT_TRUE(delegate->Execute());
        EXPECT_EQ(Calls(), Names{c.call}) << c.method;
    }
    EXPECT_EQ(Parameter::New()->get_type(), ScriptClassOf<void>());
    // The type given is that of the object held, not the int of the field it names.
    EXPECT_EQ(Parameter::New(source, Text("gear"))->get_type(), source->GetClass());
}

TEST_F(Delegates, OutParameterWritesBackIntoTheHeldValue)
{
    Receiver* a = NewReceiver("a");
    EventDelegate* delegate = Named(a, "Double");
    int32_t five = 5;
    ScriptObject* held = ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &five);
    Parameter* parameter = (*delegate->get_parameters())[0];
    // Held as a constant with no source object, so the parameter itself is where the result is
    // written.
    parameter->set_value(held);
    EXPECT_TRUE(delegate->Execute());
    EXPECT_TRUE(delegate->Execute());
    // The second run starts from what the first wrote back: 5 becomes 10, then 10 becomes 20.
    EXPECT_EQ(Calls(), (Names{"double 5", "double 10"}));
    ASSERT_NE(parameter->get_heldValue(), nullptr);
    // The result sits in another box than the one passed in, so code that needs it must ask the
    // parameter again.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(parameter->get_heldValue())), 20);
    // The box first given is left as it was.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(held)), 5);
}

TEST_F(Delegates, UnresolvableMethodsLogAnErrorAboutTheTarget)
{
    Receiver* a = NewReceiver("a");
    struct Case {
        const char* method;
        const char* text;
    };
    // "Invoke" is the engine's own method of every script component: not reached.
    const Case cases[] = {{"Missing", "no method \"Missing\""},
                          {"Answer", "Answer must return void"},
                          {"Invoke", "no method \"Invoke\""},
                          {"Overloaded", "no method \"Overloaded\""}};
    for (const Case& c : cases)
    {
        // A recorder for each case keeps the error counts of the cases apart.
        LogRecorder log;
        EventDelegate* delegate = Named(a, c.method);
        EXPECT_FALSE(delegate->Execute()) << c.method;
        ASSERT_EQ(Errors().size(), 1u) << c.method;
        EXPECT_NE(Errors()[0].message.find(c.text), std::string::npos) << Errors()[0].message;
        // The error names the target as its context, so the log entry can be traced to the
        // component with the bad callback.
        EXPECT_EQ(Errors()[0].context, a->instanceId) << c.method;
        // The lookup runs once per change: no second error.
        EXPECT_FALSE(delegate->Execute());
        // The failed lookup is remembered until the target or method name changes, so a delegate
        // run over and over does not flood the log.
        EXPECT_EQ(Errors().size(), 1u);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Delegates, ArgumentsThatDoNotFitLogOneLineAndCountAsCalled)
{
    LogRecorder log;
    Receiver* a = NewReceiver("a");
    EventDelegate* delegate = Named(a, "TakeInt");
    (*delegate->get_parameters())[0] = Parameter::New(Text("three"));
    // The method was found, so Execute reports true even though the argument kept it from running.
    // The result alone does not prove that the callback ran.
    EXPECT_TRUE(delegate->Execute());
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(Errors().size(), 1u);
    // The line is checked in parts: the prefix at its start, then the method, the expected type
    // and the provided type, wherever they stand.
    const std::string line = Errors()[0].message;
    EXPECT_EQ(line.rfind(EventDelegate::kMismatchPrefix, 0), 0u) << line;
    EXPECT_NE(line.find("TakeInt"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(EventDelegate::kMismatchExpected) + "System.Int32"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(EventDelegate::kMismatchProvided) + "System.String"), std::string::npos) << line;
    EXPECT_EQ(Errors()[0].context, a->instanceId);
}

TEST_F(Delegates, DestroyedTargetCallsNothing)
{
    // A delegate that has run holds a cached callback and one that has not must still look the
    // method up. Destruction has to be noticed on both paths.
    for (const bool usedBefore : {false, true})
    {
        LogRecorder log;
        Receiver* a = NewReceiver("a");
        EventDelegate* delegate = Named(a, "Tick");
        if (usedBefore)
        {
            EXPECT_TRUE(delegate->Execute());
            EXPECT_NE(delegate->get_cachedCallback(), nullptr);
        }
        // Destroying the game object takes its component with it, while the delegate still holds
        // the pointer to the component.
        OE::Object::DestroyImmediate(a->get_gameObject());
        // The used delegate has already recorded one call, which would spoil the check that
        // nothing ran.
        Calls().clear();
        EXPECT_FALSE(delegate->Execute()) << usedBefore;
        EXPECT_TRUE(Calls().empty()) << usedBefore;
        EXPECT_FALSE(delegate->get_isValid());
        EXPECT_FALSE(delegate->get_isEnabled());
        // A destroyed target is an ordinary end for a callback, so it is passed over without an
        // error.
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(Delegates, StateFollowsTargetAndMethodName)
{
    Receiver* a = NewReceiver("a");
    LateReceiver* late = NewReceiver<LateReceiver>("b");
    EventDelegate* delegate = Named(a, "Tick");
    EXPECT_TRUE(delegate->get_isValid());
    EXPECT_TRUE(delegate->get_isEnabled());
    // Disabling the component changes only what get_isEnabled reports. Execute still calls it, so
    // a caller that cares has to ask first.
    a->set_enabled(false);
    EXPECT_FALSE(delegate->get_isEnabled());
    EXPECT_TRUE(delegate->Execute());
    EXPECT_EQ(Calls(), Names{"a"});

    // A derived class's method of the same name is the one found first.
    delegate->set_target(late);
    Calls().clear();
    EXPECT_TRUE(delegate->Execute());
    EXPECT_EQ(Calls(), Names{"b late"});
    // Changing the name has to discard the cached callback, or Tick would run again. TickAgain
    // comes from the base class, so the lookup must go up from LateReceiver.
    delegate->set_methodName(Text("TickAgain"));
    Calls().clear();
    EXPECT_TRUE(delegate->Execute());
    EXPECT_EQ(Calls(), Names{"b again"});

    // A delegate built from a name equals a handler when both target and method agree; the same
    // method on another object is not enough.
    EXPECT_TRUE(delegate->Equals(HandlerOf(late, "TickAgain")));
    EXPECT_FALSE(delegate->Equals(HandlerOf(a, "TickAgain")));
    EXPECT_FALSE(delegate->Equals(nullptr));
    delegate->Clear();
    // A cleared delegate counts as equal to null, where a filled one did not.
    EXPECT_TRUE(delegate->Equals(nullptr));
    EXPECT_FALSE(delegate->Execute());
    // Cleared and new delegates are equal, so their hashes must agree as well.
    EXPECT_EQ(delegate->GetHashCode(), EventDelegate::New()->GetHashCode());

    // A plain function is a raw delegate.
    EventDelegate* raw = EventDelegate::New(Handler::New(&PlainCallback));
    EXPECT_TRUE(raw->get_rawDelegate());
    EXPECT_TRUE(raw->get_isValid());
    EXPECT_TRUE(raw->get_isEnabled());
    EXPECT_EQ(raw->get_target(), nullptr);
    // A plain function has no registered method behind it, so there is no name to give.
    EXPECT_EQ(EventDelegate::GetMethodName(Handler::New(&PlainCallback)), nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(EventDelegate::GetMethodName(HandlerOf(a, "Tick"))), "Tick");
    EXPECT_TRUE(EventDelegate::IsValid(Handler::New(&PlainCallback)));
    // IsValid also takes a list, so a bare nullptr would be ambiguous and the cast picks the
    // handler form.
    EXPECT_FALSE(EventDelegate::IsValid(static_cast<Handler*>(nullptr)));
}

// The class is written without its namespace. A target without a method name gets a placeholder
// after the slash, and an empty delegate gives a null string, not an empty one.
TEST_F(Delegates, TextsOfDelegates)
{
    Receiver* a = NewReceiver("a");
    struct Case {
        EventDelegate* delegate;
        const char* text;
    };
    const Case cases[] = {
        {EventDelegate::New(Handler::New(&PlainCallback)), EventDelegate::kRawDelegateText},
        {Named(a, "Tick"), "Receiver/Tick"},
        {Named(a, ""), "Receiver/[delegate]"},
        {EventDelegate::New(), nullptr},
    };
    for (const Case& c : cases)
    {
        ScriptString* text = c.delegate->ToString();
        // Null is checked on its own, since a std::string cannot be compared with a null C string.
        if (c.text == nullptr)
            EXPECT_EQ(text, nullptr);
        else
            EXPECT_EQ(text == nullptr ? "null" : ScriptString::ToUtf8(text), c.text);
    }
}

}  // namespace EventDelegateTests
