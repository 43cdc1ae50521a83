// orvane-test: engine-api
// Script behaviours and coroutines and the engine-invoked support
// classes with their annotation attributes, through the engine
// script API library as the player loads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/textures/RenderTexture.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/AttributeHelperEngine.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ResourceRequest.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/SetupCoroutine.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Pit {

// What the test scripts did, in order.
inline std::vector<std::string>& PitLog()
{
    // One list for scripts and tests alike, reached through a function because script methods have
    // no fixture to write to. It outlives a test, so SetUp clears it.
    static std::vector<std::string> log;
    return log;
}

// ---- Required components ----

// One attribute naming one type, directly below ScriptBehaviour.
struct NeedsLight : OrvaneEngine::ScriptBehaviour {};
// No attribute of its own.
struct PlainBase : OrvaneEngine::ScriptBehaviour {};
// The same attribute two levels down.
struct LowNeedsLight : PlainBase {};
// Two attributes directly below ScriptBehaviour.
struct NeedsTwo : OrvaneEngine::ScriptBehaviour {};
// Its own attribute over a base that has one: both, this class's first.
struct NeedsCameraToo : NeedsLight {};

// ---- Single instance and run in editor ----

struct Unique : OrvaneEngine::ScriptBehaviour {};
struct UniqueChild : Unique {};
struct EditorBase : OrvaneEngine::ScriptBehaviour {};
struct EditorChild : EditorBase {};

// ---- Calls by name ----

struct Horn : OrvaneEngine::ScriptBehaviour {
    void Base() { PitLog().push_back("Base"); }
};

// Target for calls by name. Honk has overloads for no argument, a number and a text, Reset has two
// static ones, and Base is inherited, so a lookup has to weigh argument type, static or instance,
// and the base class.
struct Caller : Horn {
    void Honk() { PitLog().push_back("Honk"); }
    void Honk(int32_t times) { PitLog().push_back("Honk " + std::to_string(times)); }
    void Honk(ScriptString* text) { PitLog().push_back("Honk text " + ScriptStringToUtf8(text)); }
    void Wide(int64_t value) { PitLog().push_back("Wide " + std::to_string(value)); }
    void Text(ScriptString* text) { PitLog().push_back("Text " + ScriptStringToUtf8(text)); }
    // Returns a value and logs nothing, so a call shows in its boxed result and not in PitLog.
    int32_t Twice(int32_t value) { return value * 2; }
    void Fail() { ScriptApi::RaiseArgumentException("failed"); }
    // Writes through its reference, which would alter the caller's boxed value if that were handed
    // over directly.
    void Flip(bool& value)
    {
        value = !value;
        PitLog().push_back(value ? "Flip true" : "Flip false");
    }
    static void Reset() { PitLog().push_back("Reset"); }
    static void Reset(float value) { PitLog().push_back("Reset " + std::to_string(value)); }
};

// ---- Coroutines ----

struct Runner : OrvaneEngine::ScriptBehaviour {
    OrvaneEngine::IEnumerator Ticking()
    {
        // Logs before it yields: starting it gives the first line at once and each later resume
        // one more, so three frames after the start make four ticks. The loop has no end of its
        // own and runs until it is stopped.
        for (;;) {
            PitLog().push_back("tick");
            co_yield nullptr;
        }
    }
    OrvaneEngine::IEnumerator Counting(int32_t count)
    {
        PitLog().push_back("count " + std::to_string(count));
        co_yield nullptr;
    }
    OrvaneEngine::IEnumerator NoValue()
    {
        PitLog().push_back("no value");
        co_yield nullptr;
    }
    OrvaneEngine::IEnumerator Waiting()
    {
        PitLog().push_back("wait");
        // The wait object is made when the coroutine gets here, during its start, so the 0.25
        // seconds count from then, and "waited" is logged on the first frame that reaches that
        // time.
        co_yield OrvaneEngine::WaitForSeconds::New(0.25f);
        PitLog().push_back("waited");
    }
};

// ---- Image filters ----

