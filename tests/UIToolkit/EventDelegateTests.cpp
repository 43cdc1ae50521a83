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
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkReflection.h"

namespace EventDelegateTests {

namespace OE = OrvaneEngine;
using Pelk::EventDelegate;
using Handler = EventDelegate::Handler;
using Parameter = EventDelegate::Parameter;
using List = EventDelegate::List;

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// What the list-changing callbacks work on.
struct Stage {
    List* list = nullptr;
    // Run again, once, from inside its own call.
    EventDelegate* reentered = nullptr;
    EventDelegate* inserted = nullptr;
    bool insertedOnce = false;
};

Stage& CurrentStage()
{
    static Stage stage;
    return stage;
}

struct SpeedSource : OE::ScriptBehaviour {
    int32_t gear = 4;
    int32_t hiddenGear = 5;
    float get_speed() { return 12.5f; }
};

struct Receiver : OE::ScriptBehaviour {
    ScriptString* label = nullptr;

    std::string Name() { return label == nullptr ? std::string("?") : ScriptString::ToUtf8(label); }
    void Tick() { Calls().push_back(Name()); }
    void TickAgain() { Calls().push_back(Name() + " again"); }
    void RemoveSelf()
    {
        Calls().push_back(Name());
        EventDelegate::Remove(CurrentStage().list, EventDelegate::New(this, ScriptString::NewUtf8("RemoveSelf")));
    }
    void InsertBefore()
    {
        Calls().push_back(Name());
        Stage& stage = CurrentStage();
        if (stage.insertedOnce)
            return;
        stage.insertedOnce = true;
        List* list = stage.list;
        int32_t at = 0;
        while ((*list)[at] == nullptr || !(*list)[at]->Equals(EventDelegate::New(this, ScriptString::NewUtf8("InsertBefore"))))
            ++at;
        list->Add(nullptr);
        for (int32_t i = list->get_Count() - 1; i > at; --i)
            (*list)[i] = (*list)[i - 1];
        (*list)[at] = stage.inserted;
    }
    void Fail()
    {
        Calls().push_back(Name() + " fails");
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidOperationException", "the callback failed");
    }
    void TakeInt(int32_t value) { Calls().push_back("int " + std::to_string(value)); }
    void TakeFloat(float value) { Calls().push_back("float " + std::to_string(value)); }
    void TakeObject(OE::Object* value) { Calls().push_back(value == nullptr ? "object null" : "object set"); }
    void Double(int32_t& value)
    {
        Calls().push_back("double " + std::to_string(value));
        value *= 2;
    }
    void DoubleTwice(int32_t& value)
    {
        Calls().push_back("double twice " + std::to_string(value));
        if (EventDelegate* again = CurrentStage().reentered)
        {
            CurrentStage().reentered = nullptr;
            again->Execute();
        }
        value *= 2;
    }
    void Refuse(int32_t)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", "refused");
    }
    int32_t Answer() { return 42; }
    void Overloaded(int32_t) {}
    void Overloaded(float) {}
};

struct LateReceiver : Receiver {
    void Tick() { Calls().push_back(Name() + " late"); }
};

void PlainCallback() { Calls().push_back("plain"); }
void OtherPlainCallback() { Calls().push_back("other plain"); }

}  // namespace EventDelegateTests

ORVANE_SCRIPT_CLASS(EventDelegateTests::SpeedSource, OrvaneEngine::ScriptBehaviour, FIELD(gear), PRIVATE_FIELD(hiddenGear),
                    METHOD(get_speed));
ORVANE_SCRIPT_CLASS(EventDelegateTests::Receiver, OrvaneEngine::ScriptBehaviour, FIELD(label), METHOD(Tick),
                    METHOD(TickAgain), METHOD(RemoveSelf), METHOD(InsertBefore), METHOD(Fail), METHOD(TakeInt),
                    METHOD(TakeFloat), METHOD(TakeObject), METHOD(Double), METHOD(DoubleTwice), METHOD(Refuse), METHOD(Answer),
                    METHOD_SIG(Overloaded, void(int32_t)), METHOD_SIG(Overloaded, void(float)));
ORVANE_SCRIPT_CLASS(EventDelegateTests::LateReceiver, EventDelegateTests::Receiver, METHOD(Tick));

