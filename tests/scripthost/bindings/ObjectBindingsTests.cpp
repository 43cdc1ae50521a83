// orvane-test: engine-api
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Racing {

// What the test scripts heard, in order.
inline std::vector<std::string>& Heard()
{
    // The list is a function-local static, so it is built on first use and lives on from one test
    // to the next. Entries are appended in the order calls arrive, which lets a test compare the
    // whole vector to check both who was called and in which order.
    static std::vector<std::string> heard;
    return heard;
}

// Records each Honk it receives with its game object's name.
struct Driver : OrvaneEngine::ScriptBehaviour {
    void Honk()
    {
        // The object running here is the script-side wrapper, so the engine component behind it is
        // fetched first to reach its game object. The leading :: is needed because inside this
        // struct the plain name ScriptBehaviour means the script base class. The pointer is used
        // without a null check, so Honk may only run on a bound Driver.
        auto* self = static_cast<::ScriptBehaviour*>(ScriptApi::WrapperCachedPointer(this));
        Heard().push_back(std::string(self->GetGameObject().GetName()) + ".Honk");
    }
};

// A script class named like an engine component: adding it by type adds the
// engine component.
struct Camera : OrvaneEngine::Behaviour {};

}  // namespace Racing

// The METHOD entry registers Honk under its name, the same text the message tests pass to
// SendMessage and BroadcastMessage. Renaming the method means changing those strings too.
ORVANE_SCRIPT_CLASS(Racing::Driver, OrvaneEngine::ScriptBehaviour, METHOD(Honk));
// The base given here is Behaviour, not ScriptBehaviour. That difference is what makes
// AddComponent treat Camera as a name for an engine class, while Driver becomes a script
// component.
ORVANE_SCRIPT_CLASS(Racing::Camera, OrvaneEngine::Behaviour);

namespace {

using ScriptObjectT = OrvaneEngine::Object;
using ScriptComponent = OrvaneEngine::Component;
using ScriptGameObject = OrvaneEngine::GameObject;

ScriptString* Str(const char* text) { return ScriptApi::NewStringUtf8(text); }

// RaisedBy gives back the exception's full type name, a colon and its message, or an empty string
// when nothing was raised. The tests compare that text exactly, so the wording of a message is
// part of what they hold fixed.
const std::string kNotAttached = "OrvaneEngine.OrvaneException:The component is not attached to any game object!";

// Scripts reach engine objects, components and game objects through their
// wrappers, which call the engine's registered functions.
class ObjectBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        // The tag test reads "Untagged" and sets "Player" by name, so these names must be defined
        // before a test body runs.
        RegisterDefaultTagsAndLayers();
        // The list outlives a single test, so calls heard by an earlier one would otherwise show
        // up in the next comparison.
        Racing::Heard().clear();
    }

    // An active game object with a transform, under parent when given.
    static GameObject* Make(const char* name, GameObject* parent = nullptr, bool active = true)
    {
        // The object gets its own active flag before it is put under a parent. Make("Hidden",
        // track, false) therefore gives an inactive child below an active parent.
        GameObject* go = MakeGameObject(name, false, active);
        if (parent != nullptr)
            SetParentOf(go, parent);
        return go;
    }

    static Component* Add(GameObject* go, const char* className)
    {
        Component* component = AddComponentByName(*go, className);
        // EXPECT is used because ASSERT leaves the function with a bare return, which does not
        // compile where a pointer must be returned. A failed add is reported here with the class
        // name, and null still reaches the caller.
        EXPECT_NE(component, nullptr) << className;
        return component;
    }

    // A Driver script component added through the script API.
    static ScriptObject* AddDriver(GameObject* go)
    {
        // Null is passed on when the add is refused, so tests that go on to use the driver assert
        // on it first.
        return Script<ScriptGameObject>(go)->AddComponent(TypeOf<Racing::Driver>());
    }
};

}  // namespace

