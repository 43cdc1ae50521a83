/*
 * Checks how a script component drives the callbacks of its script class: their order, what an
 * exception does to them, and what happens when a callback disables or destroys components. The
 * script classes are written here in C++, registered with the script runtime by macro, and log
 * into the shared list Calls() as they run; static switches make them misbehave. AddScript ties
 * such a class to a component, then a test runs the passes by hand and compares the log. The log
 * and the switches outlive a test: SetUp empties the log, but a test that sets a switch must put
 * it back itself.
 */
#include "Runtime/scripthost/ScriptBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "ScriptRuntime/ScriptThread.h"
#include "scene/GameObjectTestSupport.h"

namespace OrvaneEngine {
// Script-side classes that share their names with native ones. Inside a class derived from them a
// bare Behaviour means the script-side type, which is why the switches below spell the native
// types ::Behaviour and ::Object.
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
}  // namespace OrvaneEngine

namespace {

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace

namespace Racing {

// Records its lifecycle calls; the switches make Awake raise or OnDestroy
// destroy the component again.
struct Recorder : OrvaneEngine::ScriptBehaviour {
    // Returns a reference to a function-local static, so a test sets the switch by assigning to
    // the call. The other switches work the same way, with null meaning "do nothing" for the
    // pointers.
    static bool& AwakeRaises()
    {
        static bool raises = false;
        return raises;
    }
    static ::Object*& DestroyFromOnDestroy()
    {
        static ::Object* target = nullptr;
        return target;
    }
    void Awake()
    {
        Calls().push_back("Awake");
        // The name is logged before the raise, so the log shows that Awake was reached even when
        // it fails.
        if (AwakeRaises())
            ScriptApi::RaiseArgumentException("Awake failed");
    }
    // A component that Start switches off (null: none).
    static ::Behaviour*& DisableInStart()
    {
        static ::Behaviour* target = nullptr;
        return target;
    }
    void OnEnable() { Calls().push_back("OnEnable"); }
    void Start()
    {
        Calls().push_back("Start");
        if (::Behaviour* target = DisableInStart())
            target->SetEnabled(false);
    }
    void Update() { Calls().push_back("Update"); }
    void OnDisable() { Calls().push_back("OnDisable"); }
    void OnDestroy()
    {
        Calls().push_back("OnDestroy");
        // Runs while the destruction that called OnDestroy is still in progress. The entry is
        // already in the log, so a second OnDestroy would show up as a second entry.
        if (::Object* target = DestroyFromOnDestroy())
            DestroyObjectChecked(target, true);
    }
};

// An ordinary struct in C++; what makes it abstract for the script runtime is the class flag in
// its registration, not a pure virtual method.
struct AbstractScript : OrvaneEngine::ScriptBehaviour {};

// An Update that fails the way HowItFails() says. A script exception is one
// made beforehand (Raised()), so that its trace can be read afterwards.
struct Faulty : OrvaneEngine::ScriptBehaviour {
    // NativeException is a plain C++ exception with no script object behind it.
    // ExceptionOfANestedCall starts in Stall, called through the runtime, and passes through
    // Update, so two methods end up in the trace.
    enum class Failure { None, ScriptException, NativeException, ExceptionOfANestedCall };
    static Failure& HowItFails()
    {
        static Failure failure = Failure::None;
        return failure;
    }
    static System::Exception*& Raised()
    {
        static System::Exception* raised = nullptr;
        return raised;
    }
    void Update()
    {
        Calls().push_back("Faulty");
        switch (HowItFails()) {
        case Failure::None:
            break;
        case Failure::ScriptException:
            throw ::ScriptException(Raised());
        case Failure::NativeException:
            throw std::runtime_error("engine stalled");
        case Failure::ExceptionOfANestedCall: {
            ScriptObject* exception = nullptr;
            // RuntimeInvoke hands an exception back through its last argument, so Update has to
            // throw it again to fail itself. The trace keeps Stall and gains Update after it.
            ScriptApi::RuntimeInvoke(ScriptApi::FindMethod(GetClass(), "Stall", 0, 0), this, nullptr, &exception);
            if (exception != nullptr)
                throw ::ScriptException(exception);
            break;
        }
        }
    }
    void Stall() { throw ::ScriptException(Raised()); }
};

// Told "OnRenderObject" by the camera registry; may disable another receiver.
struct RenderObjectReceiver : OrvaneEngine::ScriptBehaviour {
    static ::Behaviour*& DisableOnRender()
    {
        static ::Behaviour* target = nullptr;
        return target;
    }
    void Start() { Calls().push_back("Start"); }
    void OnRenderObject()
    {
        Calls().push_back("OnRenderObject");
        // Both receivers in the test read this one switch, so whichever is told first disables the
        // target.
        if (::Behaviour* target = DisableOnRender())
            target->SetEnabled(false);
    }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(Racing::Recorder, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnEnable), METHOD(Start),
                    METHOD(Update), METHOD(OnDisable), METHOD(OnDestroy));
ORVANE_SCRIPT_CLASS(Racing::AbstractScript, OrvaneEngine::ScriptBehaviour, CLASS_FLAGS(0x80));
// Stall is listed beside Update because FindMethod looks it up by name.
ORVANE_SCRIPT_CLASS(Racing::Faulty, OrvaneEngine::ScriptBehaviour, METHOD(Update), METHOD(Stall));
ORVANE_SCRIPT_CLASS(Racing::RenderObjectReceiver, OrvaneEngine::ScriptBehaviour, METHOD(Start), METHOD(OnRenderObject));

namespace {

// AddScript passes the result on unchecked, so a name without a class, such as NoSuchScript, is
// also put through SetClass.
ScriptClass* GameClass(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", name);
}

using Log = std::vector<std::string>;

class ScriptBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        ScriptApi::CurrentDomain();
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
        auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        // The names are set before OnAwake runs on the manager. GameScripts.dll is also the image
        // GameClass searches, so the two spellings must agree.
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
        // The log is static and still holds the calls of an earlier test in the same process.
        Calls().clear();
    }

