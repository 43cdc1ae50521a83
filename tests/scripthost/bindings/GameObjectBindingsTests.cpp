// orvane-test: engine-api
// orvane-test: own-program (its Racing script classes are its own)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Racing {

// What the searches look for.
struct Marker : OrvaneEngine::ScriptBehaviour {};
// Another script component, never a Marker.
struct Other : OrvaneEngine::ScriptBehaviour {};
// A script data object.
struct Settings : OrvaneEngine::ScriptableObject {};

}  // namespace Racing

// The registrations stand at global scope with qualified names, and each pairs a class with the
// same base that its C++ declaration has. A change of base above has to be repeated here.
ORVANE_SCRIPT_CLASS(Racing::Marker, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Racing::Other, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Racing::Settings, OrvaneEngine::ScriptableObject);

namespace {

using OrvaneEngine::Quaternion;
using OrvaneEngine::TransformSpace;
using OrvaneEngine::Vector3;
using Racing::Marker;
using Racing::Other;
using ScriptComponent = OrvaneEngine::Component;
using ScriptGameObject = OrvaneEngine::GameObject;
using ScriptTransform = OrvaneEngine::Transform;
template <class T>
using List = System::Collections::Generic::List<T>;

// Expected texts have the form "Namespace.Class:message" and are compared whole. kNullReference
// ends at the colon, so a match with it also demands an empty message.
const std::string kTypeIsNull = "System.ArgumentException:Type cannot be null.";
const std::string kListIsNull = "System.ArgumentException:The results list cannot be null";
const std::string kNullReference = "System.NullReferenceException:";

// Turns a UTF-8 literal into a new script string, the form in which the script faces take names,
// paths and message arguments.
ScriptString* Str(const char* text) { return ScriptApi::NewStringUtf8(text); }

// Gives the text "null" for a null object, so a search that found nothing fails an expectation
// with a readable name instead of being dereferenced. An object that is really called "null" would
// look the same.
std::string NameOf(OrvaneEngine::Object* object)
{
    return object == nullptr ? "null" : ScriptStringToUtf8(object->get_name());
}

// "Namespace.Class" of what the call raised; "" when nothing was.
template <class Call>
std::string RaisedClass(Call&& call)
{
    // The message is cut off at the first colon, for checks that leave its wording open:
    // "System.InvalidCastException:some text" becomes "System.InvalidCastException". If nothing
    // was raised there is no colon, find gives npos, and substr returns the empty string
    // unchanged.
    const std::string raised = RaisedBy(std::forward<Call>(call));
    return raised.substr(0, raised.find(':'));
}

constexpr float kTolerance = 1e-4f;

// The script structs and the engine structs are separate types, so values are carried over field
// by field before the engine's math and the comparisons below can take them. For quaternions w
// stays last.
Vector3f EngineValue(const Vector3& v) { return {v.x, v.y, v.z}; }
Quaternionf EngineValue(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

::testing::AssertionResult Near(const Vector3f& actual, const Vector3f& expected)
{
    // The bound is inclusive, and a NaN in either vector makes the comparison false and so counts
    // as a mismatch.
    if (Magnitude(actual - expected) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Rotations that turn vectors alike (q and -q are the same rotation).
::testing::AssertionResult SameRotation(const Quaternionf& actual, const Quaternionf& expected)
{
    // For unit quaternions the dot product is 1 when they are equal and -1 when one is the
    // negation of the other. The inner fabs folds both cases to 1, the outer one measures the
    // distance from it. Both arguments must have unit length for this to mean anything.
    if (std::fabs(std::fabs(Dot(actual, expected)) - 1.0f) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ") != (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ", " << expected.w << ")";
}

// Builds the expected rotations without going through the script API, so that a mistake there
// can't hide in both sides of a comparison.
Quaternionf AboutAxis(Vector3f axis, float degrees)
{
    // The axis may have any nonzero length, since it is normalized first. A quaternion holds the
    // half angle: 90 degrees about {1, 0, 0} gives half = 0.7854 and the result {0.7071, 0, 0,
    // 0.7071}.
    const Vector3f unit = Normalize(axis);
    const float half = degrees * 0.017453292f * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

// What is kept of one log call. The message is a copy, so an entry can be read after the hook has
// returned, when the pointer it was given may no longer hold.
struct LogEntry {
    std::string message;
    int mode;
    InstanceID context;
};

// The hook is installed as a plain function and has no fixture to write to, so the entries live in
// a function-local static. They outlast a single test, which is why a test has to clear them
// before it installs the hook.
std::vector<LogEntry>& LogEntries()
{
    static std::vector<LogEntry> entries;
    return entries;
}

// The parameter list has to follow the signature that SetStackTraceHook takes. The unnamed
// parameters are ignored, and nothing is written back through the references.
void RecordEntry(const char* message, CoreString&, CoreString&, int, CoreString&, int&, int mode, InstanceID context)
{
    LogEntries().push_back({message, mode, context});
}

// Scripts build, search and move the scene through the script faces of game
// objects, components and transforms.
class GameObjectBindings : public ::testing::Test {
protected:
    // Runs before every test of this fixture and of those derived from it. A derived SetUp has to
    // call it before it makes objects.
    void SetUp() override
    {
        StartScriptBindings(true);
        RegisterDefaultTagsAndLayers();
    }

    // A game object with a transform, under parent when given.
    static GameObject* Make(const char* name, GameObject* parent = nullptr, bool active = true)
    {
        // The object is switched off last, after it has been placed under its parent. Only its own
        // flag changes: a child made later under an inactive object is itself still self-active.
        GameObject* go = MakeGameObject(name, false, true);
        if (parent != nullptr)
            SetParentOf(go, parent);
        if (!active)
            go->SetActive(false);
        return go;
    }

    // Goes from the engine object to its script object. Many expectations compare such script
    // pointers directly, so they rely on repeated requests for one engine object giving the same
    // script object.
    static ScriptGameObject* Go(GameObject* go) { return Script<ScriptGameObject>(go); }

    template <class T>
    static T* Add(GameObject* go)
    {
        // ASSERT_NE can't be used in a function that returns a value, so a failed add is recorded
        // here and the null pointer still reaches the caller.
        T* added = Go(go)->AddComponent<T>();
        EXPECT_NE(added, nullptr);
        return added;
    }

    // The game object names of the components of an array, in order.
    static std::vector<std::string> Owners(ScriptArray* components)
    {
        // The array is read untyped, so the same helper serves Component arrays and arrays of a
        // concrete T. The elements are cast without a check and must be non-null components.
        std::vector<std::string> names;
        for (int i = 0; i < ScriptApi::ArrayLength(components); ++i)
        {
            auto* component = static_cast<ScriptComponent*>(ScriptApi::GetArrayElementObject(components, i));
            names.push_back(NameOf(component->get_gameObject()));
        }
        return names;
    }
};

// ---- Creating ----

TEST_F(GameObjectBindings, ANewGameObjectIsNamedNewGameObjectAndHasATransform)
{
    // Made without arguments, the object gets a default name. The checks then go from object to
    // transform and back, and the pointer that returns must be the very one that was made.
    ScriptGameObject* made = ScriptGameObject::New();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NameOf(made), "New Game Object");
    ScriptTransform* transform = made->get_transform();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->get_gameObject(), made);
    // Asked for its game object, a game object answers with itself, just as a component answers
    // with its owner.
    EXPECT_EQ(made->get_gameObject(), made);

    ScriptGameObject* named = ScriptGameObject::New(Str("Named"));
    EXPECT_EQ(NameOf(named), "Named");
    EXPECT_NE(named->get_transform(), nullptr);
}

TEST_F(GameObjectBindings, TheConstructorWithTypesAddsThemInOrder)
{
    // Types go in as Marker, Other. The component array must then hold three entries, with the
    // transform that nobody asked for at index 0 and the two types behind it in the order given.
    auto* types = Array<System::Type*>::New(2);
    (*types)[0] = TypeOf<Marker>();
    (*types)[1] = TypeOf<Other>();
    ScriptGameObject* made = ScriptGameObject::New(Str("Made"), types);
    ScriptArray* components = made->GetComponents(TypeOf<ScriptComponent>());
    // Fatal on purpose, because the lines after it read indexes 0 to 2.
    ASSERT_EQ(ScriptApi::ArrayLength(components), 3);
    EXPECT_TRUE(ScriptCasts::IsInstance<ScriptTransform>(
        static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(components, 0))));
    EXPECT_TRUE(ScriptCasts::IsInstance<Marker>(
        static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(components, 1))));
    EXPECT_TRUE(ScriptCasts::IsInstance<Other>(
        static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(components, 2))));

