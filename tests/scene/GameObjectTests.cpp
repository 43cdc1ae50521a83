/*
 * Exercises game objects in the running scene: activation through a hierarchy, layer and tag
 * changes, the component list, message handlers, and the repair done by CheckConsistency. A test
 * starts the scene runtime first, because creating objects needs the registered classes, and then
 * builds its objects with the helpers from GameObjectTestSupport.h. Results are read back from two
 * pieces of shared state, the strings RecordingComponent appends to EventLog and the counter
 * s_LayerMessages. Building objects also writes to the log, so tests clear it just before the step
 * they check.
 */
#include <gtest/gtest.h>

#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// Handlers are registered as plain function pointers and cannot capture a counter, so the count
// lives here. It outlasts a single test, so a test that reads it must start by setting it to zero.
int s_LayerMessages = 0;
void CountLayerMessage(Object*, int32_t, MessagePayload&) { ++s_LayerMessages; }

// Destroys the receiver's game object on the first call.
void DestroyOwner(Object* receiver, int32_t, MessagePayload&)
{
    // Count first: the next line takes away the game object the receiver belongs to.
    ++s_LayerMessages;
    DestroyObjectAndFree(static_cast<Component*>(receiver)->GetGameObjectPtr());
}

// The registration goes in as a callback because it must run between CreateMessageRegistry and
// BuildMessageRegistry, both of which are called inside StartSceneRuntime.
void StartWithLayerCounter()
{
    s_LayerMessages = 0;
    StartSceneRuntime(
        [] { RegisterMessageHandler(RecordingComponent::kClassID, kOnLayersChanged, &CountLayerMessage, 0); });
}

// Copies the names out in the order the search returned the objects, so a test can compare both
// membership and list order.
std::vector<std::string> TaggedNames(uint16_t tag)
{
    LabeledArray<GameObject*> found{LabelAllocator<GameObject*>(MemoryLabel::TempAlloc)};
    FindGameObjectsWithTag(tag, found);
    std::vector<std::string> names;
    for (GameObject* go : found)
        names.emplace_back(go->GetName());
    return names;
}

// P with children A (which has child A1) and B.
struct Hierarchy {
    // These initialisers create live objects, so the scene runtime must be started before a
    // Hierarchy is constructed.
    GameObject* p = MakeGameObject("P");
    GameObject* a = MakeGameObject("A");
    GameObject* a1 = MakeGameObject("A1");
    GameObject* b = MakeGameObject("B");
    Hierarchy()
    {
        // A is attached before B and so becomes P's first child; the expected event orders below
        // depend on it.
        SetParentOf(a, p);
        SetParentOf(a1, a);
        SetParentOf(b, p);
        // Making four active game objects with recorders has already logged their awakenings.
        EventLog().clear();
    }
};

}  // namespace

TEST(GameObjectActivation, DeactivatesDeepestFirstAndReawakensChildrenBeforeParent)
{
    StartSceneRuntime();
    Hierarchy h;
    // Only P is switched off; the events from A1, A and B show that the pass walks down the tree
    // and reports on the way back up.
    h.p->SetActive(false);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"deactivate A1 0", "deactivate A 0", "deactivate B 0",
                                                    "deactivate P 0"}));
    // A1's own flag was not touched, so only its activity in the hierarchy changes. That kept flag
    // is what lets it return together with P.
    EXPECT_FALSE(h.a1->IsActiveInHierarchy());
    EXPECT_TRUE(h.a1->IsSelfActive());
    EventLog().clear();
    h.p->SetActive(true);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"awake A1 8", "awake A 8", "awake B 8", "awake P 8"}));
    EXPECT_TRUE(h.a1->IsActiveInHierarchy());
}

// A moved subtree is deactivated or awakened only when its new parent's
// activity differs from the old one's; between alike parents nothing is sent.
TEST(GameObjectActivation, ReparentingChangesTheSubtreeOnlyBetweenUnlikeParents)
{
    StartSceneRuntime();
    Hierarchy h;
    // Q is active while R and S are not, which gives the table both kinds of parent twice over.
    GameObject* q = MakeGameObject("Q");
    GameObject* r = MakeGameObject("R", true, false);
    GameObject* s = MakeGameObject("S", true, false);
    struct Move {
        GameObject* parent;
        std::vector<std::string> events;
        bool active;
    };
    // The moves run in sequence, each starting where the last one left A: active P to active Q is
    // silent, Q to inactive R deactivates, R to inactive S is silent, S to no parent awakens, and
    // no parent to active P is silent. Having no parent therefore counts as being under an active
    // one. Reordering the rows changes the expected events.
    const Move moves[] = {
        {q, {}, true},
        {r, {"deactivate A1 0", "deactivate A 0"}, false},
        {s, {}, false},
        {nullptr, {"awake A1 8", "awake A 8"}, true},
        {h.p, {}, true},
    };
    for (const Move& move : moves)
    {
        EventLog().clear();
        SetParentOf(h.a, move.parent);
        EXPECT_EQ(EventLog(), move.events) << (move.parent != nullptr ? move.parent->GetName() : "no parent");
        EXPECT_EQ(h.a->IsActiveInHierarchy(), move.active);
        EXPECT_EQ(h.a1->IsActiveInHierarchy(), move.active);
    }
}

