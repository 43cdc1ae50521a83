/*
 * Exercises the component searches that scripts call: one component by type, and many into a new
 * array or into a caller's list. The fixture starts an object runtime with two extra derived
 * engine classes, then a script host, and each test builds its own game objects on top. The order
 * in which components and children are added decides which match counts as first and how
 * collections are sorted, so the building steps cannot be reordered without changing the expected
 * values. Collections are compared as "owner:class" strings, single results as script wrapper
 * pointers.
 */
#include "Runtime/scripthost/ScriptComponentSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptComponentTestSupport.h"
#include "ScriptRuntime/ScriptException.h"

namespace Racing {
// None of the C++ types below derives from this one; the link to Car exists only in the
// registration macro. A search by the interface therefore has to go through the script class data.
class IDriveable : public ScriptObject {};
struct Car : OrvaneEngine::ScriptBehaviour {};
struct SportsCar : Car {};
struct Wheel : OrvaneEngine::ScriptBehaviour {};
}  // namespace Racing

ORVANE_SCRIPT_INTERFACE(Racing::IDriveable);
ORVANE_SCRIPT_CLASS(Racing::Car, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Racing::IDriveable));
// Names no interface itself. SportsCar counts as IDriveable only through its base Car, which the
// interface searches below rely on, while Wheel never matches.
ORVANE_SCRIPT_CLASS(Racing::SportsCar, Racing::Car);
ORVANE_SCRIPT_CLASS(Racing::Wheel, OrvaneEngine::ScriptBehaviour);

namespace {

using CarList = System::Collections::Generic::List<Racing::Car*>;
using Names = std::vector<std::string>;

// An engine behaviour recorded under an existing class id but deriving from
// another class, to show the exact-only rule of Camera and Animation.
template <ClassID kClassID>
class DerivedBehaviour : public Behaviour {
public:
    DerivedBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    // Both manager hooks are empty, so these stand-alone behaviours join no engine manager when
    // they are added to a game object.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

template <ClassID kClassID>
void RecordDerivedBehaviour(ClassID base, const char* name)
{
    // The base is declared before the record that names it as parent. The record then ties the id
    // to the object size and to the factory that creates the instance.
    Object::DeclareBaseClass(base);
    Object::AddClassRecord(kClassID, base, name, sizeof(DerivedBehaviour<kClassID>),
                           &ProduceObject<DerivedBehaviour<kClassID>>, false);
}

// The scene start-up, with Skybox deriving from Camera and Light from Animation.
void StartRuntimeWithDerivedCameraAndAnimation()
{
    StartObjectRuntime(false);
    RegisterClassList();
    DeclareRecordingComponentClass();
    // The extra records go in after the built-in class list and before RegisterAllClasses, so that
    // the registration pass handles them together with the rest.
    RecordDerivedBehaviour<ClassIDs::Skybox>(ClassIDs::Camera, "Skybox");
    RecordDerivedBehaviour<ClassIDs::Light>(ClassIDs::Animation, "Light");
    RegisterAllClasses();
    // The registry is created before the class callbacks run and built only after them, which
    // leaves the callbacks room to register their messages.
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
}

ScriptObject* TypeOf(ScriptClass* klass) { return ScriptApi::ClassTypeObject(klass); }

// "<game object>:<script class>" for each element.
Names Describe(ScriptArray* array, int count)
{
    // The count comes from the caller because a list's array can be longer than the list. Empty
    // slots become "null", so an unused tail shows up in the comparison.
    Names names;
    for (int i = 0; i < count; ++i)
    {
        auto* element = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(array, i));
        names.push_back(element == nullptr ? "null"
                                           : OwnerName(element) + ":" + ScriptApi::ClassName(ScriptApi::ObjectClass(element)));
    }
    return names;
}

std::string MessageOf(const ScriptException& error)
{
    // The cast is unchecked: the raised object must be a System::Exception or a class derived from
    // it.
    return ScriptStringToUtf8(static_cast<System::Exception*>(error.Object())->_message);
}

class ScriptComponentSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script host creates its managers as scene objects, so the object runtime has to be
        // up first.
        StartRuntimeWithDerivedCameraAndAnimation();
        StartScriptHost();
    }

    Component* AddEngineComponent(GameObject* go, ClassID classID)
    {
        auto* component = CreateSceneObject<Component>(classID);
        // Components keep the order in which they are added, and that order is what a first-match
        // search depends on.
        go->AddComponentInternal(component);
        return component;
    }

    // root [Car]
    //   A [Car, SportsCar]
    //     A1 [Car]
    //   B (inactive) [Car]
    //     B1 [Car]
    void BuildHierarchy()
    {
        // A is attached before B, so a walk over the children of root visits A's whole branch
        // first.
        root = MakeNode("root");
        a = MakeNode("A", root);
        a1 = MakeNode("A1", a);
        b = MakeNode("B", root);
        b1 = MakeNode("B1", b);
        for (GameObject* go : {root, a, a1, b, b1})
            AddScript(go, "Car");
        // Comes after the loop, so on A the Car stands before the SportsCar in every expected
        // list.
        AddScript(a, "SportsCar");
        // Only B's own flag is cleared. B1 keeps its flag but is inactive in the hierarchy through
        // its parent, so both drop out of active-only searches.
        b->SetActive(false);
    }

    // The node pointers stay null until a test calls BuildHierarchy.
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* b = nullptr;
    GameObject* b1 = nullptr;
};