namespace EventDelegateTests {

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

class PelkEventDelegates : public RaceTests::RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        Calls().clear();
        CurrentStage() = Stage{};
    }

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
        return Handler::New(target, target->GetClass()->FindMethod(method, -1, kSearchInstanceOnly));
    }
    static List* NewList() { return NewScriptObject<List>(); }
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
        for (const LoggedEntry& entry : LogRecorder::Entries())
            if ((entry.mode & kLogModeScriptError) == kLogModeScriptError)
                errors.push_back(entry);
        return errors;
    }
};

using Names = std::vector<std::string>;

TEST_F(PelkEventDelegates, ListRunsSurviveCallbacksThatChangeTheList)
{
    Receiver* a = NewReceiver("a");
    Receiver* b = NewReceiver("b");
    Receiver* c = NewReceiver("c");

    // Removing itself: the next entry still runs in the same pass.
    List* list = NewList();
    list->Add(Named(a, "Tick"));
    list->Add(Named(b, "RemoveSelf"));
    list->Add(Named(c, "Tick"));
    EXPECT_EQ(Run(list), (Names{"a", "b", "c"}));
    EXPECT_EQ(list->get_Count(), 2);
    EXPECT_EQ(Run(list), (Names{"a", "c"}));

    // A one-shot entry runs once and leaves; the one after it runs in the same pass.
    list = NewList();
    EventDelegate::Add(list, HandlerOf(a, "Tick"), true);
    EventDelegate::Add(list, HandlerOf(b, "Tick"));
    EXPECT_EQ(Run(list), (Names{"a", "b"}));
    EXPECT_EQ(Run(list), (Names{"b"}));

    // Inserting before itself: the new entry runs next, then the callback again.
    list = NewList();
    list->Add(Named(a, "Tick"));
    list->Add(Named(b, "InsertBefore"));
    list->Add(Named(c, "Tick"));
    CurrentStage().inserted = Named(c, "TickAgain");
    EXPECT_EQ(Run(list), (Names{"a", "b", "c again", "b", "c"}));
    EXPECT_EQ(list->get_Count(), 4);

    // Null entries and a null list are passed over.
    list = NewList();
    list->Add(nullptr);
    list->Add(Named(a, "Tick"));
    EXPECT_EQ(Run(list), (Names{"a"}));
    EXPECT_EQ(Run(nullptr), Names{});
}

TEST_F(PelkEventDelegates, ThrowingCallbackIsLoggedAndTheListGoesOn)
{
    LogRecorder log;
    Receiver* a = NewReceiver("a");
    Receiver* b = NewReceiver("b");
    List* list = NewList();
    list->Add(Named(a, "Fail"));
    EventDelegate::Add(list, Handler::New(&PlainCallback));
    list->Add(Named(b, "Tick"));
    EXPECT_EQ(Run(list), (Names{"a fails", "plain", "b"}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].message.find("the callback failed"), std::string::npos) << Errors()[0].message;
}

TEST_F(PelkEventDelegates, AddReturnsThePresentEntryAndKeepsItsFlags)
{
    Receiver* a = NewReceiver("a");
    List* list = NewList();
    EventDelegate* first = EventDelegate::Add(list, HandlerOf(a, "Tick"));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->get_rawDelegate());
    EXPECT_EQ(first->get_target(), a);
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
    EXPECT_EQ(list->get_Count(), 5);

    EXPECT_TRUE(EventDelegate::Remove(list, Handler::New(&PlainCallback)));
    EXPECT_TRUE(EventDelegate::Remove(list, Named(a, "TickAgain")));
    EXPECT_FALSE(EventDelegate::Remove(list, Named(a, "TickAgain")));
    EXPECT_FALSE(EventDelegate::Remove(nullptr, Named(a, "Tick")));
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_TRUE(EventDelegate::IsValid(list));

    EventDelegate* only = EventDelegate::Set(list, Handler::New(&PlainCallback));
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ((*list)[0], only);
    EXPECT_EQ(EventDelegate::Set(nullptr, Handler::New(&PlainCallback)), nullptr);

    // Setting a delegate puts that very object in the list.
    EventDelegate* given = Named(a, "Tick");
    EventDelegate::Set(list, given);
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ((*list)[0], given);
    EventDelegate::Set(static_cast<List*>(nullptr), given);

    // Validity of lists: null and empty entries do not count.
    List* invalid = NewList();
    EXPECT_FALSE(EventDelegate::IsValid(invalid));
    invalid->Add(nullptr);
    invalid->Add(EventDelegate::New());
    EXPECT_FALSE(EventDelegate::IsValid(invalid));
    EXPECT_FALSE(EventDelegate::IsValid(static_cast<List*>(nullptr)));
    // Objects of other classes are never equal.
    EXPECT_FALSE(given->Equals(Text("Tick")));
    EXPECT_FALSE(given->Equals(a));
}