// Logs the textures it is handed, by whether they are the test's.
struct FinalFilter : OrvaneEngine::ScriptBehaviour {
    // A static slot that the test fills with the wrapper it expects and empties again, since it
    // lives on after the test.
    static ScriptObject*& Source()
    {
        static ScriptObject* source = nullptr;
        return source;
    }
    // Compares by pointer, so a second wrapper for the same texture would log as "other". A null
    // destination stands for the screen.
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination)
    {
        PitLog().push_back(std::string(source == Source() ? "source" : "other") + " " +
                           (destination == nullptr ? "screen" : "texture"));
    }
};
// The empty body is enough: the test looks at the attributes the registration gives the method and
// does not call it.
struct OpaqueFilter : OrvaneEngine::ScriptBehaviour {
    void OnRenderImage(OrvaneEngine::RenderTexture*, OrvaneEngine::RenderTexture*) {}
};

using HonkNone = void();
using HonkTimes = void(int32_t);
using HonkText = void(ScriptString*);
using ResetNone = void();
using ResetValue = void(float);

}  // namespace Pit

ORVANE_SCRIPT_CLASS(Pit::NeedsLight, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Light*>()));
ORVANE_SCRIPT_CLASS(Pit::PlainBase, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Pit::LowNeedsLight, Pit::PlainBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Light*>()));
// The second attribute leaves its first slot null and names Camera in the second one. The stored
// attribute keeps that gap, while the gathered list skips it and reads "Light,Camera".
ORVANE_SCRIPT_CLASS(Pit::NeedsTwo, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Light*>()),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, nullptr, ScriptClassOf<OrvaneEngine::Camera*>()));
ORVANE_SCRIPT_CLASS(Pit::NeedsCameraToo, Pit::NeedsLight,
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::Camera*>()));
ORVANE_SCRIPT_CLASS(Pit::Unique, OrvaneEngine::ScriptBehaviour, CLASS_ATTRIBUTE(OrvaneEngine::DisallowMultipleComponent));
ORVANE_SCRIPT_CLASS(Pit::UniqueChild, Pit::Unique);
ORVANE_SCRIPT_CLASS(Pit::EditorBase, OrvaneEngine::ScriptBehaviour, CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode));
ORVANE_SCRIPT_CLASS(Pit::EditorChild, Pit::EditorBase);
ORVANE_SCRIPT_CLASS(Pit::Horn, OrvaneEngine::ScriptBehaviour, METHOD(Base));
// An overloaded name alone does not say which function is meant, so each overload is registered
// together with its function type.
ORVANE_SCRIPT_CLASS(Pit::Caller, Pit::Horn, METHOD_SIG(Honk, Pit::HonkNone), METHOD_SIG(Honk, Pit::HonkTimes),
                    METHOD_SIG(Honk, Pit::HonkText), METHOD(Wide), METHOD(Text), METHOD(Twice), METHOD(Fail), METHOD(Flip),
                    STATIC_METHOD_SIG(Reset, Pit::ResetNone), STATIC_METHOD_SIG(Reset, Pit::ResetValue));
ORVANE_SCRIPT_CLASS(Pit::FinalFilter, OrvaneEngine::ScriptBehaviour, METHOD(OnRenderImage));
// The attributes sit on the method and not on the class; they put the filter in the after-opaque
// list and set its transformsToLDR flag.
ORVANE_SCRIPT_CLASS(Pit::OpaqueFilter, OrvaneEngine::ScriptBehaviour,
                    METHOD(OnRenderImage, ATTRIBUTE(OrvaneEngine::ImageEffectOpaque),
                           ATTRIBUTE(OrvaneEngine::ImageEffectTransformsToLDR)));
ORVANE_SCRIPT_CLASS(Pit::Runner, OrvaneEngine::ScriptBehaviour, METHOD(Ticking), METHOD(Counting), METHOD(NoValue),
                    METHOD(Waiting));

namespace BehaviourFaces {

using Pit::PitLog;
using Lines = std::vector<std::string>;
using OrvaneEngine::AttributeHelperEngine;
using OrvaneEngine::SetupCoroutine;

// The box gets the class of T itself, so the template argument picks the type the overload search
// sees: BoxedValue<int64_t>(1) is an Int64 and no Int32, even though 1 would fit.
template <class T>
ScriptObject* BoxedValue(T value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value);
}

ScriptString* Utf8(const char* text) { return ScriptApi::NewStringUtf8(text); }