    // A null array raises once the object exists.
    EXPECT_EQ(RaisedBy([] { ScriptGameObject::New(Str("Orphan"), nullptr); }), kNullReference);
    // New raised and returned no pointer, so the object can be reached only by its name. Finding
    // it shows that the failed constructor doesn't take the object back.
    ScriptGameObject* orphan = ScriptGameObject::Find(Str("Orphan"));
    ASSERT_NE(orphan, nullptr);
    EXPECT_NE(orphan->get_transform(), nullptr);
}

// ---- Searches ----

// root ── a ── a1
//      ├─ b (inactive) ── b1
//      └─ c
class GameObjectSearches : public GameObjectBindings {
protected:
    void SetUp() override
    {
        // The base has to run first, since Make needs the runtime and the default tags and layers
        // in place.
        GameObjectBindings::SetUp();
        root = Make("root");
        a = Make("a", root);
        a1 = Make("a1", a);
        // Only b is switched off. b1 keeps its own active flag and is inactive merely through its
        // parent, which lets the tests tell the two kinds of inactive apart.
        b = Make("b", root, false);
        b1 = Make("b1", b);
        c = Make("c", root);
    }

    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* b = nullptr;
    GameObject* b1 = nullptr;
    GameObject* c = nullptr;
};

TEST_F(GameObjectSearches, TheSubtreeSearchIsDepthFirstInChildOrderWithTheObjectFirst)
{
    // The marker on c is added before the one on a1, so a search that followed the order of adding
    // would answer c. The expected a1 comes from the tree: a and its children are visited before
    // c.
    Add<Marker>(c);
    Add<Marker>(a1);
    EXPECT_EQ(NameOf(Go(root)->GetComponentInSubtree(TypeOf<Marker>())), "a1");
    EXPECT_EQ(NameOf(Go(c)->GetComponentInSubtree(TypeOf<Marker>())), "c");
    // Added last of the three, yet it wins, because the search looks at the object itself before
    // its children.
    Add<Marker>(root);
    EXPECT_EQ(NameOf(Go(root)->GetComponentInSubtree(TypeOf<Marker>())), "root");
    // Through a component and generically.
    ScriptComponent* transform = Go(a)->get_transform();
    EXPECT_EQ(NameOf(transform->GetComponentInSubtree(TypeOf<Marker>())), "a1");
    Marker* found = Go(a)->GetComponentInSubtree<Marker>();
    EXPECT_EQ(NameOf(found), "a1");
    // The generic form must give the same script object as the search through the game object, not
    // merely one of the same name.
    EXPECT_EQ(transform->GetComponentInSubtree<Marker>(), found);
    EXPECT_EQ(Go(a)->GetComponentInSubtree<Other>(), nullptr);
}