TEST_F(ObjectBindings, DestroyedAndNullObjectsCompareEqual)
{
    GameObject* car = Make("car");
    GameObject* truck = Make("truck");
    GameObject* wreck = Make("wreck");
    // The wrappers are taken while their objects are still alive. After DestroyImmediate they
    // remain as script objects whose engine side is gone, which is the state the "destroyed" rows
    // need.
    ScriptObjectT* carScript = Script(car);
    ScriptObjectT* wreckScript = Script(wreck);
    GameObject* ruin = Make("ruin");
    ScriptObjectT* ruinScript = Script(ruin);
    ScriptObjectT::DestroyImmediate(wreckScript);
    ScriptObjectT::DestroyImmediate(ruinScript);

    // A second wrapper holding only the id of a live object, and one holding
    // the id of a script component (alive only while bound).
    ScriptObjectT* byID = static_cast<ScriptObjectT*>(ScriptApi::NewWrapperForClassID(ClassIDs::GameObject));
    // This wrapper is given nothing but the car's id. Its row expects it to equal carScript, so
    // equality has to follow the instance id and not the address of the wrapper.
    ScriptApi::SetWrapperInstanceID(byID, car->GetInstanceID());
    ScriptObject* driver = AddDriver(truck);
    ASSERT_NE(driver, nullptr);
    ScriptObjectT* unboundScript = static_cast<ScriptObjectT*>(ScriptApi::NewWrapperForClassID(ClassIDs::GameObject));
    // The id belongs to a driver that is alive, yet the table expects this wrapper to equal null.
    // The last row compares the bound wrapper with the same id and expects the opposite, so the
    // pair pins down that the binding decides.
    ScriptApi::SetWrapperInstanceID(unboundScript, ScriptApi::WrapperInstanceID(driver));

    struct Case {
        const char* what;
        ScriptObjectT* lhs;
        ScriptObjectT* rhs;
        bool equal;
    };
    // Null is tried on both sides, because the comparison has a separate path to get wrong for
    // each operand. Two different destroyed objects count as equal since both stand for null, even
    // though their ids differ.
    const Case cases[] = {
        {"null, null", nullptr, nullptr, true},
        {"live, null", carScript, nullptr, false},
        {"null, live", nullptr, carScript, false},
        {"live, itself", carScript, carScript, true},
        {"live, another", carScript, Script(truck), false},
        {"live, its id alone", carScript, byID, true},
        {"destroyed, null", wreckScript, nullptr, true},
        {"null, destroyed", nullptr, wreckScript, true},
        {"destroyed, live", wreckScript, carScript, false},
        {"destroyed, destroyed", wreckScript, ruinScript, true},
        {"destroyed, itself", wreckScript, wreckScript, true},
        {"script component id without binding, null", unboundScript, nullptr, true},
        {"bound script component, null", static_cast<ScriptObjectT*>(driver), nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptObjectT::CompareBaseObjectsInternal(c.lhs, c.rhs), c.equal) << c.what;
}

TEST_F(ObjectBindings, InstantiateClonesTheHierarchyNamedWithCloneAndPlacesIt)
{
    // The car has both a child and an extra component, so the copy can be checked for its
    // hierarchy as well as its component list.
    GameObject* car = Make("Car");
    Make("Wheel", car);
    Add(car, "Camera");

    // Cloning a component copies its whole game object and returns the copy of the component.
    auto* cloneOfTransform =
        static_cast<OrvaneEngine::Transform*>(ScriptObjectT::Instantiate(Script(car->GetTransform())));
    ASSERT_NE(cloneOfTransform, nullptr);
    auto* clone = static_cast<Transform*>(ScriptApi::WrapperCachedPointer(cloneOfTransform));
    // A transform other than the original's shows that a copy came back and not the source itself.
    ASSERT_NE(clone, car->GetTransform());
    // The suffix goes on the root of the copy only: the root becomes "Car(Clone)" while the child
    // below is still called "Wheel".
    EXPECT_STREQ(clone->GetGameObject().GetName(), "Car(Clone)");
    ASSERT_EQ(clone->GetChildCount(), 1);
    EXPECT_STREQ(clone->ChildAt(0)->GetGameObject().GetName(), "Wheel");
    EXPECT_NE(clone->GetGameObject().QueryComponentExact(ClassIDs::Camera), nullptr);

    const OrvaneEngine::Vector3 position(1, 2, 3);
    // This is a quarter turn about the y axis: a quaternion holds the sine and cosine of half the
    // angle, and both are 0.70710678 for 45 degrees.
    const OrvaneEngine::Quaternion rotation(0, 0.70710678f, 0, 0.70710678f);
    // Given a game object, Instantiate returns the wrapper of a game object, so the cached pointer
    // is cast to GameObject here and not to Transform as above.
    ScriptObjectT* placed = ScriptObjectT::Instantiate(Script(car), position, rotation);
    auto* placedObject = static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(placed));
    ASSERT_NE(placedObject, nullptr);
    EXPECT_STREQ(placedObject->GetName(), "Car(Clone)");
    EXPECT_EQ(placedObject->GetTransform()->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_NEAR(placedObject->GetTransform()->GetRotation().y, 0.70710678f, 1e-5f);

    EXPECT_EQ(RaisedBy([] { ScriptObjectT::Instantiate(nullptr); }), "System.ArgumentException:The object to clone is null.");
}

TEST_F(ObjectBindings, DestructionIgnoresNullAndDeadObjectsAndNeverTakesAssets)
{
    GameObject* gone = Make("gone");
    ScriptObjectT* goneScript = Script(gone);
    ScriptObjectT::DestroyImmediate(goneScript);
    // The wrapper keeps its id after the object has died. Looking that id up and finding nothing
    // proves that DestroyImmediate removed the object during the call.
    EXPECT_EQ(Object::FindInstanceID(ScriptApi::WrapperInstanceID(goneScript)), nullptr);
    // The calls share one RaisedBy, and the empty result means that none of them raised. They
    // cover null and a dead wrapper, with and without a delay.
    EXPECT_EQ(RaisedBy([&] {
                  ScriptObjectT::Destroy(nullptr);
                  ScriptObjectT::Destroy(goneScript, 1.0f);
                  ScriptObjectT::DestroyObject(goneScript);
                  ScriptObjectT::DestroyImmediate(nullptr, true);
                  ScriptObjectT::DestroyImmediate(goneScript);
                  ScriptObjectT::DontDestroyOnLoad(nullptr);
                  ScriptObjectT::DontDestroyOnLoad(goneScript);
              }),
              "");
    // A dead object describes itself with the word "null" and does not raise, unlike get_name,
    // which raises on a destroyed object.
    EXPECT_EQ(ScriptStringToUtf8(goneScript->ToString()), "null");

    // An object that belongs to a file stays, whatever the flag says.
    for (bool allow : {false, true})
    {
        GameObject* asset = Make("asset", nullptr, false);
        // The persistent mark is what makes the object count as an asset. It is set after creation
        // and taken off again at the end of the pass.
        Object::SetPersistent(asset, true);
        // A new capture for each pass keeps the two flag values apart, so the count of one below
        // is for a single DestroyImmediate call.
        ConsoleCapture capture;
        ScriptObjectT::DestroyImmediate(Script(asset), allow);
        EXPECT_EQ(Object::FindInstanceID(asset->GetInstanceID()), asset) << allow;
        EXPECT_EQ(ConsoleCapture::Count("assets are never destroyed"), 1u) << allow;
        Object::SetPersistent(asset, false);
    }

    // Destroy with no delay stops a behaviour at once; the object goes later.
    GameObject* car = Make("car");
    auto* camera = static_cast<Behaviour*>(Add(car, "Camera"));
    ScriptObjectT::Destroy(Script(camera));
    EXPECT_FALSE(camera->GetEnabled());
    // The component can still be found by its id right after the call, so a script that holds it
    // has a disabled behaviour and not a dead one until the deferred removal happens.
    EXPECT_EQ(Object::FindInstanceID(camera->GetInstanceID()), camera);
}

TEST_F(ObjectBindings, NamesHideFlagsAndDescriptions)
{
    GameObject* go = Make("Main");
    ScriptObjectT* script = Script(go);
    EXPECT_EQ(ScriptStringToUtf8(script->get_name()), "Main");
    script->set_name(Str("Renamed"));
    EXPECT_STREQ(go->GetName(), "Renamed");
    // A null string is accepted as an empty name; it neither raises nor leaves "Renamed" in place.
    script->set_name(nullptr);
    EXPECT_STREQ(go->GetName(), "");
    // The name is put back because the descriptions checked further down begin with it.
    script->set_name(Str("Main"));
    script->set_hideFlags(4);
    EXPECT_EQ(go->GetHideFlags(), 4u);
    script->set_hideFlags(0);

    Component* camera = Add(go, "Camera");
    ScriptObject* driver = AddDriver(go);
    ASSERT_NE(driver, nullptr);
    // A component has no name of its own, so its description starts with the name of its game
    // object. Engine classes are printed with their namespace, whereas Racing::Driver appears as
    // plain "Driver".
    EXPECT_EQ(ScriptStringToUtf8(Script(camera)->ToString()), "Main (OrvaneEngine.Camera)");
    EXPECT_EQ(ScriptStringToUtf8(static_cast<ScriptObjectT*>(driver)->ToString()), "Main (Driver)");
    EXPECT_EQ(ScriptStringToUtf8(script->ToString()), "Main (OrvaneEngine.GameObject)");

    // All in-scene game objects, by ascending instance id.
    GameObject* other = Make("Other");
    ScriptArray* found = ScriptObjectT::FindObjectsOfType(TypeOf<ScriptGameObject>());
    std::vector<ScriptObject*> wrappers;
    for (int i = 0; i < ScriptApi::ArrayLength(found); ++i)
        wrappers.push_back(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(found, i)));
    // Other is expected first although it was made last, so in this ascending order the later
    // object has the smaller id. Comparing pointers also shows that the search returns the same
    // wrappers as Script does, and the exact list shows that no component slipped in.
    EXPECT_EQ(wrappers, (std::vector<ScriptObject*>{Script(other), Script(go)}));

    ScriptObjectT::DestroyImmediate(script);
    // Nothing follows the colon because this exception is expected to carry an empty message.
    EXPECT_EQ(RaisedBy([&] { script->get_name(); }), "System.NullReferenceException:");
}

