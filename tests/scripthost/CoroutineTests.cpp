/*
 * Runs scripted coroutines through player frames driven by hand and checks in which stage of which
 * frame each one resumes, ends or is dropped. Methods of the Racing classes are the coroutine
 * bodies; they are registered with the script runtime and started by name on a native component.
 * While they run they call Note, which joins a text with the stage RunFrame has set, so one log
 * line tells both what happened and when. Log and Stage are statics shared by the tests, so SetUp
 * and BeginCase reset them. The fixture has to awaken the scripting manager before AddScript can
 * attach a class.
 */
#include "Runtime/scripthost/CoroutineRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/FixedBehaviourManager.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scene/GameObjectTestSupport.h"

namespace OrvaneEngine {
// Script-side classes that share their names with native engine classes. Outside this namespace a
// plain ScriptBehaviour means the native component, while OrvaneEngine::ScriptBehaviour is the
// script object attached to it; the tests use both side by side.
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
// The script side's web request as coroutines see it: the engine's request
// (or null) in its first field.
class WWW : public ScriptObject {
public:
    // A raw pointer: storing a request here takes no reference, so the reference counts checked
    // below come from the test and from the waiting coroutine.
    void* m_Ptr;
};
}  // namespace OrvaneEngine

namespace {

// What the coroutines did, each entry "<what> <frame stage>".
std::vector<std::string>& Log()
{
    // Lives as long as the process, so lines of an earlier test would still be here if SetUp did
    // not clear them.
    static std::vector<std::string> log;
    return log;
}

// The frame stage the test driver is in, e.g. "F2.update".
std::string& Stage()
{
    static std::string stage = "setup";
    return stage;
}

// The stage is read at the moment of the call: Note("first") while the driver is in frame 1's
// Update stage stores "first F1.update".
void Note(const char* what) { Log().push_back(std::string(what) + " " + Stage()); }

// Goes from a script object to its native component through the pointer cached in the wrapper. The
// cast is unchecked, so the script must belong to a ScriptBehaviour component.
ScriptBehaviour* ComponentOf(ScriptObject* script)
{
    return static_cast<ScriptBehaviour*>(ScriptApi::WrapperCachedPointer(script));
}

// Coroutine arguments travel as a ScriptObject*, so an integer has to be boxed before Yielding or
// Inner can receive it as int32_t.
ScriptObject* BoxInt(int32_t value) { return ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &value); }

// What the script API's StartCoroutine(name, argument) gives a script.
ScriptObject* StartNested(ScriptObject* self, const char* name, ScriptObject* argument = nullptr)
{
    // The new coroutine runs its first step inside StartCoroutineByName, so its first log line
    // comes before this function returns and before the caller yields.
    return WrapCoroutineForScript(ComponentOf(self)->StartCoroutineByName(name, argument));
}

// The fixed underlying type lets a kind pass through BoxInt and arrive unchanged in the switch of
// Runner::Yielding.
enum YieldKind : int32_t { kNull, kZero, kText, kNoSeconds, kSeconds, kFixedStep, kEndOfFrame };

}  // namespace

namespace Racing {

// The script whose methods serve as coroutine bodies. The tests find them by name, so a new body
// also needs a METHOD entry in the registration below before it can be started.
struct Runner : OrvaneEngine::ScriptBehaviour {
    // What the waiting coroutines yield.
    ScriptObject* shared;
    // Read by WaitForBothShared after its first wait has ended, so it may be filled at any time
    // before that.
    ScriptObject* secondShared;