    // A script component of the class on a new game object, active or not.
    ScriptBehaviour* AddScript(const char* className, bool enabled = true, bool activate = true)
    {
        // The object stays inactive while the component gets its class and enabled flag, so Awake
        // and OnEnable come from Activate with both already in place. With activate false neither
        // is called.
        GameObject* go = MakeGameObject("Car", false, false);
        auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(component);
        component->SetClass(GameClass(className), nullptr);
        component->SetEnabled(enabled);
        component->OnAwake(4);
        if (activate)
            go->Activate();
        return component;
    }

    // One frame's worth of the passes that reach scripts.
    void RunFrame()
    {
        // Delayed calls go ahead of the updates. Start does not depend on this pass: tests that
        // run the behaviour manager's Update alone still see Start come before the first Update.
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        BehaviourManagerInstance().Update();
    }
};

TEST_F(ScriptBehaviourTest, AwakeAndOnEnableComeFirstAndStartRunsBeforeTheFirstUpdate)
{
    ScriptBehaviour* component = AddScript("Recorder");
    // Both calls come from the activation itself; no frame pass has run yet.
    EXPECT_EQ(Calls(), (Log{"Awake", "OnEnable"}));
    // This pass brings Start and the first Update. RunFrame then adds just one more Update, so the
    // log ends with one Start and two Updates.
    BehaviourManagerInstance().Update();
    RunFrame();
    EXPECT_EQ(Calls(), (Log{"Awake", "OnEnable", "Start", "Update", "Update"}));
    EXPECT_TRUE(component->IsStartCalled());
}

TEST_F(ScriptBehaviourTest, AComponentItsStartSwitchesOffGetsNoUpdateThatFrame)
{
    ScriptBehaviour* component = AddScript("Recorder");
    // Setting the switch after AddScript is early enough, because activation does not run Start.
    Racing::Recorder::DisableInStart() = component;
    // Start comes due inside the update pass itself, then the pass's Update.
    BehaviourManagerInstance().Update();
    Racing::Recorder::DisableInStart() = nullptr;
    RunFrame();
    // No Update follows Start, so the enabled state has to be looked at again after Start returns.
    // The later RunFrame adds nothing, since the component stays off.
    EXPECT_EQ(Calls(), (Log{"Awake", "OnEnable", "Start", "OnDisable"}));
}

TEST_F(ScriptBehaviourTest, StartRunsOnceHoweverOftenTheComponentIsSwitchedOffAndOn)
{
    ScriptBehaviour* component = AddScript("Recorder");
    // Off and on again before its first frame: Start still comes, once.
    component->SetEnabled(false);
    component->SetEnabled(true);
    RunFrame();
    component->SetEnabled(false);
    component->SetEnabled(true);
    RunFrame();
    // The first off and on gives OnDisable and OnEnable, and the frame after it Start and Update.
    // The second off and on repeats the pair, but its frame brings Update alone.
    EXPECT_EQ(Calls(), (Log{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "Update", "OnDisable", "OnEnable",
                            "Update"}));
}

TEST_F(ScriptBehaviourTest, DisabledComponentOnAnActiveObjectIsOnlyAwoken)
{
    ScriptBehaviour* component = AddScript("Recorder", false);
    RunFrame();
    // Awake follows the activation of the game object, whatever the enabled flag says; OnEnable,
    // Start and Update wait for the flag.
    EXPECT_EQ(Calls(), (Log{"Awake"}));
    component->SetEnabled(true);  // no second Awake
    RunFrame();
    EXPECT_EQ(Calls(), (Log{"Awake", "OnEnable", "Start", "Update"}));
}

TEST_F(ScriptBehaviourTest, AwakeThatRaisesLeavesTheComponentDisabled)
{
    Racing::Recorder::AwakeRaises() = true;
    // The capture has to exist before AddScript, because Awake raises during the activation inside
    // it.
    ConsoleCapture capture;
    ScriptBehaviour* component = AddScript("Recorder");
    RunFrame();
    // Left on, the switch would make Awake raise for every Recorder added by later tests.
    Racing::Recorder::AwakeRaises() = false;
    // OnDisable arrives without an OnEnable before it: the component was enabled when Awake
    // raised, and is then switched off. A script therefore cannot count on the two coming in
    // pairs.
    EXPECT_EQ(Calls(), (Log{"Awake", "OnDisable"}));
    EXPECT_FALSE(component->GetEnabled());
    EXPECT_FALSE(component->IsStartCalled());
    EXPECT_FALSE(ConsoleCapture::Text().empty());  // the exception was logged
}

TEST_F(ScriptBehaviourTest, AnExceptionFromUpdateIsLoggedWithItsTraceAndThePassGoesOn)
{
    using Failure = Racing::Faulty::Failure;
    struct Case {
        Failure failure;
        const char* trace;  // of the script exception; null: the exception is made from a native one
    };
    // Traces list the innermost method first, so the nested case names Stall and then Update.
    const Case cases[] = {
        {Failure::ScriptException, "Racing.Faulty:Update ()"},
        {Failure::NativeException, nullptr},
        {Failure::ExceptionOfANestedCall, "Racing.Faulty:Stall ()\nRacing.Faulty:Update ()"},
    };
    AddScript("Recorder");
    // Faulty stands between two Recorders, so the log "Update", "Faulty", "Update" proves that the
    // pass went on to the component after the failing one.
    AddScript("Faulty");
    AddScript("Recorder");
    // A frame without failure gets the Start calls of the Recorders out of the way, leaving only
    // updates in the logs compared below.
    RunFrame();
    ScriptRuntime& runtime = ScriptRuntime::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        // A new exception for each case, because the trace is stored in the exception object and
        // must hold this case's methods alone.
        auto* raised = static_cast<System::Exception*>(
            runtime.NewException(runtime.CorlibClass("System", "ArgumentException"), "bad lap"));
        Racing::Faulty::Raised() = raised;
        Racing::Faulty::HowItFails() = c.failure;
        Calls().clear();
        ConsoleCapture capture;
        RunFrame();
        Racing::Faulty::HowItFails() = Failure::None;
        EXPECT_EQ(Calls(), (Log{"Update", "Faulty", "Update"}));
        EXPECT_EQ(ConsoleCapture::Count("(Filename: "), 1u) << ConsoleCapture::Text();  // logged once
        if (c.trace != nullptr) {
            EXPECT_EQ(ScriptString::ToUtf8(raised->_stackTraceString), c.trace);
        }
        // The failed call left the thread's frames and roots as they were before it.
        EXPECT_TRUE(ScriptRuntime::CurrentThread()->Frames().empty());
    }
    Calls().clear();
    // A failing Update does not switch its component off, unlike a failing Awake: Faulty is still
    // called in the next frame.
    RunFrame();
    EXPECT_EQ(Calls(), (Log{"Update", "Faulty", "Update"}));
}