TEST_F(ObjectBindings, ADetachedComponentHasNoGameObjectAndRaisesWhereOneIsNeeded)
{
    // The component is created on its own and never added to a game object, which is the detached
    // state the rows below depend on.
    auto* loose = CreateSceneObject<Component>(RecordingComponent::kClassID);
    auto* script = Script<ScriptComponent>(loose);
    // Asking for the game object is the one call here that answers with null. The rows below need
    // a game object to do their work and must raise instead.
    EXPECT_EQ(script->get_gameObject(), nullptr);
    // The calls are only stored here and run later in the loop. They capture script by reference,
    // so it has to stay in scope until the loop is done.
    const std::vector<std::pair<const char*, std::function<void()>>> rows = {
        {"transform", [&] { script->get_transform(); }},
        {"rigidbody", [&] { script->get_rigidbody(); }},
        {"camera", [&] { script->get_camera(); }},
        {"collider2D", [&] { script->get_collider2D(); }},
        {"GetComponent", [&] { script->GetComponent(TypeOf<ScriptComponent>()); }},
        {"GetComponents", [&] { script->GetComponentsWithCorrectReturnType(TypeOf<ScriptComponent>()); }},
        {"tag", [&] { script->get_tag(); }},
        {"set tag", [&] { script->set_tag(Str("Player")); }},
        {"SendMessage", [&] { script->SendMessage(Str("Honk")); }},
        {"BroadcastMessage", [&] { script->BroadcastMessage(Str("Honk")); }},
    };
    // Each call gets its own RaisedBy, so one row that fails to raise is reported by its label and
    // the remaining rows still run.
    for (const auto& [what, call] : rows)
        EXPECT_EQ(RaisedBy(call), kNotAttached) << what;
}