    // Yields one value picked by kind, then logs a second line whose stage shows when that value
    // let it continue. A kind without a case would skip the yield and log both lines in the same
    // step.
    OrvaneEngine::IEnumerator Yielding(int32_t kind)
    {
        Note("first");
        switch (kind) {
        case kNull: co_yield nullptr; break;
        case kZero: co_yield 0; break;
        case kText: co_yield "wait"; break;
        case kNoSeconds: co_yield OrvaneEngine::WaitForSeconds::New(0.0f); break;
        // Two and a half frames of 0.1: the due time falls between two frames, so rounding of the
        // clock cannot move the resume to a neighbouring frame.
        case kSeconds: co_yield OrvaneEngine::WaitForSeconds::New(0.25f); break;
        case kFixedStep: co_yield OrvaneEngine::WaitForFixedUpdate::New(); break;
        case kEndOfFrame: co_yield OrvaneEngine::WaitForEndOfFrame::New(); break;
        }
        Note("second");
    }
    // Never ends by itself and logs one line per step, so the number of ticks tells how many
    // frames it lived. A test that starts it has to stop it.
    OrvaneEngine::IEnumerator Ticking()
    {
        for (;;) {
            Note("tick");
            co_yield nullptr;
        }
    }
    // Ends `frames` resumes after its start: started in frame 1 with 2, it passes its yields in
    // frames 1 and 2 and logs the end in frame 3. With 0 it would finish within its first step.
    OrvaneEngine::IEnumerator Inner(int32_t frames)
    {
        Note("inner start");
        for (int32_t i = 0; i < frames; ++i)
            co_yield nullptr;
        Note("inner end");
    }
    OrvaneEngine::IEnumerator Outer()
    {
        Note("outer start");
        // Kept in a field rather than a local so that WaitForShared, running as another coroutine,
        // can yield the very same object.
        shared = StartNested(this, "Inner", BoxInt(2));
        co_yield shared;
        Note("outer end");
    }
    // Reads the field when its body runs, so the test must have set it before the start. What it
    // waits for, a coroutine or an operation, is the test's choice.
    OrvaneEngine::IEnumerator WaitForShared()
    {
        Note("wait start");
        co_yield shared;
        Note("wait end");
    }
    // The line between the yields separates the two waits: it shows that the first was released
    // even when the second never is.
    OrvaneEngine::IEnumerator WaitForBothShared()
    {
        co_yield shared;
        Note("first done");
        co_yield secondShared;
        Note("second done");
    }
    // The three empty yields let a short coroutine held in the field finish first. Started in
    // frame 1, this one reaches the last yield in frame 4.
    OrvaneEngine::IEnumerator WaitThreeFramesForShared()
    {
        co_yield nullptr;
        co_yield nullptr;
        co_yield nullptr;
        co_yield shared;
        Note("late end");
    }
    // Yields once before raising, so the exception comes out of a resume in a later frame and not
    // out of the call that started it. By then OuterOfRaising is already waiting.
    OrvaneEngine::IEnumerator Raising()
    {
        co_yield nullptr;
        ScriptApi::RaiseArgumentException("coroutine failed");
    }
    // Its last line is a trap: if it shows up in the log, a waiter was resumed although the
    // coroutine it waited for had failed.
    OrvaneEngine::IEnumerator OuterOfRaising()
    {
        shared = StartNested(this, "Raising");
        co_yield shared;
        Note("never");
    }
    OrvaneEngine::IEnumerator WaitForRequest()
    {
        Note("request start");
        co_yield shared;
        Note("request end");
    }
    OrvaneEngine::IEnumerator Immediate()
    {
        Note("immediate");
        // Without a co_yield in the body, this statement is what makes the function a coroutine
        // and lets it produce an IEnumerator at all.
        co_return;
    }
};

// Its Start returns an enumerator, and no test code starts it: the engine has to notice the return
// value and run it as a coroutine.
struct StartsAsCoroutine : OrvaneEngine::ScriptBehaviour {
    OrvaneEngine::IEnumerator Start()
    {
        Note("start");
        co_yield nullptr;
        Note("start again");
    }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::WWW, System::Object, PRIVATE_FIELD(m_Ptr));
// The names listed here are the ones StartCoroutineByName and FindMethod look up, so they must
// agree with the strings used in the tests.
ORVANE_SCRIPT_CLASS(Racing::Runner, OrvaneEngine::ScriptBehaviour, FIELD(shared), FIELD(secondShared),
                    METHOD(Yielding), METHOD(Ticking), METHOD(Inner), METHOD(Outer), METHOD(WaitForShared),
                    METHOD(WaitForBothShared), METHOD(WaitThreeFramesForShared), METHOD(Raising),
                    METHOD(OuterOfRaising), METHOD(WaitForRequest), METHOD(Immediate));
ORVANE_SCRIPT_CLASS(Racing::StartsAsCoroutine, OrvaneEngine::ScriptBehaviour, METHOD(Start));

namespace {

using Lines = std::vector<std::string>;

// An operation the test completes by hand.
class ManualOperation : public AsyncOperation {
public:
    bool IsDone() const override { return m_Done; }
    // Resumes the waiter inside this call and not in a later frame, which is why a test can check
    // the log right after it.
    void Complete()
    {
        // Set before the resume, because the coroutine runs during the next call and must already
        // find the operation done.
        m_Done = true;
        ResumeWaitingCoroutine();
    }

private:
    bool m_Done = false;
};

// A request the test finishes by hand; it says when it is destroyed.
class ManualRequest : public WWW {
public:
    // Keeps a reference to the caller's flag and writes it on destruction, so the flag has to
    // outlive the request.
    explicit ManualRequest(bool& destroyed) : WWW(false, 0, 0), m_Destroyed(destroyed) {}
    // Unlike ManualOperation::Complete this wakes nobody. The waiting coroutine finds the request
    // done in the Update stage of the next frame.
    void Finish() { m_Done = true; }

    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return m_Done ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetUrl() override { return "http://127.0.0.1/manual"; }
    bool IsDownloadingDone() override { return m_Done; }
    void BlockUntilDone() override {}
    int GetType() override { return kPlainRequest; }
    // Gives the same answer as IsDownloadingDone, so both questions about the request change
    // together when Finish is called.
    bool IsRequestDone() override { return m_Done; }

private:
    // Private, so neither a stack object nor a plain delete compiles outside the class; the
    // request ends when DropReference gives back the last reference.
    ~ManualRequest() override { m_Destroyed = true; }

