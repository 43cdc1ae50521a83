/*
 * Tests the creation of game objects, adding components under the engine's rules, and the
 * destruction of components and whole hierarchies. The fixture starts a fresh runtime for each
 * test and registers Probe, whose callbacks append to the shared Log and can run a hook that
 * interferes in the middle of a pass. Destruction is observed as three passes over a hierarchy:
 * deactivation, announcement, then freeing, and most of the later tests change the hierarchy from
 * within one of them. Script components are covered at the end through FakeScriptHost, which takes
 * the place of the script runtime and answers from plain structs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// Probes and the destroy callbacks write to the same list, so the relative order of their events
// can be compared in a single expectation.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// A component that records what happens to it; registered as the MeshFilter
// class (a component class with no behaviour of its own yet).
class Probe : public Component {
public:
    // Because of this id, asking for "MeshFilter" by name creates a Probe. The casts to Probe* of
    // component 1 in the tests rely on that.
    static constexpr ClassID kClassID = ClassIDs::MeshFilter;
    Probe(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    // Logs the mode without a name, unlike the other two callbacks, so tests that look at
    // awakenings use a single probe.
    void OnAwake(int32_t mode) override
    {
        Component::OnAwake(mode);
        Log().push_back("awake " + std::to_string(mode));
    }
    // The line is logged before the hook runs, because the hook may destroy this component and its
    // name could not be read afterwards.
    void Deactivate(int32_t mode) override
    {
        Log().push_back("deactivate " + std::string(GetName()) + " " + std::to_string(mode));
        Run(onDeactivate);
    }
    // Declaring this callback again is what makes the class count as one that must be told about
    // the destruction of its game object.
    void WillDestroyGameObject() override
    {
        Log().push_back("will " + std::string(GetName()));
        Run(onWillDestroy);
    }
    // Hooks are used up by their first call; a test that needs a second one has to set it again.
    std::function<void()> onDeactivate;
    std::function<void()> onWillDestroy;

private:
    // Runs a hook once; the hook may destroy this component, so nothing of it
    // is touched afterwards.
    static void Run(std::function<void()>& hook)
    {
        if (!hook)
            return;
        // Moving the function into a local keeps the closure alive even if the hook destroys the
        // component that held it.
        std::function<void()> once = std::move(hook);
        // A moved-from std::function has no specified content, so it is emptied explicitly, and
        // before the call, so that a nested callback finds no hook.
        hook = nullptr;
        once();
    }
};

// Must run after RegisterClassList and before RegisterAllClasses, the place it has in SetUp. The
// size and the factory given here make the engine create real Probe objects for this class id.
void DeclareProbeClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(Probe::kClassID, ClassIDs::Component, "MeshFilter", sizeof(Probe), &ProduceObject<Probe>,
                           false);
}

// Gives each test a running object and scene runtime with Probe registered, an empty log and an
// empty console, plus helpers for building and inspecting game objects.
class GameObjectUtilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is a static that outlives a single test, so lines from the test before must go.
        Log().clear();
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareProbeClass();
        RegisterAllClasses();
        // The message registry has to exist before the class initialise callbacks run and is built
        // only after them.
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        // Drops whatever the start printed, so tests can demand a completely empty console.
        ConsoleCapture::Text().clear();
    }

    // Gives the class names in list order, so one comparison covers which components exist and
    // where they stand.
    static std::vector<std::string> ComponentNames(GameObject& go)
    {
        std::vector<std::string> names;
        for (int i = 0; i < go.GetComponentCount(); ++i)
            names.emplace_back(Object::ClassName(go.GetComponentAtIndex(i)));
        return names;
    }

    // Goes through the checked add without a script class. A refusal fails the test with the
    // engine's own text, and the result is then null.
    static Component* Add(GameObject& go, ClassID classID)
    {
        CoreString error;
        Component* added = AddComponentChecked(go, classID, nullptr, &error);
        EXPECT_NE(added, nullptr) << error;
        return added;
    }

    // Tests ask by id because a pointer to a destroyed object cannot be used. Ids must therefore
    // be saved before the destruction.
    static bool Alive(InstanceID id) { return Object::FindInstanceID(id) != nullptr; }

    // R with the children A and B, A with the child A1 and B with the child B1;
    // each game object has a Transform and a probe (component 1).
    struct FiveNodeTree {
        GameObject* root;
        GameObject* a;
        GameObject* a1;
        GameObject* b;
        GameObject* b1;
    };
    // Makes 15 objects, since each of the five nodes has a game object, a transform and a probe.
    // The "before - 15" in the tests below is this number.
    static FiveNodeTree MakeFiveNodeTree()
    {
        auto make = [](const char* name, GameObject* parent) {
            GameObject* go = CreateGameObject(name, {"Transform", "MeshFilter"});
            if (parent != nullptr)
                go->GetTransform()->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
            return go;
        };
        FiveNodeTree tree{};
        tree.root = make("R", nullptr);
        // A is attached before B, which fixes the sibling order the expected event lists rely on.
        tree.a = make("A", tree.root);
        tree.a1 = make("A1", tree.a);
        tree.b = make("B", tree.root);
        tree.b1 = make("B1", tree.b);
        return tree;
    }

    // As a member it is constructed before SetUp runs and stays in place until the test is over.
    ConsoleCapture console;
};

// Records the order in which objects leave the registry (event kind 2).
void RecordDestroyed(void* label, Object*, int32_t kind)
{
    // The callback also receives other event kinds; without the filter they would add extra lines.
    // The label is a pointer, so its string must stay where it is for as long as the object lives.
    if (kind == kObjectEventDestroyed)
        Log().push_back("destroyed " + *static_cast<std::string*>(label));
}

// Destroys the game object given as user data when the object leaves the registry.
void DestroyOnDestroyed(void* go, Object*, int32_t kind)
{
    // Starts a complete second destruction from inside the freeing pass of the first one.
    if (kind == kObjectEventDestroyed)
        DestroyObjectChecked(static_cast<GameObject*>(go), false);
}

}  // namespace

// ---- Creating ----

TEST_F(GameObjectUtilityTest, GameObjectWithTransformIsActiveAndNamed)
{
    GameObject* go = CreateGameObjectWithTransform(nullptr);
    ASSERT_NE(go, nullptr);
    // A null name is accepted and replaced by a default.
    EXPECT_STREQ(go->GetName(), "New Game Object");
    EXPECT_TRUE(go->IsActiveInHierarchy());
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform"}));
    // Objects created at run time get negative ids; the test further down that loads an object
    // from a file uses a positive one.
    EXPECT_LT(go->GetInstanceID(), 0);
    EXPECT_STREQ(CreateGameObjectWithTransform("Car")->GetName(), "Car");
}

TEST_F(GameObjectUtilityTest, ComponentsArriveOnAnActiveGameObject)
{
    GameObject* go = CreateGameObject("Car", {"Transform", "MeshFilter"});
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform", "MeshFilter"}));
    // Both lines come from the same probe. The add awakens it with 8, as on an active game object,
    // and a second awakening with 4 follows.
    EXPECT_EQ(Log(), (std::vector<std::string>{"awake 8", "awake 4"}));
}

TEST_F(GameObjectUtilityTest, HiddenGameObjectStaysInactiveWhenAsked)
{
    // The arguments after the name ask for an inactive game object with hide flags 1.
    GameObject* go = CreateGameObjectWithHideFlags("Hidden", false, 1, {"Transform", "MeshFilter"});
    EXPECT_FALSE(go->IsActiveInHierarchy());
    EXPECT_EQ(go->GetHideFlags(), 1u);
    // The flags are passed on to the components and do not stay on the game object alone.
    EXPECT_EQ(go->GetComponentAtIndex(1)->GetHideFlags(), 1u);
    // The first awakening has mode 0 instead of 8 because the component arrived on an inactive
    // game object.
    EXPECT_EQ(Log(), (std::vector<std::string>{"awake 0", "awake 4"}));
}

TEST_F(GameObjectUtilityTest, CreationReportsComponentsThatCannotBeAdded)
{
    // One name is no class at all and the other is a class but not a component. Both are reported
    // and skipped, and the game object is still returned.
    GameObject* go = CreateGameObject("Car", {"Transform", "Nope", "Material"});
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform"}));
    EXPECT_EQ(ConsoleCapture::Count("Can't add component because class 'Nope' doesn't exist!"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("Can't add component because 'Material' is not derived from Component."), 1u);
}

// ---- Adding ----

TEST_F(GameObjectUtilityTest, AddByNameIgnoresTheEngineNamespace)
{
    GameObject* plain = CreateGameObjectWithTransform("Plain");
    CoreString error;
    Component* renderer = AddComponentByName(*plain, "OrvaneEngine.MeshRenderer", &error);
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetClassID(), ClassIDs::MeshRenderer);
    // A successful add leaves the error text empty, so callers can tell the outcome from either
    // result.
    EXPECT_TRUE(error.empty());

    GameObject* sprite = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
    // The prefix is removed before the rules are applied, which is why the text names plain
    // 'MeshRenderer'.
    EXPECT_EQ(AddComponentByName(*sprite, "OrvaneEngine.MeshRenderer", &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'MeshRenderer' to Sprite because it conflicts with the existing "
                     "'SpriteRenderer' derived component!");
    // The prefix is matched with its exact case. Here it is not removed, so the whole string is
    // looked up as a class name and not found.
    EXPECT_EQ(AddComponentByName(*sprite, "orvaneengine.MeshRenderer", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'orvaneengine.MeshRenderer' doesn't exist!");
}

TEST_F(GameObjectUtilityTest, RequiredComponentsAreCreatedFirst)
{
    GameObject* go = CreateGameObjectWithTransform("X");
    // Only the joint is asked for; the Rigidbody it needs is created ahead of it, and the call
    // still returns the joint.
    Component* joint = Add(*go, ClassIDs::HingeJoint);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetClassID(), ClassIDs::HingeJoint);
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform", "Rigidbody", "HingeJoint"}));

    // Requirements resolve depth first: a TextMesh on an empty game object
    // brings its transform and its renderer.
    GameObject* empty = CreateGameObject("Empty", {});
    // TextMesh needs MeshRenderer, which in turn needs Transform. Going down to the last
    // requirement first produces the order Transform, MeshRenderer, TextMesh.
    Add(*empty, ClassIDs::TextMesh);
    EXPECT_EQ(ComponentNames(*empty), (std::vector<std::string>{"Transform", "MeshRenderer", "TextMesh"}));
    EXPECT_EQ(Add(*go, ClassIDs::BoxCollider)->GetClassID(), ClassIDs::BoxCollider);
    // The same class is added twice on purpose: not every component is limited to one per game
    // object.
    EXPECT_EQ(Add(*go, ClassIDs::BoxCollider)->GetClassID(), ClassIDs::BoxCollider);
}

TEST_F(GameObjectUtilityTest, RefusedAddsLeaveTheGameObjectUnchanged)
{
    // Each row gives the components already there, the class to add, and the exact text of the
    // refusal. AudioEchoFilter is refused because either of two classes would satisfy it and the
    // engine does not pick one. The id 9999 belongs to no class, so its name comes out empty.
    const struct {
        std::vector<const char*> present;
        ClassID added;
        const char* text;
    } cases[] = {
        {{"Transform", "Rigidbody"}, ClassIDs::Rigidbody,
         "Can't add component 'Rigidbody' to X because such a component is already added to the game object!"},
        {{"Transform"}, ClassIDs::AudioEchoFilter,
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object "
         "'X' first."},
        {{"Transform", "BoxCollider"}, ClassIDs::Rigidbody2D,
         "Can't add component 'Rigidbody2D' to X because it conflicts with the existing 'BoxCollider' derived "
         "component!"},
        // A refused requirement refuses the whole add with its own text.
        {{"Transform", "SpriteRenderer"}, ClassIDs::TextMesh,
         "Can't add component 'MeshRenderer' to X because it conflicts with the existing 'SpriteRenderer' derived "
         "component!"},
        {{"Transform", "Rigidbody2D"}, ClassIDs::SpringJoint,
         "Can't add component 'SpringJoint' to X because it conflicts with the existing 'Rigidbody2D' derived "
         "component!"},
        {{"Transform"}, ClassIDs::Collider,
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {{"Transform"}, ClassIDs::Material, "Can't add component because 'Material' is not derived from Component."},
        {{"Transform"}, 9999, "Can't add component because '' is not derived from Component."},
        {{"Transform"}, ClassIDs::Transform,
         "Can't add component 'Transform' to X because such a component is already added to the game object!"},
    };
    for (const auto& each : cases)
    {
        // Starting from an empty game object makes the listed components the complete content,
        // with nothing added implicitly.
        GameObject* go = CreateGameObject("X", {});
        for (const char* name : each.present)
            ASSERT_NE(AddComponentByName(*go, name), nullptr) << name;
        // The snapshot shows that a refusal leaves nothing half done. In the TextMesh row, for
        // example, no component may stay behind although the requirements are examined first.
        const std::vector<std::string> before = ComponentNames(*go);
        CoreString error;
        EXPECT_EQ(AddComponentChecked(*go, each.added, nullptr, &error), nullptr) << each.text;
        EXPECT_EQ(error, each.text);
        EXPECT_EQ(ComponentNames(*go), before) << each.text;
    }
}

TEST_F(GameObjectUtilityTest, GeneratedPrefabRefusesNewComponents)
{
    InMemoryPersistentManager files;
    GameObject* go = CreateGameObjectWithTransform("Prefab");
    // Persistence together with hide flag 8 is what makes the object count as a generated prefab.
    Object::SetPersistent(go, true);
    go->SetHideFlags(8);
    CoreString error;
    EXPECT_EQ(AddComponentChecked(*go, ClassIDs::Rigidbody, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Prefab because the game object is a generated prefab and can "
                     "only be modified through an AssetPostprocessor.");
    // The object is still persistent, so the add that now succeeds shows that the flag was needed
    // for the refusal.
    go->SetHideFlags(0);
    EXPECT_NE(AddComponentChecked(*go, ClassIDs::Rigidbody, nullptr, &error), nullptr);
}

TEST_F(GameObjectUtilityTest, RectTransformTakesOverThePlainTransform)
{
    GameObject* parent = CreateGameObjectWithTransform("Parent");
    GameObject* go = CreateGameObject("X", {"Transform", "MeshFilter"});
    GameObject* child = CreateGameObjectWithTransform("Child");
    // The transform to be replaced has both a parent and a child, so links in both directions have
    // to move to its successor.
    go->GetTransform()->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    child->GetTransform()->SetParent(go->GetTransform(), SetParentMode::KeepLocal);
    // Saved now because adding the RectTransform destroys this transform.
    const InstanceID oldTransform = go->GetTransform()->GetInstanceID();

    Component* rect = Add(*go, ClassIDs::RectTransform);
    ASSERT_NE(rect, nullptr);
    // The new transform takes over index 0, and the other component keeps its place behind it.
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"RectTransform", "MeshFilter"}));
    EXPECT_FALSE(Alive(oldTransform));
    Transform* survivor = go->GetTransform();
    EXPECT_EQ(static_cast<Component*>(survivor), rect);
    EXPECT_EQ(survivor->GetParent(), parent->GetTransform());
    // The parent's child list must name the new transform as well; checking only the survivor's
    // parent would not notice a stale entry.
    EXPECT_EQ(parent->GetTransform()->ChildAt(0), survivor);
    ASSERT_EQ(survivor->GetChildCount(), 1);
    EXPECT_EQ(survivor->ChildAt(0), child->GetTransform());
    EXPECT_EQ(child->GetTransform()->GetParent(), survivor);
}

TEST_F(GameObjectUtilityTest, UncheckedAddKeepsOneTransformOfEachKind)
{
    GameObject* go = CreateGameObjectWithTransform("X");
    CoreString error;
    // The unchecked add skips the rules on requirements and conflicts but still keeps a game
    // object from holding two plain transforms.
    EXPECT_EQ(AddComponentUnchecked(*go, ClassIDs::Transform, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");

    // A second RectTransform is merged into the first one: the add answers
    // null instead of handing out the destroyed component.
    GameObject* ui = CreateGameObject("UI", {"RectTransform"});
    Component* first = ui->GetComponentAtIndex(0);
    EXPECT_EQ(AddComponentUnchecked(*ui, ClassIDs::RectTransform, nullptr, &error), nullptr);
    EXPECT_EQ(ComponentNames(*ui), (std::vector<std::string>{"RectTransform"}));
    EXPECT_EQ(ui->GetComponentAtIndex(0), first);

    // Material is a valid class but no component, so this path reports that it cannot be produced
    // and leaves the list alone.
    EXPECT_EQ(AddComponentUnchecked(*go, ClassIDs::Material, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component because the component 'Material' can't be produced.");
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform"}));
}

// ---- Destroying components ----

TEST_F(GameObjectUtilityTest, TransformsCannotBeDestroyedAlone)
{
    GameObject* go = CreateGameObjectWithTransform("X");
    GameObject* ui = CreateGameObject("UI", {"RectTransform"});
    DestroyObjectChecked(go->GetTransform(), false);
    DestroyObjectChecked(ui->GetTransform(), false);
    // Passing true skips the dependency check only. The transform is still refused, which brings
    // the RectTransform message to two.
    DestroyObjectChecked(ui->GetTransform(), true);
    EXPECT_EQ(ConsoleCapture::Count("Can't destroy Transform component of 'X'. If you want to destroy the game object, "
                                    "please call 'Destroy' on the game object instead. Destroying the transform "
                                    "component is not allowed."),
              1u);
    EXPECT_EQ(ConsoleCapture::Count("Can't destroy RectTransform component of 'UI'. If you want to destroy the game "
                                    "object, please call 'Destroy' on the game object instead. Destroying the "
                                    "RectTransform component is not allowed."),
              2u);
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform"}));
    EXPECT_EQ(ComponentNames(*ui), (std::vector<std::string>{"RectTransform"}));
}

TEST_F(GameObjectUtilityTest, ComponentOthersDependOnIsKeptUnlessAnotherRemains)
{
    GameObject* go = CreateGameObjectWithTransform("X");
    // The joint brings its Rigidbody along, which therefore sits at index 1.
    Add(*go, ClassIDs::HingeJoint);
    Component* body = go->GetComponentAtIndex(1);
    CoreString error;
    EXPECT_FALSE(CanRemoveComponent(body, &error));
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint depends on it");
    // The destruction applies the same check and prints the same text, and the component stays.
    DestroyObjectChecked(body, false);
    EXPECT_EQ(ConsoleCapture::Count("Can't remove Rigidbody because HingeJoint depends on it"), 1u);
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform", "Rigidbody", "HingeJoint"}));

    // Two joints on the body are both named.
    Add(*go, ClassIDs::FixedJoint);
    // The joints are named in the order they stand in the component list.
    EXPECT_FALSE(CanRemoveComponent(body, &error));
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint, FixedJoint depends on it");

    // The dependency check can be skipped (joint breaking).
    GameObject* other = CreateGameObjectWithTransform("Y");
    Add(*other, ClassIDs::HingeJoint);
    DestroyObjectChecked(other->GetComponentAtIndex(1), true);
    EXPECT_EQ(ComponentNames(*other), (std::vector<std::string>{"Transform", "HingeJoint"}));

    // The checked add refuses a second Rigidbody, so the test takes the unchecked one. With
    // another body to satisfy the joints, the first may be removed.
    ASSERT_NE(AddComponentUnchecked(*go, ClassIDs::Rigidbody, nullptr, &error), nullptr);
    const InstanceID bodyID = body->GetInstanceID();
    EXPECT_TRUE(CanRemoveComponent(body, &error));
    // The text from the earlier refusal must be cleared when the answer is yes.
    EXPECT_TRUE(error.empty());
    DestroyObjectChecked(body, false);
    EXPECT_FALSE(Alive(bodyID));
    // The first Rigidbody is gone from index 1, and the later one stays at the end where it was
    // added.
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform", "HingeJoint", "FixedJoint", "Rigidbody"}));
}

TEST_F(GameObjectUtilityTest, ComponentDestroyIsRefusedInForbiddenStates)
{
    GameObject* go = CreateGameObject("X", {"Transform", "MeshFilter", "Rigidbody"});
    auto* probe = static_cast<Probe*>(go->GetComponentAtIndex(1));
    Component* body = go->GetComponentAtIndex(2);

    // This switch is global and not tied to a game object. It is set back right after the two
    // attempts, or the rest of the test would be refused for the wrong reason.
    SetImmediateDestroyForbidden(true);
    DestroyObjectChecked(body, false);
    DestroyObjectChecked(go, false);
    SetImmediateDestroyForbidden(false);
    EXPECT_EQ(ConsoleCapture::Count("Destroying components immediately is not permitted during physics "
                                    "trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
                                    "instead."),
              1u);
    EXPECT_EQ(ConsoleCapture::Count("Destroying GameObjects immediately is not permitted during physics "
                                    "trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
                                    "instead."),
              1u);

    // While the game object is being deactivated neither it nor its
    // components may be destroyed.
    probe->onDeactivate = [&] {
        DestroyObjectChecked(body, false);
        DestroyObjectChecked(go, false);
    };
    // The hook runs in the middle of this pass, which is the state in which both attempts must
    // fail.
    go->SetActive(false);
    EXPECT_EQ(ConsoleCapture::Count("Cannot destroy Component while GameObject is being activated or deactivated."), 1u);
    EXPECT_EQ(ConsoleCapture::Count("Cannot destroy GameObject while it is being activated or deactivated."), 1u);
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform", "MeshFilter", "Rigidbody"}));
}

TEST_F(GameObjectUtilityTest, ComponentDestroyedByItsOwnDeactivationIsNotDestroyedTwice)
{
    GameObject* go = CreateGameObject("X", {"Transform", "MeshFilter"});
    auto* probe = static_cast<Probe*>(go->GetComponentAtIndex(1));
    const InstanceID id = probe->GetInstanceID();
    // The hook takes the probe off the list before freeing it, so the game object is not left with
    // an entry for a freed component. Both pointers are captured by value.
    probe->onDeactivate = [go, probe] {
        go->RemoveComponentAtIndex(go->GetComponentIndex(probe));
        DestroyObjectAndFree(probe);
    };
    DestroyObjectChecked(probe, false);
    EXPECT_FALSE(Alive(id));
    // The log ends with the deactivation and no "will" line follows: the outer destruction notices
    // that the component is gone and stops. Mode 2 stands for a component destroyed on its own.
    EXPECT_EQ(Log().back(), "deactivate X 2");
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform"}));
}

TEST_F(GameObjectUtilityTest, DestroyedComponentIsDeactivatedToldAndDetached)
{
    GameObject* go = CreateGameObject("X", {"Transform", "MeshFilter"});
    Component* probe = go->GetComponentAtIndex(1);
    const InstanceID id = probe->GetInstanceID();
    Log().clear();
    DestroyObjectChecked(probe, false);
    // The component is deactivated while it is still attached, which is why both lines can name
    // its game object X.
    EXPECT_EQ(Log(), (std::vector<std::string>{"deactivate X 2", "will X"}));
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(ComponentNames(*go), (std::vector<std::string>{"Transform"}));

    // A detached component is told and destroyed without further checks.
    auto* loose = static_cast<Probe*>(
        Object::CreateByClassID(Probe::kClassID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    const InstanceID looseID = loose->GetInstanceID();
    Log().clear();
    DestroyObjectChecked(loose, false);
    // Without a game object there is nothing to deactivate from, and the name falls back to the
    // class name.
    EXPECT_EQ(Log(), (std::vector<std::string>{"will MeshFilter"}));
    EXPECT_FALSE(Alive(looseID));
}

TEST_F(GameObjectUtilityTest, ComponentItsGameObjectDoesNotListGetsAClearError)
{
    GameObject* go = CreateGameObjectWithTransform("Car");
    auto* stray = static_cast<Probe*>(
        Object::CreateByClassID(Probe::kClassID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // Only the component's side of the link is set: it names the car, but the car's list has no
    // entry for it.
    stray->SetGameObjectInternal(go);
    // A marker value: the function has to answer false without writing any text, so that the
    // caller can give its own.
    CoreString error = "untouched";
    EXPECT_FALSE(CanRemoveComponent(stray, &error));
    EXPECT_EQ(error, "untouched");

    DestroyObjectChecked(stray, false);
    EXPECT_EQ(ConsoleCapture::Count("Can't destroy MeshFilter component: the game object 'Car' does not list it."), 1u);
    // rfind with position 0 matches only at the very start, so this demands that the console does
    // not begin with an empty message.
    EXPECT_EQ(ConsoleCapture::Text().rfind(" \n(Filename:", 0), std::string::npos);
    EXPECT_TRUE(Alive(stray->GetInstanceID()));
    // With the back link cleared it is an ordinary detached component, which can be destroyed, and
    // the test leaves nothing behind.
    stray->SetGameObjectInternal(nullptr);
    DestroyObjectChecked(stray, false);
}

// ---- Destroying game objects and other objects ----

TEST_F(GameObjectUtilityTest, HierarchyIsToldFirstThenDestroyedChildrenFirst)
{
    std::vector<std::string> labels;
    // The callbacks keep pointers to the strings in this vector, so it must not reallocate. Five
    // game objects with three labels each need 15 places, fewer than the 32 reserved.
    labels.reserve(32);
    auto make = [&](const char* name, GameObject* parent) {
        GameObject* go = CreateGameObject(name, {"Transform", "MeshFilter"});
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            labels.push_back(std::string(name) + "." + Object::ClassName(go->GetComponentAtIndex(i)));
            // The address of the label just pushed is handed over as user data and is read again
            // when the object leaves the registry.
            Object::AttachEventCallback(go->GetComponentAtIndex(i), &RecordDestroyed, &labels.back());
        }
        labels.push_back(name);
        Object::AttachEventCallback(go, &RecordDestroyed, &labels.back());
        return go;
    };
    GameObject* root = make("R", nullptr);
    GameObject* a = make("A", root);
    make("A1", a);
    make("B", root);
    GameObject* outside = make("Outside", nullptr);
    // The destroyed root has a parent of its own, so the destruction also has to take it off that
    // parent's child list.
    root->GetTransform()->SetParent(outside->GetTransform(), SetParentMode::KeepLocal);
    Log().clear();

    DestroyObjectChecked(root, false);
    // Three separate passes show up here: deactivation with children before parents, the
    // announcement from the root downwards, and freeing with children first and components before
    // their game object. Mode 3 marks a deactivation that belongs to the destruction of a game
    // object.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "deactivate A1 3", "deactivate A 3", "deactivate B 3", "deactivate R 3",
                         "will R", "will A", "will A1", "will B",
                         "destroyed A1.Transform", "destroyed A1.MeshFilter", "destroyed A1",
                         "destroyed A.Transform", "destroyed A.MeshFilter", "destroyed A",
                         "destroyed B.Transform", "destroyed B.MeshFilter", "destroyed B",
                         "destroyed R.Transform", "destroyed R.MeshFilter", "destroyed R",
                     }));
    EXPECT_EQ(outside->GetTransform()->GetChildCount(), 0);
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

// Component classes that leave WillDestroyGameObject as Component's own are
// recorded so; a class that declares it again, or one recorded without
// traits (the probe, in place of MeshFilter), has it called.
TEST_F(GameObjectUtilityTest, ClassesAreRecordedWithTheDestroyCallbackTheyKeep)
{
    // Checked at compile time: the traits come from whether the class declares the callback again,
    // and Probe does.
    static_assert(ComponentCallbackTraitsOf<Transform>() == kKeepsComponentWillDestroyGameObject);
    static_assert(ComponentCallbackTraitsOf<Probe>() == 0);
    struct Case {
        ClassID classID;
        bool keeps;
    };
    // The same facts are read at run time from the class records. A script component must be told,
    // and so must a class that was recorded without traits, like the probe.
    for (Case c : {Case{ClassIDs::Transform, true}, Case{ClassIDs::RectTransform, true},
                   Case{ClassIDs::Rigidbody, true}, Case{ClassIDs::ScriptBehaviour, false},
                   Case{Probe::kClassID, false}, Case{ClassIDs::Component, false}, Case{ClassIDs::GameObject, false}})
        EXPECT_EQ((Object::ClassCallbackTraits(c.classID) & kKeepsComponentWillDestroyGameObject) != 0, c.keeps)
            << Object::GetClassNameByID(c.classID);
}

// Game objects whose components all keep Component's WillDestroyGameObject
// (a transform alone here) are only marked as being destroyed, in the same
// turn as the others: every probe is still told, and sees the game objects
// before it in the walk marked and those after it not yet. A probe added
// during the announcement to such a game object is told too.
TEST_F(GameObjectUtilityTest, AnnouncementMarksQuietGameObjectsInTurnAndTellsEveryProbe)
{
    struct Case {
        const char* name;
        // The game objects with a probe, besides A (whose probe runs the change).
        std::vector<std::string> probed;
        // When set, the hook on A adds a probe to B, which has had none so far and whose turn
        // comes later.
        bool addProbeToB;
        std::vector<std::string> told;
    };
    // In the second row, A's probe runs when only R and A have had their turn, so it sees "marked
    // R A". B1's probe runs last and sees all five names. The marks must be set during the walk
    // and not ahead of it for both lines to hold.
    const std::vector<Case> cases = {
        {"a probe on A alone", {}, false, {"will A", "marked R A"}},
        {"probes on A and B1", {"B1"}, false, {"will A", "marked R A", "will B1", "marked R A A1 B B1"}},
        {"probes on A and the root", {"R"}, false, {"will R", "marked R", "will A", "marked R A"}},
        {"a probe added to B from A's announcement", {}, true, {"will A", "marked R A", "will B"}},
    };
    // This is the order of the announcement walk, parents before children, and the marked names
    // are listed in it as well.
    const char* const order[] = {"R", "A", "A1", "B", "B1"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<std::string, GameObject*> nodes;
        for (const char* name : order)
        {
            // A has a probe in every case because its hook carries out the change; the others get
            // one only when the case lists them.
            const bool probed = std::string(name) == "A" ||
                                std::find(c.probed.begin(), c.probed.end(), name) != c.probed.end();
            nodes[name] =
                probed ? CreateGameObject(name, {"Transform", "MeshFilter"}) : CreateGameObject(name, {"Transform"});
        }
        for (const char* child : {"A", "B"})
            nodes[child]->GetTransform()->SetParent(nodes["R"]->GetTransform(), SetParentMode::KeepLocal);
        nodes["A1"]->GetTransform()->SetParent(nodes["A"]->GetTransform(), SetParentMode::KeepLocal);
        nodes["B1"]->GetTransform()->SetParent(nodes["B"]->GetTransform(), SetParentMode::KeepLocal);
        // Reading the marks through the stored pointers works here because the hooks run during
        // the announcement, before any of the game objects is freed.
        auto logMarked = [&nodes, &order] {
            std::string marked = "marked";
            for (const char* name : order)
                if (nodes[name]->IsBeingDestroyed())
                    marked += std::string(" ") + name;
            Log().push_back(marked);
        };
        // More than one component means the game object has a probe at index 1.
        for (const char* name : order)
            if (nodes[name]->GetComponentCount() > 1)
                static_cast<Probe*>(nodes[name]->GetComponentAtIndex(1))->onWillDestroy = logMarked;
        // Replaces the hook set in the loop above, so it has to call logMarked itself to keep the
        // expected "marked R A" line.
        if (c.addProbeToB)
            static_cast<Probe*>(nodes["A"]->GetComponentAtIndex(1))->onWillDestroy = [&nodes, logMarked] {
                logMarked();
                Add(*nodes["B"], Probe::kClassID);
            };
        // A probe added by the hook is created and destroyed after this count, so it does not show
        // in the difference. With probes on A and B1 the count falls by 10 for the game objects
        // and transforms and by 2 for the probes.
        const size_t before = Object::RegisteredObjectCount();
        Log().clear();

        DestroyObjectChecked(nodes["R"], false);
        std::vector<std::string> told;
        // Awakening and deactivation lines also land in the log; searching from position 0 keeps
        // only lines that begin with one of the two prefixes.
        for (const std::string& line : Log())
            if (line.rfind("will ", 0) == 0 || line.rfind("marked", 0) == 0)
                told.push_back(line);
        EXPECT_EQ(told, c.told);
        // Five game objects with their transforms, and the probes made before.
        EXPECT_EQ(Object::RegisteredObjectCount(), before - 10 - (1 + c.probed.size()));
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
}

// A destroy callback that destroys another hierarchy starts a destruction
// inside the walk of the first: each must finish its own hierarchy, and a later
// destruction must start from clean working arrays.
TEST_F(GameObjectUtilityTest, DestructionsStartedFromDestroyCallbacksFinishTheirOwnHierarchies)
{
    // Returns the root together with the ids of all its objects, three per game object, so that
    // every one can be checked after the pointers are no longer usable.
    auto makeTree = [](const char* name, int children) {
        GameObject* root = CreateGameObject(name, {"Transform", "MeshFilter"});
        std::vector<InstanceID> ids{root->GetInstanceID()};
        for (int i = 0; i < children; ++i)
        {
            GameObject* child = CreateGameObject(name, {"Transform", "MeshFilter"});
            child->GetTransform()->SetParent(root->GetTransform(), SetParentMode::KeepLocal);
            for (int j = 0; j < child->GetComponentCount(); ++j)
                ids.push_back(child->GetComponentAtIndex(j)->GetInstanceID());
            ids.push_back(child->GetInstanceID());
        }
        for (int j = 0; j < root->GetComponentCount(); ++j)
            ids.push_back(root->GetComponentAtIndex(j)->GetInstanceID());
        return std::make_pair(root, ids);
    };
    // The sizes differ so that the nested destructions are larger or smaller than what the outer
    // one has left to do: 7, 10 and 4 game objects here and 6 in the one made below.
    auto [outer, outerIDs] = makeTree("Outer", 6);
    auto [inner, innerIDs] = makeTree("Inner", 9);
    auto [later, laterIDs] = makeTree("Later", 3);
    Transform* outerTransform = outer->GetTransform();
    // The child at index 2 of six has siblings on both sides, so the outer walk has work left when
    // the nested one starts.
    GameObject* outerChild = outerTransform->ChildAt(2)->GetGameObjectPtr();
    auto [second, secondIDs] = makeTree("Second", 5);
    // One from the announcement walk, one while the objects are being freed.
    static_cast<Probe*>(outerChild->GetComponentAtIndex(1))->onWillDestroy = [inner = inner] {
        DestroyObjectChecked(inner, false);
    };
    // Second is destroyed when this child leaves the registry, which happens in the freeing pass,
    // later than the announcement that destroys Inner.
    Object::AttachEventCallback(outerChild, &DestroyOnDestroyed, second);

    DestroyObjectChecked(outer, false);
    for (InstanceID id : outerIDs)
        EXPECT_FALSE(Alive(id)) << id;
    for (InstanceID id : innerIDs)
        EXPECT_FALSE(Alive(id)) << id;
    for (InstanceID id : secondIDs)
        EXPECT_FALSE(Alive(id)) << id;
    // Neither nested destruction may reach a hierarchy that nobody asked to destroy.
    for (InstanceID id : laterIDs)
        EXPECT_TRUE(Alive(id)) << id;

    // A destruction started after the nested ones shows that they left no entries behind in the
    // shared working arrays.
    DestroyObjectChecked(later, false);
    for (InstanceID id : laterIDs)
        EXPECT_FALSE(Alive(id)) << id;
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

// An announcement callback that changes the part of the hierarchy not yet
// announced: what is below each game object when its turn comes is told and
// destroyed, what was taken out of the hierarchy stays.
TEST_F(GameObjectUtilityTest, HierarchyChangedByAnAnnouncementIsDestroyedAsItStandsThen)
{
    struct Case {
        // The change receives the nodes that come after A in the walk, since only those can still
        // be affected.
        const char* name;
        // Run from A's announcement; Outside is a root outside the hierarchy.
        std::function<void(GameObject& b, GameObject& b1, GameObject& outside)> change;
        std::vector<std::string> told;
        bool b1Survives;
        bool newSurvives;
    };
    // Creates three objects, a game object, a transform and a probe, in the middle of the
    // announcement.
    auto attachNew = [](GameObject& parent) {
        GameObject* added = CreateGameObject("New", {"Transform", "MeshFilter"});
        added->GetTransform()->SetParent(parent.GetTransform(), SetParentMode::KeepLocal);
    };
    // In the row where B1 is destroyed, its "will" line falls between A and A1: the nested
    // destruction runs to its end inside A's callback, and the outer walk goes on with A1 and
    // later finds B without a child.
    const std::vector<Case> cases = {
        {"a new child of a later game object",
         [&](GameObject& b, GameObject&, GameObject&) { attachNew(b); },
         {"will R", "will A", "will A1", "will B", "will B1", "will New"}, false, false},
        {"a new child of a later child",
         [&](GameObject&, GameObject& b1, GameObject&) { attachNew(b1); },
         {"will R", "will A", "will A1", "will B", "will B1", "will New"}, false, false},
        {"a later child moved out",
         [](GameObject&, GameObject& b1, GameObject& outside) {
             b1.GetTransform()->SetParent(outside.GetTransform(), SetParentMode::KeepLocal);
         },
         {"will R", "will A", "will A1", "will B"}, true, false},
        {"a later child destroyed",
         [](GameObject&, GameObject& b1, GameObject&) { DestroyObjectChecked(&b1, false); },
         {"will R", "will A", "will B1", "will A1", "will B"}, false, false},
        {"a new game object outside",
         [&](GameObject&, GameObject&, GameObject& outside) { attachNew(outside); },
         {"will R", "will A", "will A1", "will B", "will B1"}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* outside = CreateGameObject("Outside", {"Transform"});
        const FiveNodeTree tree = MakeFiveNodeTree();
        GameObject* root = tree.root;
        GameObject* a = tree.a;
        GameObject* b = tree.b;
        GameObject* b1 = tree.b1;
        const InstanceID b1ID = b1->GetInstanceID();
        // The case is captured by reference because it outlives the call, while the node pointers
        // are copied.
        static_cast<Probe*>(a->GetComponentAtIndex(1))->onWillDestroy = [&c, b, b1, outside] {
            c.change(*b, *b1, *outside);
        };
        // Counted after Outside and the tree exist, so the difference covers only what the
        // destruction and the change do.
        const size_t before = Object::RegisteredObjectCount();
        Log().clear();

        DestroyObjectChecked(root, false);
        std::vector<std::string> told;
        for (const std::string& line : Log())
            if (line.rfind("will ", 0) == 0)
                told.push_back(line);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(Alive(b1ID), c.b1Survives);
        // A surviving subtree is one game object with its transform and probe, three objects in
        // all.
        const size_t kept = (c.b1Survives ? 3u : 0u) + (c.newSurvives ? 3u : 0u);
        // A new child inside the hierarchy is created and destroyed again and cancels out, giving
        // before - 15. When B1 moves out or New goes under Outside, three objects remain and the
        // result is before - 12.
        EXPECT_EQ(Object::RegisteredObjectCount(), before - 15 + kept);
        EXPECT_EQ(ConsoleCapture::Text(), "");
        // Survivors hang under Outside by now, so this removes them too and the next case starts
        // clean.
        DestroyObjectChecked(outside, false);
    }
}

// A deactivation callback that changes the hierarchy while it is being
// deactivated for destruction: the rest of the pass goes over the hierarchy as
// it stands then (the children lists read at each step), and what was taken
// out of it stays.
TEST_F(GameObjectUtilityTest, HierarchyChangedByADeactivationIsDeactivatedAsItStandsThen)
{
    struct Case {
        // The changes run from A1 because it is the first to be deactivated, when the rest of the
        // hierarchy is still ahead of the pass.
        const char* name;
        // Run from A1's deactivation; Outside is a root outside the hierarchy.
        std::function<void(GameObject& root, GameObject& a1, GameObject& b, GameObject& b1, GameObject& outside)> change;
        std::vector<std::string> deactivated;
        bool b1Survives;
        // The objects that stay (New, refused under A1, stays a root), and
        // whether the refusal is told.
        size_t keptObjects;
        bool refused;
    };
    // This is the text expected when a child is attached to a game object that is in its own
    // deactivation.
    const char* const kRefused = "Cannot change GameObject hierarchy while activating or deactivating the parent.";
    auto attachNew = [](GameObject& parent) {
        GameObject* added = CreateGameObject("New", {"Transform", "MeshFilter"});
        // Depending on the parent this succeeds or is refused. When refused, New remains a root
        // outside the hierarchy and escapes the destruction.
        added->GetTransform()->SetParent(parent.GetTransform(), SetParentMode::KeepLocal);
    };
    // In the last row B becomes the first child while A, until then the first, is being worked on.
    // The pass goes on behind that position and does not come back, so neither B nor B1 is told.
    // Both are still destroyed, as the kept count of 0 shows.
    const std::vector<Case> cases = {
        {"a new child of a later game object",
         [&](GameObject&, GameObject&, GameObject& b, GameObject&, GameObject&) { attachNew(b); },
         {"deactivate A1 3", "deactivate A 3", "deactivate B1 3", "deactivate New 3", "deactivate B 3",
          "deactivate R 3"},
         false, 0, false},
        {"a new child of the game object being deactivated (refused)",
         [&](GameObject&, GameObject& a1, GameObject&, GameObject&, GameObject&) { attachNew(a1); },
         {"deactivate A1 3", "deactivate A 3", "deactivate B1 3", "deactivate B 3", "deactivate R 3"}, false, 3, true},
        {"a later child moved out",
         [](GameObject&, GameObject&, GameObject&, GameObject& b1, GameObject& outside) {
             b1.GetTransform()->SetParent(outside.GetTransform(), SetParentMode::KeepLocal);
         },
         {"deactivate A1 3", "deactivate A 3", "deactivate B 3", "deactivate R 3"}, true, 3, false},
        {"a later child destroyed",
         [](GameObject&, GameObject&, GameObject&, GameObject& b1, GameObject&) { DestroyObjectChecked(&b1, false); },
         {"deactivate A1 3", "deactivate B1 3", "deactivate A 3", "deactivate B 3", "deactivate R 3"}, false, 0, false},
        {"a later sibling moved first",
         [](GameObject&, GameObject&, GameObject& b, GameObject&, GameObject&) {
             b.GetTransform()->SetAsFirstSibling();
         },
         {"deactivate A1 3", "deactivate A 3", "deactivate R 3"}, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* outside = CreateGameObject("Outside", {"Transform"});
        const FiveNodeTree tree = MakeFiveNodeTree();
        GameObject* root = tree.root;
        GameObject* a1 = tree.a1;
        GameObject* b = tree.b;
        GameObject* b1 = tree.b1;
        const InstanceID b1ID = b1->GetInstanceID();
        // The hook is on the deepest node of the first branch, and the pass deals with children
        // before their parent.
        static_cast<Probe*>(a1->GetComponentAtIndex(1))->onDeactivate = [&c, root, a1, b, b1, outside] {
            c.change(*root, *a1, *b, *b1, *outside);
        };
        const size_t before = Object::RegisteredObjectCount();
        Log().clear();
        // The console is emptied per case because the refusal text is counted below and must not
        // carry over.
        ConsoleCapture::Text().clear();

        DestroyObjectChecked(root, false);
        std::vector<std::string> deactivated;
        // Keeps the deactivation lines only; the awakenings of New and the "will" lines are not
        // what is checked here.
        for (const std::string& line : Log())
            if (line.rfind("deactivate ", 0) == 0)
                deactivated.push_back(line);
        EXPECT_EQ(deactivated, c.deactivated);
        EXPECT_EQ(Alive(b1ID), c.b1Survives);
        // Deactivated or not, everything still in the hierarchy must be destroyed. Only the three
        // objects moved out or refused remain, which makes before - 12 in those rows.
        EXPECT_EQ(Object::RegisteredObjectCount(), before - 15 + c.keptObjects);
        EXPECT_EQ(ConsoleCapture::Count(kRefused), c.refused ? 1u : 0u);
        // The changes must not start a second activation pass on an object that is already in one.
        EXPECT_EQ(ConsoleCapture::Count("GameObject is already being activated"), 0u);
        DestroyObjectChecked(outside, false);
    }
}

// The deactivation for destruction tells only the game objects that were
// active in the hierarchy, each working out its state from the parent its
// transform names, whatever list the parent's transform keeps.
TEST_F(GameObjectUtilityTest, DestructionDeactivatesWhatWasActiveUnderItsOwnParent)
{
    struct Case {
        // Gets the whole tree, since the rows change different nodes, and runs before the
        // destruction and not from a callback.
        const char* name;
        // Run before the destruction; Outside is an active root outside the hierarchy.
        std::function<void(const FiveNodeTree& tree, GameObject& outside)> arrange;
        std::vector<std::string> deactivated;
    };
    // An inactive A takes A1 with it, because A1 counts as inactive below it, so both are left
    // out. In the last row only A1's own father entry changes while A still lists it. A1 is then
    // judged by Outside, which stays active, so it is not deactivated, but it is destroyed with
    // the rest.
    const std::vector<Case> cases = {
        {"all active", [](const FiveNodeTree&, GameObject&) {},
         {"deactivate A1 3", "deactivate A 3", "deactivate B1 3", "deactivate B 3", "deactivate R 3"}},
        {"a child inactive itself", [](const FiveNodeTree& tree, GameObject&) { tree.a->SetActive(false); },
         {"deactivate B1 3", "deactivate B 3", "deactivate R 3"}},
        {"a leaf inactive itself", [](const FiveNodeTree& tree, GameObject&) { tree.b1->SetActive(false); },
         {"deactivate A1 3", "deactivate A 3", "deactivate B 3", "deactivate R 3"}},
        {"a leaf naming an active parent outside",
         [](const FiveNodeTree& tree, GameObject& outside) {
             tree.a1->GetTransform()->SetFatherEntry(outside.GetTransform());
         },
         {"deactivate A 3", "deactivate B1 3", "deactivate B 3", "deactivate R 3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* outside = CreateGameObject("Outside", {"Transform"});
        const FiveNodeTree tree = MakeFiveNodeTree();
        // Arranging may log deactivations of its own with mode 0, so it has to come before the log
        // is cleared.
        c.arrange(tree, *outside);
        const size_t before = Object::RegisteredObjectCount();
        Log().clear();
        ConsoleCapture::Text().clear();

        DestroyObjectChecked(tree.root, false);
        std::vector<std::string> deactivated;
        for (const std::string& line : Log())
            if (line.rfind("deactivate ", 0) == 0)
                deactivated.push_back(line);
        EXPECT_EQ(deactivated, c.deactivated);
        // The full 15 objects go in every row; being inactive or naming another parent does not
        // save a node.
        EXPECT_EQ(Object::RegisteredObjectCount(), before - 15);
        EXPECT_EQ(ConsoleCapture::Text(), "");
        DestroyObjectChecked(outside, false);
    }
}

TEST_F(GameObjectUtilityTest, SecondDestroyFromADestroyCallbackIsReported)
{
    GameObject* go = CreateGameObject("X", {"Transform", "MeshFilter"});
    const InstanceID id = go->GetInstanceID();
    // The hook fires during the announcement, when the game object is already marked as being
    // destroyed.
    static_cast<Probe*>(go->GetComponentAtIndex(1))->onWillDestroy = [go] { DestroyObjectChecked(go, false); };
    DestroyObjectChecked(go, false);
    EXPECT_EQ(ConsoleCapture::Count("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                                    "OnDisable or OnDestroy."),
              1u);
    // The repeated request is only reported. The first destruction carries on and finishes the
    // object.
    EXPECT_FALSE(Alive(id));
}

TEST_F(GameObjectUtilityTest, ComponentOfAGameObjectBeingDestroyedIsNotDestroyedAgain)
{
    GameObject* go = CreateGameObject("X", {"Transform", "MeshFilter", "Rigidbody"});
    Component* body = go->GetComponentAtIndex(2);
    // The body belongs to the game object that is going away and will be freed with it; destroying
    // it here as well would free it twice, so the request is reported instead.
    static_cast<Probe*>(go->GetComponentAtIndex(1))->onWillDestroy = [body] { DestroyObjectChecked(body, false); };
    DestroyObjectChecked(go, false);
    EXPECT_EQ(ConsoleCapture::Count("Destroying object multiple times."), 1u);
}

TEST_F(GameObjectUtilityTest, PersistentObjectsAreMarkedDestroyedInTheirFile)
{
    InMemoryPersistentManager files;
    GameObject* go = CreateGameObject("X", {"Transform"});
    const InstanceID id = go->GetInstanceID();
    Object::SetPersistent(go, true);
    // Calls the destruction directly, without the checks of DestroyObjectChecked.
    DestroyGameObject(go);
    // Only the game object was made persistent, so its transform adds no entry to the list.
    EXPECT_EQ(files.detaches, (std::vector<std::pair<InstanceID, int>>{{id, 1}}));
    EXPECT_FALSE(Alive(id));
}

// Every persistent object of a destroyed hierarchy is marked destroyed in its
// file, in the order the objects are destroyed: children first, each game
// object's components before it.
TEST_F(GameObjectUtilityTest, PersistentObjectsOfAHierarchyAreMarkedDestroyedInDestructionOrder)
{
    InMemoryPersistentManager files;
    const FiveNodeTree tree = MakeFiveNodeTree();
    // The three objects are a transform, a probe and a game object from three levels, listed from
    // the root downwards, the opposite of the order in which they are destroyed.
    const std::vector<Object*> persistent = {tree.root->GetTransform(), tree.a->GetComponentAtIndex(1), tree.a1};
    for (Object* object : persistent)
        Object::SetPersistent(object, true);
    const InstanceID rootTransform = persistent[0]->GetInstanceID();
    const InstanceID aProbe = persistent[1]->GetInstanceID();
    const InstanceID a1 = persistent[2]->GetInstanceID();
    const size_t before = Object::RegisteredObjectCount();

    DestroyObjectChecked(tree.root, false);
    // A1 goes first as the deepest game object, then A's probe as part of A, and the root's
    // transform only after both branches are done.
    EXPECT_EQ(files.detaches, (std::vector<std::pair<InstanceID, int>>{{a1, 1}, {aProbe, 1}, {rootTransform, 1}}));
    EXPECT_EQ(Object::RegisteredObjectCount(), before - 15);
}

// A component entry not resolved yet when the destruction starts is loaded
// when a pass reaches it, and the component is destroyed with the rest.
TEST_F(GameObjectUtilityTest, ComponentLoadedDuringTheDestructionIsDestroyedWithItsHierarchy)
{
    InMemoryPersistentManager files;
    const FiveNodeTree tree = MakeFiveNodeTree();
    // A file's object: a positive id, loaded on first use.
    constexpr InstanceID id = 4242;
    ASSERT_FALSE(Alive(id));
    // The manager knows only the class of this id, enough to produce the component when the id is
    // first resolved.
    files.stored[id] = Probe::kClassID;
    // The entry is pushed as a bare id, so nothing is loaded until something asks for the
    // component.
    tree.a1->GetComponentListInternal().push_back({Probe::kClassID, TaggedPPtr<Component>::FromInstanceID(id)});
    // The unloaded component is not counted here. It is created and destroyed within the
    // destruction, so the total still falls by exactly 15.
    const size_t before = Object::RegisteredObjectCount();

    DestroyObjectChecked(tree.root, false);
    // Several passes come across the entry, but it may be read from the file only once.
    EXPECT_EQ(files.reads, (std::vector<InstanceID>{id}));
    // It came from a file, so it must be marked destroyed there like any other persistent object.
    EXPECT_EQ(files.detaches, (std::vector<std::pair<InstanceID, int>>{{id, 1}}));
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Object::RegisteredObjectCount(), before - 15);
}

TEST_F(GameObjectUtilityTest, AssetBundlesAreNotDestroyedDirectly)
{
    Object* bundle = Object::CreateByClassID(ClassIDs::AssetBundle, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    Object* material = Object::CreateByClassID(ClassIDs::Material, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    const InstanceID materialID = material->GetInstanceID();
    DestroyObjectChecked(bundle, false);
    // An ordinary object that is neither a component nor a game object is simply destroyed, and a
    // null pointer on the next line is accepted without a message.
    DestroyObjectChecked(material, false);
    DestroyObjectChecked(nullptr, false);
    EXPECT_EQ(ConsoleCapture::Count("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                                    "destroy an asset bundle."),
              1u);
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));
    EXPECT_FALSE(Alive(materialID));
}

TEST_F(GameObjectUtilityTest, DestroyByIDSkipsAbsentAndRepeatedIDs)
{
    Object* a = Object::CreateByClassID(ClassIDs::Material, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    Object* b = Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    Object* kept = Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    // The list mixes an id without an object, the first id a second time, and 0. By the time the
    // repeat is reached its object is gone, so it is handled like an absent one.
    const InstanceID ids[] = {a->GetInstanceID(), 12345, b->GetInstanceID(), a->GetInstanceID(), 0};
    DestroyObjectsByID(ids, 5);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[2]));
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
}

// ---- Script components ----

namespace {

// A script-side class as the fake script host knows it.
struct FakeScriptClass {
    explicit FakeScriptClass(const char* className, const char* classNamespace = "", FakeScriptClass* base = nullptr)
        : name(className), nameSpace(classNamespace), parent(base)
    {
    }
    const char* name;
    const char* nameSpace;
    // Links form the inheritance chain that ClassIsSubclassOf walks.
    FakeScriptClass* parent;
    // Zero means the class can be used; the tests set the negative values to provoke the refusals.
    int32_t status = 0;
    bool editorScript = false;
    // When false the class has no script asset, which is the case for engine classes and for a
    // requirement that cannot be found.
    bool hasAsset = true;
    // Names the class of which a game object may hold only one instance, possibly the class
    // itself. Null allows repeats.
    FakeScriptClass* singleInstanceParent = nullptr;
    std::vector<FakeScriptClass*> required;
};

// The engine passes ScriptClass pointers around as handles, so the address of a fake can stand for
// one as long as it is turned back before use.
ScriptClass* AsClass(FakeScriptClass* klass) { return reinterpret_cast<ScriptClass*>(klass); }
FakeScriptClass* AsFake(ScriptClass* klass) { return reinterpret_cast<FakeScriptClass*>(klass); }

// Answers the engine's questions about scripts from FakeScriptClass objects. The constructor
// installs the host as the global provider and the destructor removes it, so only one should exist
// at a time, and the fake classes in its maps must stay alive while they are looked up.
class FakeScriptHost : public ScriptComponentFacts {
public:
    FakeScriptHost() { SetScriptComponentFacts(this); }
    ~FakeScriptHost() override
    {
        // The host is uninstalled before its assets are freed, so nothing can ask it about them
        // during the clean-up.
        SetScriptComponentFacts(nullptr);
        for (auto& [klass, asset] : assets)
            DestroyObjectAndFree(asset);
    }

    ScriptClass* ScriptClassOf(Object* component) override
    {
        // Components without an assigned script, such as a transform, give null.
        auto it = scripts.find(component);
        return it != scripts.end() ? it->second : nullptr;
    }
    bool ClassIsSubclassOf(ScriptClass* klass, ScriptClass* base) override
    {
        // The walk begins at the class itself, so a class counts as its own subclass. A null base
        // matches nothing and gives false.
        for (FakeScriptClass* each = AsFake(klass); each != nullptr; each = each->parent)
            if (each == AsFake(base))
                return true;
        return false;
    }
    const char* ClassName(ScriptClass* klass) override { return AsFake(klass)->name; }
    const char* ClassNamespace(ScriptClass* klass) override { return AsFake(klass)->nameSpace; }
    Object* FindScriptAssetByClass(ScriptClass* klass) override
    {
        if (!AsFake(klass)->hasAsset)
            return nullptr;
        // A reference into the map, so creating the asset below also stores it, and a later call
        // returns the same object.
        Object*& asset = assets[klass];
        if (asset == nullptr)
        {
            asset = Object::CreateByClassID(ClassIDs::ScriptAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
            asset->SetName(AsFake(klass)->name);
        }
        return asset;
    }
    Object* FindScriptAssetByClassName(const char* name) override
    {
        // Searches only the assets made so far, so a class cannot be found by name until
        // FindScriptAssetByClass has been called for it.
        for (auto& [klass, asset] : assets)
            if (std::string(AsFake(klass)->name) == name)
                return asset;
        return nullptr;
    }
    ScriptClass* ScriptAssetClass(Object* asset) override
    {
        // The map is keyed by class, so finding the class of an asset means searching the values.
        for (auto& [klass, each] : assets)
            if (each == asset)
                return klass;
        return nullptr;
    }
    int32_t ScriptAssetClassStatus(Object* asset) override { return AsFake(ScriptAssetClass(asset))->status; }
    bool ScriptAssetIsEditorScript(Object* asset) override { return AsFake(ScriptAssetClass(asset))->editorScript; }
    const char* ScriptAssetClassName(Object* asset) override { return AsFake(ScriptAssetClass(asset))->name; }
    // Returning the field unchanged, null included, leaves the decision about repeats to the
    // engine code.
    ScriptClass* ParentClassDisallowingMultipleInclusion(ScriptClass* klass) override
    {
        return AsClass(AsFake(klass)->singleInstanceParent);
    }
    void RequiredComponentClasses(ScriptClass* klass, LabeledArray<ScriptClass*>& out) override
    {
        // Null entries are passed on too, so that tests can check how the engine deals with them.
        for (FakeScriptClass* each : AsFake(klass)->required)
            out.push_back(AsClass(each));
    }
    void AssignScript(Object* component, Object* asset, ScriptClass* klass) override
    {
        // With an asset the class is taken from it; otherwise the class given directly is used.
        // ScriptClassOf reads the result from here.
        scripts[component] = asset != nullptr ? ScriptAssetClass(asset) : klass;
    }

    std::map<Object*, ScriptClass*> scripts;
    std::map<ScriptClass*, Object*> assets;
};

// Shows a script by its class name and anything else by its engine class, since script components
// would otherwise all carry the same name.
std::vector<std::string> ScriptNames(FakeScriptHost& host, GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        ScriptClass* klass = host.ScriptClassOf(go.GetComponentAtIndex(i));
        names.emplace_back(klass != nullptr ? AsFake(klass)->name : Object::ClassName(go.GetComponentAtIndex(i)));
    }
    return names;
}

}  // namespace

TEST_F(GameObjectUtilityTest, ScriptClassStatusRefusesTheScript)
{
    FakeScriptHost host;
    // The status -5 appears twice because the editor flag changes its text: with the flag it is
    // reported as an editor script, without it as an interface. The -3 row also sets the flag and
    // still gets the file name text, so there the flag has no influence.
    const struct {
        int32_t status;
        bool editorScript;
        const char* text;
    } cases[] = {
        {-3, true,
         "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {-5, true,
         "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Mover. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {-1, false,
         "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and "
         "try again."},
        {-6, false, "Can't add script behaviour Mover. Generic ScriptBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour Mover. The script needs to derive from ScriptBehaviour!"},
    };
    for (const auto& each : cases)
    {
        FakeScriptClass mover{"Mover"};
        mover.status = each.status;
        mover.editorScript = each.editorScript;
        GameObject* go = CreateGameObjectWithTransform("X");
        CoreString error;
        EXPECT_EQ(AddComponentChecked(*go, ClassIDs::ScriptBehaviour, AsClass(&mover), &error), nullptr);
        EXPECT_EQ(error, each.text);
        // Only the transform remains, so a refused script leaves no empty component behind.
        EXPECT_EQ(go->GetComponentCount(), 1);
        // The map key is the address of a local that ends with this round. Kept, it would dangle
        // and be read by later lookups through the map.
        host.assets.erase(AsClass(&mover));
    }
}

TEST_F(GameObjectUtilityTest, ScriptsAreAddedByNameWithTheirClass)
{
    FakeScriptHost host;
    FakeScriptClass base{"Vehicle"};
    FakeScriptClass car{"Car", "", &base};
    GameObject* go = CreateGameObjectWithTransform("X");
    CoreString error;
    // The class exists as a struct, but it has no asset yet, so the lookup by name fails with the
    // usual text for an unknown class.
    EXPECT_EQ(AddComponentByName(*go, "Car", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Car' doesn't exist!");

    // Called only for its side effect, the creation of the asset that makes the name known.
    host.FindScriptAssetByClass(AsClass(&car));
    Component* script = AddComponentByName(*go, "Car", &error);
    ASSERT_NE(script, nullptr) << error;
    EXPECT_EQ(script->GetClassID(), ClassIDs::ScriptBehaviour);
    // Car is asked about by its base class, so the answer must come from the inheritance chain.
    EXPECT_TRUE(ScriptComponentIsOfClass(script, AsClass(&base)));
    // A transform has no script class and a null class matches nothing; both must give false and
    // not fail.
    EXPECT_FALSE(ScriptComponentIsOfClass(go->GetTransform(), AsClass(&base)));
    EXPECT_FALSE(ScriptComponentIsOfClass(script, nullptr));
    // Scripts may repeat unless their class says otherwise.
    EXPECT_NE(AddComponentChecked(*go, ClassIDs::ScriptBehaviour, AsClass(&car), &error), nullptr);
}

TEST_F(GameObjectUtilityTest, SingleInstanceScriptsAreRefusedASecondTime)
{
    FakeScriptHost host;
    FakeScriptClass base{"Vehicle"};
    // The base names itself as the limited class and both derived classes name the base, so any
    // two of the three exclude each other.
    base.singleInstanceParent = &base;
    FakeScriptClass car{"Car", "", &base};
    car.singleInstanceParent = &base;
    FakeScriptClass truck{"Truck", "", &base};
    truck.singleInstanceParent = &base;

    GameObject* go = CreateGameObjectWithTransform("X");
    CoreString error;
    ASSERT_NE(AddComponentChecked(*go, ClassIDs::ScriptBehaviour, AsClass(&base), &error), nullptr);
    // Here the existing script is exactly the class that carries the limit, so the short text is
    // enough.
    EXPECT_EQ(AddComponentChecked(*go, ClassIDs::ScriptBehaviour, AsClass(&car), &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Car' to X because a 'Vehicle' is already added to the game object!");

    GameObject* other = CreateGameObjectWithTransform("Y");
    ASSERT_NE(AddComponentChecked(*other, ClassIDs::ScriptBehaviour, AsClass(&truck), &error), nullptr);
    // Truck and Car are siblings and neither carries the limit. The text therefore gains a second
    // line naming Vehicle, the class they share.
    EXPECT_EQ(AddComponentChecked(*other, ClassIDs::ScriptBehaviour, AsClass(&car), &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Car' to Y because a 'Truck' is already added to the game object!\nA GameObject can "
                     "only contain one 'Vehicle' component");
}

TEST_F(GameObjectUtilityTest, ScriptRequirementsAreAddedBeforeTheScript)
{
    FakeScriptHost host;
    // Has no asset but bears the engine's namespace, so it is resolved to the engine's own
    // Rigidbody class.
    FakeScriptClass rigidbody{"Rigidbody", "OrvaneEngine"};
    rigidbody.hasAsset = false;
    // The namespace is in lower case here and must still be accepted for a requirement, unlike the
    // prefix in AddComponentByName.
    FakeScriptClass rigidbody2D{"Rigidbody2D", "orvaneengine"};
    rigidbody2D.hasAsset = false;
    FakeScriptClass helper{"Helper"};
    FakeScriptClass unknown{"NoAsset"};
    unknown.hasAsset = false;
    FakeScriptClass car{"Car"};
    // Besides two usable requirements the list has a null and a class without an asset. Both are
    // passed over and do not stop the add.
    car.required = std::vector<FakeScriptClass*>{&rigidbody, nullptr, &helper, &unknown};

    GameObject* go = CreateGameObjectWithTransform("X");
    CoreString error;
    Component* script = AddComponentChecked(*go, ClassIDs::ScriptBehaviour, AsClass(&car), &error);
    ASSERT_NE(script, nullptr) << error;
    EXPECT_EQ(AsFake(host.ScriptClassOf(script))->name, std::string("Car"));
    // The requirements stand in the order in which the class lists them, followed by the script
    // itself.
    EXPECT_EQ(ScriptNames(host, *go), (std::vector<std::string>{"Transform", "Rigidbody", "Helper", "Car"}));

    // Requirements already on their way count: the second one conflicts with
    // the first, and nothing is created.
    FakeScriptClass mixed{"Mixed"};
    // Each requirement could be added to the empty game object alone; the conflict arises only
    // between the two.
    mixed.required = std::vector<FakeScriptClass*>{&rigidbody, &rigidbody2D};
    GameObject* other = CreateGameObjectWithTransform("Y");
    EXPECT_EQ(AddComponentChecked(*other, ClassIDs::ScriptBehaviour, AsClass(&mixed), &error), nullptr);
    // The text says "the 'Rigidbody'" and not "the existing 'Rigidbody'", because that component
    // is only planned at this point.
    EXPECT_EQ(error, "Can't add component 'Rigidbody2D' to Y because it conflicts with the 'Rigidbody' derived "
                     "component!");
    // The whole set is checked before anything is created, so the first requirement is not left
    // behind either.
    EXPECT_EQ(ScriptNames(host, *other), (std::vector<std::string>{"Transform"}));
}
