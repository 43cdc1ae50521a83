// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/PointerBackedObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Racing {

// A script data object with a field its constructor sets.
struct Tuning : OrvaneEngine::ScriptableObject {
    // Tells whether the constructor ran: the tests look for 0.8 both after a plain new and after
    // CreateInstance.
    float grip = 0.8f;
};

}  // namespace Racing

// The class name given here is the one the warning prints, as "Racing.Tuning".
ORVANE_SCRIPT_CLASS(Racing::Tuning, OrvaneEngine::ScriptableObject, FIELD(grip));

namespace {

using ScriptObjectT = OrvaneEngine::Object;
using OrvaneEngine::AnimationCurve;
using OrvaneEngine::Keyframe;

// Shared by the three fakes below and set to zero in SetUp; the tests expect it to stay there,
// meaning no fake was reached.
int s_EngineCalls = 0;

// Writes (9, 9, 9), unlike the real (1, 2, 3), so a call that got here would show in the value as
// well as in the count.
void FakeGetPosition(ScriptObject*, Vector3f* value)
{
    ++s_EngineCalls;
    *value = Vector3f(9, 9, 9);
}

ScriptObject* CountedClone(ScriptObject*)
{
    ++s_EngineCalls;
    return nullptr;
}

// Takes the position and rotation by address, after the object to clone.
ScriptObject* CountedPlacedClone(ScriptObject*, void*, void*)
{
    ++s_EngineCalls;
    return nullptr;
}

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything a test makes; RunFrame also relies on the time manager being in
        // its slot afterwards.
        StartScriptBindings(true);
        s_EngineCalls = 0;
    }

    // One frame of the player loop as far as destruction goes: the delayed
    // calls of that frame run, those due at its end last.
    void RunFrame()
    {
        // Counted up first, so the first frame is at time 0.1 and the third at 0.3; time never
        // stands still between frames.
        ++m_Frame;
        auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time.AdvanceFrame();
        time.SetTime(m_Frame * 0.1);
        // The three passes keep the order of a real frame. Destroy leaves its work to the delayed
        // calls, so an object is gone once the last pass has returned, not before.
        DelayedCallManagerInstance().Update(kDelayedCallFixedStep);
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    }

    int m_Frame = 0;
};

}  // namespace

// ---- Engine-call slots ----

TEST_F(ObjectModel, AMemberAndTheEngineCallItMakesShareOneSlot)
{
    GameObject* car = MakeGameObject("Car", false);
    car->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    auto* transform = Script<OrvaneEngine::Transform>(car->GetTransform());
    // This first call resolves the engine function and stores it in the slot that the later calls
    // share.
    EXPECT_EQ(transform->get_position().y, 2.0f);

    // Registered anew after the first call: neither the property nor the
    // engine call's own member (never called yet) sees the new function.
    RegisterScriptCallable("OrvaneEngine.Transform::INTERNAL_get_position",
                           reinterpret_cast<ScriptCallableFunction>(&FakeGetPosition));
    EXPECT_EQ(transform->get_position().y, 2.0f);
    OrvaneEngine::Vector3 direct;
    // A direct call of a member not used so far. It still gives z 3 and not 9, so it found the
    // slot filled by the property.
    transform->INTERNAL_get_position(&direct);
    EXPECT_EQ(direct.z, 3.0f);
    EXPECT_EQ(s_EngineCalls, 0);
}

// ---- Object identity and lifetime ----

