// orvane-test: engine-api
// orvane-test: own-program (its Racing.Driver script class is not the object binding tests' one)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// The log is a function-local static, so one list serves the script methods and the tests alike,
// and it outlives each test. SetUp empties it last; without that, lines from an earlier test would
// count in the next.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

}  // namespace

namespace Racing {

// Each step writes a line to the log, so a test reads off how far the script got. Drive yields
// twice and so runs in three parts: a log that ends with "Drive 2" means it was resumed once and
// now waits at its second yield.
struct Driver : OrvaneEngine::ScriptBehaviour {
    void Tick() { Log().push_back("Tick"); }
    OrvaneEngine::IEnumerator Drive()
    {
        Log().push_back("Drive 1");
        co_yield nullptr;
        Log().push_back("Drive 2");
        co_yield nullptr;
        Log().push_back("Drive 3");
    }
};

}  // namespace Racing

// The tests reach Tick and Drive by these names, as text handed to Invoke, InvokeRepeating and
// StartCoroutine, so a renamed method has to change here and in those texts together.
ORVANE_SCRIPT_CLASS(Racing::Driver, OrvaneEngine::ScriptBehaviour, METHOD(Tick), METHOD(Drive));

namespace {

using Lines = std::vector<std::string>;
using ScriptDriver = Racing::Driver;

ScriptString* Text(const char* text) { return ScriptApi::NewStringUtf8(text); }

// "Class:message" of what the call raised; "" when nothing was.
template <class Call>
std::string RaisedBy(Call&& call)
{
    // ScriptException is the one type caught, so another C++ exception leaves this helper and
    // fails the test. The class name comes without its namespace: the tests here expect
    // "OrvaneException:...", not "OrvaneEngine.OrvaneException:...".
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        return std::string(ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object()))) + ":" +
               ScriptStringToUtf8(static_cast<System::Exception*>(error.Object())->_message);
    }
    return "";
}

// A game script component on an active game object, driven frame by frame
// through the delayed-call passes the player loop runs.
class ScriptBehaviourBindings : public ::testing::Test {
protected:
    // The order matters: the managers are put in their slots and the assembly names set before the
    // scripting manager awakes, and AddDriver comes after that because it looks up a class in
    // GameScripts.dll. The log is cleared at the end, so nothing written during the setup counts.
    void SetUp() override
    {
        StartSceneRuntime();
        ScriptApi::CurrentDomain();
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, time);
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
        auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        {
            ConsoleCapture quiet;  // classes later libraries add are reported missing
            manager->OnAwake(1);
        }
        RegisterScriptCallablesWithModules();
        component = AddDriver();
        Log().clear();
    }

    // The script class is set before OnAwake, and the object is activated last, when the component
    // is attached and has its class. The last test calls this again to get a second driver that it
    // can destroy.
    ScriptBehaviour* AddDriver()
    {
        GameObject* go = MakeGameObject("Car", false, false);
        auto* added = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(added);
        added->SetClass(
            ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", "Driver"), nullptr);
        added->OnAwake(4);
        go->Activate();
        return added;
    }

    // The cast is unchecked. It holds because AddDriver gives the component the Racing.Driver
    // class.
    ScriptDriver* Script() const { return static_cast<ScriptDriver*>(component->GetScriptObject()); }

    void RunFrame()
    {
        // The counter starts at 0 in each test, since gtest builds a new fixture object for each.
        // Frame 1 runs at time 0.1, frame 2 at 0.2 and so on. The time is set before the two
        // passes, because they decide by it which calls are due.
        ++frame;
        time->AdvanceFrame();
        time->SetTime(frame * 0.1);
        DelayedCallManagerInstance().Update(kDelayedCallFixedStep);
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
    }

    TimeManager* time = nullptr;
    ScriptBehaviour* component = nullptr;
    int frame = 0;
};

}  // namespace

TEST_F(ScriptBehaviourBindings, InvokeWaitsForTheNextDelayedCallPassAndCancelInvokeRemovesIt)
{
    // A delay of 0 still doesn't call from inside Invoke: the log stays empty until the passes of
    // the next frame run.
    Script()->Invoke(Text("Tick"), 0.0f);
    EXPECT_TRUE(Log().empty());
    RunFrame();
    EXPECT_EQ(Log(), (Lines{"Tick"}));

    // A repeat rate of 0 is a single call.
    Script()->InvokeRepeating(Text("Tick"), 0.0f, 0.0f);
    RunFrame();
    RunFrame();
    EXPECT_EQ(Log(), (Lines{"Tick", "Tick"}));

    // Three frames have run, so the time is about 0.3. The first call falls due near 0.4 and the
    // repeat near 0.5, which the next two frames reach. That makes four Ticks in all, and the two
    // frames after CancelInvoke add none.
    Script()->InvokeRepeating(Text("Tick"), 0.1f, 0.1f);
    RunFrame();
    RunFrame();
    Script()->CancelInvoke(Text("Tick"));
    RunFrame();
    RunFrame();
    EXPECT_EQ(Log(), (Lines{"Tick", "Tick", "Tick", "Tick"}));

    // 0.000001 lies above 0 but below the limit of 0.00001 and raises, while the rate of exactly 0
    // used earlier is accepted.
    EXPECT_EQ(RaisedBy([&] { Script()->InvokeRepeating(Text("Tick"), 0.0f, 0.000001f); }),
              "OrvaneException:Invoke repeat rate has to be larger than 0.00001F)");
}