TEST_F(ObjectBindings, ComponentShortcutsMatchExactlyOrByDerivation)
{
    GameObject* go = Make("car");
    Component* camera = Add(go, "Camera");
    Component* light = Add(go, "Light");
    Component* renderer = Add(go, "MeshRenderer");
    Component* collider = Add(go, "BoxCollider");
    // The component shortcuts are asked through the transform, which shows that they search the
    // whole game object and not just the component they are called on.
    auto* self = Script<ScriptComponent>(go->GetTransform());
    auto* gameObject = Script<ScriptGameObject>(go);

    EXPECT_EQ(self->get_gameObject(), gameObject);
    EXPECT_EQ(self->get_transform(), Script(go->GetTransform()));
    EXPECT_EQ(gameObject->get_transform(), Script(go->GetTransform()));
    EXPECT_EQ(self->get_camera(), Script(camera));
    EXPECT_EQ(gameObject->get_camera(), Script(camera));
    EXPECT_EQ(self->get_light(), Script(light));
    EXPECT_EQ(gameObject->get_light(), Script(light));
    // The object holds a MeshRenderer and a BoxCollider, so get_renderer and get_collider have to
    // accept derived classes.
    EXPECT_EQ(self->get_renderer(), Script(renderer));
    EXPECT_EQ(gameObject->get_renderer(), Script(renderer));
    EXPECT_EQ(self->get_collider(), Script(collider));
    // Nothing of these kinds was added, so each shortcut must give null without raising. The list
    // includes collider2D although a BoxCollider is present: the 3D collider must not be taken for
    // a 2D one.
    for (ScriptComponent* none : {self->get_rigidbody(), self->get_rigidbody2D(),
                               self->get_animation(), self->get_audio(), self->get_guiText(), self->get_collider2D(),
                               gameObject->get_audio(), gameObject->get_guiText(), gameObject->get_guiTexture()})
        EXPECT_EQ(none, nullptr);

    // Queries by script type, from the component and from the game object.
    EXPECT_EQ(self->GetComponent(TypeOf<OrvaneEngine::Transform>()), Script(go->GetTransform()));
    // Camera and Light both match Behaviour. The camera was added first, and it is the one
    // returned.
    EXPECT_EQ(gameObject->GetComponent(TypeOf<OrvaneEngine::Behaviour>()), Script(camera));
    EXPECT_EQ(RaisedBy([&] { self->GetComponent(nullptr); }), "System.ArgumentException:Type cannot be null.");
    EXPECT_EQ(RaisedBy([&] { gameObject->GetComponent(nullptr); }), "System.ArgumentException:Type cannot be null.");
    ScriptArray* behaviours = self->GetComponentsWithCorrectReturnType(TypeOf<OrvaneEngine::Behaviour>());
    // The two matches are the Camera and the Light. The transform, the renderer and the collider
    // do not derive from Behaviour and are left out.
    EXPECT_EQ(ScriptApi::ArrayLength(behaviours), 2);
    // The array must have the requested type as its element class, here a one-dimensional array of
    // Behaviour, so that script code can use it as that type without converting it.
    EXPECT_EQ(ScriptApi::ObjectClass(behaviours), ScriptApi::ArrayClassOf(ScriptClassOf<OrvaneEngine::Behaviour*>(), 1));
    // Both types are valid, so the null list is the only thing the call can object to.
    EXPECT_EQ(RaisedBy([&] {
                  self->GetComponentsForListInternal(TypeOf<ScriptComponent>(), TypeOf<ScriptComponent>(), false,
                                                     false, nullptr);
              }),
              "System.ArgumentException:The results list cannot be null");
}