TEST_F(ObjectModel, ADestroyedObjectComparesAsNullButKeepsItsId)
{
    GameObject* car = MakeGameObject("Car", false);
    GameObject* truck = MakeGameObject("Truck", false);
    GameObject* bike = MakeGameObject("Bike", false);
    ScriptObjectT* carScript = Script(car);
    ScriptObjectT* truckScript = Script(truck);
    ScriptObjectT* bikeScript = Script(bike);
    // Read now, because `car` points to a destroyed object after RunFrame.
    const int32_t carID = car->GetInstanceID();
    ScriptString* text = ScriptApi::NewStringUtf8("x");

    EXPECT_TRUE(ScriptObjectT::op_Implicit(carScript));
    // While the object lives, null and an object of a foreign type both compare unequal; after
    // destruction the same two comparisons turn true.
    EXPECT_FALSE(carScript->Equals(nullptr));
    EXPECT_FALSE(carScript->Equals(text));
    EXPECT_TRUE(carScript->Equals(carScript));
    EXPECT_TRUE(ScriptObjectT::op_Inequality(carScript, truckScript));

    ScriptObjectT::Destroy(carScript);
    ScriptObjectT::Destroy(truckScript);
    // Destroy alone does not remove the objects; the frame has to end first.
    RunFrame();
    // Everything below is about dead wrappers, so the test stops if the object is still
    // registered.
    ASSERT_EQ(Object::FindInstanceID(carID), nullptr);

    // The wrapper pointer itself is not null; the comparison looks at whether its engine object
    // still exists. Both operand orders are tried.
    EXPECT_TRUE(ScriptObjectT::op_Equality(carScript, nullptr));
    EXPECT_TRUE(ScriptObjectT::op_Equality(nullptr, carScript));
    EXPECT_FALSE(ScriptObjectT::op_Inequality(carScript, nullptr));
    EXPECT_TRUE(carScript->Equals(nullptr));
    EXPECT_FALSE(ScriptObjectT::op_Implicit(carScript));
    EXPECT_FALSE(ScriptObjectT::op_Implicit(nullptr));
    EXPECT_EQ(carScript->GetObjectId(), carID);
    // The hash is the id and outlives the object, so a wrapper used as a key keeps its hash.
    EXPECT_EQ(carScript->GetHashCode(), carID);
    // Two dead wrappers of different objects are equal; a live one equals neither.
    EXPECT_TRUE(ScriptObjectT::op_Equality(carScript, truckScript));
    // Consistent with both being equal to null, even though their ids differ.
    EXPECT_TRUE(carScript->Equals(truckScript));
    EXPECT_FALSE(ScriptObjectT::op_Equality(carScript, bikeScript));
    EXPECT_FALSE(bikeScript->Equals(carScript));
    // Something that is not an engine object counts as null.
    EXPECT_TRUE(carScript->Equals(text));
}

TEST_F(ObjectModel, InstantiatingNullRaisesWithoutAnEngineCall)
{
    // Both clone calls are replaced, one for each overload, so the count covers the plain and the
    // placed form.
    RegisterScriptCallable("OrvaneEngine.Object::Internal_CloneSingle",
                           reinterpret_cast<ScriptCallableFunction>(&CountedClone));
    RegisterScriptCallable("OrvaneEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                           reinterpret_cast<ScriptCallableFunction>(&CountedPlacedClone));
    const std::string raised = "System.ArgumentException:The object to clone is null.";
    EXPECT_EQ(RaisedBy([] { ScriptObjectT::Instantiate(nullptr); }), raised);
    EXPECT_EQ(RaisedBy([] {
                  ScriptObjectT::Instantiate(nullptr, OrvaneEngine::Vector3(1, 2, 3), OrvaneEngine::Quaternion());
              }),
              raised);
    // The exception is thrown on the script side, before either overload reaches the engine.
    EXPECT_EQ(s_EngineCalls, 0);
}

TEST_F(ObjectModel, FindFirstObjectOfTypeGivesTheFirstOrNull)
{
    // With no light in the scene the result is null and nothing is raised.
    EXPECT_EQ(ScriptObjectT::FindFirstObjectOfType(TypeOf<OrvaneEngine::Light>()), nullptr);
    GameObject* lamp = MakeGameObject("Lamp", false);
    Component* light = AddComponentByName(*lamp, "Light");
    ASSERT_NE(light, nullptr);
    // The search returns the same wrapper that Script gives for the component, not a second one.
    EXPECT_EQ(ScriptObjectT::FindFirstObjectOfType(TypeOf<OrvaneEngine::Light>()), Script(light));
    // A type the engine cannot search for gives no array at all.
    ConsoleCapture capture;
    // The engine logs the invalid type and returns no array; the script side then raises when it
    // reads the missing result.
    EXPECT_EQ(RaisedBy([] { ScriptObjectT::FindFirstObjectOfType(nullptr); }), "System.NullReferenceException:");
    EXPECT_EQ(ConsoleCapture::Count("FindAllObjectsOfType: Invalid Type"), 1u);
}

// ---- Scriptable objects ----

TEST_F(ObjectModel, NewOfAScriptableClassWarnsAndStillBinds)
{
    const char* warning =
        "Racing.Tuning must be instantiated using the ScriptableObject.CreateInstance method instead of new Tuning.";
    // Has to exist before the object is made, since the warning is logged during construction.
    ConsoleCapture capture;
    // Allocation and construction are separate steps here: NewObject makes the instance and the
    // next line runs its constructor.
    auto* made = static_cast<Racing::Tuning*>(ScriptApi::NewObject(ScriptClassOf<Racing::Tuning*>()));
    ScriptApi::RunDefaultConstructorLogged(made);
    EXPECT_EQ(ConsoleCapture::Count(warning), 1u);
    EXPECT_NE(made->GetObjectId(), 0);
    // The constructor bound the wrapper by itself, so an engine object is registered under its id
    // despite the warning.
    EXPECT_NE(Object::FindInstanceID(made->GetObjectId()), nullptr);
    EXPECT_EQ(made->grip, 0.8f);

    // An object the engine makes is bound before its constructor runs.
    auto* created = static_cast<Racing::Tuning*>(OrvaneEngine::ScriptableObject::CreateInstance(TypeOf<Racing::Tuning>()));
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created->GetObjectId(), 0);
    EXPECT_EQ(created->grip, 0.8f);
    // Still the single warning from the plain new above; CreateInstance added none.
    EXPECT_EQ(ConsoleCapture::Count("must be instantiated"), 1u);

    // The cast picks the overload that takes a type, as a bare nullptr would fit the one that
    // takes a name too. This one returns null without raising.
    EXPECT_EQ(OrvaneEngine::ScriptableObject::CreateInstance(static_cast<System::Type*>(nullptr)), nullptr);
    EXPECT_EQ(OrvaneEngine::ScriptableObject::CreateInstance(ScriptApi::NewStringUtf8("Nowhere")), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Instance of Nowhere couldn't be created because there is no script with that name."),
              1u);
}