TEST_F(ScriptComponentSearchTest, GetComponentFindsTheFirstMatchByEngineOrScriptClassOnAnInactiveObject)
{
    // Created inactive on purpose: the single search must answer the same way regardless of the
    // active state.
    GameObject* go = MakeNode("Car", nullptr, false);
    Component* transform = go->GetTransform();
    // The derived Skybox precedes the Camera, as Light precedes Animation below. A search that
    // accepted subclasses for those two types would return the wrong, earlier component.
    Component* skybox = AddEngineComponent(go, ClassIDs::Skybox);
    Component* camera = AddEngineComponent(go, ClassIDs::Camera);
    AddEngineComponent(go, ClassIDs::Light);
    Component* animation = AddEngineComponent(go, ClassIDs::Animation);
    Component* wheel = AddScript(go, "Wheel");
    // SportsCar stands before Car, so asking for Car shows that a derived script class is accepted
    // and that the first match wins.
    Component* sportsCar = AddScript(go, "SportsCar");
    AddScript(go, "Car");
    ASSERT_FALSE(go->IsActiveInHierarchy());
    // Without these two relations the exact-only cases would pass for the wrong reason.
    ASSERT_TRUE(Object::IsDerivedFrom(ClassIDs::Skybox, ClassIDs::Camera));
    ASSERT_TRUE(Object::IsDerivedFrom(ClassIDs::Light, ClassIDs::Animation));

    struct Case {
        ScriptClass* type;
        Component* expected;
    };
    // The expected values follow the component order Transform, Skybox, Camera, Light, Animation,
    // Wheel, SportsCar, Car. Behaviour, for example, skips the Transform and stops at Skybox,
    // while GameObject is no component class and finds nothing.
    const Case cases[] = {
        // Camera and Animation match their own class only, other engine classes their subclasses too.
        {EngineScriptClass("Camera"), camera},
        {EngineScriptClass("Animation"), animation},
        {EngineScriptClass("Behaviour"), skybox},
        {EngineScriptClass("Component"), transform},
        {EngineScriptClass("Transform"), transform},
        {EngineScriptClass("GameObject"), nullptr},
        // The engine's script component type finds a script component of any class.
        {EngineScriptClass("ScriptBehaviour"), wheel},
        {GameScriptClass("IDriveable"), sportsCar},
        {GameScriptClass("Car"), sportsCar},
        {GameScriptClass("SportsCar"), sportsCar},
    };
    // A search only reads the list: it counts as no change of the hierarchy.
    // The cases forwards, then backwards: each answer holds whatever class
    // was asked about before it.
    const uint64_t hierarchyChanges = Transform::HierarchyChangeCount();
    const size_t count = std::size(cases);
    for (size_t turn = 0; turn < 2 * count; ++turn)
    {
        // With 10 cases, turns 0 to 9 pick indexes 0 to 9, and turns 10 to 19 pick 9 down to 0 (20
        // - 1 - 10 = 9, 20 - 1 - 19 = 0).
        const Case& c = cases[turn < count ? turn : 2 * count - 1 - turn];
        // A failed class lookup would otherwise pass unnoticed in the GameObject case, where null
        // is the expected answer.
        ASSERT_NE(c.type, nullptr);
        SCOPED_TRACE(ScriptApi::ClassName(c.type));
        // Results are compared by identity, so a search has to return the component's own wrapper
        // and not merely an equal one.
        ScriptObject* expected = c.expected != nullptr ? ObjectToScriptWrapper(c.expected) : nullptr;
        EXPECT_EQ(GetComponentForScript(*go, TypeOf(c.type)), expected);
        EXPECT_EQ(GetComponentOfClass(*go, c.type), expected);
    }
    // At the class level a null argument simply finds nothing; the entry point that takes a type
    // object raises instead, as the next test shows.
    EXPECT_EQ(GetComponentOfClass(*go, nullptr), nullptr);
    EXPECT_EQ(Transform::HierarchyChangeCount(), hierarchyChanges);
}