// The class names of a type array's elements ("null" for empty slots); "none"
// for no array.
std::string TypeNames(Array<System::Type*>* types)
{
    // A missing array is told apart from an empty one, which gives an empty text. Null slots are
    // written out, so the unused slots of an attribute stay visible, as in "Light,null,null".
    if (types == nullptr)
        return "none";
    std::string text;
    for (int32_t i = 0; i < types->Count(); ++i)
    {
        ScriptClass* klass = ScriptApi::ClassFromTypeObject((*types)[static_cast<uintptr_t>(i)]);
        text += (i == 0 ? "" : ",") + std::string(klass == nullptr ? "null" : ScriptApi::ClassName(klass));
    }
    return text;
}

std::string ClassNameOf(System::Type* type)
{
    ScriptClass* klass = ScriptApi::ClassFromTypeObject(type);
    return klass == nullptr ? "null" : ScriptApi::ClassName(klass);
}

// Runs scripts as components in a small player: AddScript creates the game object and its script,
// RunFrame moves the time and lets due delayed calls run, and the scripts report through PitLog.
// GoogleTest makes a new fixture object for each test, so the frame count starts at 0 again.
class BehaviourFacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        PitLog().clear();
    }

    // A game object with a script component of class T added through the
    // script API, and T's script object.
    template <class T>
    T* AddScript(GameObject*& go, const char* name = "Car")
    {
        // Hands the engine object back through go, replacing what it held, because several tests
        // go on to inspect its components.
        go = MakeGameObject(name, false);
        return static_cast<T*>(Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<T>()));
    }

    // One frame of the player loop as far as the delayed calls go.
    void RunFrame()
    {
        ++m_Frame;
        auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time.AdvanceFrame();
        // Computed from the frame number and not added up, so rounding errors do not collect:
        // frame 3 is at 0.3. The time has to move before the updates below, which run what is due
        // at that time.
        time.SetTime(m_Frame * 0.1);
        DelayedCallManagerInstance().Update(kDelayedCallFrameStart);
        DelayedCallManagerInstance().Update(kDelayedCallFixedStep);
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }

    int m_Frame = 0;
};

// ---- Support classes: attributes ----

TEST_F(BehaviourFacesTest, RequiredComponentsKeepTheSlotsOfASingleDirectAttributeAndGatherTheRest)
{
    // A lone attribute directly on a child of ScriptBehaviour returns its three slots as they are,
    // nulls included. The other cases gather the types into a list without gaps, and a class with
    // no attribute yields no array at all.
    EXPECT_EQ(TypeNames(AttributeHelperEngine::GetRequiredComponents(TypeOf<Pit::NeedsLight>())), "Light,null,null");
    EXPECT_EQ(TypeNames(AttributeHelperEngine::GetRequiredComponents(TypeOf<Pit::LowNeedsLight>())), "Light");
    EXPECT_EQ(TypeNames(AttributeHelperEngine::GetRequiredComponents(TypeOf<Pit::NeedsTwo>())), "Light,Camera");
    EXPECT_EQ(TypeNames(AttributeHelperEngine::GetRequiredComponents(TypeOf<Pit::NeedsCameraToo>())), "Camera,Light");
    EXPECT_EQ(TypeNames(AttributeHelperEngine::GetRequiredComponents(TypeOf<Pit::PlainBase>())), "none");
    EXPECT_EQ(TypeNames(AttributeHelperEngine::GetRequiredComponents(TypeOf<OrvaneEngine::ScriptBehaviour>())), "none");
    EXPECT_EQ(TypeNames(AttributeHelperEngine::GetRequiredComponents(nullptr)), "none");
}

TEST_F(BehaviourFacesTest, AddingAScriptAddsItsRequiredComponentFirst)
{
    for (const char* name : {"NeedsLight", "LowNeedsLight", "NeedsCameraToo"})
    {
        SCOPED_TRACE(name);
        GameObject* go = MakeGameObject("Car", false);
        // The class comes from the script image by name, so one loop covers all three types; the
        // added object's class is compared with it at the end.
        ScriptClass* klass = ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Pit", name);
        ConsoleCapture console;
        ScriptObject* added = Script<OrvaneEngine::GameObject>(go)->AddComponent(
            static_cast<System::Type*>(ScriptApi::ClassTypeObject(klass)));
        ASSERT_NE(added, nullptr) << ConsoleCapture::Text();
        EXPECT_EQ(ConsoleCapture::Text(), "");
        std::vector<ClassID> classes;
        for (int i = 0; i < go->GetComponentCount(); ++i)
            classes.push_back(go->GetComponentClassIDAtIndex(i));
        // Required components go in between the Transform and the script, in the order
        // GetRequiredComponents gives: NeedsCameraToo gets Transform, Camera, Light and script,
        // and the other two lack the Camera.
        std::vector<ClassID> expected{ClassIDs::Transform};
        if (std::string(name) == "NeedsCameraToo")
            expected.push_back(ClassIDs::Camera);
        expected.push_back(ClassIDs::Light);
        expected.push_back(ClassIDs::ScriptBehaviour);
        EXPECT_EQ(classes, expected);
        EXPECT_EQ(ScriptApi::ObjectClass(added), klass);
    }
}

