/*
 * Exercises the script callables of the animation event by looking each one up by name and calling
 * it through a typed function pointer. A test calls a setter, then reads the value back through a
 * getter or straight from the native record behind the script object's pointer. The fixture calls
 * Create before a test and Destroy after it, and the accessors need a record to be present between
 * the two. The failure tests compare the exception raised for a missing record, a null holder or a
 * destroyed one with a single expected text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Runtime/animation/clip/AnimationEvent.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OrvaneEngine {
// The script event as the engine sees it: a holder of one record.
struct AnimationEvent : ScriptObject {
    // Filled by Create and null again after Destroy. RecordOf casts it to the global
    // ::AnimationEvent, the native record, which is a different type from this struct of the same
    // name.
    void* m_Ptr;
};
class GameObject : public Object {};
}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationEvent, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object);

namespace {

using Holder = OrvaneEngine::AnimationEvent;
// Exception type, a colon, then the message, which is the form that RaisedBy results are compared
// in.
constexpr const char* kOutOfScope = "System.NullReferenceException:Animation Event is out of scope";

// The signature is supplied by the caller and cannot be checked, because the cast accepts any
// function type; it must match the registered function exactly. A failed lookup is reported but
// does not stop the test, so the null pointer still reaches the caller.
template <class Signature>
Signature* Row(const char* member)
{
    const std::string name = std::string("OrvaneEngine.AnimationEvent::") + member;
    ScriptCallableFunction function = ResolveScriptCallable(name.c_str());
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

std::string GetText(ScriptObject* holder, const char* member)
{
    return ScriptStringToUtf8(Row<ScriptString*(ScriptObject*)>(member)(holder));
}

void SetText(ScriptObject* holder, const char* member, const char* text)
{
    Row<void(ScriptObject*, ScriptString*)>(member)(holder, ScriptApi::NewStringUtf8(text));
}

ScriptObject* GetObject(ScriptObject* holder)
{
    return Row<ScriptObject*(ScriptObject*)>("get_objectReferenceParameter")(holder);
}

void SetObject(ScriptObject* holder, ScriptObject* object)
{
    Row<void(ScriptObject*, ScriptObject*)>("set_objectReferenceParameter")(holder, object);
}

::AnimationEvent& RecordOf(Holder* holder) { return *static_cast<::AnimationEvent*>(holder->m_Ptr); }

class AnimationEventBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first, since both the object creation and the callable lookup below rely on
        // the bindings being started.
        StartScriptBindings();
        event = NewScriptObject<Holder>();
        Row<void(ScriptObject*)>("Create")(event);
    }
    // Also runs after the test that has already destroyed the event, so it depends on Destroy
    // accepting a holder whose pointer is null.
    void TearDown() override { Row<void(ScriptObject*)>("Destroy")(event); }

    Holder* event = nullptr;
};

TEST_F(AnimationEventBindings, ANewEventHasTimeZeroEmptyStringsAndNoObject)
{
    // A fatal check, because the getters below would raise instead of returning defaults if there
    // were no record.
    ASSERT_NE(event->m_Ptr, nullptr);
    EXPECT_EQ(Row<float(ScriptObject*)>("get_time")(event), 0.0f);
    for (const char* member : {"get_functionName", "get_data", "get_stringParameter"})
        EXPECT_EQ(GetText(event, member), "") << member;
    EXPECT_EQ(GetObject(event), nullptr);
    EXPECT_EQ(Row<float(ScriptObject*)>("get_floatParameter")(event), 0.0f);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_intParameter")(event), 0);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_messageOptions")(event), 0);
    EXPECT_EQ(Row<ScriptObject*(ScriptObject*)>("get_animationState")(event), nullptr);
}

// Two script properties share one native string, so a value set through either must be readable
// through the other. The function name is included as a control that has a field of its own.
TEST_F(AnimationEventBindings, DataAndStringParameterAreOneField)
{
    struct Case {
        const char* setter;
        const char* getter;
    };
    const Case cases[] = {
        {"set_stringParameter", "get_data"},
        {"set_data", "get_stringParameter"},
        {"set_functionName", "get_functionName"},
    };
    for (const Case& c : cases)
    {
        // The setter's own name serves as the value, which makes the three texts distinct and
        // shows which call wrote a field.
        SetText(event, c.setter, c.setter);
        EXPECT_EQ(GetText(event, c.getter), c.setter);
    }
    // The second case overwrote the "set_stringParameter" text left by the first, so "set_data" is
    // what remains.
    EXPECT_EQ(RecordOf(event).data, "set_data");
    EXPECT_EQ(RecordOf(event).functionName, "set_functionName");
}

TEST_F(AnimationEventBindings, NumbersAreStoredAsGiven)
{
    // 1.5 and -2.25 have exact binary representations, so the comparisons below can use plain
    // equality.
    Row<void(ScriptObject*, float)>("set_time")(event, 1.5f);
    Row<void(ScriptObject*, float)>("set_floatParameter")(event, -2.25f);
    Row<void(ScriptObject*, int32_t)>("set_intParameter")(event, 42);
    Row<void(ScriptObject*, int32_t)>("set_messageOptions")(event, 1);
    EXPECT_EQ(Row<float(ScriptObject*)>("get_time")(event), 1.5f);
    EXPECT_EQ(Row<float(ScriptObject*)>("get_floatParameter")(event), -2.25f);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_intParameter")(event), 42);
    EXPECT_EQ(Row<int32_t(ScriptObject*)>("get_messageOptions")(event), 1);
}

TEST_F(AnimationEventBindings, TheObjectIsStoredByInstanceIDAndAGoneOneAsZero)
{
    GameObject* target = MakeGameObject("target", false);
    ScriptObject* targetWrapper = Script(target);
    SetObject(event, targetWrapper);
    EXPECT_EQ(RecordOf(event).objectReferenceParameter.GetInstanceID(), target->GetInstanceID());
    // The record holds an ID, yet the getter must lead back to the very same wrapper, not to a new
    // one for the same object.
    EXPECT_EQ(GetObject(event), targetWrapper);

    GameObject* gone = MakeGameObject("gone", false);
    // The wrapper is taken while the object still exists; after the destruction it stands for a
    // script reference whose native object is gone.
    ScriptObject* goneWrapper = Script(gone);
    DestroyGameObject(gone);
    for (ScriptObject* object : {goneWrapper, static_cast<ScriptObject*>(nullptr)})
    {
        // Storing the live target first gives the field a nonzero ID, so the zero checked below
        // must come from the second call and not from an earlier pass.
        SetObject(event, targetWrapper);
        SetObject(event, object);
        EXPECT_EQ(RecordOf(event).objectReferenceParameter.GetInstanceID(), 0);
        EXPECT_EQ(GetObject(event), nullptr);
    }
}

TEST_F(AnimationEventBindings, AnObjectWithoutRecordIsOutOfScopeEverywhere)
{
    // Create is not called for this holder, so it has no native record.
    Holder* unbound = NewScriptObject<Holder>();
    // Wrapping each call in a common function type lets accessors with different signatures share
    // one loop. The seventeen entries run against two holders, which makes 34 checks, and the
    // index in the failure message identifies the entry.
    const std::function<void(ScriptObject*)> accessors[] = {
        [](ScriptObject* h) { GetText(h, "get_data"); },
        [](ScriptObject* h) { SetText(h, "set_data", "x"); },
        [](ScriptObject* h) { GetText(h, "get_stringParameter"); },
        [](ScriptObject* h) { SetText(h, "set_stringParameter", "x"); },
        [](ScriptObject* h) { GetText(h, "get_functionName"); },
        [](ScriptObject* h) { SetText(h, "set_functionName", "x"); },
        [](ScriptObject* h) { Row<float(ScriptObject*)>("get_floatParameter")(h); },
        [](ScriptObject* h) { Row<void(ScriptObject*, float)>("set_floatParameter")(h, 1.0f); },
        [](ScriptObject* h) { Row<int32_t(ScriptObject*)>("get_intParameter")(h); },
        [](ScriptObject* h) { Row<void(ScriptObject*, int32_t)>("set_intParameter")(h, 1); },
        [](ScriptObject* h) { GetObject(h); },
        [](ScriptObject* h) { SetObject(h, nullptr); },
        [](ScriptObject* h) { Row<float(ScriptObject*)>("get_time")(h); },
        [](ScriptObject* h) { Row<void(ScriptObject*, float)>("set_time")(h, 1.0f); },
        [](ScriptObject* h) { Row<int32_t(ScriptObject*)>("get_messageOptions")(h); },
        [](ScriptObject* h) { Row<void(ScriptObject*, int32_t)>("set_messageOptions")(h, 1); },
        [](ScriptObject* h) { Row<ScriptObject*(ScriptObject*)>("get_animationState")(h); },
    };
    for (ScriptObject* holder : {static_cast<ScriptObject*>(unbound), static_cast<ScriptObject*>(nullptr)})
        for (size_t i = 0; i < std::size(accessors); ++i)
            EXPECT_EQ(RaisedBy([&] { accessors[i](holder); }), kOutOfScope) << "accessor " << i;
}

TEST_F(AnimationEventBindings, DestroyFreesTheRecordOnce)
{
    // The first call clears the pointer, which is what turns the repeated call into a no-op. A
    // null holder is accepted too, unlike in the accessors, which raise for it.
    Row<void(ScriptObject*)>("Destroy")(event);
    EXPECT_EQ(event->m_Ptr, nullptr);
    Row<void(ScriptObject*)>("Destroy")(event);
    Row<void(ScriptObject*)>("Destroy")(nullptr);
    EXPECT_EQ(RaisedBy([&] { Row<float(ScriptObject*)>("get_time")(event); }), kOutOfScope);
}

}  // namespace
