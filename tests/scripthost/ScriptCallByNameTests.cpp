/*
 * Tests how a script method is found by name, how an argument is fitted to its parameter and how
 * the call runs. The script classes append to one shared log, from which the tests read which
 * method ran and what it received. The first fixture works directly on a script component, looking
 * a method up and then invoking it. The second sends internal messages through a game object,
 * where a payload first becomes a script argument and a disabled component can miss the message.
 * On both paths a method that returns an enumerator runs as a coroutine.
 */
#include "Runtime/scripthost/ScriptBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/PhysicsModule.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "ScriptComponentTestSupport.h"
#include "ScriptRuntime/ScriptCoroutine.h"

namespace Racing {

// A value type, passed boxed as an argument. It is accepted for a Gear parameter, while a boxed
// int32_t for the same parameter gets no native call.
struct Gear {
    int32_t ratio;
};

struct Part : ScriptObject {};
struct SubPart : Part {};
struct Other : ScriptObject {};

// Crouch is declared and registered here alone, so finding it through a Jumper proves that base
// classes are searched.
struct BaseJumper : OrvaneEngine::ScriptBehaviour {
    void Crouch() { ScriptLog().push_back("Crouch"); }
};

// One method per parameter shape; each logs what it received.
struct Jumper : BaseJumper {
    void Jump(int32_t a, int32_t b) { ScriptLog().push_back("Jump " + std::to_string(a) + " " + std::to_string(b)); }
    void JumpFloat(float v) { ScriptLog().push_back("JumpFloat " + std::to_string(v)); }
    void JumpDouble(double v) { ScriptLog().push_back("JumpDouble " + std::to_string(v)); }
    void JumpInt(int32_t v) { ScriptLog().push_back("JumpInt " + std::to_string(v)); }
    void JumpNone() { ScriptLog().push_back("JumpNone"); }
    void JumpText(ScriptString* text) { ScriptLog().push_back("JumpText " + ScriptStringToUtf8(text)); }
    void JumpAny(ScriptObject* value)
    {
        ScriptLog().push_back(std::string("JumpAny ") + ScriptApi::ClassName(ScriptApi::ObjectClass(value)));
    }
    void JumpPart(Part* part)
    {
        ScriptLog().push_back(std::string("JumpPart ") + ScriptApi::ClassName(ScriptApi::ObjectClass(part)));
    }
    void JumpGear(Gear gear) { ScriptLog().push_back("JumpGear " + std::to_string(gear.ratio)); }
    // The yield splits the log: Countdown 1 without Countdown 2 means that the first step ran and
    // the rest has not.
    OrvaneEngine::IEnumerator Countdown()
    {
        ScriptLog().push_back("Countdown 1");
        co_yield nullptr;
        ScriptLog().push_back("Countdown 2");
    }
    ScriptObject* Self() { return this; }
    void Stumble(int32_t) { ScriptApi::RaiseArgumentException("stumbled"); }
    void Land() { ScriptLog().push_back("Land"); }
    // Static, so FindMethod does not return it, yet CallMethodByNameNoArgs runs it.
    static void Reset() { ScriptLog().push_back("Reset"); }
};

// Receives internal messages.
struct Listener : OrvaneEngine::ScriptBehaviour {
    void OnTriggerEnter(ScriptObject* other)
    {
        ScriptLog().push_back(std::string("OnTriggerEnter ") +
                              (other == nullptr ? "null" : ScriptApi::ClassName(ScriptApi::ObjectClass(other))));
    }
    void OnWillRenderObject() { ScriptLog().push_back("OnWillRenderObject"); }
    // The bool is promoted to int, so true is logged as 1.
    void OnApplicationPause(bool paused) { ScriptLog().push_back("OnApplicationPause " + std::to_string(paused)); }
    void OnJointBreak(float force) { ScriptLog().push_back("OnJointBreak " + std::to_string(force)); }
    void OnLevelWasLoaded(int32_t level) { ScriptLog().push_back("OnLevelWasLoaded " + std::to_string(level)); }
    void OnControllerColliderHit(Part* hit)
    {
        ScriptLog().push_back(std::string("OnControllerColliderHit ") +
                              ScriptApi::ClassName(ScriptApi::ObjectClass(hit)));
    }
    void OnCollisionEnter(ScriptObject* collision)
    {
        ScriptLog().push_back(std::string("OnCollisionEnter ") +
                              (collision == nullptr ? "null" : ScriptApi::ClassName(ScriptApi::ObjectClass(collision))));
    }
};

// An OnTriggerEnter written as a coroutine.
struct TriggerRoutine : OrvaneEngine::ScriptBehaviour {
    OrvaneEngine::IEnumerator OnTriggerEnter(ScriptObject*)
    {
        ScriptLog().push_back("OnTriggerEnter 1");
        co_yield nullptr;
        ScriptLog().push_back("OnTriggerEnter 2");
    }
};

// The bodies are empty because just the presence of the methods matters: the message mask is
// derived from them.
struct MaskedListener : OrvaneEngine::ScriptBehaviour {
    void OnCollisionStay() {}
    void OnCollisionExit2D() {}
    void OnAnimatorMove() {}
    void OnAnimatorIK(int32_t) {}
};

}  // namespace Racing