TEST_F(BehaviourFacesTest, SingleInstanceAnswersTheBaseMostCarrierAndTheEngineRefusesASecond)
{
    // The child answers with Unique, the class that carries the attribute, and not with itself;
    // that name is what the refusal message quotes.
    EXPECT_EQ(ClassNameOf(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Pit::UniqueChild>())),
              "Unique");
    EXPECT_EQ(ClassNameOf(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Pit::Unique>())),
              "Unique");
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Pit::PlainBase>()), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);

    GameObject* go = nullptr;
    ASSERT_NE(AddScript<Pit::Unique>(go), nullptr);
    ConsoleCapture console;
    // A refused component returns null and leaves the object as it was: the count of 2 is the
    // Transform and the first script.
    EXPECT_EQ(Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<Pit::UniqueChild>()), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Can't add 'UniqueChild' to Car because a 'Unique' is already added to the game "
                                    "object!"),
              1u)
        << ConsoleCapture::Text();
    EXPECT_EQ(go->GetComponentCount(), 2);
    // Unrelated scripts are still welcome.
    EXPECT_NE(Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<Pit::PlainBase>()), nullptr);
}

TEST_F(BehaviourFacesTest, EditorScriptIsTheRunInEditorAttributeOnTheClassOrABaseBelowScriptBehaviour)
{
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<Pit::EditorBase>()));
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<Pit::EditorChild>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<Pit::NeedsLight>()));
    // The search covers classes below ScriptBehaviour, so ScriptBehaviour itself answers false,
    // and null does so too rather than raise.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<OrvaneEngine::ScriptBehaviour>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(nullptr));
}

TEST_F(BehaviourFacesTest, TheEngineFindsTheSupportClassesAndTheClassesItKnowsByName)
{
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    // The engine looks these up by name. Renaming a class or method on the script side alone would
    // still compile and leave an entry null here.
    EXPECT_NE(common.getRequiredComponents, nullptr);
    EXPECT_NE(common.getParentTypeDisallowingMultipleInclusion, nullptr);
    EXPECT_NE(common.checkIsEditorScript, nullptr);
    EXPECT_NE(common.setupCoroutineInvokeMember, nullptr);
    EXPECT_NE(common.setupCoroutineInvokeStatic, nullptr);
    EXPECT_EQ(common.imageEffectOpaque, ScriptClassOf<OrvaneEngine::ImageEffectOpaque*>());
    EXPECT_EQ(common.imageEffectTransformsToLDR, ScriptClassOf<OrvaneEngine::ImageEffectTransformsToLDR*>());
    EXPECT_EQ(common.hideInInspector, ScriptClassOf<OrvaneEngine::HideInInspector*>());
    EXPECT_EQ(common.serializePrivateVariables, ScriptClassOf<OrvaneEngine::SerializePrivateVariables*>());

    // The wait instructions under their new base, still known by name.
    ScriptClass* waitInstruction = ScriptClassOf<OrvaneEngine::WaitInstruction*>();
    EXPECT_STREQ(ScriptApi::ClassName(waitInstruction), "WaitInstruction");
    // These five have WaitInstruction as their direct parent, while ResourceRequest sits one level
    // lower, under asyncOperation, and so is checked after the loop.
    for (ScriptClass* klass : {common.waitForSeconds, common.waitForFixedUpdate, common.waitForEndOfFrame,
                               common.coroutine, common.asyncOperation})
    {
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(ScriptApi::ClassParent(klass), waitInstruction) << ScriptApi::ClassName(klass);
    }
    EXPECT_EQ(common.resourceRequest, ScriptClassOf<OrvaneEngine::ResourceRequest*>());
    EXPECT_EQ(ScriptApi::ClassParent(common.resourceRequest), common.asyncOperation);
}