TEST(GameObjectActivation, ChildActivatedUnderInactiveParentWaitsForTheParent)
{
    StartSceneRuntime();
    GameObject* parent = MakeGameObject("P", true, false);
    GameObject* child = MakeGameObject("C", true, false);
    SetParentOf(child, parent);
    EventLog().clear();
    // This sets only the child's own flag; with P inactive there is nothing to awaken yet.
    child->SetActive(true);
    EXPECT_TRUE(EventLog().empty());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    // Membership of the active list follows activity in the hierarchy, not the object's own flag,
    // so the node is linked only after the parent comes up.
    EXPECT_FALSE(child->GetActiveListNode().IsLinked());
    parent->SetActive(true);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"awake C 8", "awake P 8"}));
    EXPECT_TRUE(child->GetActiveListNode().IsLinked());
}

TEST(GameObjectActivation, NestedPassOnTheSameObjectIsRefused)
{
    ConsoleCapture console;
    StartSceneRuntime();
    GameObject* go = MakeGameObject("G");
    // Index 1 is the recorder, since MakeGameObject puts the transform at 0. The hook asks for
    // activation while the deactivation of the same object is still running.
    static_cast<RecordingComponent*>(go->GetComponentAtIndex(1))->onDeactivate = [go] { go->SetActive(true); };
    go->SetActive(false);
    EXPECT_EQ(ConsoleCapture::Count("GameObject is already being activated or deactivated."), 1u);
    // The nested call still stores the object's own flag and only its pass is refused. The outer
    // pass then finishes, leaving the object self-active but inactive in the hierarchy.
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActiveInHierarchy());
    // The marker that blocked the nested pass must be gone again, or later activations would be
    // refused too.
    EXPECT_FALSE(go->IsActivating());
}

TEST(GameObjectActivation, PersistentObjectIsNeverActiveInHierarchy)
{
    StartSceneRuntime();
    GameObject* go = MakeGameObject("Prefab", true, false);
    Object::SetPersistent(go, true);
    // The own flag is stored as usual, but persistence keeps the object out of the active
    // hierarchy.
    go->SetActive(true);
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActiveInHierarchy());
}

TEST(GameObjectLayerTag, OutOfRangeLayerIsReportedAndSendsNothing)
{
    ConsoleCapture console;
    StartWithLayerCounter();
    GameObject* go = MakeGameObject("G");
    // 32 is the first value past the range, and -1 converts to 4294967295, which would catch a
    // check made on a signed or narrowed value.
    for (uint32_t layer : {32u, static_cast<uint32_t>(-1)})
        go->SetLayer(layer);
    EXPECT_EQ(ConsoleCapture::Count(
                  "A game object can only be in one layer. The layer needs to be in the range [0...31]"),
              2u);
    EXPECT_EQ(s_LayerMessages, 0);
    EXPECT_EQ(go->GetLayer(), 0u);
    // 31 is the highest accepted layer. The object has one recorder, so the change produces
    // exactly one message.
    go->SetLayer(31);
    EXPECT_EQ(go->GetLayer(), 31u);
    EXPECT_EQ(s_LayerMessages, 1);
}