TEST_F(ScriptComponentSearchTest, NullTypeAndNullListRaiseArgumentExceptions)
{
    GameObject* go = MakeNode("Car");
    ScriptObject* carType = TypeOf(GameScriptClass("Car"));
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Each call has exactly one bad argument. The second passes a valid type, so only the null
    // list can be the cause.
    const Case cases[] = {
        {[&] { GetComponentForScript(*go, nullptr); }, "Type cannot be null."},
        {[&] { GetComponentsIntoListForScript(*go, carType, carType, false, false, false, nullptr); },
         "The results list cannot be null"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            // Records the failure without leaving the test, so the remaining case still runs.
            ADD_FAILURE() << c.message << ": nothing raised";
        }
        catch (const ScriptException& error)
        {
            // Compares the exact class name, so an exception of a derived class would fail here.
            EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object())), "ArgumentException");
            EXPECT_EQ(MessageOf(error), c.message);
        }
    }
}

TEST_F(ScriptComponentSearchTest, CollectionsFollowTheHierarchyAndTheInactiveRule)
{
    BuildHierarchy();
    struct Case {
        const char* what;
        GameObject* start;
        bool recursive;
        bool includeInactive;
        bool inParents;
        Names expected;
    };
    // Children come depth first with each parent before its children, and parents run from the
    // start object upwards. An inactive object is skipped but does not end the upward walk: from
    // B1, active only, B1 and B are left out and root is still found.
    const Case cases[] = {
        {"own only", a, false, false, false, {"A:Car", "A:SportsCar"}},
        {"children, active only", root, true, false, false, {"root:Car", "A:Car", "A:SportsCar", "A1:Car"}},
        {"children, inactive too",
         root,
         true,
         true,
         false,
         {"root:Car", "A:Car", "A:SportsCar", "A1:Car", "B:Car", "B1:Car"}},
        {"inactive object, active only", b, true, false, false, {}},
        {"inactive object, own only", b, false, false, false, {}},
        {"parents", a1, true, false, true, {"A1:Car", "A:Car", "A:SportsCar", "root:Car"}},
        {"parents of an inactive object", b1, true, false, true, {"root:Car"}},
        {"parents, inactive too", b1, true, true, true, {"B1:Car", "B:Car", "root:Car"}},
    };
    ScriptClass* car = GameScriptClass("Car");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptArray* array =
            GetComponentsForScript(*c.start, TypeOf(car), true, c.recursive, c.includeInactive, c.inParents);
        ASSERT_NE(array, nullptr);
        // The class of the array itself matters to scripts: asking for typed elements must give an
        // array of Car, not of Component.
        EXPECT_EQ(ScriptApi::ObjectClass(reinterpret_cast<ScriptObject*>(array)), ScriptApi::ArrayClassOf(car, 1));
        EXPECT_EQ(Describe(array, ScriptApi::ArrayLength(array)), c.expected);
    }
}

TEST_F(ScriptComponentSearchTest, ArrayElementsAreComponentsUnlessTheTypeIsAskedFor)
{
    BuildHierarchy();
    ScriptClass* car = GameScriptClass("Car");
    // The first flag after the type is off here, so the same matches arrive in an array of
    // Component.
    ScriptArray* array = GetComponentsForScript(*a, TypeOf(car), false, false, false, false);
    EXPECT_EQ(ScriptApi::ObjectClass(reinterpret_cast<ScriptObject*>(array)),
              ScriptApi::ArrayClassOf(EngineScriptClass("Component"), 1));
    EXPECT_EQ(Describe(array, ScriptApi::ArrayLength(array)), (Names{"A:Car", "A:SportsCar"}));

    // A type object that names no class collects nothing.
    ScriptArray* none = GetComponentsForScript(*a, nullptr, true, true, true, false);
    // Recursion and inactive objects are both switched on, so the empty result can only come from
    // the missing type. It is an empty array, not null.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptApi::ArrayLength(none), 0);
}