TEST_F(GameObjectSearches, TheSubtreeSearchNeverReturnsAComponentOfAnInactiveObject)
{
    Add<Other>(b1);
    Add<Other>(b);
    // States the precondition: b1's own flag is on, so the nulls that follow come from its
    // inactive parent.
    EXPECT_TRUE(b1->IsSelfActive());
    EXPECT_EQ(Go(root)->GetComponentInSubtree(TypeOf<Other>()), nullptr);
    // On the inactive object whose child holds it: null too.
    EXPECT_EQ(Go(b)->GetComponentInSubtree(TypeOf<Other>()), nullptr);
    // Starting on the holder itself makes no difference, as b1 is still inactive through b.
    EXPECT_EQ(Go(b1)->GetComponentInSubtree(TypeOf<Other>()), nullptr);
    // Once active, found.
    b->SetActive(true);
    // With b active both objects qualify. The answer is b, although b1 got its component first,
    // since the parent is visited before the child.
    EXPECT_EQ(NameOf(Go(root)->GetComponentInSubtree(TypeOf<Other>())), "b");
}

TEST_F(GameObjectSearches, TheAncestorSearchGoesUpThroughActiveObjects)
{
    // A root without it: null, nothing raised.
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Go(root)->GetComponentInAncestors(TypeOf<Marker>()), nullptr); }), "");
    // Markers are added from the top down, root, a, a1. After each step the nearest one must win,
    // so the answer from a1 moves from root to a and then to a1 itself.
    Add<Marker>(root);
    EXPECT_EQ(NameOf(Go(a1)->GetComponentInAncestors(TypeOf<Marker>())), "root");
    Add<Marker>(a);
    EXPECT_EQ(NameOf(Go(a1)->GetComponentInAncestors(TypeOf<Marker>())), "a");
    Add<Marker>(a1);
    EXPECT_EQ(NameOf(Go(a1)->GetComponentInAncestors(TypeOf<Marker>())), "a1");
    // Inactive objects on the way contribute nothing.
    Add<Other>(b);
    Add<Other>(b1);
    // Both b1 and b hold an Other and both are passed over. The search ends at the active root,
    // which holds only a Marker, so the result is null.
    EXPECT_EQ(Go(b1)->GetComponentInAncestors(TypeOf<Other>()), nullptr);
    // Through a component and generically.
    ScriptComponent* transform = Go(c)->get_transform();
    EXPECT_EQ(NameOf(transform->GetComponentInAncestors(TypeOf<Marker>())), "root");
    EXPECT_EQ(NameOf(transform->GetComponentInAncestors<Marker>()), "root");
    EXPECT_EQ(transform->GetComponentInAncestors<Other>(), nullptr);
}

TEST_F(GameObjectSearches, CollectionsLeaveInactiveObjectsOutOnlyInTheSubtree)
{
    // With a Marker on all six objects, the list of owners shows exactly which objects a
    // collection visited and in what order.
    for (GameObject* go : {root, a, a1, b, b1, c})
        Add<Marker>(go);
    // Components of the object itself, inactive or not.
    EXPECT_EQ(Owners(Go(b)->GetComponents(TypeOf<Marker>())), (std::vector<std::string>{"b"}));
    // Type is only a filter in the non-generic call. The array is still an array of Component,
    // unlike the generic form, whose array has T as its element class.
    EXPECT_EQ(ScriptApi::ObjectClass(Go(b)->GetComponents(TypeOf<Marker>())),
              ScriptApi::ArrayClassOf(ScriptClassOf<ScriptComponent*>(), 1));
    // Leaving the flag out must equal passing false: b is skipped, and so is b1, whose own flag is
    // on. Passing true puts both back in their places between a1 and c.
    EXPECT_EQ(Owners(Go(root)->GetComponentsInSubtree(TypeOf<Marker>())),
              (std::vector<std::string>{"root", "a", "a1", "c"}));
    EXPECT_EQ(Owners(Go(root)->GetComponentsInSubtree(TypeOf<Marker>(), false)),
              (std::vector<std::string>{"root", "a", "a1", "c"}));
    EXPECT_EQ(Owners(Go(root)->GetComponentsInSubtree(TypeOf<Marker>(), true)),
              (std::vector<std::string>{"root", "a", "a1", "b", "b1", "c"}));
    ScriptComponent* transform = Go(root)->get_transform();
    EXPECT_EQ(Owners(transform->GetComponentsInSubtree(TypeOf<Marker>())),
              (std::vector<std::string>{"root", "a", "a1", "c"}));
    EXPECT_EQ(Owners(transform->GetComponentsInSubtree(TypeOf<Marker>(), true)),
              (std::vector<std::string>{"root", "a", "a1", "b", "b1", "c"}));

    // Into a list of Component.
    auto* list = NewScriptObject<List<ScriptComponent*>>();
    // Called on b's transform, the list overload collects from the game object that owns the
    // transform, and it too ignores that b is inactive.
    Script<ScriptComponent>(b->GetTransform())->GetComponents(TypeOf<Marker>(), list);
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ(NameOf((*list)[0]->get_gameObject()), "b");
}