TEST_F(ObjectBindings, TagsAreReadAndSetByName)
{
    GameObject* go = Make("car");
    auto* component = Script<ScriptComponent>(go->GetTransform());
    auto* gameObject = Script<ScriptGameObject>(go);
    EXPECT_EQ(ScriptStringToUtf8(gameObject->get_tag()), "Untagged");
    component->set_tag(Str("Player"));
    // The tag was set through the transform's wrapper but is read from the game object, which is
    // where it is stored.
    EXPECT_EQ(go->GetTag(), StringToTag("Player"));
    EXPECT_EQ(ScriptStringToUtf8(component->get_tag()), "Player");

    EXPECT_EQ(RaisedBy([&] { component->set_tag(Str("Pilot")); }),
              "OrvaneEngine.OrvaneException:Tag: Pilot is not defined!");
    // The refused name must leave the previous tag in place.
    EXPECT_EQ(go->GetTag(), StringToTag("Player"));
    // Setting the number on the engine object goes around the lookup by name, which gives a tag
    // that no registered name matches. Reading it back through either wrapper has to raise.
    go->SetTag(4321);
    const std::string undefined = "OrvaneEngine.OrvaneException:GameObject has undefined tag!";
    EXPECT_EQ(RaisedBy([&] { component->get_tag(); }), undefined);
    EXPECT_EQ(RaisedBy([&] { gameObject->get_tag(); }), undefined);
}

TEST_F(ObjectBindings, BehaviourEnabledAndActiveAndEnabled)
{
    GameObject* parent = Make("parent");
    GameObject* go = Make("car", parent);
    auto* camera = static_cast<Behaviour*>(Add(go, "Camera"));
    auto* script = Script<OrvaneEngine::Behaviour>(camera);
    EXPECT_TRUE(script->get_enabled());
    EXPECT_TRUE(script->get_isActiveAndEnabled());
    script->set_enabled(false);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_FALSE(script->get_enabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled());
    script->set_enabled(true);
    EXPECT_TRUE(script->get_isActiveAndEnabled());
    // Only the parent is switched off. The behaviour's own flag stays true, while
    // isActiveAndEnabled also depends on the game object being active in its hierarchy and turns
    // false.
    parent->SetActive(false);
    EXPECT_TRUE(script->get_enabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled());
}