// ---- Pointer-backed references ----

TEST_F(ObjectModel, PointerBackedObjectsCompareByTheirRecord)
{
    using OrvaneEngine::PointerBackedObject;
    // The values do not matter; the two variables just provide two distinct addresses.
    int record = 0;
    int other = 0;
    auto make = [](void* pointer) {
        auto* wrapper = NewScriptObject<PointerBackedObject>();
        wrapper->m_Ptr = pointer;
        return wrapper;
    };
    // A live wrapper around a null pointer, which must compare like a null reference.
    PointerBackedObject* empty = make(nullptr);
    PointerBackedObject* first = make(&record);
    PointerBackedObject* second = make(&record);
    PointerBackedObject* elsewhere = make(&other);
    // Static operators can take null on either side, so each mixed pair with null is listed in
    // both orders; `what` names the failing row.
    struct Case {
        const char* what;
        PointerBackedObject* x;
        PointerBackedObject* y;
        bool equal;
    };
    const Case cases[] = {
        {"null, null", nullptr, nullptr, true},        {"zero, null", empty, nullptr, true},
        {"null, zero", nullptr, empty, true},          {"record, null", first, nullptr, false},
        {"null, record", nullptr, first, false},       {"same record", first, second, true},
        {"other record", first, elsewhere, false},     {"zero, record", empty, first, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointerBackedObject::op_Equality(c.x, c.y), c.equal) << c.what;

    EXPECT_TRUE(empty->Equals(nullptr));
    EXPECT_FALSE(first->Equals(nullptr));
    EXPECT_TRUE(first->Equals(second));
    // Equal objects need equal hashes; these two are separate wrappers of one record.
    EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
    // An object of another type counts as null.
    ScriptString* text = ScriptApi::NewStringUtf8("record");
    // The same rule as for engine objects: the foreign object is taken as null, which matches the
    // empty wrapper and not the one with a record.
    EXPECT_TRUE(empty->Equals(text));
    EXPECT_FALSE(first->Equals(text));
}

// ---- Curves ----

TEST_F(ObjectModel, KeyframeConstructorsFillTheFourFields)
{
    // The short constructor leaves both slopes at zero.
    const Keyframe plain(1, 2);
    EXPECT_EQ(plain.m_Time, 1.0f);
    EXPECT_EQ(plain.m_Value, 2.0f);
    EXPECT_EQ(plain.m_InSlope, 0.0f);
    EXPECT_EQ(plain.m_OutSlope, 0.0f);
    const Keyframe sloped(1, 2, 3, 4);
    EXPECT_EQ(sloped.m_InSlope, 3.0f);
    EXPECT_EQ(sloped.m_OutSlope, 4.0f);
    EXPECT_EQ(sloped.get_keyTime(), 1.0f);
}

TEST_F(ObjectModel, ACurveSortsItsKeysAndRaisesOutsideThem)
{
    // Given in the order 2, 0, 1, so a curve that kept the order it was given would fail the loop
    // over times below.
    auto* keys = Array<Keyframe>::New(3);
    (*keys)[0] = Keyframe(2, 20);
    (*keys)[1] = Keyframe(0, 0);
    (*keys)[2] = Keyframe(1, 10);
    AnimationCurve* curve = AnimationCurve::New(keys);
    // The same three keys already in order, (0, 0), (1, 10) and (2, 20), as a reference curve.
    auto* sortedKeys = Array<Keyframe>::New(3);
    for (int i = 0; i < 3; ++i)
        (*sortedKeys)[static_cast<uintptr_t>(i)] = Keyframe(static_cast<float>(i), 10.0f * static_cast<float>(i));
    AnimationCurve* sorted = AnimationCurve::New(sortedKeys);

    ASSERT_EQ(curve->get_length(), 3);
    Array<Keyframe>* copy = curve->get_keys();
    ASSERT_EQ(copy->Count(), 3);
    // get_keys builds a new array, so the caller does not get hold of the one passed in.
    EXPECT_NE(copy, keys);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*copy)[static_cast<uintptr_t>(i)].m_Time, static_cast<float>(i));
        EXPECT_EQ(curve->get_Item(i).m_Value, 10.0f * static_cast<float>(i));
    }
    // Samples before the first key, between keys, on the last key and past it; both curves must
    // agree exactly.
    for (float time : {-1.0f, 0.25f, 0.5f, 1.5f, 2.0f, 3.0f})
        EXPECT_EQ(curve->Evaluate(time), sorted->Evaluate(time)) << time;

    const std::string outside = "System.IndexOutOfRangeException:GetKey";
    EXPECT_EQ(RaisedBy([&] { curve->get_Item(-1); }), outside);
    // The length, 3, is the first index past the end.
    EXPECT_EQ(RaisedBy([&] { curve->get_Item(curve->get_length()); }), outside);
}