TEST_F(GameObjectSearches, ANullTypeOrListIsRefused)
{
    ScriptGameObject* go = Go(a);
    ScriptComponent* transform = go->get_transform();
    // The outcome is an exception with this exact text, not a null or an empty result, from the
    // game object and from the component alike.
    EXPECT_EQ(RaisedBy([&] { go->GetComponent(nullptr); }), kTypeIsNull);
    EXPECT_EQ(RaisedBy([&] { go->GetComponents(nullptr); }), kTypeIsNull);
    EXPECT_EQ(RaisedBy([&] { go->GetComponentsInSubtree(nullptr); }), kTypeIsNull);
    EXPECT_EQ(RaisedBy([&] { go->GetComponentInSubtree(nullptr); }), kTypeIsNull);
    EXPECT_EQ(RaisedBy([&] { go->GetComponentInAncestors(nullptr); }), kTypeIsNull);
    EXPECT_EQ(RaisedBy([&] { transform->GetComponent(nullptr); }), kTypeIsNull);
    // The list here is a real one, so the type is the only null argument. Further down the reverse
    // holds: a valid type with a null list must name the list.
    EXPECT_EQ(RaisedBy([&] { transform->GetComponents(nullptr, NewScriptObject<List<ScriptComponent*>>()); }),
              kTypeIsNull);
    EXPECT_EQ(RaisedBy([&] { go->GetComponents<Marker>(nullptr); }), kListIsNull);
    EXPECT_EQ(RaisedBy([&] { go->GetComponentsInSubtree<Marker>(true, nullptr); }), kListIsNull);
    EXPECT_EQ(RaisedBy([&] { transform->GetComponents(TypeOf<Marker>(), nullptr); }), kListIsNull);
    EXPECT_EQ(RaisedBy([&] { transform->GetComponents<Marker>(nullptr); }), kListIsNull);
}

TEST_F(GameObjectSearches, AComponentWithoutAGameObjectRaisesANullReference)
{
    // Created directly as a scene object, this transform has never been attached to a game object.
    // It still has a script object, but the searches have no owner to start from.
    auto* loose = CreateSceneObject<Transform>(ClassIDs::Transform);
    ScriptComponent* script = Script<ScriptComponent>(loose);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(RaisedBy([&] { script->GetComponentInSubtree(TypeOf<Marker>()); }), kNullReference);
    EXPECT_EQ(RaisedBy([&] { script->GetComponentInAncestors(TypeOf<Marker>()); }), kNullReference);
    EXPECT_EQ(RaisedBy([&] { script->GetComponentsInSubtree(TypeOf<Marker>()); }), kNullReference);
    EXPECT_EQ(RaisedBy([&] { script->GetComponentsInSubtree<Marker>(); }), kNullReference);
    // A real list is passed, so the null reference can't be put down to the argument and comes
    // from the missing game object.
    EXPECT_EQ(RaisedBy([&] { script->GetComponentsInAncestors<Marker>(NewScriptObject<List<Marker*>>()); }),
              kNullReference);
}

// ---- Generic members ----

