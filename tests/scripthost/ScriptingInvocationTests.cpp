/*
 * Runs script methods through the invocation commands and checks what comes back: raised
 * exceptions, log entries, boxed results and arguments as the method saw them. The methods of Car
 * write what they were given into the one Received record, which the tests read after the call.
 * The fixture starts the object runtime, creates the target object and then installs a log
 * callback that fills LoggedTypes, so a test body begins with an empty log. A command gets its
 * method when it is built, then its target and arguments, and is invoked last.
 */
#include "Runtime/scripthost/ScriptingInvocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptThread.h"
#include "core/objects/ObjectTestSupport.h"

namespace InvocationTests {

struct Spring {
    float length;
    int32_t coils;
};

// What the script methods last received.
struct Received {
    int calls = 0;
    bool flag = false;
    int32_t number = 0;
    float ratio = 0.0f;
    // Kept beside the text so that a test can tell an empty string from a missing one without
    // relying on the converted text.
    bool textWasNull = true;
    std::string text;
    ScriptObject* object = nullptr;
    // Starts at -1, which no call with a null array leaves behind: Take then stores 0. An
    // untouched record therefore stands apart from an empty array.
    int32_t arrayLength = -1;

    // One record serves the whole process and keeps its values between calls, so a test that loops
    // over cases has to put calls back to 0 itself.
    static Received& Get()
    {
        static Received received;
        return received;
    }
};

// Car does not register Inherited itself, so finding it from Car shows that the lookup climbs to
// the base class.
class Part : public ScriptObject {
public:
    int32_t Inherited() { return ++Received::Get().calls; }
};

class Car : public Part {
public:
    void Stall() { ScriptApi::RaiseArgumentException("engine stalled"); }
    bool StallChecked() { ScriptApi::RaiseArgumentException("engine stalled"); }
    void Steer(int32_t degrees)
    {
        ++Received::Get().calls;
        Received::Get().number = degrees;
    }
    bool IsFaster(float speed) { return speed > 100.0f; }
    int32_t Gear() { return 3; }
    void Honk() { ++Received::Get().calls; }
    void Compress(Spring& spring)
    {
        spring.length *= 0.5f;
        spring.coils += 1;
    }
    void Take(bool flag, int32_t number, float ratio, ScriptString* text, ScriptObject* object, Array<int32_t>* values)
    {
        Received& got = Received::Get();
        ++got.calls;
        got.flag = flag;
        got.number = number;
        got.ratio = ratio;
        got.textWasNull = text == nullptr;
        got.text = ScriptStringToUtf8(text);
        got.object = object;
        got.arrayLength = ScriptApi::ArrayLength(values);
    }
    static int32_t Twice(int32_t value) { return value * 2; }
    // Calls Stall through the runtime and raises what it raised again.
    void Relay()
    {
        // Going through the runtime gives Stall a frame of its own, which is why the trace lists
        // Stall before Relay. A plain C++ call, as in Descend, adds no line.
        ScriptingInvocationNoArgs stall(ScriptApi::FindMethod(ObjectClassOf(this), "Stall", 0, 0));
        stall.target = this;
        // Logging is on unless switched off, so without this the inner command would write an
        // entry of its own, whatever the outer caller chose.
        stall.logException = false;
        stall.Invoke();
        RaiseScriptException(stall.exception);
    }
    // Calls itself through the runtime `levels` times, then stalls; raises
    // what the deepest call raised again.
    void Descend(int32_t levels)
    {
        // The raise leaves the method, so level 0 never goes on to the nested call below with a
        // count of -1.
        if (levels == 0)
            Stall();
        ScriptingInvocation deeper(ScriptApi::FindMethod(ObjectClassOf(this), "Descend", 1, 0));
        deeper.target = this;
        deeper.logException = false;
        deeper.arguments.AddInt(levels - 1);
        deeper.Invoke();
        RaiseScriptException(deeper.exception);
    }

private:
    static ScriptClass* ObjectClassOf(ScriptObject* object) { return ScriptApi::ObjectClass(object); }
};

}  // namespace InvocationTests