TEST_F(ObjectModel, AnEmptyCurveEvaluatesToZeroAndAReleasedOneRaises)
{
    auto* empty = static_cast<AnimationCurve*>(ScriptApi::NewObject(ScriptClassOf<AnimationCurve*>()));
    // NewObject does not run the constructor, so it is called here before the curve is used.
    ScriptApi::RunDefaultConstructorLogged(empty);
    EXPECT_EQ(empty->Evaluate(5.0f), 0.0f);
    EXPECT_EQ(empty->get_length(), 0);
    EXPECT_EQ(empty->get_keys()->Count(), 0);
    // Null keys are accepted and give an empty curve.
    EXPECT_EQ(AnimationCurve::New(nullptr)->get_length(), 0);

    empty->Cleanup();
    empty->Cleanup();  // a second release does nothing
    EXPECT_EQ(RaisedBy([&] { empty->Evaluate(0.0f); }), "System.NullReferenceException:GetRef");
    EXPECT_EQ(RaisedBy([&] { empty->get_keys(); }), "System.NullReferenceException:GetRef");
    // A negative index is refused before the curve is looked for.
    EXPECT_EQ(RaisedBy([&] { empty->get_Item(-1); }), "System.IndexOutOfRangeException:GetKey");
    // Index 0 passes the check for negatives, so this time the released curve is what raises.
    EXPECT_EQ(RaisedBy([&] { empty->get_Item(0); }), "System.NullReferenceException:GetRef");
}

// ---- Exceptions later members raise ----

TEST_F(ObjectModel, TheCastAndNullArgumentExceptionsAreClassesOfTheCoreLibrary)
{
    struct Case {
        const char* name;
        const char* base;
    };
    // Pairs each exception with its direct base: ArgumentNullException derives from
    // ArgumentException, not straight from SystemException.
    const Case cases[] = {{"InvalidCastException", "SystemException"}, {"ArgumentNullException", "ArgumentException"}};
    for (const Case& c : cases)
    {
        ScriptClass* klass = ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", c.name);
        // Ends the test if the class is missing, before its parent is asked for.
        ASSERT_NE(klass, nullptr) << c.name;
        EXPECT_EQ(ScriptApi::ClassParent(klass), ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", c.base))
            << c.name;
        // Raised by name with a printf-style format: "%s" with "value" gives a text ending in
        // ":value".
        EXPECT_EQ(RaisedBy([&] { ScriptApi::RaiseException("System", c.name, "%s", "value"); }),
                  std::string("System.") + c.name + ":value");
    }
}