ORVANE_SCRIPT_STRUCT(Racing::Gear, FIELD(ratio));
ORVANE_SCRIPT_CLASS(Racing::Part, System::Object);
ORVANE_SCRIPT_CLASS(Racing::SubPart, Racing::Part);
ORVANE_SCRIPT_CLASS(Racing::Other, System::Object);
ORVANE_SCRIPT_CLASS(Racing::BaseJumper, OrvaneEngine::ScriptBehaviour, METHOD(Crouch));
ORVANE_SCRIPT_CLASS(Racing::Jumper, Racing::BaseJumper, METHOD(Jump), METHOD(JumpFloat), METHOD(JumpDouble),
                    METHOD(JumpInt), METHOD(JumpNone), METHOD(JumpText), METHOD(JumpAny), METHOD(JumpPart),
                    METHOD(JumpGear), METHOD(Countdown), METHOD(Self), METHOD(Stumble), METHOD(Land), METHOD(Reset));
ORVANE_SCRIPT_CLASS(Racing::Listener, OrvaneEngine::ScriptBehaviour, METHOD(OnTriggerEnter), METHOD(OnWillRenderObject),
                    METHOD(OnApplicationPause), METHOD(OnJointBreak), METHOD(OnLevelWasLoaded),
                    METHOD(OnControllerColliderHit), METHOD(OnCollisionEnter));
ORVANE_SCRIPT_CLASS(Racing::TriggerRoutine, OrvaneEngine::ScriptBehaviour, METHOD(OnTriggerEnter));
ORVANE_SCRIPT_CLASS(Racing::MaskedListener, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionStay),
                    METHOD(OnCollisionExit2D), METHOD(OnAnimatorMove), METHOD(OnAnimatorIK));

namespace {

using Log = std::vector<std::string>;

// The script class is looked up from the C++ type T, so the exact type matters. Boxed<int32_t>(5)
// reaches JumpInt, while Boxed<int64_t>(7) has no native conversion and does not.
template <class T>
ScriptObject* Boxed(T value)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    return runtime.Box(runtime.ClassForCppType(typeid(T)), &value);
}

// Creates a bare instance of the named script class; no scene game object is involved.
ScriptObject* NewGameObject(const char* className)
{
    return ScriptApi::NewObject(GameScriptClass(className));
}

class ScriptCallByNameTest : public ::testing::Test {
protected:
    // The script is added after the scene runtime and script host have started, and the log is
    // cleared last so that a test sees just its own entries.
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        jumper = AddScript(MakeNode("Player"), "Jumper");
        ScriptLog().clear();
    }

    // A call by name as messages make it: find, then call with the argument.
    CoroutineRecord* Call(const char* method, ScriptObject* argument)
    {
        // Gives null unless the method returned an enumerator, so null does not tell whether the
        // method ran; the log does.
        return jumper->InvokeAndStartCoroutine(jumper->FindMethod(method), argument);
    }

    ScriptBehaviour* jumper = nullptr;
};