TEST_F(ObjectBindings, CreatingAndFindingGameObjects)
{
    ScriptGameObject* unnamed = ScriptGameObject::New();
    auto* created = static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(unnamed));
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetName(), "New Game Object");
    // A game object made by a script comes with a transform, although none was asked for.
    EXPECT_NE(created->GetTransform(), nullptr);
    EXPECT_EQ(Script(created), unnamed);  // the script object under construction is the wrapper
    ScriptGameObject* named = ScriptGameObject::New(Str("Garage"));
    EXPECT_STREQ(static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(named))->GetName(), "Garage");

    GameObject* track = Make("Track");
    GameObject* pit = Make("Pit", track);
    GameObject* hidden = Make("Hidden", track, false);
    struct Case {
        const char* path;
        GameObject* found;
    };
    // A bare name is found at any depth, and a path such as "Track/Pit" is followed from parent to
    // child. A leading slash limits the first name to root objects, so "/Track" is found but
    // "/Pit" is not. Hidden exists under Track but is inactive, so it gives null just like an
    // empty or unknown name.
    const Case cases[] = {
        {"Track", track},      {"/Track", track},  {"Pit", pit},      {"Track/Pit", pit}, {"/Pit", nullptr},
        {"Hidden", nullptr},   {"", nullptr},      {"Nowhere", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptGameObject::Find(Str(c.path)), Script(c.found)) << c.path;
    EXPECT_EQ(ScriptGameObject::Find(nullptr), nullptr);
    (void)hidden;
}

TEST_F(ObjectBindings, AddingComponentsByNameAndByType)
{
    GameObject* go = Make("car");
    auto* script = Script<ScriptGameObject>(go);
    ScriptComponent* camera = script->AddComponent(Str("Camera"));
    ASSERT_NE(camera, nullptr);
    // The returned script object is the same wrapper that the engine's camera has, not a second
    // one for the same component.
    EXPECT_EQ(camera, Script(go->QueryComponentExact(ClassIDs::Camera)));

    // A script class derived from ScriptBehaviour becomes a script component
    // whose script object is what comes back.
    ScriptComponent* driver = script->AddComponent(TypeOf<Racing::Driver>());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(driver), ScriptClassOf<Racing::Driver*>());
    // A new component is appended, so the driver is looked for at the last index, which is the
    // count minus one.
    EXPECT_EQ(Script(go->GetComponentAtIndex(go->GetComponentCount() - 1)), driver);

    // Any other class names the engine component class of its name.
    GameObject* other = Make("other");
    // A second game object is used because car already has a Camera, and the query below could
    // find that one even if this add had done nothing.
    ScriptComponent* byName = Script<ScriptGameObject>(other)->AddComponent(TypeOf<Racing::Camera>());
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, Script(other->QueryComponentExact(ClassIDs::Camera)));

    // Refusals are logged as plain messages and give null; nothing is raised.
    ConsoleCapture capture;
    // The count is taken before the refused calls, so that a component added despite a null result
    // would be noticed.
    const int before = go->GetComponentCount();
    EXPECT_EQ(script->AddComponent(Str("NoSuchComponent")), nullptr);
    EXPECT_EQ(script->AddComponent(TypeOf<OrvaneEngine::Transform>()), nullptr);
    // The cast chooses the overload that takes a type. A plain nullptr would fit the string
    // overload equally well and would not compile.
    EXPECT_EQ(script->AddComponent(static_cast<System::Type*>(nullptr)), nullptr);
    EXPECT_EQ(go->GetComponentCount(), before);
    EXPECT_FALSE(ConsoleCapture::Text().empty());
}