TEST_F(BehaviourFacesTest, AttributesWithValuesKeepWhatTheirRegistrationGave)
{
    ScriptArray* attributes = ScriptApi::ClassAttributes(ScriptClassOf<Pit::NeedsTwo*>());
    ASSERT_EQ(ScriptApi::ArrayLength(attributes), 2);
    auto* second = static_cast<OrvaneEngine::RequireComponent*>(ScriptApi::GetArrayElementObject(attributes, 1));
    EXPECT_EQ(second->m_Type0, nullptr);
    EXPECT_EQ(ClassNameOf(second->m_Type1), "Camera");
    EXPECT_EQ(second->m_Type2, nullptr);
}

// ---- Support classes: calls by name ----

TEST_F(BehaviourFacesTest, InvokeMemberPicksTheOverloadByTheArgument)
{
    GameObject* go = nullptr;
    Pit::Caller* caller = AddScript<Pit::Caller>(go);
    ASSERT_NE(caller, nullptr);
    // A null argument picks the overload without parameters, and a method that returns nothing
    // gives back null.
    EXPECT_EQ(SetupCoroutine::InvokeMember(caller, Utf8("Honk"), nullptr), nullptr);
    SetupCoroutine::InvokeMember(caller, Utf8("Honk"), BoxedValue<int32_t>(3));
    SetupCoroutine::InvokeMember(caller, Utf8("Honk"), Utf8("beep"));
    SetupCoroutine::InvokeMember(caller, Utf8("Base"), nullptr);          // a base class's method
    SetupCoroutine::InvokeMember(caller, Utf8("Wide"), BoxedValue<int32_t>(-7));  // widened to Int64
    ScriptObject* twice = SetupCoroutine::InvokeMember(caller, Utf8("Twice"), BoxedValue<int32_t>(21));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptRuntime::Unbox(twice)), 42);
    EXPECT_EQ(PitLog(), (Lines{"Honk", "Honk 3", "Honk text beep", "Base", "Wide -7"}));
    PitLog().clear();

    // A parameter taken by reference gets a copy: the shared boxed Boolean
    // stays true.
    ScriptObject* shared = ScriptRuntime::Get().BoxedBoolean(true);
    SetupCoroutine::InvokeMember(caller, Utf8("Flip"), shared);
    // Other code may hold the same shared box, so a write into it would turn their true into
    // false. The log line shows that the method did flip its own copy.
    EXPECT_TRUE(*static_cast<bool*>(ScriptRuntime::Unbox(shared)));
    EXPECT_EQ(PitLog().back(), "Flip false");

    SetupCoroutine::InvokeStatic(TypeOf<Pit::Caller>(), Utf8("Reset"), nullptr);
    SetupCoroutine::InvokeStatic(TypeOf<Pit::Caller>(), Utf8("Reset"), BoxedValue<float>(0.5f));
    EXPECT_EQ(PitLog().back(), "Reset 0.500000");
    EXPECT_EQ(PitLog()[PitLog().size() - 2], "Reset");
}

TEST_F(BehaviourFacesTest, InvokeMemberRaisesForANullTargetAMissingMethodAndPassesOnWhatTheMethodRaises)
{
    GameObject* go = nullptr;
    Pit::Caller* caller = AddScript<Pit::Caller>(go);
    // A result of 0 from rfind at position 0 means a matching prefix, so this checks the exception
    // class and leaves its message open; the checks without rfind compare the whole text.
    EXPECT_EQ(RaisedBy([] { SetupCoroutine::InvokeMember(nullptr, Utf8("Honk"), nullptr); }).rfind(
                  "System.NullReferenceException:", 0),
              0u);
    EXPECT_EQ(RaisedBy([] { SetupCoroutine::InvokeStatic(nullptr, Utf8("Reset"), nullptr); }).rfind(
                  "System.NullReferenceException:", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(caller, Utf8("Missing"), nullptr); }),
              "System.MissingMethodException:Method 'Pit.Caller.Missing' not found.");
    // Static methods are not members, instance methods not statics.
    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(caller, Utf8("Reset"), nullptr); }),
              "System.MissingMethodException:Method 'Pit.Caller.Reset' not found.");
    EXPECT_EQ(RaisedBy([] { SetupCoroutine::InvokeStatic(TypeOf<Pit::Caller>(), Utf8("Honk"), nullptr); }),
              "System.MissingMethodException:Method 'Pit.Caller.Honk' not found.");
    // No one-parameter overload takes the value: a Boolean is no number, an
    // Int64 does not narrow, a Double does not turn into a Single.
    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(caller, Utf8("Honk"), BoxedValue<bool>(true)); }),
              "System.MissingMethodException:Method 'Pit.Caller.Honk' not found.");
    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(caller, Utf8("Honk"), BoxedValue<int64_t>(1)); }),
              "System.MissingMethodException:Method 'Pit.Caller.Honk' not found.");
    EXPECT_EQ(RaisedBy([] { SetupCoroutine::InvokeStatic(TypeOf<Pit::Caller>(), Utf8("Reset"), BoxedValue<double>(1)); }),
              "System.MissingMethodException:Method 'Pit.Caller.Reset' not found.");
    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(caller, Utf8("Text"), BoxedValue<int32_t>(1)); }),
              "System.MissingMethodException:Method 'Pit.Caller.Text' not found.");
    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(caller, nullptr, nullptr); }).rfind(
                  "System.ArgumentNullException:", 0),
              0u);
    // An exception raised inside the called method has to come through as it is, without a wrapper
    // of another class.
    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(caller, Utf8("Fail"), nullptr); }),
              "System.ArgumentException:failed");
    // The failed lookups must not have run some other method on the way, such as the Honk without
    // parameters.
    EXPECT_TRUE(PitLog().empty());
}