TEST_F(GameObjectSearches, GenericSearchesAnswerT)
{
    // Two checks in one: the missing component gives null, and the outer comparison with "" shows
    // that nothing is raised on the way.
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Go(a)->GetComponent<Marker>(), nullptr); }), "");
    EXPECT_EQ(Script<ScriptComponent>(a->GetTransform())->GetComponent<Marker>(), nullptr);
    Marker* onA = Add<Marker>(a);
    Marker* onB = Add<Marker>(b);
    Add<Marker>(b1);
    Add<Other>(a);
    EXPECT_EQ(Go(a)->GetComponent<Marker>(), onA);
    EXPECT_EQ(Script<ScriptComponent>(a->GetTransform())->GetComponent<Marker>(), onA);
    EXPECT_NE(Go(a)->GetComponent<Other>(), nullptr);
    ScriptTransform* transform = Go(a)->GetComponent<ScriptTransform>();
    EXPECT_EQ(transform, Go(a)->get_transform());

    // Arrays of T, inactive objects included on the object itself.
    Array<Marker*>* onInactive = Go(b)->GetComponents<Marker>();
    ASSERT_NE(onInactive, nullptr);
    // The element class is part of the contract: script code that receives this array must see an
    // array of Marker, not one of Component holding markers.
    EXPECT_EQ(ScriptApi::ObjectClass(onInactive), ScriptApi::ArrayClassOf(ScriptClassOf<Marker*>(), 1));
    ASSERT_EQ(onInactive->Count(), 1);
    EXPECT_EQ((*onInactive)[0], onB);
    Array<Marker*>* throughComponent = Script<ScriptComponent>(b->GetTransform())->GetComponents<Marker>();
    ASSERT_EQ(throughComponent->Count(), 1);
    EXPECT_EQ(ScriptApi::ObjectClass(throughComponent), ScriptApi::ArrayClassOf(ScriptClassOf<Marker*>(), 1));
    // An object without the component gives an empty array rather than null, since Count is called
    // on the result directly.
    EXPECT_EQ(Go(c)->GetComponents<Marker>()->Count(), 0);

    // Markers sit on a, b and b1 at this point and not on root, so the default search finds one
    // and the search with inactive objects finds three.
    EXPECT_EQ(Owners(Go(root)->GetComponentsInSubtree<Marker>()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Owners(Go(root)->GetComponentsInSubtree<Marker>(true)), (std::vector<std::string>{"a", "b", "b1"}));
    ScriptComponent* rootTransform = Go(root)->get_transform();
    EXPECT_EQ(Owners(rootTransform->GetComponentsInSubtree<Marker>()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Owners(rootTransform->GetComponentsInSubtree<Marker>(true)),
              (std::vector<std::string>{"a", "b", "b1"}));

    // Into lists of T.
    auto* list = NewScriptObject<List<Marker*>>();
    // One list is reused for all the calls below, so the counts also show that a call replaces the
    // old content instead of adding to it.
    Go(b)->GetComponents<Marker>(list);
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ((*list)[0], onB);
    Go(root)->GetComponentsInSubtree<Marker>(true, list);
    EXPECT_EQ(list->get_Count(), 3);
    // Three entries go in from the call before and one comes out. If the results were appended,
    // the count would be 4.
    rootTransform->GetComponentsInSubtree<Marker>(false, list);
    EXPECT_EQ(list->get_Count(), 1);
    Script<ScriptComponent>(a->GetTransform())->GetComponents<Marker>(list);
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ((*list)[0], onA);
    Add<Marker>(root);
    // a1 has no Marker, so the walk upward collects a's and the one just added to root.
    Go(a1)->GetComponentsInAncestors<Marker>(false, list);
    EXPECT_EQ(list->get_Count(), 2);  // a, root
    Script<ScriptComponent>(b1->GetTransform())->GetComponentsInAncestors<Marker>(list);
    EXPECT_EQ(list->get_Count(), 1);  // root: b and b1 are inactive
    // With inactive objects included, b1, b and root all count, where the call before it found
    // root alone.
    Go(b1)->GetComponentsInAncestors<Marker>(true, list);
    EXPECT_EQ(list->get_Count(), 3);
}

TEST_F(GameObjectBindings, FindObjectsOfTAnswersAnArrayOfT)
{
    // With no match the result is an empty array that still has the right element class, so
    // callers can loop over it without a null check.
    Array<Marker*>* none = OrvaneEngine::Object::FindObjectsOfType<Marker>();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(ScriptApi::ObjectClass(none), ScriptApi::ArrayClassOf(ScriptClassOf<Marker*>(), 1));
    EXPECT_EQ(OrvaneEngine::Object::FindFirstObjectOfType<Marker>(), nullptr);

    Marker* one = Add<Marker>(Make("one"));
    Marker* two = Add<Marker>(Make("two"));
    Add<Other>(Make("three"));
    Array<Marker*>* found = OrvaneEngine::Object::FindObjectsOfType<Marker>();
    ASSERT_EQ(found->Count(), 2);
    // The order of the two is left open, so either is accepted. Other's object must not show up,
    // which the count of 2 covers.
    EXPECT_TRUE(((*found)[0] == one && (*found)[1] == two) || ((*found)[0] == two && (*found)[1] == one));
    // Ties the two searches together: whatever order the array has, the single search gives its
    // first element.
    EXPECT_EQ(OrvaneEngine::Object::FindFirstObjectOfType<Marker>(), (*found)[0]);
}

TEST_F(GameObjectBindings, CastArrayCastsEachElementStrictly)
{
    // A null array passes through as null and raises nothing.
    EXPECT_EQ(OrvaneEngine::Resources::CastArray<Marker>(nullptr), nullptr);
    Marker* marker = Add<Marker>(Make("one"));
    Other* other = Add<Other>(Make("two"));

    // The source is an array of the base class Object with a null in the middle. The cast must
    // make a new array of Marker with the same length, keep the null in its place and leave the
    // elements the same objects.
    auto* objects = Array<OrvaneEngine::Object*>::New(3);
    (*objects)[0] = marker;
    (*objects)[1] = nullptr;
    (*objects)[2] = marker;
    Array<Marker*>* cast = OrvaneEngine::Resources::CastArray<Marker>(objects);
    ASSERT_NE(cast, nullptr);
    EXPECT_NE(static_cast<ScriptArray*>(cast), static_cast<ScriptArray*>(objects));
    EXPECT_EQ(ScriptApi::ObjectClass(cast), ScriptApi::ArrayClassOf(ScriptClassOf<Marker*>(), 1));
    ASSERT_EQ(cast->Count(), 3);
    EXPECT_EQ((*cast)[0], marker);
    EXPECT_EQ((*cast)[1], nullptr);
    EXPECT_EQ((*cast)[2], marker);

    (*objects)[1] = other;
    // One element of the wrong class is enough to make the whole cast raise. Only the exception
    // class is compared, so the message may change.
    EXPECT_EQ(RaisedClass([&] { OrvaneEngine::Resources::CastArray<Marker>(objects); }),
              "System.InvalidCastException");
    // The strict cast of a single object alike; the test cast gives null.
    EXPECT_EQ(RaisedClass([&] { ScriptCasts::StrictCast<Marker>(other); }), "System.InvalidCastException");
    // The two casts differ on a wrong class, where this one answers null instead of raising. A
    // null object isn't an error even for the strict cast.
    EXPECT_EQ(ScriptCasts::TestCast<Marker>(other), nullptr);
    EXPECT_EQ(ScriptCasts::StrictCast<Marker>(nullptr), nullptr);
}

TEST_F(GameObjectBindings, AddComponentAndCreateInstanceAnswerT)
{
    GameObject* car = Make("car");
    Marker* marker = Go(car)->AddComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    // Compares the exact class, not an is-instance test, so an object of a base class would fail
    // here.
    EXPECT_EQ(ScriptApi::ObjectClass(marker), ScriptClassOf<Marker*>());
    EXPECT_EQ(Go(car)->GetComponent<Marker>(), marker);

    Racing::Settings* settings = OrvaneEngine::ScriptableObject::CreateInstance<Racing::Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(settings), ScriptClassOf<Racing::Settings*>());
}