ORVANE_SCRIPT_STRUCT(InvocationTests::Spring, FIELD(length), FIELD(coils));
ORVANE_SCRIPT_CLASS(InvocationTests::Part, System::Object, METHOD(Inherited));
ORVANE_SCRIPT_CLASS(InvocationTests::Car, InvocationTests::Part, METHOD(Stall), METHOD(StallChecked), METHOD(Steer),
                    METHOD(IsFaster), METHOD(Gear), METHOD(Honk), METHOD(Compress), METHOD(Take), METHOD(Twice),
                    METHOD(Relay), METHOD(Descend));

using namespace InvocationTests;

namespace {

// Static storage lets the log callback, a lambda without captures, reach the list. It outlives a
// test, so SetUp empties it before installing the callback.
std::vector<LogType>& LoggedTypes()
{
    static std::vector<LogType> types;
    return types;
}

ScriptClass* CarClass()
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "InvocationTests", "Car");
}

// The count of -1 leaves the number of parameters open, so one helper finds Stall with none and
// Take with six. Relay and Descend pass the exact count instead.
ScriptMethod* CarMethod(const char* name) { return ScriptApi::FindMethod(CarClass(), name, -1, 0); }

class ScriptingInvocationTest : public ::testing::Test {
protected:
    // The runtime has to be up before CarClass looks for the image, and the object needs that
    // class. A failed ASSERT here keeps the test body from running with a null target.
    void SetUp() override
    {
        StartObjectRuntime();
        ScriptApi::CurrentDomain();
        car = ScriptApi::NewObject(CarClass());
        ASSERT_NE(car, nullptr);
        LoggedTypes().clear();
        SetScriptLogCallback([](const char*, const char*, LogType type) { LoggedTypes().push_back(type); }, true);
    }
    // The callback is global to the process, so it is taken out again before other tests run.
    void TearDown() override { SetScriptLogCallback(nullptr, false); }

    // Leaves the arguments empty and logException at its default. Static methods need no target,
    // so Twice is called through a command built directly.
    ScriptingInvocation CallOnCar(const char* name)
    {
        ScriptingInvocation invocation(CarMethod(name));
        invocation.target = car;
        return invocation;
    }

    ScriptObject* car = nullptr;
    ConsoleCapture console;
};

}  // namespace

TEST_F(ScriptingInvocationTest, ARaisingCallYieldsNullKeepsTheExceptionAndLogsItUnlessTold)
{
    for (bool logException : {true, false})
    {
        LoggedTypes().clear();
        ScriptingInvocation invocation = CallOnCar("Stall");
        invocation.contextInstanceID = -4242;
        invocation.logException = logException;
        ScriptObject* slot = nullptr;
        // The exception is reported twice, in the caller's slot and in the command's own field,
        // and both name the same object. The null result alone would not prove a raise, since a
        // void method gives null too.
        EXPECT_EQ(invocation.InvokeChecked(slot), nullptr);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(invocation.exception, slot);
        EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(slot)), "ArgumentException");
        EXPECT_EQ(ScriptStringToUtf8(static_cast<System::Exception*>(slot)->_message), "engine stalled");
        if (logException)
            EXPECT_EQ(LoggedTypes(), std::vector<LogType>{LogType::Exception});
        else
            EXPECT_TRUE(LoggedTypes().empty());
    }

    // The same through the plain, no-argument and Boolean forms.
    LoggedTypes().clear();
    ScriptingInvocationNoArgs noArgs(CarMethod("Stall"));
    noArgs.target = car;
    EXPECT_EQ(noArgs.Invoke(), nullptr);
    EXPECT_NE(noArgs.exception, nullptr);
    ScriptingInvocation checked = CallOnCar("StallChecked");
    ScriptObject* slot = nullptr;
    // A raise reads as false here, so only the slot tells it from a method that really returned
    // false. The slot is optional; other calls leave it out.
    EXPECT_FALSE(checked.InvokeReturningBool(&slot));
    EXPECT_NE(slot, nullptr);
    // Neither command touched logException, so the two entries, one from each call, also show that
    // logging is on by default.
    EXPECT_EQ(LoggedTypes().size(), 2u);
}