TEST(GameObjectLayerTag, TagChangeMovesToTheNewestEndOfTheTaggedList)
{
    StartWithLayerCounter();
    GameObject* a = MakeGameObject("A");
    GameObject* b = MakeGameObject("B");
    b->SetTag(5);
    a->SetTag(5);
    EXPECT_EQ(TaggedNames(5), (std::vector<std::string>{"B", "A"}));
    // Setting the tag it already has still takes B out and appends it again, so the order turns
    // from B, A into A, B.
    b->SetTag(5);
    EXPECT_EQ(TaggedNames(5), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(TaggedNames(0).empty());
    // Three SetTag calls give three messages: a tag change sends the layer message too, even when
    // the value stays the same.
    EXPECT_EQ(s_LayerMessages, 3);
}

TEST(GameObjectLayerTag, ObjectDescriptionNamesTheEngineType)
{
    StartSceneRuntime();
    GameObject* car = MakeGameObject("Car");
    // The name comes from the owning game object and the bracketed part from the class, so a
    // transform is described through its owner.
    EXPECT_EQ(ObjectDescription(car->GetTransform()), "Car (OrvaneEngine.Transform)");
    EXPECT_EQ(ObjectDescription(nullptr), "null");
}

TEST(GameObjectComponents, AddAwakensByActivityAndRemoveDetaches)
{
    StartSceneRuntime();
    // Both are made without a recorder, so the only events come from the components added below.
    GameObject* active = MakeGameObject("On", false);
    GameObject* inactive = MakeGameObject("Off", false, false);
    EventLog().clear();
    auto* c1 = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    auto* c2 = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    active->AddComponentInternal(c1);
    inactive->AddComponentInternal(c2);
    // The add awakens the component either way; the mode tells the cases apart, 8 on an active
    // game object and 0 on an inactive one.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"awake On 8", "awake Off 0"}));
    active->RemoveComponentAtIndex(1);
    // Removal only detaches: c1 is still a live object and can be asked about its state.
    EXPECT_FALSE(c1->IsAttached());
    EXPECT_EQ(active->GetComponentIndex(c1), -1);
    EXPECT_EQ(active->QueryComponentExact(RecordingComponent::kClassID), nullptr);
    // Transform derives from Component and sits at index 0, so the search by base class returns it
    // ahead of the recorder.
    EXPECT_EQ(inactive->QueryComponentDerived(ClassIDs::Component), inactive->GetTransform());
}

// The first entries live inside the game object, later ones in a block of
// their own: order and contents survive the move and removals on both sides.
TEST(GameObjectComponents, ListKeepsOrderAcrossItsInlineEntriesAndItsBlock)
{
    StartSceneRuntime();
    GameObject* go = MakeGameObject("Many", false);
    // This vector is the model: it gets the same additions and removals as the game object and
    // must match it entry by entry at the end.
    std::vector<Component*> expected{go->GetTransform()};
    for (int i = 0; i < 8; ++i) {
        expected.push_back(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
        go->AddComponentInternal(expected.back());
    }
    // One late and one early entry are removed from the nine, 6 first and then 1, which leaves
    // seven.
    for (int index : {6, 1}) {
        go->RemoveComponentAtIndex(index);
        expected.erase(expected.begin() + index);
    }
    ASSERT_EQ(go->GetComponentCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(go->GetComponentAtIndex(static_cast<int>(i)), expected[i]) << i;
    // Destroying the object also exercises the release of a list that has outgrown its inline
    // entries.
    DestroyObjectChecked(go, false);
}

TEST(GameObjectMessages, WalkStopsWhenAHandlerDestroysTheGameObject)
{
    s_LayerMessages = 0;
    StartSceneRuntime(
        [] { RegisterMessageHandler(RecordingComponent::kClassID, kOnLayersChanged, &DestroyOwner, 0); });
    GameObject* go = MakeGameObject("G");
    // With a second recorder there is still a receiver left when the first handler destroys the
    // object; a walk that went on would raise the count to 2.
    go->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    // The id is taken now because go no longer points to an object after SetLayer.
    const InstanceID id = go->GetInstanceID();
    go->SetLayer(2);
    EXPECT_EQ(s_LayerMessages, 1);
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

TEST(GameObjectRepair, SecondTransformIsMergedIntoTheFirst)
{
    StartSceneRuntime();
    GameObject* go = MakeGameObject("G", false);
    Transform* first = go->GetTransform();
    auto* second = CreateSceneObject<Transform>(ClassIDs::Transform);
    // The raw attach skips the checks of a normal add, which is how two transforms can end up on
    // one game object.
    go->AttachComponentRaw(second);
    GameObject* child = MakeGameObject("C", false);
    // Both halves of the link are written by hand, the child's father and the second transform's
    // child entry, so the merge has to move both over to the first transform.
    child->GetTransform()->SetFatherEntry(second);
    second->AppendChildEntry(child->GetTransform());

    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->GetComponentAtIndex(0), first);
    EXPECT_EQ(child->GetTransform()->GetParent(), first);
    ASSERT_EQ(first->GetChildCount(), 1);
    EXPECT_EQ(first->ChildAt(0), child->GetTransform());
}

TEST(GameObjectRepair, AssetKeepsBothTransforms)
{
    StartSceneRuntime();
    GameObject* go = MakeGameObject("G", false, false);
    go->AttachComponentRaw(CreateSceneObject<Transform>(ClassIDs::Transform));
    Object::SetPersistent(go, true);
    go->CheckConsistency();
    // On a persistent object the repair leaves the duplicate transform alone.
    EXPECT_EQ(go->GetComponentCount(), 2);
}

TEST(GameObjectRepair, RectTransformMovesToTheFront)
{
    StartSceneRuntime();
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    auto* c0 = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    auto* c1 = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    auto* rect = CreateSceneObject<Component>(ClassIDs::RectTransform);
    // The raw attach order is c0, c1, rect. The repair swaps rect with the entry at the front
    // instead of shifting the others, which gives rect, c1, c0.
    for (Component* c : {static_cast<Component*>(c0), static_cast<Component*>(c1), rect})
        go->AttachComponentRaw(c);
    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(go->GetComponentAtIndex(0), rect);
    EXPECT_EQ(go->GetComponentAtIndex(1), c1);
    EXPECT_EQ(go->GetComponentAtIndex(2), c0);
}

TEST(GameObjectRepair, MissingTransformIsAddedAtTheFront)
{
    ConsoleCapture console;
    StartSceneRuntime();
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    go->AttachComponentRaw(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    go->CheckConsistency();
    EXPECT_EQ(ConsoleCapture::Count("Transform component could not be found on game object. Adding one!"), 1u);
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(0), ClassIDs::Transform);
    // The added transform must also point back to its game object, not merely be listed.
    EXPECT_EQ(go->GetComponentAtIndex(0)->GetGameObjectPtr(), go);
}

TEST(GameObjectRepair, BrokenAndForeignBackLinks)
{
    ConsoleCapture console;
    StartSceneRuntime();
    GameObject* go = MakeGameObject("G", false, false);
    GameObject* other = MakeGameObject("O", false, false);
    auto* orphan = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    auto* foreign = CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID);
    // Writing to the list directly leaves the back links alone: orphan names no game object, while
    // foreign is made to name the other one below.
    go->GetComponentListInternal().push_back({RecordingComponent::kClassID, TaggedPPtr<Component>(orphan)});
    go->GetComponentListInternal().push_back({RecordingComponent::kClassID, TaggedPPtr<Component>(foreign)});
    foreign->SetGameObjectInternal(other);
    go->CheckConsistency();
    EXPECT_EQ(ConsoleCapture::Count("Component (MeshFilter) has a broken GameObject reference. Fixing!"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("Failed to load component (MeshFilter)! Removing it!"), 1u);
    // The transform and the orphan remain. An empty back link is filled in, whereas one naming
    // another game object costs the entry its place in the list.
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(orphan->GetGameObjectPtr(), go);
    // The entry is dropped but the component is still alive, now with hide flags 13.
    EXPECT_EQ(foreign->GetHideFlags(), 13u);
}

// A mixed pair: the rect transform survives and takes the plain transform's
// local values unconditionally, recording position, rotation and scale as
// pending changes, also when the values are already equal.
TEST(GameObjectRepair, MixedPairSurvivorTakesLocalValuesAndPendsAllThree)
{
    StartSceneRuntime();
    struct Case {
        const char* what;
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };
    const Case cases[] = {
        {"equal values", Vector3f(0, 0, 0), Quaternionf(), Vector3f(1, 1, 1)},
        {"other values", Vector3f(1, -2, 3), NormalizeRotationOrIdentity(Quaternionf{0.5f, -0.5f, 0.5f, 0.5f}),
         Vector3f(2, -3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
        auto* rect = CreateSceneObject<Transform>(ClassIDs::RectTransform);
        auto* plain = CreateSceneObject<Transform>(ClassIDs::Transform);
        go->AttachComponentRaw(rect);
        go->AttachComponentRaw(plain);
        plain->SetLocalTRS(c.position, c.rotation, c.scale);
        // Flushing starts the mask at zero, so the bits found later can only come from the repair.
        rect->FlushPendingChanges();
        ASSERT_EQ(rect->GetPendingChangeMask(), 0u);

        go->CheckConsistency();
        ASSERT_EQ(go->GetComponentCount(), 1);
        EXPECT_EQ(go->GetComponentAtIndex(0), rect);
        // 0x0B is the bits 0x01, 0x02 and 0x08 together. Masking first lets other bits be set
        // without failing the check.
        EXPECT_EQ(rect->GetPendingChangeMask() & 0x0Bu, 0x0Bu);
        EXPECT_EQ(rect->GetLocalPosition(), c.position);
        EXPECT_EQ(rect->GetLocalScale(), c.scale);
        const Quaternionf r = rect->GetLocalRotation();
        // The fields are compared one by one because a quaternion and its negation describe the
        // same rotation, and here the exact values must be carried over.
        EXPECT_TRUE(r.x == c.rotation.x && r.y == c.rotation.y && r.z == c.rotation.z && r.w == c.rotation.w);
    }
}