    bool& m_Destroyed;
    bool m_Done = false;
};

// Builds a scene with the managers a frame needs and plays the part of the player loop. Tests add
// scripts with AddScript, start coroutines mostly from RunFrame's callback, then compare the log.
class CoroutineTest : public ::testing::Test {
protected:
    // The order matters: the runtime and its callables exist before any manager, the time and
    // delayed-call managers sit in their slots before a frame asks for them, and the assembly
    // names are set before OnAwake looks up the common classes.
    void SetUp() override
    {
        StartSceneRuntime();
        RegisterAllScriptCallables();
        ScriptApi::CurrentDomain();
        m_Time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, m_Time);
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
        auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
        Log().clear();
        Stage() = "setup";
    }

    // Makes a game object carrying one script of the Racing namespace. The class is set and the
    // component awakened while the object is still inactive, so activation finds a complete
    // script. Passing false for active leaves it inactive, for starts that must be refused.
    ScriptBehaviour* AddScript(const char* className = "Runner", bool active = true)
    {
        // The name is part of the messages expected in StartsThatCannotRunReturnNullAndSayWhy.
        GameObject* go = MakeGameObject("Car", false, false);
        auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(component);
        component->SetClass(GameClass(className), nullptr);
        component->OnAwake(4);
        if (active)
            go->Activate();
        return component;
    }

    static ScriptClass* GameClass(const char* name)
    {
        return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", name);
    }

    // An unchecked cast, valid for components made with the Runner class and not for
    // StartsAsCoroutine.
    static Racing::Runner* RunnerOf(ScriptBehaviour* component)
    {
        return static_cast<Racing::Runner*>(component->GetScriptObject());
    }

    // One frame as the player loop runs it: frame start, one fixed step,
    // Update, LateUpdate, end of frame; `inUpdate` runs among the Update
    // behaviours. Frame n is at time n / 10.
    void RunFrame(const std::function<void()>& inUpdate = {})
    {
        // Counted up first, so the first frame is F1 at time 0.1 and its stages carry that number.
        ++m_Frame;
        m_Time->AdvanceFrame();
        // Sets the clock by hand after the advance, so timed waits depend on the frame number and
        // not on how fast the test runs.
        m_Time->SetTime(m_Frame * 0.1);
        DelayedCallManager& calls = DelayedCallManagerInstance();
        // The stage changes before the calls it covers, so a coroutine resumed by them logs the
        // right name.
        EnterStage("start");
        calls.Update(kDelayedCallFrameStart);
        EnterStage("fixed");
        FixedBehaviourManagerInstance().Update();
        calls.Update(kDelayedCallFixedStep);
        EnterStage("update");
        BehaviourManagerInstance().Update();
        // Comes before the delayed calls of this stage. A coroutine started here that yields null
        // therefore meets two more Update passes in the same frame, and neither may resume it: the
        // tests expect F2.update.
        if (inUpdate)
            inUpdate();
        calls.Update(kDelayedCallUpdate);
        EnterStage("late");
        LateBehaviourManagerInstance().Update();
        calls.Update(kDelayedCallUpdate);
        EnterStage("end");
        calls.Update(kDelayedCallEndOfFrame);
        // Marks the time between frames, so something that runs there cannot pass for an
        // end-of-frame resume.
        EnterStage("after");
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }

    // A fresh start for one case of a table: frame 0, empty log.
    void BeginCase()
    {
        // Objects of earlier cases stay in the scene, so a case has to end with no coroutine
        // running or its lines would appear in the next log.
        m_Time->ResetTime();
        m_Frame = 0;
        Log().clear();
        Stage() = "setup";
    }

    // With frame 2 and "fixed" the stage becomes "F2.fixed".
    void EnterStage(const char* stage) { Stage() = "F" + std::to_string(m_Frame) + "." + stage; }

    TimeManager* m_Time = nullptr;
    // Number of the last frame run; both the stage names and the clock derive from it.
    int m_Frame = 0;
};

TEST_F(CoroutineTest, EachYieldedValueResumesAtItsStage)
{
    // A yielded value and the one line its resume must log.
    struct Case {
        YieldKind kind;
        const char* resumed;
    };
    const Case cases[] = {
        {kNull, "second F2.update"},      {kZero, "second F2.update"},
        {kText, "second F2.update"},      {kNoSeconds, "second F2.update"},
        {kSeconds, "second F4.update"},   // started at 0.1, due at 0.35
        {kFixedStep, "second F2.fixed"},  {kEndOfFrame, "second F1.end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resumed);
        SCOPED_TRACE(c.kind);
        BeginCase();
        ScriptBehaviour* component = AddScript();
        // Not null, because each kind yields at least once and so is still alive after its first
        // step. For 0.25 seconds frame 3 at 0.3 is too early and frame 4 at 0.4 is the first past
        // 0.35.
        RunFrame([&] { EXPECT_NE(component->StartCoroutineByName("Yielding", BoxInt(c.kind)), nullptr); });
        // Runs to frame 5, one beyond the latest expected resume. As the whole log is compared, a
        // second resume would fail too.
        RunFrames(4);
        EXPECT_EQ(Log(), (Lines{"first F1.update", c.resumed}));
        EXPECT_TRUE(component->GetCoroutines().IsEmpty());
    }
}

TEST_F(CoroutineTest, WaitingCoroutineResumesInsideTheLastStepOfTheOneItWaitsFor)
{
    ScriptBehaviour* component = AddScript();
    // Inner gets 2 and ends in frame 3. Outer must continue in that same stage; a wait checked
    // once per frame would log it in frame 4.
    RunFrame([&] { component->StartCoroutineByName("Outer", nullptr); });
    RunFrames(3);
    EXPECT_EQ(Log(), (Lines{"outer start F1.update", "inner start F1.update", "inner end F3.update",
                            "outer end F3.update"}));
    EXPECT_TRUE(component->GetCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineStillHeldByScriptContinuesAtOnce)
{
    ScriptBehaviour* component = AddScript();
    RunFrame([&] {
        // Inner gets 1 and ends in frame 2, two frames before the other coroutine yields it. The
        // field still holds its script object then.
        RunnerOf(component)->shared = StartNested(component->GetScriptObject(), "Inner", BoxInt(1));
        component->StartCoroutineByName("WaitThreeFramesForShared", nullptr);
    });
    // Stops at frame 4, the frame of the late yield, so even one frame of extra waiting would
    // leave the last line missing.
    RunFrames(3);
    EXPECT_EQ(Log(), (Lines{"inner start F1.update", "inner end F2.update", "late end F4.update"}));
}

TEST_F(CoroutineTest, SecondWaiterOnOneCoroutineIsReportedAndNeverResumes)
{
    ScriptBehaviour* component = AddScript();
    ConsoleCapture capture;
    RunFrame([&] {
        component->StartCoroutineByName("Outer", nullptr);
        // Outer ran first and filled the field, so this asks to wait for an Inner that already has
        // a waiter. The refusal ends the coroutine in its first step, hence null.
        EXPECT_EQ(component->StartCoroutineByName("WaitForShared", nullptr), nullptr);
    });
    RunFrames(4);
    EXPECT_EQ(ConsoleCapture::Count("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                    "coroutine can wait for another coroutine!"),
              1u);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "outer end F3.update"), Log().end());
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "wait end F1.update"), 0);
    // Two lines from Outer, two from Inner and "wait start" make five; a resumed second waiter
    // would add a sixth.
    EXPECT_EQ(Log().size(), 5u) << "the second waiter ran once";
    EXPECT_TRUE(component->GetCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, StoppingEndsTheCoroutineAndDisablingDoesNot)
{
    struct Case {
        const char* name;
        std::function<void(ScriptBehaviour*, CoroutineRecord*)> stop;
        // Ticks expected after four frames: 2 when the stop after frame 2 ended the coroutine, 4
        // when it ran on.
        size_t ticks;
    };
    const Case cases[] = {
        {"by name", [](ScriptBehaviour* c, CoroutineRecord*) { c->StopCoroutineByName("Ticking"); }, 2},
        {"by enumerator",
         [](ScriptBehaviour* c, CoroutineRecord* r) { c->StopCoroutineByEnumerator(r->GetEnumerator()); }, 2},
        {"by record", [](ScriptBehaviour* c, CoroutineRecord* r) { c->StopCoroutine(r); }, 2},
        {"all", [](ScriptBehaviour* c, CoroutineRecord*) { c->StopAllCoroutines(); }, 2},
        {"deactivation", [](ScriptBehaviour* c, CoroutineRecord*) { c->GetGameObjectPtr()->SetActive(false); }, 2},
        {"disabling", [](ScriptBehaviour* c, CoroutineRecord*) { c->SetEnabled(false); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeginCase();
        ScriptBehaviour* component = AddScript();
        CoroutineRecord* record = nullptr;
        RunFrame([&] { record = component->StartCoroutineByName("Ticking", nullptr); });
        // Some of the cases dereference the record, so the test must not go on with null.
        ASSERT_NE(record, nullptr);
        RunFrame();
        c.stop(component, record);
        RunFrames(2);
        EXPECT_EQ(Log().size(), c.ticks);
        // The tick count doubles as the mark of a stopped coroutine: 2 means the list must be
        // empty, 4 that it still holds one.
        EXPECT_EQ(component->GetCoroutines().IsEmpty(), c.ticks == 2);
        // The disabled script's coroutine is still alive here and would go on ticking in whatever
        // runs next.
        component->StopAllCoroutines();
    }
}

TEST_F(CoroutineTest, StopByNameStopsTheFirstWaitingOneOnlyAndEveryPendingOne)
{
    ScriptBehaviour* component = AddScript();
    RunFrame([&] {
        component->StartCoroutineByName("Outer", nullptr);  // waits for its Inner
        component->StartCoroutineByName("Outer", nullptr);
        component->StartCoroutineByName("Ticking", nullptr);
        component->StartCoroutineByName("Ticking", nullptr);
    });
    // Both Outers are waiting for their own Inner and both Tickings for their next frame. Stopping
    // by name takes one of the waiting Outers, but both of the Tickings.
    component->StopCoroutineByName("Outer");
    component->StopCoroutineByName("Ticking");
    RunFrames(3);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "outer end F3.update"), 1);
    // Two, because stopping an Outer leaves the Inner it had started running to its end.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "inner end F3.update"), 2);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "tick F1.update"), 2);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "tick F2.update"), 0);
    EXPECT_TRUE(component->GetCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, StartReturningAnEnumeratorRunsAsACoroutine)
{
    AddScript("StartsAsCoroutine");
    RunFrames(2);
    // Start itself runs in the frame-start stage, but its null yield resumes in Update like that
    // of any other coroutine.
    EXPECT_EQ(Log(), (Lines{"start F1.start", "start again F2.update"}));
}

TEST_F(CoroutineTest, StartsThatCannotRunReturnNullAndSayWhy)
{
    ScriptBehaviour* active = AddScript();
    ScriptBehaviour* inactive = AddScript("Runner", false);
    ConsoleCapture capture;
    // Finished during the first step: nothing to resume, no script object.
    EXPECT_EQ(active->StartCoroutineByName("Immediate", nullptr), nullptr);
    ScriptObject* exception = nullptr;
    // Makes the enumerator by calling the method directly, so StartCoroutineAuto is tested without
    // a lookup by name.
    ScriptObject* enumerator = active->InvokeWithArgument(active->FindMethod("Immediate"), nullptr, &exception);
    EXPECT_EQ(active->StartCoroutineAuto(enumerator), nullptr);
    // Both starts returned null although both bodies ran: null also stands for a coroutine that
    // finished at once. No frame has run, so the stage is still "setup".
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "immediate setup"), 2);