// The per-frame form: the same call and logging as a no-argument command with
// logging on, the raised exception handed back.
TEST_F(ScriptingInvocationTest, PerFrameCallsBehaveLikeALoggingNoArgumentCommand)
{
    struct Case {
        const char* method;
        bool raises;
        int calls;
    };
    // The null method is a valid case: nothing runs, nothing is logged and the result is null.
    for (const Case& c : {Case{"Honk", false, 1}, Case{"Stall", true, 0}, Case{nullptr, false, 0}})
    {
        SCOPED_TRACE(c.method == nullptr ? "no method" : c.method);
        LoggedTypes().clear();
        Received::Get().calls = 0;
        ScriptMethod* method = c.method == nullptr ? nullptr : CarMethod(c.method);
        ScriptObject* raised = InvokeNoArgsLogged(method, car, -4242);
        EXPECT_EQ(Received::Get().calls, c.calls);
        if (c.raises)
        {
            ASSERT_NE(raised, nullptr);
            EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(raised)), "ArgumentException");
            EXPECT_EQ(LoggedTypes(), std::vector<LogType>{LogType::Exception});
        }
        else
        {
            EXPECT_EQ(raised, nullptr);
            EXPECT_TRUE(LoggedTypes().empty());
        }
        // The frame of the called method must be popped after a raise as well as after a normal
        // return, or later traces would list stale frames.
        EXPECT_EQ(ScriptApi::CurrentThread()->Frames().size(), 0u);
    }
}

TEST_F(ScriptingInvocationTest, AnExceptionCarriesTheChainOfMethodsItWasRaisedIn)
{
    ScriptingInvocation relay = CallOnCar("Relay");
    relay.logException = false;
    EXPECT_EQ(relay.Invoke(), nullptr);
    ASSERT_NE(relay.exception, nullptr);
    // The innermost method comes first. Relay raises the same object a second time, and that must
    // not replace the trace with one that starts at Relay.
    EXPECT_EQ(ScriptStringToUtf8(static_cast<System::Exception*>(relay.exception)->_stackTraceString),
              "InvocationTests.Car:Stall ()\nInvocationTests.Car:Relay ()");
    EXPECT_EQ(ScriptApi::CurrentThread()->Frames().size(), 0u);
}

TEST_F(ScriptingInvocationTest, ATraceListsEveryFrameOfADeepChainAndTheChainUnwindsFully)
{
    // Deeper than the frame stack holds before it first grows.
    constexpr int32_t kCalls = 70;
    ScriptingInvocation descend = CallOnCar("Descend");
    descend.logException = false;
    // Descend runs once for each level from 69 down to 0, which makes 70 frames.
    descend.arguments.AddInt(kCalls - 1);
    EXPECT_EQ(descend.Invoke(), nullptr);
    ASSERT_NE(descend.exception, nullptr);
    std::string expected;
    // The 70 lines are all Descend. The last level calls Stall directly in C++, so Stall has no
    // frame and no line.
    for (int32_t i = 0; i < kCalls; ++i)
        expected += std::string(i == 0 ? "" : "\n") + "InvocationTests.Car:Descend ()";
    EXPECT_EQ(ScriptStringToUtf8(static_cast<System::Exception*>(descend.exception)->_stackTraceString), expected);
    EXPECT_EQ(ScriptApi::CurrentThread()->Frames().size(), 0u);
    // The thread is back at the outermost level: a new call starts a one-frame trace.
    ScriptingInvocation relay = CallOnCar("Relay");
    relay.logException = false;
    relay.Invoke();
    ASSERT_NE(relay.exception, nullptr);
    EXPECT_EQ(ScriptStringToUtf8(static_cast<System::Exception*>(relay.exception)->_stackTraceString),
              "InvocationTests.Car:Stall ()\nInvocationTests.Car:Relay ()");
}