// ---- Transforms ----

class TransformFaces : public GameObjectBindings {
protected:
    static Transform* Place(const char* name, Vector3f position, Quaternionf rotation, Transform* parent = nullptr)
    {
        // The transform is put under its parent before its values are set, so position and
        // rotation are local to the parent. Without a parent they are world values as well. Scale
        // is fixed at 1, which keeps it out of the expected results.
        Transform* transform = Make(name)->GetTransform();
        if (parent != nullptr)
            transform->SetParent(parent, SetParentMode::KeepLocal);
        transform->SetLocalTRS(position, rotation, {1, 1, 1});
        return transform;
    }

    // The transform counterpart of Go, from the engine's transform to its script object.
    static ScriptTransform* Face(Transform* transform) { return Script<ScriptTransform>(transform); }
};

TEST_F(TransformFaces, RotateWithoutASpaceTurnsInSelfSpace)
{
    const Quaternionf start = AboutAxis({0, 1, 0}, 30);
    // The parent is tilted so that self space and world space differ. Under an unturned parent a
    // rotation taken in the wrong space would be harder to notice.
    Transform* parent = Place("parent", {}, AboutAxis({1, 0, 0}, 40));
    Transform* one = Place("one", {}, start, parent);
    Transform* two = Place("two", {}, start, parent);
    Transform* three = Place("three", {}, start, parent);
    Face(one)->Rotate(Vector3(10, 20, 30));
    Face(two)->Rotate(Vector3(10, 20, 30), TransformSpace::Self);
    Face(three)->Rotate(10, 20, 30);
    EXPECT_TRUE(SameRotation(one->GetLocalRotation(), two->GetLocalRotation()));
    EXPECT_TRUE(SameRotation(three->GetLocalRotation(), two->GetLocalRotation()));
    const Quaternion q = Quaternion::FromEulerDegrees(10, 20, 30);
    // A turn in self space is multiplied on the right of the old local rotation. This also fixes
    // the result itself, where the two checks above only show that the three overloads agree.
    EXPECT_TRUE(SameRotation(one->GetLocalRotation(), start * EngineValue(q)));
}

TEST_F(TransformFaces, RotateAboutAnAxisTurnsAboutTheLocalAxis)
{
    const Quaternionf start = AboutAxis({0, 1, 0}, 30);
    Transform* car = Place("car", {1, 2, 3}, start);
    Face(car)->Rotate(Vector3(1, 0, 0), 90);
    // Start stands on the left, so the x axis meant is the car's own, already turned by 30
    // degrees. The position check after it shows that the car turns in place.
    EXPECT_TRUE(SameRotation(car->GetRotation(), start * AboutAxis({1, 0, 0}, 90)));
    EXPECT_TRUE(Near(car->GetPosition(), {1, 2, 3}));
    // In world space the axis is the world's.
    Transform* truck = Place("truck", {}, start);
    Face(truck)->Rotate(Vector3(1, 0, 0), 90, TransformSpace::World);
    // The order of the factors is swapped: the turn comes from the left, about the world's x axis.
    EXPECT_TRUE(SameRotation(truck->GetRotation(), AboutAxis({1, 0, 0}, 90) * start));
}

TEST_F(TransformFaces, RotateInWorldSpaceComposesWithTheWorldRotation)
{
    Transform* parent = Place("parent", {}, AboutAxis({0, 0, 1}, 50));
    Transform* child = Place("child", {}, AboutAxis({0, 1, 0}, 30), parent);
    const Quaternionf r = child->GetRotation();
    const Quaternionf q = EngineValue(Quaternion::FromEulerDegrees(0, 45, 10));
    Face(child)->Rotate(Vector3(0, 45, 10), TransformSpace::World);
    // For a unit r the product r * (Conjugate(r) * q * r) reduces to q * r. The bracket is the
    // world turn q expressed in the child's own axes, which is then applied as a self-space turn.
    EXPECT_TRUE(SameRotation(child->GetRotation(), r * (Conjugate(r) * q * r)));
}

