// orvane-test: own-program (its registrations stand in for engine functions of the same names)
#include "Runtime/scripthost/ScriptCallableRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"

namespace {

int GetName() { return 1; }
int Destroy() { return 2; }
int FirstTwin() { return 3; }
int SecondTwin() { return 4; }
int Replacement() { return 5; }
int Add(int a, int b) { return a + b; }

// What a generated registration list looks like in a binding source file.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Probe::get_name", &GetName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Probe::Destroy", &Destroy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprites.DataUtility::GetInnerUV", &Add);
// Listed twice: the later registration wins.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Twin::Run", &FirstTwin);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Twin::Run", &SecondTwin);

// Calls the resolved function as an int() (null gives -1).
int CallResolved(const char* lookupName)
{
    ScriptCallableFunction function = ResolveScriptCallable(lookupName);
    return function == nullptr ? -1 : reinterpret_cast<int (*)()>(function)();
}

std::string MessageOf(ScriptObject* exception)
{
    return ScriptStringToUtf8(static_cast<System::Exception*>(exception)->_message);
}

}  // namespace

TEST(ScriptCallableRegistry, NothingIsRegisteredBeforeTheListRuns)
{
    EXPECT_EQ(ResolveScriptCallable("OrvaneEngine.Probe::get_name()"), nullptr);
    RegisterAllScriptCallables();
    EXPECT_EQ(CallResolved("OrvaneEngine.Probe::get_name()"), 1);
}

TEST(ScriptCallableRegistry, LookupNamesFallBackToThePartBeforeTheParameterList)
{
    RegisterAllScriptCallables();
    // A name registered with its parameter list is found exactly, before the fallback.
    RegisterScriptCallable("OrvaneEngine.ProbeInput::GetTouch(System.Int32)", reinterpret_cast<ScriptCallableFunction>(&Replacement));
    struct Case {
        const char* lookupName;
        int expected;  // -1: not found
    };
    const Case cases[] = {
        {"OrvaneEngine.Probe::get_name()", 1},
        {"OrvaneEngine.Probe::get_name", 1},
        {"OrvaneEngine.Probe::Destroy(OrvaneEngine.Object,System.Single)", 2},
        {"OrvaneEngine.Probe::Destroy(", 2},
        // Only the first "(" splits the name.
        {"OrvaneEngine.Probe::Destroy(A)(B)", 2},
        {"OrvaneEngine.ProbeInput::GetTouch(System.Int32)", 5},
        {"OrvaneEngine.ProbeInput::GetTouch(System.Single)", -1},
        {"OrvaneEngine.ProbeInput::GetTouch()", -1},
        // Unknown method, other class, different case, a prefix of a name.
        {"OrvaneEngine.Probe::get_tag()", -1},
        {"OrvaneEngine.OtherProbe::get_name()", -1},
        {"orvaneengine.probe::get_name()", -1},
        {"OrvaneEngine.Probe::get_nam()", -1},
        {"OrvaneEngine.Probe::get_name ()", -1},
        {"()", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallResolved(c.lookupName), c.expected) << c.lookupName;
    EXPECT_EQ(ResolveScriptCallable(nullptr), nullptr);
}

TEST(ScriptCallableRegistry, RegisteringANameAgainKeepsTheLaterFunction)
{
    RegisterAllScriptCallables();
    EXPECT_EQ(CallResolved("OrvaneEngine.Twin::Run()"), 4);
    RegisterScriptCallable("OrvaneEngine.Probe::get_name", reinterpret_cast<ScriptCallableFunction>(&Replacement));
    EXPECT_EQ(CallResolved("OrvaneEngine.Probe::get_name()"), 5);
    // Running the list again restores it: registration is idempotent.
    RegisterAllScriptCallables();
    EXPECT_EQ(CallResolved("OrvaneEngine.Probe::get_name()"), 1);
}

TEST(ScriptCallableRegistry, NamesAreCopied)
{
    char name[] = "OrvaneEngine.Scratch::Run";
    RegisterScriptCallable(name, reinterpret_cast<ScriptCallableFunction>(&Replacement));
    std::memset(name, 'x', sizeof(name) - 1);
    EXPECT_EQ(CallResolved("OrvaneEngine.Scratch::Run()"), 5);
    EXPECT_EQ(ResolveScriptCallable(name), nullptr);
}

TEST(ScriptCallableRegistry, ModulesRegisterAfterTheGeneratedList)
{
    RegisterScriptCallablesWithModules();
    EXPECT_EQ(CallResolved("OrvaneEngine.Probe::Destroy(OrvaneEngine.Object,System.Single)"), 2);
    // The module table is created on first use with the seven engine modules.
    EXPECT_EQ(EngineModuleTable().size(), 7u);
}

TEST(ScriptCallable, ResolvesOnceAndCallsWithItsSignature)
{
    RegisterAllScriptCallables();
    static ScriptCallable<int(int, int)> innerUV("OrvaneEngine.Sprites.DataUtility::GetInnerUV(System.Int32,System.Int32)");
    EXPECT_EQ(innerUV(40, 2), 42);

    static ScriptCallable<int()> getName("OrvaneEngine.Probe::get_name()");
    EXPECT_EQ(getName(), 1);
    // The slot keeps what it resolved, and so does every other slot of the
    // same signature, however late it is filled: the slot belongs to the
    // signature. A different lookup string is a signature of its own.
    RegisterScriptCallable("OrvaneEngine.Probe::get_name", reinterpret_cast<ScriptCallableFunction>(&Replacement));
    EXPECT_EQ(getName(), 1);
    static ScriptCallable<int()> later("OrvaneEngine.Probe::get_name()");
    EXPECT_EQ(later(), 1);
    static ScriptCallable<int()> bare("OrvaneEngine.Probe::get_name");
    EXPECT_EQ(bare(), 5);
}

TEST(ScriptCallable, AnUnregisteredNameRaisesInsteadOfCallingNull)
{
    static ScriptCallable<int()> missing("OrvaneEngine.Nowhere::Run()");
    try
    {
        missing();
        ADD_FAILURE() << "nothing raised";
    }
    catch (const ScriptException& error)
    {
        EXPECT_EQ(MessageOf(error.Object()), "OrvaneEngine.Nowhere::Run()");
        EXPECT_TRUE(ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(error.Object()),
                                                 ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Exception")));
        EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object())), "MissingMethodException");
    }
    // The slot stayed empty: once the name exists the same slot finds it.
    RegisterScriptCallable("OrvaneEngine.Nowhere::Run", reinterpret_cast<ScriptCallableFunction>(&Replacement));
    EXPECT_EQ(missing(), 5);
}

TEST(ScriptCallable, ThreadsFillingOneSlotAtOnceAllCallTheFunction)
{
    RegisterAllScriptCallables();
    static ScriptCallable<int(int, int)> shared("OrvaneEngine.Sprites.DataUtility::GetInnerUV(System.Int32,System.Int32)");
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<int> results(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < kThreads)
            {
            }
            for (int n = 0; n < 100; ++n)
                results[i] += shared(i, 1);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(results[i], 100 * (i + 1)) << i;
}