TEST_F(ScriptingInvocationTest, AReusedCommandKeepsTheLastExceptionUntilTheCallerClearsIt)
{
    ScriptingInvocation invocation = CallOnCar("Stall");
    invocation.logException = false;
    invocation.Invoke();
    ScriptObject* raised = invocation.exception;
    ASSERT_NE(raised, nullptr);

    invocation.method = CarMethod("Honk");
    // Starts out non-null so that the check below proves the call cleared the slot. The command's
    // own field is not cleared by a successful call, so code that reuses a command must read the
    // slot or reset the field.
    ScriptObject* slot = raised;
    invocation.InvokeChecked(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(invocation.exception, raised);
    EXPECT_EQ(Received::Get().calls, 1);
}

TEST_F(ScriptingInvocationTest, SurplusArgumentsStopTheCallUntilTrimmed)
{
    ScriptingInvocation invocation = CallOnCar("Steer");
    invocation.arguments.AddInt(15);
    invocation.arguments.AddInt(30);
    EXPECT_FALSE(invocation.ArgumentsMatch());
    // Null is also what Steer gives when it runs, being void; the call count of 0 is what shows
    // that it was held back.
    EXPECT_EQ(invocation.InvokeIfArgumentsMatch(), nullptr);
    EXPECT_EQ(Received::Get().calls, 0);

    // Steer takes one parameter, so of 15 and 30 the last one is dropped and the method receives
    // 15.
    invocation.TrimArgumentsToMethod();
    EXPECT_EQ(invocation.arguments.Count(), 1);
    EXPECT_TRUE(invocation.ArgumentsMatch());
    invocation.InvokeIfArgumentsMatch();
    EXPECT_EQ(Received::Get().calls, 1);
    EXPECT_EQ(Received::Get().number, 15);

    // Trimming never adds missing arguments; the no-argument form never checks.
    ScriptingInvocation empty = CallOnCar("Steer");
    empty.TrimArgumentsToMethod();
    EXPECT_EQ(empty.arguments.Count(), 0);
    EXPECT_FALSE(empty.ArgumentsMatch());
    // Steer wants one argument, yet this form reports a match. Whoever uses it must pick a method
    // without parameters.
    ScriptingInvocationNoArgs noArgs(CarMethod("Steer"));
    EXPECT_TRUE(noArgs.ArgumentsMatch());
}

TEST_F(ScriptingInvocationTest, EveryArgumentKindReachesTheMethodAsAdded)
{
    Array<int32_t>* values = Array<int32_t>::New(3);
    // Arguments are matched by position, so they have to be added in the order of Take's parameter
    // list.
    ScriptingInvocation invocation = CallOnCar("Take");
    invocation.arguments.AddBool(true);
    invocation.arguments.AddInt(-7);
    invocation.arguments.AddFloat(0.25f);
    invocation.arguments.AddString("Kart");
    invocation.arguments.AddObject(car);
    invocation.arguments.AddArray(values);
    EXPECT_TRUE(invocation.ArgumentsMatch());
    invocation.Invoke();
    // A reference to the shared record, so the checks after the second call see the new values
    // through it.
    const Received& got = Received::Get();
    EXPECT_EQ(got.calls, 1);
    EXPECT_TRUE(got.flag);
    EXPECT_EQ(got.number, -7);
    EXPECT_EQ(got.ratio, 0.25f);
    EXPECT_EQ(got.text, "Kart");
    EXPECT_EQ(got.object, car);
    EXPECT_EQ(got.arrayLength, 3);
    // The first five kinds have the value of their position: Boolean 0, integer 1, float 2, string
    // 3, object 4. The array is compared by its name instead.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(invocation.arguments.KindAt(i), i == 5 ? ScriptCallArgs::kArray : i) << i;

    // An empty text arrives as an empty string; null objects and arrays as null.
    ScriptingInvocation blanks = CallOnCar("Take");
    blanks.arguments.AddBool(false);
    blanks.arguments.AddInt(0);
    blanks.arguments.AddFloat(0.0f);
    blanks.arguments.AddString("");
    blanks.arguments.AddObject(nullptr);
    blanks.arguments.AddArray(nullptr);
    blanks.Invoke();
    EXPECT_FALSE(got.textWasNull);
    EXPECT_EQ(got.text, "");
    EXPECT_EQ(got.object, nullptr);
    EXPECT_EQ(got.arrayLength, 0);
}

TEST_F(ScriptingInvocationTest, AValuePointerArgumentIsChangedInPlace)
{
    Spring spring{8.0f, 4};
    ScriptingInvocation invocation = CallOnCar("Compress");
    // The command works on the caller's own struct, which must stay alive until the call is over.
    // Compress halves 8.0 to 4.0 and raises 4 coils to 5.
    invocation.arguments.AddValuePointer(&spring);
    invocation.Invoke();
    EXPECT_EQ(spring.length, 4.0f);
    EXPECT_EQ(spring.coils, 5);
}

TEST_F(ScriptingInvocationTest, ResultsComeBoxedAndBooleanResultsAsBool)
{
    ScriptObject* gear = CallOnCar("Gear").Invoke();
    ASSERT_NE(gear, nullptr);
    // Unbox gives a pointer to the value inside the box; the cast must name the method's real
    // return type.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(gear)), 3);
    EXPECT_EQ(CallOnCar("Honk").Invoke(), nullptr);

    struct Case {
        const char* method;
        float speed;
        bool expected;
    };
    // Gear returns 3, which is not zero, and still reads as false: only a Boolean result can count
    // as true.
    const Case cases[] = {{"IsFaster", 150.0f, true}, {"IsFaster", 50.0f, false}, {"Gear", 0.0f, false}};
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation = CallOnCar(c.method);
        if (std::string(c.method) == "IsFaster")
            invocation.arguments.AddFloat(c.speed);
        EXPECT_EQ(invocation.InvokeReturningBool(), c.expected) << c.method << " " << c.speed;
    }

    ScriptingInvocation twice(CarMethod("Twice"));
    twice.arguments.AddInt(21);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(twice.Invoke())), 42);
}