TEST_F(PelkEventDelegates, AddToANullListWarnsAndAddsNothing)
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

TEST_F(PelkEventDelegates, ParametersPassConstantsMembersAndTheObjectItself)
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
    EXPECT_EQ(Parameter::New(source, Text("gear"))->get_type(), source->GetClass());
}

TEST_F(PelkEventDelegates, OutParameterWritesBackIntoTheHeldValue)
{
    Receiver* a = NewReceiver("a");
    EventDelegate* delegate = Named(a, "Double");
    int32_t five = 5;
    ScriptObject* held = ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &five);
    Parameter* parameter = (*delegate->get_parameters())[0];
    parameter->set_value(held);
    EXPECT_TRUE(delegate->Execute());
    EXPECT_TRUE(delegate->Execute());
    EXPECT_EQ(Calls(), (Names{"double 5", "double 10"}));
    ASSERT_NE(parameter->get_heldValue(), nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(parameter->get_heldValue())), 20);
    // The box first given is left as it was.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(held)), 5);

    // Without a value the method starts from the default; a run from inside
    // its own call still leaves a result in the slot.
    EventDelegate* twice = Named(a, "DoubleTwice");
    Parameter* slot = (*twice->get_parameters())[0];
    int32_t one = 1;
    slot->set_value(ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &one));
    CurrentStage().reentered = twice;
    Calls().clear();
    EXPECT_TRUE(twice->Execute());
    EXPECT_EQ(Calls(), (Names{"double twice 1", "double twice 1"}));
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(slot->get_heldValue())), 2);
    Parameter* unset = Parameter::New();
    (*twice->get_parameters())[0] = unset;
    EXPECT_TRUE(twice->Execute());
    ASSERT_NE(unset->get_heldValue(), nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(unset->get_heldValue())), 0);
}

TEST_F(PelkEventDelegates, UnresolvableMethodsLogAnErrorAboutTheTarget)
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
        LogRecorder log;
        EventDelegate* delegate = Named(a, c.method);
        EXPECT_FALSE(delegate->Execute()) << c.method;
        ASSERT_EQ(Errors().size(), 1u) << c.method;
        EXPECT_NE(Errors()[0].message.find(c.text), std::string::npos) << Errors()[0].message;
        EXPECT_EQ(Errors()[0].context, a->instanceId) << c.method;
        // The lookup runs once per change: no second error.
        EXPECT_FALSE(delegate->Execute());
        EXPECT_EQ(Errors().size(), 1u);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PelkEventDelegates, ArgumentsThatDoNotFitLogOneLineAndCountAsCalled)
{
    LogRecorder log;
    Receiver* a = NewReceiver("a");
    const int32_t three = 3;
    EventDelegate* delegate = Named(a, "TakeInt");
    (*delegate->get_parameters())[0] = Parameter::New(Text("three"));
    EXPECT_TRUE(delegate->Execute());
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(Errors().size(), 1u);
    const std::string line = Errors()[0].message;
    EXPECT_EQ(line.rfind(EventDelegate::kMismatchPrefix, 0), 0u) << line;
    EXPECT_NE(line.find("TakeInt"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(EventDelegate::kMismatchExpected) + "System.Int32"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(EventDelegate::kMismatchProvided) + "System.String"), std::string::npos) << line;
    EXPECT_EQ(Errors()[0].context, a->instanceId);

    // An argument error the method raises itself is no mismatch: it propagates.
    EventDelegate* refusing = Named(a, "Refuse");
    (*refusing->get_parameters())[0] = Parameter::New(ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &three));
    EXPECT_THROW(refusing->Execute(), ScriptException);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(PelkEventDelegates, DestroyedTargetCallsNothing)
{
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
        OE::Object::DestroyImmediate(a->get_gameObject());
        Calls().clear();
        EXPECT_FALSE(delegate->Execute()) << usedBefore;
        EXPECT_TRUE(Calls().empty()) << usedBefore;
        EXPECT_FALSE(delegate->get_isValid());
        EXPECT_FALSE(delegate->get_isEnabled());
        EXPECT_TRUE(Errors().empty());
    }

    // A handler kept after its component is gone is a raw delegate that calls nothing.
    Receiver* b = NewReceiver("b");
    Handler* handler = HandlerOf(b, "Tick");
    OE::Object::DestroyImmediate(b->get_gameObject());
    EventDelegate* raw = EventDelegate::New(handler);
    EXPECT_TRUE(raw->get_rawDelegate());
    Calls().clear();
    EXPECT_FALSE(raw->Execute());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(EventDelegate::New(Handler::New(&PlainCallback))->Execute());
}