TEST_F(ScriptBehaviourBindings, CoroutinesStartAndStopByEnumeratorNameAndRecord)
{
    // StartCoroutine runs the routine up to its first yield before it returns, so "Drive 1" is
    // there without a frame. Stopping it by the returned record keeps the next frame from adding
    // "Drive 2".
    OrvaneEngine::Coroutine* byEnumerator = Script()->StartCoroutine(Script()->Drive());
    ASSERT_NE(byEnumerator, nullptr);
    EXPECT_EQ(Log(), (Lines{"Drive 1"}));
    Script()->StopCoroutine(byEnumerator);
    RunFrame();
    EXPECT_EQ(Log(), (Lines{"Drive 1"}));

    Log().clear();
    EXPECT_NE(Script()->StartCoroutine(Text("Drive")), nullptr);
    // Stopping a name with no running coroutine is no error and leaves Drive alone, which the
    // "Drive 2" of the next frame shows.
    Script()->StopCoroutine(Text("Lap"));  // started nothing
    RunFrame();
    EXPECT_EQ(Log(), (Lines{"Drive 1", "Drive 2"}));
    Script()->StopCoroutine(Text("Drive"));
    RunFrame();
    EXPECT_EQ(Log(), (Lines{"Drive 1", "Drive 2"}));

    Log().clear();
    // The enumerator is kept in a variable because StopCoroutine finds the routine by it; a second
    // call of Drive() would make another enumerator.
    OrvaneEngine::IEnumerator routine = Script()->Drive();
    Script()->StartCoroutine(routine);
    Script()->StopCoroutine(routine);
    Script()->StartCoroutine(Text("Drive"));
    Script()->StopAllCoroutines();
    RunFrame();
    // Two starts give two "Drive 1" lines. A missing "Drive 2" shows that both the stop by
    // enumerator and StopAllCoroutines took effect before the frame.
    EXPECT_EQ(Log(), (Lines{"Drive 1", "Drive 1"}));
    EXPECT_TRUE(component->GetCoroutines().IsEmpty());
}

TEST_F(ScriptBehaviourBindings, NullArgumentsAreCheckedBeforeTheOwnObjectAndItsKind)
{
    // A wrapper of the script component class whose native side is a game object.
    GameObject* stranger = MakeGameObject("Stranger", false, false);
    // The wrapper gets the driver's script class, but its instance ID and cached pointer both lead
    // to a game object. The script side therefore looks right, and just a check of the native
    // object's type can tell the difference.
    auto* impostor = static_cast<ScriptDriver*>(ScriptApi::NewObject(ScriptApi::ObjectClass(Script())));
    ScriptApi::SetWrapperInstanceID(impostor, stranger->GetInstanceID());
    ScriptApi::SetWrapperCachedPointer(impostor, stranger);
    // A wrapper whose component is gone.
    ScriptBehaviour* doomed = AddDriver();
    // The wrapper is fetched while the component still exists, as doomed must not be used after
    // the destroy call.
    auto* dead = static_cast<ScriptDriver*>(doomed->GetScriptObject());
    DestroyObjectImmediateFromScript(doomed, false);

    // Calling Drive() runs none of its body, or the log would not be empty at the end. The lambdas
    // below capture this variable by reference, so it has to outlive the table.
    OrvaneEngine::IEnumerator routine = Script()->Drive();
    struct Case {
        const char* what;
        ScriptDriver* self;
        std::function<void(ScriptDriver*)> call;
        const char* raised;
    };
    // The null argument rows use the dead wrapper on purpose. They expect "(null)" after the
    // colon, while the dead wrapper with good arguments gives an empty message, so the text shows
    // that the argument was checked first.
    const Case cases[] = {
        {"start null enumerator", dead, [](ScriptDriver* s) { s->StartCoroutine(OrvaneEngine::IEnumerator()); },
         "NullReferenceException:(null)"},
        {"start null name", dead, [](ScriptDriver* s) { s->StartCoroutine(static_cast<ScriptString*>(nullptr)); },
         "NullReferenceException:(null)"},
        {"stop null enumerator", dead, [](ScriptDriver* s) { s->StopCoroutine(OrvaneEngine::IEnumerator()); },
         "NullReferenceException:(null)"},
        {"stop null coroutine", dead,
         [](ScriptDriver* s) { s->StopCoroutine(static_cast<OrvaneEngine::Coroutine*>(nullptr)); },
         "NullReferenceException:(null)"},
        {"start on dead", dead, [](ScriptDriver* s) { s->StartCoroutine(Text("Drive")); }, "NullReferenceException:"},
        {"invoke on dead", dead, [](ScriptDriver* s) { s->Invoke(Text("Tick"), 1.0f); }, "NullReferenceException:"},
        {"start by name on impostor", impostor, [](ScriptDriver* s) { s->StartCoroutine(Text("Drive")); },
         "ArgumentException:Coroutines can only be started from a ScriptBehaviour"},
        {"start enumerator on impostor", impostor, [&](ScriptDriver* s) { s->StartCoroutine(routine); },
         "ArgumentException:Coroutines can only be started from a ScriptBehaviour"},
        {"stop enumerator on impostor", impostor, [&](ScriptDriver* s) { s->StopCoroutine(routine); },
         "ArgumentException:Coroutines can only be stopped on a ScriptBehaviour"},
        // Operations without a kind check still never treat another class as a script component.
        {"stop by name on impostor", impostor, [](ScriptDriver* s) { s->StopCoroutine(Text("Drive")); },
         "NullReferenceException:"},
        {"invoke on impostor", impostor, [](ScriptDriver* s) { s->Invoke(Text("Tick"), 0.0f); },
         "NullReferenceException:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy([&] { c.call(c.self); }), c.raised) << c.what;
    // No refused call got as far as running Tick or the first part of Drive.
    EXPECT_TRUE(Log().empty());
}