TEST_F(ScriptCallByNameTest, ArgumentIsMatchedToTheParameterOrLeftToTheScriptSide)
{
    // Each argument is a function, so the object is created right before its call. A null received
    // text means that no method may run.
    struct Case {
        const char* method;
        ScriptObject* (*argument)();
        const char* received;
    };
    // Boxed int32_t, float and double values convert natively to one another. Conversion to an
    // integer cuts toward zero: 2.7 gives 2 and -2.7 gives -2. JumpNone runs with its argument
    // dropped. Object parameters accept the same or a derived class, as SubPart for Part.
    const Case cases[] = {
        {"JumpFloat", [] { return Boxed<int32_t>(3); }, "JumpFloat 3.000000"},
        {"JumpDouble", [] { return Boxed<int32_t>(3); }, "JumpDouble 3.000000"},
        {"JumpFloat", [] { return Boxed<double>(1.5); }, "JumpFloat 1.500000"},
        {"JumpDouble", [] { return Boxed<float>(0.25f); }, "JumpDouble 0.250000"},
        {"JumpInt", [] { return Boxed<float>(2.7f); }, "JumpInt 2"},
        {"JumpInt", [] { return Boxed<double>(-2.7); }, "JumpInt -2"},
        {"JumpInt", [] { return Boxed<int32_t>(5); }, "JumpInt 5"},
        {"JumpNone", [] { return Boxed<int32_t>(3); }, "JumpNone"},
        {"JumpText", [] { return static_cast<ScriptObject*>(ScriptApi::NewStringUtf8("go")); }, "JumpText go"},
        {"JumpAny", [] { return Boxed<int32_t>(3); }, "JumpAny Int32"},
        {"JumpPart", [] { return NewGameObject("SubPart"); }, "JumpPart SubPart"},
        {"JumpGear", [] { return Boxed<Racing::Gear>(Racing::Gear{4}); }, "JumpGear 4"},
        // No native rule: the call goes to the script side's
        // SetupCoroutine.InvokeMember, which converts or raises (see
        // tests/EngineApi/BehaviourFacesTests.cpp); this program does not
        // load the engine's script library, so nothing is called.
        {"JumpText", [] { return Boxed<int32_t>(3); }, nullptr},
        {"JumpPart", [] { return NewGameObject("Other"); }, nullptr},
        {"JumpFloat", [] { return Boxed<bool>(true); }, nullptr},
        {"JumpInt", [] { return Boxed<int64_t>(7); }, nullptr},
        {"JumpGear", [] { return Boxed<int32_t>(4); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received == nullptr ? c.method : c.received);
        ScriptLog().clear();
        ConsoleCapture console;
        EXPECT_EQ(Call(c.method, c.argument()), nullptr);
        EXPECT_EQ(ScriptLog(), c.received == nullptr ? Log{} : Log{c.received});
        // The console stays empty in the rows without a native call too, so nothing is reported
        // for them here.
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
}

TEST_F(ScriptCallByNameTest, WrongArgumentCountIsReportedAndCallsNothing)
{
    // When withArgument is false, null is passed, which counts as no argument and selects the "no
    // parameters" wording.
    struct Case {
        const char* method;
        bool withArgument;
        const char* error;
    };
    const Case cases[] = {
        {"Jump", true, "Failed to call function Jump of class Jumper\nCalling function Jump with 1 parameter but the "
                       "function requires 2."},
        {"Jump", false, "Failed to call function Jump of class Jumper\nCalling function Jump with no parameters but "
                        "the function requires 2."},
        {"JumpFloat", false, "Failed to call function JumpFloat of class Jumper\nCalling function JumpFloat with no "
                             "parameters but the function requires 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ConsoleCapture console;
        ScriptObject* exception = nullptr;
        EXPECT_EQ(jumper->InvokeWithArgument(jumper->FindMethod(c.method), c.withArgument ? Boxed<int32_t>(1) : nullptr,
                                             &exception),
                  nullptr);
        // A wrong count is a console report, not a script exception. The out parameter stays null,
        // so a caller must not take a null exception as proof that the method ran.
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(ConsoleCapture::Count(c.error), 1u) << ConsoleCapture::Text();
        EXPECT_TRUE(ScriptLog().empty());
    }
}

TEST_F(ScriptCallByNameTest, EnumeratorResultRunsAsACoroutineAndOtherResultsDoNot)
{
    CoroutineRecord* record = Call("Countdown", nullptr);
    EXPECT_NE(record, nullptr);
    EXPECT_EQ(ScriptLog(), (Log{"Countdown 1"}));  // the first step ran at once

    ScriptLog().clear();
    EXPECT_EQ(Call("Self", nullptr), nullptr);
    EXPECT_EQ(jumper->StartCoroutineIfEnumerator(jumper->FindMethod("Self"), jumper->GetScriptObject()), nullptr);
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(ScriptCallByNameTest, ExceptionIsKeptByTheCallAndLoggedOnceByTheCoroutineStart)
{
    {
        ConsoleCapture console;
        ScriptObject* exception = nullptr;
        // InvokeWithArgument gives the exception to its caller and logs nothing; reporting it is
        // left to the caller.
        EXPECT_EQ(jumper->InvokeWithArgument(jumper->FindMethod("Stumble"), Boxed<int32_t>(1), &exception), nullptr);
        EXPECT_NE(exception, nullptr);
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    // Without the script side's stack-trace class the entry carries no message
    // text: one log entry is what shows.
    ConsoleCapture console;
    // This path has no out parameter for the exception, so it is logged on the way and null comes
    // back.
    EXPECT_EQ(Call("Stumble", Boxed<int32_t>(1)), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("(Filename:"), 1u) << ConsoleCapture::Text();
}

TEST_F(ScriptCallByNameTest, FindMethodSearchesBaseClassesAndNeedsAScriptObject)
{
    EXPECT_NE(jumper->FindMethod("Crouch"), nullptr);
    EXPECT_EQ(jumper->FindMethod("Missing"), nullptr);
    EXPECT_EQ(jumper->FindMethod("Reset"), nullptr);  // static methods are not messages
    // A component with no script object behind it: the lookup gives null and the call by name
    // gives false.
    auto* unbound = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
    EXPECT_EQ(unbound->FindMethod("Crouch"), nullptr);
    EXPECT_FALSE(unbound->CallMethodByNameNoArgs("Land"));
}

TEST_F(ScriptCallByNameTest, CallByNameWithoutArgumentsTakesOnlyParameterlessMethods)
{
    struct Case {
        const char* name;
        bool found;
    };
    // JumpFloat exists but needs a parameter, so it is treated like a missing name. Reset is
    // static and still counts here, unlike with FindMethod.
    const Case cases[] = {{"Land", true}, {"Reset", true}, {"Crouch", true}, {"JumpFloat", false}, {"Missing", false}};
    for (const Case& c : cases)
        EXPECT_EQ(jumper->CallMethodByNameNoArgs(c.name), c.found) << c.name;
    EXPECT_EQ(ScriptLog(), (Log{"Land", "Reset", "Crouch"}));
}

// ---- Internal messages ----

// Hands the record back as the script collision: the tests pass a script object.
class ScriptObjectCollisions : public PhysicsModule {
public:
    // The record travels as void*, so the cast holds as long as the payload was built from a
    // ScriptObject pointer.
    ScriptObject* CreateScriptCollision(void* collision) override { return static_cast<ScriptObject*>(collision); }
};

class ScriptInternalMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        go = MakeNode("Car");
        listener = AddScript(go, "Listener");
        ScriptLog().clear();
    }

    void Send(const InternalMessageId& message, MessagePayload payload) { go->SendInternalMessage(message, payload); }

    GameObject* go = nullptr;
    ScriptBehaviour* listener = nullptr;
};

TEST_F(ScriptInternalMessageTest, DisabledComponentSkipsOnlyTheMessagesMarkedForEnabledScripts)
{
    Send(kOnWillRenderObject, MessagePayload::None());
    Send(kOnTriggerEnter, MessagePayload::FromObject(ClassIDs::ScriptBehaviour, listener));
    // The same two messages are sent while enabled and while disabled. OnWillRenderObject is
    // logged once and OnTriggerEnter twice, so the enabled state filters just the first.
    listener->SetEnabled(false);
    Send(kOnWillRenderObject, MessagePayload::None());
    Send(kOnTriggerEnter, MessagePayload::FromObject(ClassIDs::ScriptBehaviour, listener));
    EXPECT_EQ(ScriptLog(), (Log{"OnWillRenderObject", "OnTriggerEnter Listener", "OnTriggerEnter Listener"}));
}

TEST_F(ScriptInternalMessageTest, PayloadBecomesTheScriptArgument)
{
    // Kept for the restore at the end: collisions is a local object, and leaving it installed
    // would leave the interface pointing at a dead object. The loop uses EXPECT, which does not
    // return early, so a mismatch still reaches the restore.
    IPhysics* module = PhysicsInterface();
    ScriptObjectCollisions collisions;
    SetPhysicsInterface(&collisions);
    struct Case {
        const InternalMessageId* message;
        MessagePayload (*payload)();
        const char* received;
    };
    // Each factory sets the payload kind, which must suit the parameter: bool, float, int, a
    // native object, a script object or a record. The collision row passes through
    // CreateScriptCollision of the module installed above, which returns the Part unchanged.
    const Case cases[] = {
        {&kOnApplicationPause, [] { return MessagePayload::FromBool(true); }, "OnApplicationPause 1"},
        {&kOnJointBreak, [] { return MessagePayload::FromFloat(2.5f); }, "OnJointBreak 2.500000"},
        {&kOnLevelWasLoaded, [] { return MessagePayload::FromInt(3); }, "OnLevelWasLoaded 3"},
        {&kOnTriggerEnter, [] { return MessagePayload::FromObject(ClassIDs::GameObject, nullptr); },
         "OnTriggerEnter null"},
        {&kOnControllerColliderHit, [] { return MessagePayload::FromScriptObject(NewGameObject("SubPart")); },
         "OnControllerColliderHit SubPart"},
        {&kOnCollisionEnter, [] { return MessagePayload::FromRecord(kPayloadCollision, NewGameObject("Part")); },
         "OnCollisionEnter Part"},
    };
    for (const Case& c : cases) {
        ScriptLog().clear();
        Send(*c.message, c.payload());
        EXPECT_EQ(ScriptLog(), (Log{c.received}));
    }
    SetPhysicsInterface(module);
}

TEST_F(ScriptInternalMessageTest, PayloadThatCannotBeTheArgumentIsNotDelivered)
{
    ConsoleCapture console;
    // Dropped without a console line, unlike the object of the wrong class below, which is
    // reported.
    Send(kOnLevelWasLoaded, MessagePayload::None());  // the method needs an int
    EXPECT_EQ(ConsoleCapture::Text(), "");
    Send(kOnControllerColliderHit, MessagePayload::FromScriptObject(NewGameObject("Other")));
    EXPECT_TRUE(ScriptLog().empty());
    EXPECT_EQ(ConsoleCapture::Count("OnControllerColliderHit couldn't be called because the expected parameter Part "
                                    "doesn't match Other."),
              1u)
        << ConsoleCapture::Text();
}

TEST_F(ScriptInternalMessageTest, MessageMethodReturningAnEnumeratorRunsAsACoroutine)
{
    // A separate node keeps the Listener, which also has OnTriggerEnter, from adding to the log.
    GameObject* other = MakeNode("Trigger");
    AddScript(other, "TriggerRoutine");
    MessagePayload payload = MessagePayload::FromObject(ClassIDs::ScriptBehaviour, listener);
    other->SendInternalMessage(kOnTriggerEnter, payload);
    EXPECT_EQ(ScriptLog(), (Log{"OnTriggerEnter 1"}));
}

TEST_F(ScriptInternalMessageTest, MaskAndHandlingFollowTheScriptsMethods)
{
    // The two bits are 0x10 and 0x2. Listener's other methods add no bit, so a message such as
    // OnTriggerEnter can be handled although the mask does not show it.
    EXPECT_EQ(listener->GetMessageMask(), 0x12u);  // OnCollisionEnter, OnWillRenderObject
    EXPECT_TRUE(go->WillHandleMessage(kOnTriggerEnter));
    EXPECT_FALSE(go->WillHandleMessage(kOnTriggerExit));

    ScriptBehaviour* masked = AddScript(go, "MaskedListener");
    EXPECT_EQ(masked->GetMessageMask(), 0x1u | 0x100u | 0x40u | 0x80u);
    // The game object combines the masks of its scripts: 0x12 from the Listener and 0x1C1 from the
    // MaskedListener give 0x1D3.
    EXPECT_EQ(go->GetMessageMask(), 0x1D3u);

    // With no script object there are no methods to inspect, so the mask is zero and
    // OnTriggerEnter is refused.
    auto* unbound = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
    EXPECT_EQ(unbound->GetMessageMask(), 0u);
    EXPECT_FALSE(unbound->CanHandleMessage(kOnTriggerEnter.index));
}

}  // namespace