TEST_F(ScriptBehaviourTest, DestroyingAgainFromOnDestroyIsReportedOnceAndCallsNothingTwice)
{
    // Destroying the component again is refused by the destroy check; destroying
    // its game object reaches the component's own re-entry guard.
    struct Case {
        bool gameObject;
        const char* error;
    };
    const Case cases[] = {
        {false, "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or "
                "OnDestroy."},
        {true, "DestroyImmediate should not be called on the same game object when destroying a ScriptBehaviour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Calls().clear();
        ScriptBehaviour* component = AddScript("Recorder");
        // The target can be set only now, since each case makes its own component. The cast gives
        // both branches of the conditional the common type Object*.
        Racing::Recorder::DestroyFromOnDestroy() =
            c.gameObject ? static_cast<Object*>(component->GetGameObjectPtr()) : component;
        ConsoleCapture capture;
        // The outer destruction calls OnDestroy, which calls DestroyObjectChecked again on the
        // component or its game object before this call has returned.
        DestroyObjectChecked(component, true);
        // The component has been destroyed by now, so the switch must not go on pointing at it or
        // its object when the next Recorder is destroyed.
        Racing::Recorder::DestroyFromOnDestroy() = nullptr;
        EXPECT_EQ(ConsoleCapture::Count(c.error), 1u) << ConsoleCapture::Text();
        // Counts one name instead of comparing the whole log, which also holds the calls from
        // activation.
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "OnDestroy"), 1);
    }
}