TEST_F(ScriptingInvocationTest, ACopiedArgumentBlockKeepsItsOwnValues)
{
    ScriptCallArgs first;
    first.AddInt(5);
    ScriptCallArgs copy = first;
    // A fresh block empties the first one, so 9 lands where 5 had been. Had the copy shared its
    // storage, Steer would receive 9.
    first = ScriptCallArgs();
    first.AddInt(9);

    ScriptingInvocation invocation = CallOnCar("Steer");
    invocation.arguments = copy;
    invocation.Invoke();
    EXPECT_EQ(Received::Get().number, 5);
}

TEST_F(ScriptingInvocationTest, CommandsBuiltByNameFindBaseMethodsAndOtherwiseCallNothing)
{
    ScriptingInvocation inherited(CarClass(), "Inherited");
    ASSERT_NE(inherited.method, nullptr);
    EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::MethodClass(inherited.method)), "Part");
    inherited.target = car;
    inherited.Invoke();
    EXPECT_EQ(Received::Get().calls, 1);

    // Without the method nothing runs and nothing is logged.
    ScriptingInvocation missing(CarClass(), "Missing");
    ScriptingInvocation noClass(nullptr, "Inherited");
    // No ScriptingManager has been created in this test, so this constructor has no assembly list
    // to search and leaves the method null.
    ScriptingInvocation noManager("GameScripts.dll", "InvocationTests", "Car", "Inherited");
    for (ScriptingInvocation* invocation : {&missing, &noClass, &noManager})
    {
        EXPECT_EQ(invocation->method, nullptr);
        invocation->target = car;
        // Filled with a live object beforehand, so the null afterwards shows that the slot is
        // cleared even when there is no method to call.
        ScriptObject* slot = car;
        EXPECT_EQ(invocation->InvokeChecked(slot), nullptr);
        EXPECT_EQ(slot, nullptr);
        EXPECT_FALSE(invocation->ArgumentsMatch());
        EXPECT_FALSE(invocation->InvokeReturningBool());
    }
    // The one call is that of Inherited above; the three commands added none.
    EXPECT_EQ(Received::Get().calls, 1);
    EXPECT_TRUE(LoggedTypes().empty());
}

TEST_F(ScriptingInvocationTest, CommandsBuiltByAssemblyPathSearchTheScriptManagersAssemblies)
{
    auto* manager = static_cast<ScriptingManager*>(Object::CreateByClassID(
        ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_NE(manager, nullptr);
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back("GameScripts.dll");
    manager->SetAssemblyNames(names);
    // The awake turns the names into images, so they have to be set before it. Only then can
    // commands built by assembly name find their methods.
    manager->OnAwake(0);
    SetStackTraceHook(nullptr);

    // The assembly name does not narrow the search.
    ScriptingInvocation steer("SomeOther.dll", "InvocationTests", "Car", "Steer");
    EXPECT_EQ(steer.method, CarMethod("Steer"));
    ScriptingInvocation twice("GameScripts.dll", "InvocationTests", "Car", "Twice");
    twice.arguments.AddInt(4);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(twice.Invoke())), 8);
    // The image is there but the class is not, which leaves the command without a method just as a
    // missing method does.
    ScriptingInvocation missing("GameScripts.dll", "InvocationTests", "Truck", "Steer");
    EXPECT_EQ(missing.method, nullptr);
}