    struct Case {
        std::function<void()> start;
        const char* message;
    };
    // Covers an unknown name, an inactive object with and without a name at hand, and something
    // that is no enumerator. In the last two cases the method passed along decides whether the
    // message can name the coroutine.
    const Case cases[] = {
        {[&] { EXPECT_EQ(active->StartCoroutineByName("Nope", nullptr), nullptr); },
         "Coroutine 'Nope' couldn't be started!"},
        {[&] { EXPECT_EQ(inactive->StartCoroutineByName("Ticking", nullptr), nullptr); },
         "Coroutine 'Ticking' couldn't be started because the the game object 'Car' is inactive!"},
        {[&] { EXPECT_EQ(inactive->StartCoroutineAuto(enumerator), nullptr); },
         "Coroutine couldn't be started because the the game object 'Car' is inactive!"},
        {[&] { EXPECT_EQ(active->StartCoroutineFromEnumerator(BoxInt(3), active->FindMethod("Ticking")), nullptr); },
         "Coroutine 'Ticking' couldn't be started!"},
        {[&] { EXPECT_EQ(active->StartCoroutineFromEnumerator(nullptr, nullptr), nullptr); },
         "Coroutine couldn't be started!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // One capture spans all the cases, so each compares the count before and after its own
        // start.
        const size_t before = ConsoleCapture::Count(c.message);
        c.start();
        EXPECT_EQ(ConsoleCapture::Count(c.message), before + 1) << ConsoleCapture::Text();
    }
    EXPECT_TRUE(active->GetCoroutines().IsEmpty());
    EXPECT_TRUE(inactive->GetCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, ExceptionEndsTheCoroutineAndItsWaiterIsNeverResumed)
{
    ScriptBehaviour* component = AddScript();
    ConsoleCapture capture;
    RunFrame([&] { component->StartCoroutineByName("OuterOfRaising", nullptr); });
    RunFrames(3);
    EXPECT_FALSE(ConsoleCapture::Text().empty()) << "the exception is logged";
    // Empty because neither body logs anything before the exception; a line here could only be
    // "never".
    EXPECT_TRUE(Log().empty());
    // The waiter leaves the list too, although it was never resumed.
    EXPECT_TRUE(component->GetCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, WaitingForAnOperationResumesWhenItCompletes)
{
    ScriptBehaviour* component = AddScript();
    ScriptClass* operationClass = ScriptingManagerInstance().GetCommonClasses().asyncOperation;
    auto wrap = [&](AsyncOperation* operation) {
        auto* object = static_cast<OrvaneEngine::AsyncOperation*>(ScriptApi::NewObject(operationClass));
        object->m_Ptr = operation;
        return object;
    };
    // The test owns the first reference of each operation and gives it back at the end.
    auto* first = new ManualOperation;
    auto* second = new ManualOperation;
    RunnerOf(component)->shared = wrap(first);
    RunnerOf(component)->secondShared = wrap(second);
    ConsoleCapture capture;

    RunFrame([&] {
        component->StartCoroutineByName("WaitForBothShared", nullptr);
        component->StartCoroutineByName("WaitForShared", nullptr);  // the same operation again
    });
    RunFrames(2);
    EXPECT_EQ(ConsoleCapture::Count("This asynchronous operation is already being yielded from another coroutine. "
                                    "An asynchronous operation can only be yielded once."),
              1u);
    // The refused waiter is not ended here, unlike the second waiter on a coroutine: it goes on in
    // the next frame as if it had yielded null.
    EXPECT_EQ(Log(), (Lines{"wait start F1.update", "wait end F2.update"}));
    EXPECT_EQ(first->GetReferenceCount(), 2);

    // Set by hand because no frame is running; the line logged under this name shows that the
    // resume happened inside Complete.
    Stage() = "first completion";
    first->Complete();
    EXPECT_EQ(Log().back(), "first done first completion");
    // The finished wait gave its reference back; the second one holds one.
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetReferenceCount(), 2);

    // Stopping drops the wait: no callback remains, the reference is back.
    component->StopAllCoroutines();
    EXPECT_FALSE(second->HasCoroutineCallback());
    EXPECT_EQ(second->GetReferenceCount(), 1);
    // Completing after the stop must reach nobody, so the last log line stays the same.
    second->Complete();
    EXPECT_EQ(Log().back(), "first done first completion");
    first->DropReference();
    second->DropReference();
}

TEST_F(CoroutineTest, WaitingForARequestResumesOnceItFinished)
{
    ScriptBehaviour* component = AddScript();
    ScriptClass* requestClass = ScriptingManagerInstance().GetCommonClasses().www;
    // A null class would leave nothing to wrap the request in, so the test ends here.
    ASSERT_NE(requestClass, nullptr);
    auto wrap = [&](WWW* request) {
        auto* object = static_cast<OrvaneEngine::WWW*>(ScriptApi::NewObject(requestClass));
        object->m_Ptr = request;
        return object;
    };
    ConsoleCapture capture;

    // The owner drops the request at once: the wait keeps it until it resumed.
    bool destroyed = false;
    auto* request = new ManualRequest(destroyed);
    RunnerOf(component)->shared = wrap(request);
    RunFrame([&] { component->StartCoroutineByName("WaitForRequest", nullptr); });
    // Gives up the test's own reference while the coroutine waits; the request must not be touched
    // after the wait has ended.
    request->DropReference();
    RunFrames(2);
    EXPECT_EQ(Log(), (Lines{"request start F1.update"}));
    EXPECT_FALSE(destroyed);
    request->Finish();
    RunFrame();
    EXPECT_EQ(Log(), (Lines{"request start F1.update", "request end F4.update"}));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(component->GetCoroutines().IsEmpty());

    // Without a native request there is nothing to wait for: the coroutine ends.
    BeginCase();
    RunnerOf(component)->shared = wrap(nullptr);
    // The body runs up to its yield and logs its first line, then ends there: no second line, and
    // null from the start.
    RunFrame([&] { EXPECT_EQ(component->StartCoroutineByName("WaitForRequest", nullptr), nullptr); });
    RunFrames(2);
    EXPECT_EQ(Log(), (Lines{"request start F1.update"}));
    EXPECT_TRUE(component->GetCoroutines().IsEmpty());

    // Stopping all coroutines ends the wait too, and gives the request back.
    BeginCase();
    // The flag is still true from the first request and would hide a missing destruction of this
    // one.
    destroyed = false;
    request = new ManualRequest(destroyed);
    RunnerOf(component)->shared = wrap(request);
    RunFrame([&] { component->StartCoroutineByName("WaitForRequest", nullptr); });
    // One reference is the test's, the other the wait's; stopping must give back exactly the
    // second.
    EXPECT_EQ(request->GetReferenceCount(), 2);
    component->StopAllCoroutines();
    EXPECT_EQ(request->GetReferenceCount(), 1);
    request->Finish();
    // The request is done by now, so these frames would resume a wait that had survived the stop.
    RunFrames(2);
    EXPECT_EQ(Log(), (Lines{"request start F1.update"}));
    request->DropReference();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ConsoleCapture::Count("Coroutine continue failure"), 0u);
}

TEST_F(CoroutineTest, ScriptCoroutineObjectOutlivesItsRecordOrLetsItGo)
{
    ScriptBehaviour* component = AddScript();
    CoroutineRecord* finished = component->StartCoroutineByName("Inner", BoxInt(1));
    CoroutineRecord* running = component->StartCoroutineByName("Ticking", nullptr);
    ScriptObject* finishedObject = WrapCoroutineForScript(finished);
    // The handle keeps this object through the collection below, and the object in turn keeps the
    // finished record, so the record may still be read after it has left the list.
    const uint32_t keep = ScriptApi::NewStrongHandle(finishedObject);
    // The object gets no handle, so the collection below is free to take it while its coroutine is
    // still running.
    WrapCoroutineForScript(running);
    RunFrames(2);
    EXPECT_TRUE(finished->IsDone());
    EXPECT_TRUE(finished->IsHeldByScript());
    EXPECT_FALSE(finished->IsInList());

    // The running coroutine's object goes away: the record keeps running and
    // is deleted by its last release instead.
    ScriptRuntime::Get().Collect();
    EXPECT_FALSE(running->IsHeldByScript());
    EXPECT_EQ(running->GetOwner(), component);
    component->StopAllCoroutines();

    // The finished record goes with its object (a leak check sees the rest).
    ScriptApi::FreeHandle(keep);
    ScriptRuntime::Get().Collect();
    RunFrame();
    // Frame 3 is the first after the stop; a tick there would mean the record had outlived it.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "tick F3.update"), 0);
}

}  // namespace