TEST_F(ScriptBehaviourTest, NeverActivatedComponentGetsNoOnDestroy)
{
    ScriptBehaviour* component = AddScript("Recorder", true, false);
    DestroyObjectChecked(component, true);
    // The component was enabled, but its object never became active, so Awake never ran.
    // Destroying it must then call neither OnDisable nor OnDestroy.
    EXPECT_TRUE(Calls().empty()) << Calls().size();
}

TEST_F(ScriptBehaviourTest, ClassesThatCannotBeScriptsLeaveTheComponentUnbound)
{
    ConsoleCapture capture;
    ScriptBehaviour* abstractScript = AddScript("AbstractScript");
    EXPECT_EQ(abstractScript->GetScriptObject(), nullptr);
    EXPECT_NE(ConsoleCapture::Text().find("The class named 'Racing.AbstractScript' is abstract. The script class "
                                          "can't be abstract!"),
              std::string::npos);

    ScriptBehaviour* missing = AddScript("NoSuchScript");
    EXPECT_EQ(missing->GetScriptObject(), nullptr);
    // One capture spans both components, so a count of 1 also shows that the abstract class did
    // not produce this message.
    EXPECT_EQ(ConsoleCapture::Count("The referenced script on this Behaviour is missing!"), 1u);
    RunFrame();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ScriptBehaviourTest, BoundScriptObjectPointsBackAtItsComponent)
{
    ScriptBehaviour* component = AddScript("Recorder");
    ScriptObject* object = component->GetScriptObject();
    ASSERT_NE(object, nullptr);
    // The link runs both ways: the component holds the script object, which in turn stores the
    // component's address and its instance ID.
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(object), component);
    EXPECT_EQ(ScriptApi::WrapperInstanceID(object), component->GetInstanceID());
    EXPECT_EQ(component->ScriptFullClassName(), "Racing.Recorder");
    EXPECT_EQ(component->ScriptTypeCode(), 0);
}

}  // namespace

TEST_F(ScriptBehaviourTest, EnabledReceiversAreToldOnRenderObjectAfterTheirStart)
{
    ScriptBehaviour* first = AddScript("RenderObjectReceiver");
    ScriptBehaviour* second = AddScript("RenderObjectReceiver");
    // Must stay silent during the walk: Recorder has no OnRenderObject, and the receiver added
    // next is disabled.
    AddScript("Recorder");
    AddScript("RenderObjectReceiver", false);
    // Drops the Awake and OnEnable that the Recorder logged on activation.
    Calls().clear();
    CameraRegistry& registry = *CurrentCameraRegistry();
    // No frame has run, so Start is still due for both enabled receivers. The registry call brings
    // it, one receiver at a time, directly before that receiver's OnRenderObject.
    registry.CallOnRenderObject();
    EXPECT_EQ(Calls(), (Log{"Start", "OnRenderObject", "Start", "OnRenderObject"}));

    // A receiver disabled during the walk is not told any more.
    Calls().clear();
    Racing::RenderObjectReceiver::DisableOnRender() = second;
    registry.CallOnRenderObject();
    Racing::RenderObjectReceiver::DisableOnRender() = nullptr;
    // A single entry also shows the order of the walk: first is told and disables second. Were
    // second told first, it would disable itself and first would add another entry.
    EXPECT_EQ(Calls(), (Log{"OnRenderObject"}));
    Calls().clear();
    second->SetEnabled(true);
    first->SetEnabled(false);
    registry.CallOnRenderObject();
    // Now second is the one told. It gets no Start again, although it was switched off and on in
    // between.
    EXPECT_EQ(Calls(), (Log{"OnRenderObject"}));
}