TEST_F(PelkEventDelegates, StateFollowsTargetAndMethodName)
{
    Receiver* a = NewReceiver("a");
    LateReceiver* late = NewReceiver<LateReceiver>("b");
    EventDelegate* delegate = Named(a, "Tick");
    EXPECT_TRUE(delegate->get_isValid());
    EXPECT_TRUE(delegate->get_isEnabled());
    a->set_enabled(false);
    EXPECT_FALSE(delegate->get_isEnabled());
    EXPECT_TRUE(delegate->Execute());
    EXPECT_EQ(Calls(), Names{"a"});

    // A derived class's method of the same name is the one found first.
    delegate->set_target(late);
    Calls().clear();
    EXPECT_TRUE(delegate->Execute());
    EXPECT_EQ(Calls(), Names{"b late"});
    delegate->set_methodName(Text("TickAgain"));
    Calls().clear();
    EXPECT_TRUE(delegate->Execute());
    EXPECT_EQ(Calls(), Names{"b again"});

    EXPECT_TRUE(delegate->Equals(HandlerOf(late, "TickAgain")));
    EXPECT_FALSE(delegate->Equals(HandlerOf(a, "TickAgain")));
    EXPECT_FALSE(delegate->Equals(nullptr));
    delegate->Clear();
    EXPECT_TRUE(delegate->Equals(nullptr));
    EXPECT_FALSE(delegate->Execute());
    EXPECT_EQ(delegate->GetHashCode(), EventDelegate::New()->GetHashCode());

    // A plain function is a raw delegate.
    EventDelegate* raw = EventDelegate::New(Handler::New(&PlainCallback));
    EXPECT_TRUE(raw->get_rawDelegate());
    EXPECT_TRUE(raw->get_isValid());
    EXPECT_TRUE(raw->get_isEnabled());
    EXPECT_EQ(raw->get_target(), nullptr);
    EXPECT_EQ(EventDelegate::GetMethodName(Handler::New(&PlainCallback)), nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(EventDelegate::GetMethodName(HandlerOf(a, "Tick"))), "Tick");
    EXPECT_TRUE(EventDelegate::IsValid(Handler::New(&PlainCallback)));
    EXPECT_FALSE(EventDelegate::IsValid(static_cast<Handler*>(nullptr)));
}

TEST_F(PelkEventDelegates, TextsOfDelegates)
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
        if (c.text == nullptr)
            EXPECT_EQ(text, nullptr);
        else
            EXPECT_EQ(text == nullptr ? "null" : ScriptString::ToUtf8(text), c.text);
    }
}

// The saved fields of a script object, written and read back into another.
void CopySavedFields(ScriptObject* from, ScriptObject* to)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.GetCursor().Begin(writer);
    TransferScriptFields(write, from, from->GetClass(), nullptr);
    write.GetCursor().Complete();
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(0);
    read.GetCursor().Begin(reader, 0, bytes.size());
    TransferScriptFields(read, to, to->GetClass(), nullptr);
    ASSERT_FALSE(read.GetCursor().IsOutOfBounds());
}