TEST_F(ScriptComponentSearchTest, ResultsListKeepsALongEnoughArrayAndOtherwiseGetsOneOfExactlyTheCount)
{
    BuildHierarchy();
    ScriptClass* car = GameScriptClass("Car");
    struct Case {
        int capacity;
        int expectedLength;
        bool sameArray;
    };
    // The active objects under root hold 4 matches. Capacity 8 is enough, so the array stays and 4
    // slots are left over; capacity 1 is too short and gives a new array of 4; capacity 0 starts
    // with no array at all.
    const Case cases[] = {{8, 8, true}, {1, 4, false}, {0, 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        auto* list = NewScriptObject<CarList>();
        Array<Racing::Car*>* original = c.capacity > 0 ? Array<Racing::Car*>::New(c.capacity) : nullptr;
        // Stale entries that must not survive.
        auto* stale = static_cast<Racing::Car*>(root->GetComponentAtIndex(1)->GetScriptObject());
        for (int i = 0; i < c.capacity; ++i)
            (*original)[static_cast<uintptr_t>(i)] = stale;
        list->_items = original;
        list->_size = c.capacity;
        // An arbitrary start value; filling the list must raise it by exactly one, to 8.
        list->_version = 7;

        GetComponentsIntoListForScript(*root, TypeOf(car), TypeOf(car), true, false, false, list);

        auto* items = reinterpret_cast<ScriptArray*>(list->_items);
        EXPECT_EQ(list->_items == original, c.sameArray);
        EXPECT_EQ(list->_size, 4);
        EXPECT_EQ(list->_version, 8);
        ASSERT_EQ(ScriptApi::ArrayLength(items), c.expectedLength);
        EXPECT_EQ(ScriptApi::ObjectClass(reinterpret_cast<ScriptObject*>(items)), ScriptApi::ArrayClassOf(car, 1));
        Names expected{"root:Car", "A:Car", "A:SportsCar", "A1:Car"};
        // Pads the names for the kept array: with length 8 the 4 matches are followed by 4 "null"
        // entries, which proves the stale tail was cleared. With length 4 nothing is added.
        expected.resize(static_cast<size_t>(c.expectedLength), "null");
        EXPECT_EQ(Describe(items, c.expectedLength), expected);
    }
}

// More matches than a search keeps at hand, of classes taking turns, found by
// an interface: every one, in component order, into an array and into a list.
TEST_F(ScriptComponentSearchTest, ManyMatchesOfClassesTakingTurnsKeepTheirOrder)
{
    GameObject* go = MakeNode("Many");
    Names expected;
    for (int i = 0; i < 30; ++i)
    {
        // Every third component, from i = 1 to 28, is a Wheel, which makes 10. The other 20 are 10
        // Cars below i = 15 and 10 SportsCars from there on, so matches and misses alternate
        // throughout.
        const char* name = i % 3 == 1 ? "Wheel" : i < 15 ? "Car" : "SportsCar";
        AddScript(go, name);
        if (i % 3 != 1)
            expected.push_back(std::string("Many:") + name);
    }
    ScriptObject* driveable = TypeOf(ScriptClassOf<Racing::IDriveable*>());
    ScriptArray* array = GetComponentsForScript(*go, driveable, false, false, false, false);
    EXPECT_EQ(Describe(array, ScriptApi::ArrayLength(array)), expected);

    auto* list = NewScriptObject<CarList>();
    // The search type and the element type differ here: matches are picked by the interface, but
    // the list's array holds Car.
    GetComponentsIntoListForScript(*go, driveable, TypeOf(GameScriptClass("Car")), false, false, false, list);
    // Stops before Describe if the size is wrong, as it reads that many elements of the array.
    ASSERT_EQ(list->_size, 20);
    EXPECT_EQ(Describe(reinterpret_cast<ScriptArray*>(list->_items), list->_size), expected);
}

}  // namespace