TEST_F(BehaviourFacesTest, TheEngineLeavesArgumentsItCannotMatchToInvokeMember)
{
    GameObject* go = nullptr;
    AddScript<Pit::Caller>(go);
    // Index 0 is the Transform, so the script that AddScript added is at 1.
    auto* component = static_cast<::ScriptBehaviour*>(go->GetComponentAtIndex(1));
    ConsoleCapture console;
    // Int32 to Int64 has no native rule: the script side widens it.
    ScriptObject* raised = nullptr;
    component->InvokeWithArgument(component->FindMethod("Wide"), BoxedValue<int32_t>(5), &raised);
    EXPECT_EQ(raised, nullptr);
    EXPECT_EQ(PitLog(), (Lines{"Wide 5"}));
    // Nothing takes an Int32 as text: the script side raises, and the call keeps it.
    component->InvokeWithArgument(component->FindMethod("Text"), BoxedValue<int32_t>(5), &raised);
    ASSERT_NE(raised, nullptr);
    EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(raised)), "MissingMethodException");
    // The caller passed a place for the exception, so it is handed back there and not written to
    // the console as well.
    EXPECT_EQ(ConsoleCapture::Text(), "");
    EXPECT_EQ(PitLog(), (Lines{"Wide 5"}));
}

// ---- Behaviours and coroutines ----