TEST_F(PelkEventDelegates, OnlyTargetMethodParametersAndOneShotAreSaved)
{
    Receiver* a = NewReceiver("a");
    SpeedSource* source = RaceTests::Add<SpeedSource>(RaceTests::NewObject("source"));
    EventDelegate* saved = Named(a, "TakeInt");
    saved->oneShot = true;
    (*saved->get_parameters())[0] = Parameter::New(source, Text("gear"));
    ASSERT_TRUE(saved->Execute());

    EventDelegate* loaded = EventDelegate::New();
    CopySavedFields(saved, loaded);
    EXPECT_EQ(loaded->get_target(), a);
    EXPECT_EQ(ScriptString::ToUtf8(loaded->get_methodName()), "TakeInt");
    EXPECT_TRUE(loaded->oneShot);
    EXPECT_EQ(loaded->get_cachedCallback(), nullptr);
    Array<Parameter*>* parameters = loaded->get_parameters();
    ASSERT_NE(parameters, nullptr);
    ASSERT_EQ(parameters->Count(), 1);
    EXPECT_EQ((*parameters)[0]->obj, source);
    EXPECT_EQ(ScriptString::ToUtf8((*parameters)[0]->field), "gear");
    Calls().clear();
    EXPECT_TRUE(loaded->Execute());
    EXPECT_EQ(Calls(), Names{"int 4"});
}

TEST_F(PelkEventDelegates, ReflectionReachesGameScriptClassesOnly)
{
    Receiver* a = NewReceiver("a");
    SpeedSource* source = RaceTests::Add<SpeedSource>(RaceTests::NewObject("source"));
    using Pelk::PelkReflection;
    EXPECT_TRUE(PelkReflection::Reaches(a->GetClass()));
    EXPECT_FALSE(PelkReflection::Reaches(ScriptClassOf<OE::ScriptBehaviour*>()));
    EXPECT_FALSE(PelkReflection::Reaches(ScriptClassOf<ScriptString*>()));

    struct Lookup {
        const char* name;
        bool found;
    };
    // Engine methods of every component, overloads and unknown names are not found.
    for (const Lookup l : {Lookup{"Tick", true}, Lookup{"Invoke", false}, Lookup{"get_enabled", false},
                           Lookup{"Overloaded", false}, Lookup{"", false}})
        EXPECT_EQ(PelkReflection::FindInstanceMethod(a->GetClass(), l.name) != nullptr, l.found) << l.name;
    EXPECT_EQ(PelkReflection::FindInstanceMethod(a->GetClass(), nullptr), nullptr);
    // Properties are getters with a result; fields public ones.
    EXPECT_NE(PelkReflection::FindPropertyGetter(source->GetClass(), "speed"), nullptr);
    EXPECT_EQ(PelkReflection::FindPropertyGetter(source->GetClass(), "enabled"), nullptr);
    EXPECT_NE(PelkReflection::FindPublicField(source->GetClass(), "gear"), nullptr);
    EXPECT_EQ(PelkReflection::FindPublicField(source->GetClass(), "hiddenGear"), nullptr);

    // Arguments that do not fit raise the argument error before any call.
    ScriptMethod* takeInt = PelkReflection::FindInstanceMethod(a->GetClass(), "TakeInt");
    const float half = 0.5f;
    struct Call {
        ScriptObject* target;
        int32_t count;
        ScriptObject* argument;
        const char* problem;
    };
    const Call calls[] = {
        {a, 0, nullptr, "count mismatch"},
        {a, 2, nullptr, "count mismatch"},
        {a, 1, ScriptRuntime::Get().Box(ScriptClassOf<float>(), &half), "cannot be converted"},
        {source, 1, nullptr, "does not have the method"},
        {nullptr, 1, nullptr, "not set to an instance"},
    };
    for (const Call& c : calls)
    {
        Array<ScriptObject*>* arguments = Array<ScriptObject*>::New(c.count);
        if (c.count > 0)
            (*arguments)[0] = c.argument;
        std::string problem;
        Calls().clear();
        EXPECT_FALSE(PelkReflection::TryInvokeWithArguments(takeInt, c.target, arguments, &problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_THROW(PelkReflection::InvokeWithArguments(takeInt, c.target, arguments), ScriptException);
        EXPECT_TRUE(Calls().empty());
    }
    // Null passes the default value.
    Array<ScriptObject*>* none = Array<ScriptObject*>::New(1);
    EXPECT_TRUE(PelkReflection::TryInvokeWithArguments(takeInt, a, none, nullptr));
    EXPECT_EQ(Calls(), Names{"int 0"});
}

}  // namespace EventDelegateTests