TEST_F(ObjectBindings, LayerAndActivity)
{
    GameObject* root = Make("root");
    GameObject* child = Make("child", root);
    auto* rootScript = Script<ScriptGameObject>(root);
    auto* childScript = Script<ScriptGameObject>(child);

    rootScript->set_layer(5);
    EXPECT_EQ(rootScript->get_layer(), 5);
    {
        ConsoleCapture capture;
        // 32 and -1 lie just outside the two ends of the valid range. Each must log one message,
        // hence the count of two, and the layer set before must survive both.
        rootScript->set_layer(32);
        rootScript->set_layer(-1);
        EXPECT_EQ(ConsoleCapture::Count("The layer needs to be in the range [0...31]"), 2u);
    }
    EXPECT_EQ(rootScript->get_layer(), 5);

    rootScript->SetActive(false);
    // The child's own flag is untouched when its parent is switched off; only its state in the
    // hierarchy changes. The older active property follows the hierarchy, so it reads false here.
    EXPECT_TRUE(childScript->get_activeSelf());
    EXPECT_FALSE(childScript->get_activeInHierarchy());
    EXPECT_FALSE(childScript->get_active());
    rootScript->set_active(true);
    EXPECT_TRUE(childScript->get_activeInHierarchy());

    // Unlike SetActive, the recursive call writes the own flag of the child as well. That is why
    // the checks read IsSelfActive on both objects and not the state in the hierarchy.
    rootScript->SetActiveRecursively(false);
    EXPECT_FALSE(root->IsSelfActive());
    EXPECT_FALSE(child->IsSelfActive());
    rootScript->SetActiveRecursively(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_TRUE(childScript->get_activeInHierarchy());

    // isStatic is accepted and changes nothing that can be read back.
    rootScript->set_isStatic(true);
    EXPECT_EQ(rootScript->get_layer(), 5);
    EXPECT_TRUE(rootScript->get_activeSelf());
    EXPECT_EQ(ScriptStringToUtf8(rootScript->get_tag()), "Untagged");
}

TEST_F(ObjectBindings, MessagesReachScriptsOfActiveGameObjectsOnly)
{
    GameObject* root = Make("root");
    GameObject* child = Make("child", root);
    GameObject* asleep = Make("asleep", nullptr, false);
    AddDriver(root);
    AddDriver(child);
    AddDriver(asleep);
    auto* rootScript = Script<ScriptGameObject>(root);

    // SendMessage stays on the object it is called for: the child has a Driver too but does not
    // hear this.
    rootScript->SendMessage(Str("Honk"));
    EXPECT_EQ(Racing::Heard(), (std::vector<std::string>{"root.Honk"}));
    Racing::Heard().clear();
    // BroadcastMessage also goes down to the children, and the expected order puts the root before
    // its child.
    Script<ScriptComponent>(root->GetTransform())->BroadcastMessage(Str("Honk"));
    EXPECT_EQ(Racing::Heard(), (std::vector<std::string>{"root.Honk", "child.Honk"}));
    Racing::Heard().clear();
    // A message sent to the child does not travel up to the root.
    Script<ScriptComponent>(child->GetTransform())->SendMessage(Str("Honk"));
    EXPECT_EQ(Racing::Heard(), (std::vector<std::string>{"child.Honk"}));

    // Nobody receives it and nothing is raised or logged, whatever the options.
    Racing::Heard().clear();
    // The capture starts only now, so the final check on the log covers just the undelivered
    // messages.
    ConsoleCapture capture;
    for (int32_t value : {0, 1, 7, -1})
    {
        // The cast carries the plain number into the enum unchecked, so the loop can also pass
        // values that need not have a name there.
        const auto options = static_cast<OrvaneEngine::SendMessageOptions>(value);
        EXPECT_EQ(RaisedBy([&] {
                      // The inactive object does have a Driver with a Honk method, so silence here
                      // comes from its inactivity. The NobodyListens calls cover the other cause,
                      // active objects without such a method.
                      Script<ScriptGameObject>(asleep)->SendMessage(Str("Honk"), nullptr, options);
                      Script<ScriptGameObject>(asleep)->BroadcastMessage(Str("Honk"), nullptr, options);
                      rootScript->SendMessage(Str("NobodyListens"), nullptr, options);
                      rootScript->SendMessage(Str("NobodyListens"), options);
                      rootScript->BroadcastMessage(Str("NobodyListens"), options);
                      Script<ScriptComponent>(root->GetTransform())->SendMessage(Str("NobodyListens"), options);
                      Script<ScriptComponent>(root->GetTransform())->BroadcastMessage(Str("NobodyListens"), options);
                  }),
                  "")
            << value;
    }
    EXPECT_TRUE(Racing::Heard().empty());
    EXPECT_EQ(ConsoleCapture::Text(), "");
}