TEST_F(BehaviourFacesTest, PrintMessageLogsTheTextOfAnyValueAndNullAsTheNullText)
{
    ConsoleCapture console;
    OrvaneEngine::ScriptBehaviour::PrintMessage(nullptr);
    OrvaneEngine::ScriptBehaviour::PrintMessage(Utf8("lap 3"));
    EXPECT_EQ(ConsoleCapture::Count("Null"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(ConsoleCapture::Count("lap 3"), 1u) << ConsoleCapture::Text();
    // The prints are also compared by position, as the counts alone would not show their order.
    EXPECT_LT(ConsoleCapture::Text().find("Null"), ConsoleCapture::Text().find("lap 3"));
}

TEST_F(BehaviourFacesTest, ADroppedAndCollectedCoroutineHandleLeavesItsCoroutineRunning)
{
    GameObject* go = nullptr;
    Pit::Runner* runner = AddScript<Pit::Runner>(go);
    ASSERT_NE(runner, nullptr);
    EXPECT_NE(runner->StartCoroutine(runner->Ticking()), nullptr);
    // The handle is dropped at once.
    ScriptRuntime::Get().Collect();
    RunFrames(3);
    // One tick comes from the start, which runs the body up to its first yield, and three from the
    // frames. Had the dropped handle been what kept the coroutine alive, the collection would have
    // ended it after the first.
    EXPECT_EQ(PitLog(), (Lines{"tick", "tick", "tick", "tick"}));
    runner->StopAllCoroutines();
    RunFrame();
    EXPECT_EQ(PitLog().size(), 4u);
}

TEST_F(BehaviourFacesTest, ACoroutineYieldingNullAllocatesNothingFromFrameToFrame)
{
    GameObject* go = nullptr;
    Pit::Runner* runner = AddScript<Pit::Runner>(go);
    runner->StartCoroutine(runner->Ticking());
    // Two frames run first, so that anything allocated by the start is already in the baseline
    // count.
    RunFrames(2);
    const size_t objects = ScriptRuntime::Get().Heap().ObjectCount();
    RunFrames(10);
    EXPECT_EQ(ScriptRuntime::Get().Heap().ObjectCount(), objects);
    // 1 tick from the start, 2 from the first frames and 10 from the measured ones: the coroutine
    // did run while the object count stood still.
    EXPECT_EQ(PitLog().size(), 13u);
}

TEST_F(BehaviourFacesTest, StartCoroutineByNameHandsTheValueToAOneParameterMethod)
{
    GameObject* go = nullptr;
    Pit::Runner* runner = AddScript<Pit::Runner>(go);
    EXPECT_NE(runner->StartCoroutine(Utf8("Counting"), BoxedValue<int32_t>(7)), nullptr);
    EXPECT_NE(runner->StartCoroutine(Utf8("NoValue")), nullptr);
    // The two entries of an enumerator start are one body.
    EXPECT_NE(runner->StartCoroutine_Auto(runner->Waiting().Get()), nullptr);
    // All three bodies ran to their first yield inside the start calls, so their lines are there
    // in start order before any frame.
    EXPECT_EQ(PitLog(), (Lines{"count 7", "no value", "wait"}));
    // Yielding a new WaitForSeconds(0.25) still waits: started at 0, due at 0.25.
    RunFrames(2);
    // After two frames the time is 0.2, below 0.25; the third frame reaches 0.3 and resumes the
    // body. Counting and NoValue finish without another line, so the size stays 3.
    EXPECT_EQ(PitLog().size(), 3u);
    RunFrame();
    EXPECT_EQ(PitLog().back(), "waited");
}

TEST_F(BehaviourFacesTest, ScriptsWithOnRenderImageAreTheirCamerasImageFiltersWhileEnabled)
{
    GameObject* go = nullptr;
    // Without a camera the method stays a plain method.
    AddScript<Pit::FinalFilter>(go, "Plain");

    go = MakeGameObject("Eye", false);
    auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    ASSERT_NE(camera, nullptr);
    auto* scripts = Script<OrvaneEngine::GameObject>(go);
    scripts->AddComponent(TypeOf<Pit::FinalFilter>());
    scripts->AddComponent(TypeOf<Pit::OpaqueFilter>());
    const ImageFilters& filters = camera->GetImageFilters();
    // The argument chooses the list: false gives the ordinary filters, true those marked
    // ImageEffectOpaque. One entry in each also shows that the script on the object without a
    // camera did not join them.
    ASSERT_EQ(filters.GetFilters(false).size(), 1u);
    ASSERT_EQ(filters.GetFilters(true).size(), 1u);
    // Copied by value: disabling the script below empties the list it came from, while owner is
    // still needed to enable it again.
    const ImageFilters::Filter final = filters.GetFilters(false)[0];
    const ImageFilters::Filter opaque = filters.GetFilters(true)[0];
    EXPECT_FALSE(final.transformsToLDR);
    EXPECT_TRUE(opaque.afterOpaque);
    EXPECT_TRUE(opaque.transformsToLDR);

    // The chain hands the script its textures.
    auto* source = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    Pit::FinalFilter::Source() = ObjectToScriptWrapper(source);
    // Source was set just before, as OnRenderImage compares its argument with it. The null
    // destination is what the script logs as "screen".
    final.callback(final.owner, source, nullptr);
    EXPECT_EQ(PitLog(), (Lines{"source screen"}));

    // Disabling takes the filter out at once and enabling puts it back, without removing the
    // component; the opaque filter is not touched.
    static_cast<Behaviour*>(final.owner)->SetEnabled(false);
    EXPECT_TRUE(filters.GetFilters(false).empty()) << "a disabled script leaves the chain";
    EXPECT_EQ(filters.GetFilters(true).size(), 1u);
    static_cast<Behaviour*>(final.owner)->SetEnabled(true);
    EXPECT_EQ(filters.GetFilters(false).size(), 1u);
    // The static lives on after the test, so it must not keep pointing to this test's wrapper.
    Pit::FinalFilter::Source() = nullptr;
}

}  // namespace BehaviourFaces