TEST_F(TransformFaces, TranslateMovesAlongTheChosenAxes)
{
    // Turned 90 degrees about y, the car has its own z axis along world +x. Moving by {0, 0, 2} in
    // self space therefore takes x from 1 to 3, and the call without a space takes it to 5.
    Transform* car = Place("car", {1, 0, 0}, AboutAxis({0, 1, 0}, 90));
    Face(car)->Translate(Vector3(0, 0, 2), TransformSpace::Self);
    EXPECT_TRUE(Near(car->GetPosition(), {3, 0, 0}));
    Face(car)->Translate(Vector3(0, 0, 2));
    EXPECT_TRUE(Near(car->GetPosition(), {5, 0, 0}));
    // In world space the same vector ignores the car's rotation, so z goes to 2 and x stays at 5.
    Face(car)->Translate(Vector3(0, 0, 2), TransformSpace::World);
    EXPECT_TRUE(Near(car->GetPosition(), {5, 0, 2}));
}

TEST_F(TransformFaces, LookAtATargetAndAtNothing)
{
    Transform* car = Place("car", {}, AboutAxis({0, 1, 0}, 20));
    Transform* target = Place("target", {0, 0, -5}, {});
    Face(car)->LookAt(Face(target));
    // Local {0, 0, 1} is the direction that LookAt points at the target. The target lies at z = -5
    // and the car at the origin, so it must map to {0, 0, -1}.
    EXPECT_TRUE(Near(car->TransformDirection({0, 0, 1}), {0, 0, -1}));
    Face(car)->LookAt(Vector3(5, 0, 0));
    EXPECT_TRUE(Near(car->TransformDirection({0, 0, 1}), {1, 0, 0}));
    Face(car)->LookAt(Face(target), Vector3(0, 1, 0));
    EXPECT_TRUE(Near(car->TransformDirection({0, 0, 1}), {0, 0, -1}));

    // A destroyed or null target changes nothing.
    const Quaternionf before = car->GetRotation();
    Transform* gone = Place("gone", {5, 5, 5}, {});
    // The script object is fetched while the transform still exists. After the destruction the
    // pointer is not null, but the object behind it is gone, a case apart from the plain null
    // below.
    ScriptTransform* goneScript = Face(gone);
    DestroyGameObject(gone->GetGameObjectPtr());
    EXPECT_EQ(RaisedBy([&] {
                  Face(car)->LookAt(goneScript);
                  Face(car)->LookAt(goneScript, Vector3(0, 1, 0));
                  // The cast picks the overload that takes a transform.
                  Face(car)->LookAt(static_cast<ScriptTransform*>(nullptr));
              }),
              "");
    // Compared exactly rather than with SameRotation, because the rotation must not have been
    // touched at all.
    EXPECT_EQ(car->GetRotation(), before);
}

TEST_F(TransformFaces, EulerAnglesAndAxesFollowTheWorldRotation)
{
    Transform* parent = Place("parent", {}, AboutAxis({1, 0, 0}, 25));
    Transform* child = Place("child", {}, AboutAxis({0, 1, 0}, 30), parent);
    ScriptTransform* face = Face(child);
    // The parent is tilted by 25 degrees, so angles wrongly taken as local would give a different
    // world rotation. Reading them back must return the same three numbers.
    face->set_eulerAngles(Vector3(10, 20, 30));
    EXPECT_TRUE(SameRotation(child->GetRotation(), EngineValue(Quaternion::FromEulerDegrees(10, 20, 30))));
    EXPECT_TRUE(Near(EngineValue(face->get_eulerAngles()), {10, 20, 30}));

    // The script side is checked against the engine's own transform: the axes are the local unit
    // vectors carried into world space.
    EXPECT_TRUE(Near(EngineValue(face->get_rightDirection()), child->TransformDirection({1, 0, 0})));
    EXPECT_TRUE(Near(EngineValue(face->get_upDirection()), child->TransformDirection({0, 1, 0})));
    EXPECT_TRUE(Near(EngineValue(face->get_forwardDirection()), child->TransformDirection({0, 0, 1})));
    EXPECT_TRUE(Near(EngineValue(face->TransformDirection(1, 2, 3)), child->TransformDirection({1, 2, 3})));
    EXPECT_TRUE(Near(EngineValue(face->TransformPoint(1, 2, 3)), child->TransformPoint({1, 2, 3})));
}

TEST_F(TransformFaces, TheChildEnumeratorWalksTheChildrenAndStartsAgainOnReset)
{
    Transform* lonely = Place("lonely", {}, {});
    // A new enumerator stands at -1, before the first child. MoveNext has to come before
    // get_Current, and with no children it answers false at once.
    ScriptTransform::Enumerator* none = Face(lonely)->GetEnumerator();
    EXPECT_EQ(none->currentIndex, -1);
    EXPECT_FALSE(none->MoveNext());

    Transform* root = Place("root", {}, {});
    Transform* first = Place("first", {}, {}, root);
    Transform* second = Place("second", {}, {}, root);
    ScriptTransform::Enumerator* children = Face(root)->GetEnumerator();
    // The second pass starts from the Reset at the end of the first and must see the same children
    // in the same order.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(children->MoveNext());
        EXPECT_EQ(children->get_Current(), Face(first));
        ASSERT_TRUE(children->MoveNext());
        EXPECT_EQ(children->get_Current(), Face(second));
        EXPECT_FALSE(children->MoveNext());
        children->Reset();
    }
    // Past the end the current child is out of bounds.
    EXPECT_TRUE(children->MoveNext());
    EXPECT_TRUE(children->MoveNext());
    // Two children, so the third call fails, and a further call keeps failing instead of starting
    // over.
    EXPECT_FALSE(children->MoveNext());
    EXPECT_FALSE(children->MoveNext());
    EXPECT_EQ(RaisedBy([&] { children->get_Current(); }),
              "OrvaneEngine.OrvaneException:Transform child out of bounds");

    // Through the runtime's enumerator interface.
    ScriptMethod* moveNext = ScriptApi::FindMethod(ScriptApi::ObjectClass(children), "MoveNext", 0, 0);
    ASSERT_NE(moveNext, nullptr);
    children->Reset();
    ScriptObject* raised = nullptr;
    // Calls MoveNext by name through the runtime, as opposed to the C++ call above. An exception
    // would be handed back in raised, so that has to stay null.
    ScriptObject* result = ScriptApi::RuntimeInvoke(moveNext, children, nullptr, &raised);
    EXPECT_EQ(raised, nullptr);
    ASSERT_NE(result, nullptr);
    // The bool result comes back as a boxed object and must be unboxed. It is true because Reset
    // has put the enumerator before the first child again.
    EXPECT_TRUE(*static_cast<bool*>(ScriptRuntime::Unbox(result)));
    EXPECT_TRUE(ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(children),
                                             ScriptRuntime::Get().EnumeratorClass()));

    // A null outer raises.
    ScriptTransform::Enumerator* orphan = ScriptTransform::Enumerator::New(nullptr);
    EXPECT_EQ(RaisedBy([&] { orphan->MoveNext(); }), kNullReference);
    EXPECT_EQ(RaisedBy([&] { orphan->get_Current(); }), kNullReference);
}

TEST_F(TransformFaces, FindAndFindChildByPathAgree)
{
    Transform* root = Place("root", {}, {});
    Transform* body = Place("body", {}, {}, root);
    Place("wheel", {}, {}, body);
    // The paths cover a child, a grandchild, the empty path, the way up from a root, a
    // grandchild's bare name and a missing last part. The loop only demands that both methods give
    // the same answer, and the path is printed on a mismatch.
    for (const char* path : {"body", "body/wheel", "", "..", "wheel", "body/none"})
        EXPECT_EQ(Face(root)->Find(Str(path)), Face(root)->FindChildByPath(Str(path))) << path;
    // Agreement alone would also hold if both methods found nothing, so one path is checked
    // against the actual child.
    EXPECT_EQ(Face(root)->FindChildByPath(Str("body")), Face(body));
}

TEST_F(TransformFaces, SettingTheParentOfARectTransformWarnsAndStillReparents)
{
    GameObject* canvas = Make("canvas");
    GameObject* panel = Make("panel");
    ASSERT_NE(AddComponentByName(*panel, "RectTransform"), nullptr);
    // Fetched after the component was added, because the game object's transform is now the
    // RectTransform and a pointer taken earlier would not refer to it.
    Transform* rect = panel->GetTransform();
    ASSERT_EQ(rect->GetClassID(), ClassIDs::RectTransform);
    auto* face = Script<OrvaneEngine::RectTransform>(rect);
    ASSERT_TRUE(ScriptCasts::IsInstance<OrvaneEngine::RectTransform>(face));

    // Entries are static and may hold records of an earlier use.
    LogEntries().clear();
    SetStackTraceHook(&RecordEntry);
    {
        // Lives only in this block, around the two calls that may log.
        ConsoleCapture quiet;
        face->set_parent(Face(canvas->GetTransform()));
        // A plain transform warns about nothing.
        Face(Make("plain")->GetTransform())->set_parent(Face(canvas->GetTransform()));
    }
    // The hook is global state, so it is taken out before the checks. A fatal ASSERT below returns
    // from the test and would otherwise leave it installed for the tests that follow.
    SetStackTraceHook(nullptr);
    EXPECT_EQ(rect->GetParent(), canvas->GetTransform());
    // Two transforms were reparented and one entry is expected: the RectTransform's, as its
    // context shows below. A warning for the plain one would make it two.
    ASSERT_EQ(LogEntries().size(), 1u);
    EXPECT_NE(LogEntries()[0].message.find("SetParent"), std::string::npos);
    EXPECT_EQ(LogEntries()[0].context, rect->GetInstanceID());
}

TEST_F(GameObjectBindings, MessagesWithoutAReceiverDoNothingWhateverTheOptions)
{
    GameObject* car = Make("car");
    ScriptComponent* transform = Go(car)->get_transform();
    // Has to be in place before the messages are sent, since the last check expects the captured
    // text of the whole test to be empty.
    ConsoleCapture capture;
    // The options are cast from raw numbers, a negative one among them, because script code can
    // pass any number as an enum value.
    for (int32_t value : {0, 1, 2, -7})
    {
        const auto options = static_cast<OrvaneEngine::SendMessageOptions>(value);
        EXPECT_EQ(RaisedBy([&] {
                      Go(car)->SendMessage(Str("Nobody"), options);
                      Go(car)->SendMessage(Str("Nobody"), Str("value"), options);
                      Go(car)->BroadcastMessage(Str("Nobody"), options);
                      Go(car)->BroadcastMessage(Str("Nobody"), nullptr, options);
                      transform->SendMessage(Str("Nobody"), options);
                      transform->BroadcastMessage(Str("Nobody"), Str("value"), options);
                  }),
                  "")
            << value;
    }
    // The overloads without options must stay quiet too when nobody receives the message.
    Go(car)->SendMessage(Str("Nobody"));
    Go(car)->SendMessage(Str("Nobody"), Str("value"));
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

}  // namespace
