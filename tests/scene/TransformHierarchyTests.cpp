/*
 * Pins how transforms are linked, moved and searched, and which messages that sends.
 * StartWithHierarchyHandlers registers RecordMessage for RecordingComponent, and the handler
 * appends one line per message to the shared EventLog, which tests compare as ordered text. A
 * typical test builds a small tree, clears the log so that messages from building it do not count,
 * runs one operation and then looks at links, values and log. Some tests write one side of a link
 * directly with AppendChildEntry or SetFatherEntry, to reach states in which parent and child
 * lists disagree or form a cycle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// "<game object> <message>[ <mask>]" for every hierarchy message received.
void RecordMessage(Object* receiver, int32_t index, MessagePayload& payload)
{
    // The handlers are registered for RecordingComponent's class, so the receiver is a component
    // and the cast holds.
    auto* component = static_cast<Component*>(receiver);
    std::string line = std::string(component->GetName()) + " " + MessageRegistryInstance()->GetMessageName(index);
    // Of the four messages just kOnTransformChanged is registered with an int payload, so it alone
    // gets a mask, as in "a OnTransformChanged 0x2b". A space, "0x", eight digits and the
    // terminator need at most 12 of the 16 characters.
    if (payload.type == kPayloadInt) {
        char mask[16];
        std::snprintf(mask, sizeof(mask), " %#x", payload.value.intValue);
        line += mask;
    }
    EventLog().push_back(line);
}

void StartWithHierarchyHandlers()
{
    StartSceneRuntime([] {
        const ClassID c = RecordingComponent::kClassID;
        RegisterMessageHandler(c, kOnTransformChanged, &RecordMessage, kPayloadInt);
        RegisterMessageHandler(c, kOnBeforeTransformParentChanged, &RecordMessage, 0);
        RegisterMessageHandler(c, kOnTransformParentChanged, &RecordMessage, 0);
        RegisterMessageHandler(c, kOnTransformChildrenChanged, &RecordMessage, 0);
    });
}

Transform* T(GameObject* go) { return go->GetTransform(); }

// Keeps the order of the child list, which is how the tests see a move to the front or to the end.
std::vector<std::string> ChildNames(Transform* parent)
{
    std::vector<std::string> names;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        names.push_back(parent->ChildAt(i)->GetName());
    return names;
}

// The tolerance is absolute and applies to each component. Tests that compute positions through a
// scaled and turned parent pass the wider 1e-4.
void ExpectNear(const Vector3f& a, const Vector3f& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct LocalValues {
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// Returns copies, so a later SetParent does not alter what was noted before it.
LocalValues LocalValuesOf(const Transform* t)
{
    return {t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale()};
}

// Bit for bit: the values were not recomputed.
void ExpectSameLocalValues(const LocalValues& after, const LocalValues& before)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after.position[i], before.position[i]);
        EXPECT_EQ(after.scale[i], before.scale[i]);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after.rotation[i], before.rotation[i]);
}

}  // namespace

TEST(TransformHierarchy, RefusesParentInOwnSubtreeWithoutChangeOrMessage)
{
    StartWithHierarchyHandlers();
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    GameObject* c = MakeGameObject("c");
    SetParentOf(b, a);
    SetParentOf(c, b);
    // Building the tree sends messages too; they are dropped so that the log shows just what the
    // refused calls send.
    EventLog().clear();

    // The first call is the shortest cycle, a under itself. The second puts a under its
    // grandchild, which a look at the direct children alone would not catch. The two calls also
    // cover both modes.
    EXPECT_FALSE(T(a)->SetParent(T(a), SetParentMode::KeepLocal));
    EXPECT_FALSE(T(a)->SetParent(T(c), SetParentMode::KeepWorld));
    EXPECT_TRUE(EventLog().empty());
    EXPECT_EQ(T(a)->GetParent(), nullptr);
    EXPECT_EQ(ChildNames(T(a)), std::vector<std::string>{"b"});
    EXPECT_EQ(ChildNames(T(c)), std::vector<std::string>{});
}

TEST(TransformHierarchy, KeepLocalSendsParentAndValueChangesDownTheSubtree)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    GameObject* child = MakeGameObject("child");
    SetParentOf(child, a);
    EventLog().clear();

    ASSERT_TRUE(T(a)->SetParent(T(p), SetParentMode::KeepLocal));
    // The announcements go down the whole subtree before the other messages. Then a node gets its
    // value change followed by its parent change, a before child, and the new parent hears last.
    // The child's mask is a's with the bit for a change from above added: 0x2b | 0x100 = 0x12b.
    const std::vector<std::string> expected = {
        "a OnBeforeTransformParentChanged",  "child OnBeforeTransformParentChanged",
        "a OnTransformChanged 0x2b",         "a OnTransformParentChanged",
        "child OnTransformChanged 0x12b",    "child OnTransformParentChanged",
        "p OnTransformChildrenChanged",
    };
    EXPECT_EQ(EventLog(), expected);
    EXPECT_EQ(T(a)->GetParent(), T(p));
}

TEST(TransformHierarchy, ReparentingToTheSameParentMovesToTheEnd)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    SetParentOf(a, p);
    SetParentOf(b, p);
    // Setting the current parent again is carried out, not skipped: a leaves its place and goes to
    // the end, so a, b becomes b, a.
    ASSERT_TRUE(T(a)->SetParent(T(p), SetParentMode::KeepLocal));
    EXPECT_EQ(ChildNames(T(p)), (std::vector<std::string>{"b", "a"}));
}

// Under a parent whose turn and scale shear, keeping the world values would
// change the local scale: with the same parent they stay as they are.
TEST(TransformHierarchy, TheSameParentKeepingWorldLeavesTheLocalValues)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    T(p)->SetLocalScale({2.0f, 1.0f, 1.0f});
    T(p)->SetLocalEulerDegrees({0.0f, 45.0f, 0.0f});
    SetParentOf(a, p);
    SetParentOf(b, p);
    T(a)->SetLocalPosition({4.0f, -1.0f, 2.0f});
    T(a)->SetLocalEulerDegrees({10.0f, 20.0f, 30.0f});
    T(a)->SetLocalScale({1.0f, 3.0f, 0.5f});
    const LocalValues before = LocalValuesOf(T(a));
    EventLog().clear();

    ASSERT_TRUE(T(a)->SetParent(T(p), SetParentMode::KeepWorld));
    EXPECT_EQ(ChildNames(T(p)), (std::vector<std::string>{"b", "a"}));
    ExpectSameLocalValues(LocalValuesOf(T(a)), before);
    // Unchanged values do not mean silence: a moved among its siblings and is still told.
    EXPECT_NE(std::find(EventLog().begin(), EventLog().end(), "a OnTransformParentChanged"), EventLog().end());
}

// Between parents whose world transforms are the identity (a parking object
// at the origin, the root, an untouched chain) the local values stay exactly
// as they were; a parent below a moved ancestor is not such a parent.
TEST(TransformHierarchy, KeepWorldBetweenIdentityParentsKeepsTheLocalValuesExactly)
{
    struct Case {
        const char* name;
        bool fromParking;   // else from the root
        bool toNested;      // else to the root: to "inner" under "outer"
        bool outerMoved;    // "outer" turned and scaled
        bool keepsValues;
    };
    // The last case is the counterexample. The scale of inner is 1, but outer above it is scaled
    // and turned, so a check of the direct parent's local values alone would wrongly leave a's
    // values as they are.
    const Case cases[] = {
        {"parking to root", true, false, false, true},
        {"root to identity chain", false, true, false, true},
        {"parking to identity chain", true, true, false, true},
        {"root to chain under a moved ancestor", false, true, true, false},
    };
    StartWithHierarchyHandlers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parking = MakeGameObject("parking");
        GameObject* outer = MakeGameObject("outer");
        GameObject* inner = MakeGameObject("inner");
        GameObject* a = MakeGameObject("a");
        // Unit scale is set explicitly, so the identity cases do not depend on the scale
        // MakeGameObject gives.
        for (GameObject* parent : {parking, outer, inner})
            T(parent)->SetLocalScale({1.0f, 1.0f, 1.0f});
        SetParentOf(inner, outer);
        if (c.outerMoved) {
            T(outer)->SetLocalScale({2.0f, 1.0f, 1.0f});
            T(outer)->SetLocalEulerDegrees({0.0f, 45.0f, 0.0f});
        }
        if (c.fromParking)
            SetParentOf(a, parking);
        T(a)->SetLocalPosition({4.0f, -1.0f, 2.0f});
        T(a)->SetLocalEulerDegrees({10.0f, 20.0f, 30.0f});
        // The negative z scale mirrors the object. Rebuilding a scale from a world matrix can lose
        // such a sign, which the exact comparison would show.
        T(a)->SetLocalScale({1.0f, 3.0f, -0.5f});
        const LocalValues before = LocalValuesOf(T(a));
        const Vector3f worldPosition = T(a)->GetPosition();
        EventLog().clear();

        ASSERT_TRUE(T(a)->SetParent(c.toNested ? T(inner) : nullptr, SetParentMode::KeepWorld));
        EXPECT_EQ(T(a)->GetParent(), c.toNested ? T(inner) : nullptr);
        // In both branches the world position has to hold, as checked below. Under the moved outer
        // this is possible only with a new local position, so a difference there shows that the
        // values were computed anew.
        if (c.keepsValues)
            ExpectSameLocalValues(LocalValuesOf(T(a)), before);
        else
            EXPECT_NE(T(a)->GetLocalPosition(), before.position);
        ExpectNear(T(a)->GetPosition(), worldPosition, 1e-4f);
        EXPECT_NE(std::find(EventLog().begin(), EventLog().end(), "a OnTransformParentChanged"), EventLog().end());
    }
}

TEST(TransformHierarchy, PendingChangesClearInheritedBit)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* c = MakeGameObject("c");
    SetParentOf(c, p);
    // Gives c a change of its own that is still waiting when p moves. The message for c then
    // reports 0x1; a child with nothing pending would get 0x101, as b does in the test of
    // inconsistent child lists. Afterwards nothing may be left pending on c.
    T(c)->SetLocalPositionIfChanged({1.0f, 0.0f, 0.0f});
    EventLog().clear();
    T(p)->SetLocalPosition({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"p OnTransformChanged 0x1", "c OnTransformChanged 0x1"}));
    EXPECT_EQ(T(c)->GetPendingChangeMask(), 0u);
}

TEST(TransformHierarchy, KeepWorldUnderScaledRotatedParentKeepsWorldPose)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* c = MakeGameObject("c");
    T(p)->SetLocalScale({2.0f, 1.0f, 1.0f});
    T(p)->SetLocalEulerDegrees({0.0f, 45.0f, 0.0f});
    T(p)->SetLocalPosition({1.0f, 2.0f, 3.0f});
    T(c)->SetLocalPosition({4.0f, -1.0f, 2.0f});
    T(c)->SetLocalEulerDegrees({10.0f, 20.0f, 30.0f});
    // Noted while c still has no parent; the pose after the re-parenting is compared with these
    // two values.
    const Vector3f position = T(c)->GetPosition();
    const Quaternionf rotation = T(c)->GetRotation();

    ASSERT_TRUE(T(c)->SetParent(T(p), SetParentMode::KeepWorld));
    ExpectNear(T(c)->GetPosition(), position, 1e-4f);
    const Quaternionf after = T(c)->GetRotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(after, rotation)), 1.0f, 1e-5f);
    // The 45-degree turn of a (2, 1, 1) parent leaves shear that the diagonal cannot keep.
    const Vector3f scale = T(c)->GetLocalScale();
    EXPECT_NE(scale.x, 1.0f);
    EXPECT_TRUE(std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z));
}

TEST(TransformHierarchy, RefusesWhileTheParentIsBeingDeactivated)
{
    ConsoleCapture console;
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* c = MakeGameObject("c");
    SetParentOf(c, p);
    auto* recorder = static_cast<RecordingComponent*>(p->GetComponentAtIndex(1));
    // Starts as true, so the test fails if the callback does not run at all.
    bool result = true;
    // The request arrives in the middle of p->SetActive(false). It has to be refused with one
    // console message, and c keeps its parent. The lambda holds references to locals, so it is
    // valid only while this body runs.
    recorder->onDeactivate = [&] { result = T(c)->SetParent(nullptr, SetParentMode::KeepWorld); };
    p->SetActive(false);
    EXPECT_FALSE(result);
    EXPECT_EQ(T(c)->GetParent(), T(p));
    EXPECT_EQ(ConsoleCapture::Count("Cannot change GameObject hierarchy while activating or deactivating the parent."),
              1u);
}

TEST(TransformHierarchy, DetachChildrenTriesEachChildOnceAndSkipsRefusedOnes)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    GameObject* c = MakeGameObject("c");
    SetParentOf(a, p);
    SetParentOf(b, p);
    SetParentOf(c, p);
    b->WillDestroyGameObject();  // b refuses every re-parenting from now on
    // The refusing b sits between two children that do leave. A loop that kept taking the first
    // child until the list was empty would not end at b, and one that advanced its index after a
    // removal would skip a neighbour.
    T(p)->DetachChildren();
    EXPECT_EQ(ChildNames(T(p)), std::vector<std::string>{"b"});
    EXPECT_EQ(T(a)->GetParent(), nullptr);
    EXPECT_EQ(T(c)->GetParent(), nullptr);
}

TEST(TransformHierarchy, SetAsFirstSiblingWithoutListenerSendsNothing)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    // The second argument leaves out the recorder, so quiet itself has no listener.
    GameObject* quiet = MakeGameObject("quiet", false);
    SetParentOf(a, p);
    SetParentOf(quiet, p);
    EventLog().clear();
    T(quiet)->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(T(p)), (std::vector<std::string>{"quiet", "a"}));
    // p and a carry recorders and still hear nothing: a reorder is told to the moved transform,
    // not to the parent or to the sibling that shifts. When a moves next, it gets its own two
    // messages and p again gets none.
    EXPECT_TRUE(EventLog().empty());
    T(a)->SetAsFirstSibling();
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"a OnTransformChanged 0x80", "a OnTransformParentChanged"}));
}

TEST(TransformHierarchy, RemoveFromParentUnlinksAndKeepsFather)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    SetParentOf(a, p);
    // Edits one side of the link: p no longer lists a, while a still names p as its parent. After
    // this call neither side can be taken as proof of the other.
    T(a)->RemoveFromParent(true);
    EXPECT_EQ(T(p)->GetChildCount(), 0);
    EXPECT_EQ(T(a)->GetParent(), T(p));
}

// A walk reuses a hierarchy it listed while the change count stands: every
// edit of a child list or a component list moves it, a refused edit does not.
TEST(TransformHierarchy, EveryHierarchyEditMovesTheChangeCount)
{
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    SetParentOf(a, p);
    struct Case {
        const char* name;
        std::function<void()> edit;
        bool moves;
    };
    // The edits run in order on the same objects and build on each other. b is linked, moved to
    // the front, removed, appended and erased, so the second erase finds it absent. Likewise
    // component 1 of a is removed before a new one is added and swapped, so reordering the cases
    // would change what they test.
    const std::vector<Case> cases = {
        {"re-parenting", [&] { SetParentOf(b, p); }, true},
        {"moving to the front", [&] { T(b)->SetAsFirstSibling(); }, true},
        {"removing from the parent", [&] { T(b)->RemoveFromParent(true); }, true},
        {"appending an entry", [&] { T(p)->AppendChildEntry(T(b)); }, true},
        {"erasing an entry", [&] { T(p)->EraseChild(T(b)); }, true},
        {"erasing an absent entry", [&] { T(p)->EraseChild(T(b)); }, false},
        {"a refused re-parenting", [&] { T(p)->SetParent(T(a), SetParentMode::KeepLocal); }, false},
        {"removing a component",
         [&] {
             // The pointer is fetched before the removal, because the component is destroyed in a
             // separate step after it has left the list.
             Component* removed = a->GetComponentAtIndex(1);
             a->RemoveComponentAtIndex(1);
             DestroyObjectAndFree(removed);
         },
         true},
        {"adding a component",
         [&] { a->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID)); }, true},
        {"swapping components", [&] { a->SwapComponents(0, 1); }, true},
        {"clearing the child list", [&] { T(p)->ClearChildEntries(); }, true},
        {"moving values only", [&] { T(a)->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = Transform::HierarchyChangeCount();
        c.edit();
        // Tests for a difference and not for a step of one, so an edit that moves the count
        // several times passes too.
        EXPECT_EQ(Transform::HierarchyChangeCount() != before, c.moves);
    }
}

TEST(TransformHierarchy, FindTriesEverySiblingOfTheSameName)
{
    StartWithHierarchyHandlers();
    GameObject* root = MakeGameObject("root");
    GameObject* a1 = MakeGameObject("a");
    GameObject* a2 = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    GameObject* ab = MakeGameObject("ab");
    SetParentOf(a1, root);
    SetParentOf(a2, root);
    SetParentOf(ab, root);
    SetParentOf(b, a2);

    // The first child named a has no child b, so the search has to go back and try the second one.
    // Asked for "a" alone, it gives the first.
    EXPECT_EQ(T(root)->Find("a/b"), T(b));
    EXPECT_EQ(T(root)->Find("a"), T(a1));
    EXPECT_EQ(T(root)->Find("ab"), T(ab));
    EXPECT_EQ(T(root)->Find(""), T(root));
    // root has no parent, so ".." leads nowhere and the whole lookup fails.
    EXPECT_EQ(T(root)->Find("../x"), nullptr);
    EXPECT_EQ(T(root)->Find(".."), nullptr);
    EXPECT_EQ(T(b)->Find("../../ab"), T(ab));
    EXPECT_EQ(T(root)->Find("A"), nullptr);

    // Each path component is one level of recursion; above 2000 levels the lookup fails.
    std::string deep;
    // Each "ab/../" is two components that end at root again, so 999 of them make 1998; the three
    // endings add one, two or three.
    for (int i = 0; i < 999; ++i)
        deep += "ab/../";
    EXPECT_EQ(T(root)->Find((deep + "ab").c_str()), T(ab));          // 1999 components
    EXPECT_EQ(T(root)->Find((deep + "ab/..").c_str()), T(root));     // 2000
    EXPECT_EQ(T(root)->Find((deep + "ab/../ab").c_str()), nullptr);  // 2001
}

TEST(TransformHierarchy, AbsolutePathsStartAtRootsAndMatchWholeNames)
{
    StartWithHierarchyHandlers();
    GameObject* car = MakeGameObject("Car");
    GameObject* inner = MakeGameObject("N");
    GameObject* wheel = MakeGameObject("Wheel");
    GameObject* n = MakeGameObject("N");
    SetParentOf(inner, car);
    SetParentOf(wheel, car);
    SetParentOf(n, nullptr);

    // inner has the same name and was made first, but it sits under car. With a leading slash the
    // search must pass it over and give the root n.
    EXPECT_EQ(FindTransformByAbsolutePath("/N"), T(n));
    EXPECT_EQ(FindTransformByAbsolutePath("/Car/Wheel"), T(wheel));
    EXPECT_EQ(FindTransformByAbsolutePath("Car/Wheel"), T(wheel));
    // Neither the start of a name nor two names run together may match, and a lone slash names
    // nothing.
    EXPECT_EQ(FindTransformByAbsolutePath("/Ca"), nullptr);
    EXPECT_EQ(FindTransformByAbsolutePath("/CarWheel"), nullptr);
    EXPECT_EQ(FindTransformByAbsolutePath("/"), nullptr);
    // A leading slash makes Find start from the roots instead of from the transform it is called
    // on.
    EXPECT_EQ(T(wheel)->Find("/N"), T(n));

    SetParentOf(n, car);  // now the only N objects have a parent
    EXPECT_EQ(FindTransformByAbsolutePath("/N"), nullptr);
    // Without the slash, an N that has a parent is accepted. Two of them exist now, so the test
    // asks for a match without fixing which.
    EXPECT_NE(FindTransformByAbsolutePath("N"), nullptr);
}

TEST(TransformHierarchy, CheckConsistencyRemovesDuplicateAndForeignLinks)
{
    ConsoleCapture console;
    StartWithHierarchyHandlers();
    GameObject* p = MakeGameObject("p");
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    GameObject* stranger = MakeGameObject("stranger");
    SetParentOf(a, p);
    SetParentOf(b, p);
    // AppendChildEntry edits p's list and leaves the child's father link alone. The list becomes
    // a, b, a, stranger, a: two surplus links to a and one to an object whose parent is not p.
    T(p)->AppendChildEntry(T(a));
    T(p)->AppendChildEntry(T(stranger));
    T(p)->AppendChildEntry(T(a));

    T(p)->CheckConsistency();
    EXPECT_EQ(ChildNames(T(p)), (std::vector<std::string>{"a", "b"}));
    // One message covers both surplus links to a. The entry that stays is the first, otherwise the
    // order would be b, a.
    EXPECT_EQ(ConsoleCapture::Count("CheckConsistency: Transform child is linked multiple times to parent; removed "
                                    "extraneous links from parent"),
              1u);
    EXPECT_EQ(ConsoleCapture::Count("CheckConsistency: Transform child has another parent"), 1u);
}

TEST(TransformHierarchy, CheckConsistencyZeroesNonFiniteValues)
{
    StartWithHierarchyHandlers();
    GameObject* a = MakeGameObject("a");
    T(a)->SetLocalTRS({NAN, 1.0f, 2.0f}, Quaternionf(0, 0, 0, 1), {1.0f, INFINITY, 3.0f});
    // The repair works per component: the NaN position x and the infinite scale y become 0, and
    // their finite neighbours keep their values. A bad scale becomes 0 as well, not 1.
    T(a)->CheckConsistency();
    EXPECT_EQ(T(a)->GetLocalPosition(), Vector3f(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(T(a)->GetLocalScale(), Vector3f(1.0f, 0.0f, 3.0f));
}

TEST(TransformHierarchy, LoadedParentCycleIsCutOnAwake)
{
    ConsoleCapture console;
    StartWithHierarchyHandlers();
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    GameObject* c = MakeGameObject("c");
    // As loading could leave them: a -> b -> a, with c below a.
    T(a)->SetFatherEntry(T(b));
    T(b)->AppendChildEntry(T(a));
    T(b)->SetFatherEntry(T(a));
    T(a)->AppendChildEntry(T(b));
    T(c)->SetFatherEntry(T(a));
    T(a)->AppendChildEntry(T(c));

    // c is not part of the cycle, but the walk up its parents runs into it. Waking c therefore has
    // to find the cycle and cut it, with one message.
    T(c)->OnAwake(0);
    EXPECT_EQ(ConsoleCapture::Count("Transform parent links form a cycle"), 1u);
    // Without a cycle, three objects leave c at most two ancestors, so a depth of 3 or more would
    // mean that the links still go round.
    EXPECT_LT(T(c)->GetDepth(), 3u);
    T(a)->PropagateChangeMask(kPositionChanged);  // terminates
    T(c)->GetPosition();
}

TEST(TransformHierarchy, InconsistentChildListsDoNotLoopNotifications)
{
    StartWithHierarchyHandlers();
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    SetParentOf(b, a);
    T(b)->AppendChildEntry(T(a));  // a listed under its own child, without a father link
    EventLog().clear();
    T(a)->SetLocalPosition({1.0f, 0.0f, 0.0f});
    // b's list leads back to a, whose father is not b. The notification has to pass that entry by,
    // since following the list blindly would go round forever. b gets a's 0x1 plus the bit for a
    // change from above.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"a OnTransformChanged 0x1", "b OnTransformChanged 0x101"}));
}

// The quiet flush over root -> mid -> leaf with a sibling of mid: it flushes
// when no transform it would notify listens (nothing sent, changes cleared,
// the caches below the change dropped), and otherwise leaves everything for
// the flush that sends.
TEST(TransformHierarchy, QuietFlushFlushesOnlyWhereNoListenerWouldBeNotified)
{
    struct Case {
        const char* name;
        const char* listener;  // the one node carrying a recorder, "" none
        const char* written;   // the node given a deferred position, "" none
        bool quiet;
    };
    // What counts is the changed node and what lies below it. A recorder on root above mid, or on
    // leaf beside sibling, does not stop the quiet flush; one on mid or leaf does when mid has
    // changed.
    const Case cases[] = {
        {"no listener", "", "mid", true},
        {"listener above the change", "root", "mid", true},
        {"listener on the changed node", "mid", "mid", false},
        {"listener below the change", "leaf", "mid", false},
        {"listener beside the change", "leaf", "sibling", true},
        {"nothing pending", "mid", "", true},
    };
    StartWithHierarchyHandlers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, GameObject*> nodes;
        for (const char* name : {"root", "mid", "leaf", "sibling"})
            nodes[name] = MakeGameObject(name, std::string(name) == c.listener);
        SetParentOf(nodes["mid"], nodes["root"]);
        SetParentOf(nodes["leaf"], nodes["mid"]);
        SetParentOf(nodes["sibling"], nodes["root"]);
        // Clears what building the tree left pending, so the deferred position written below is
        // the one change in play.
        T(nodes["root"])->FlushPendingChanges();
        // Reading the matrix fills leaf's cache, so the flush has something to drop. Otherwise the
        // later comparison would say nothing about the cache.
        Matrix4x4f cached = T(nodes["leaf"])->GetLocalToWorldMatrix();
        for (auto& [name, node] : nodes)
            T(node)->SetHasChanged(false);
        if (*c.written != '\0')
            T(nodes[c.written])->SetLocalPositionDeferred({0.0f, 2.0f, 0.0f});
        EventLog().clear();

        EXPECT_EQ(T(nodes["root"])->FlushPendingChangesQuietly(), c.quiet);
        EXPECT_TRUE(EventLog().empty());
        // With nothing pending the quiet call returns true as well, so its result alone does not
        // tell whether a change was flushed.
        const bool flushed = c.quiet && *c.written != '\0';
        if (*c.written != '\0') {
            GameObject* written = nodes[c.written];
            EXPECT_EQ(T(written)->GetPendingChangeMask() == 0, flushed);
            EXPECT_EQ(T(written)->GetHasChanged(), flushed);
        }
        // Changes run down the tree, not up: the flush starts at root, yet root is not marked,
        // because its own values did not change.
        EXPECT_FALSE(T(nodes["root"])->GetHasChanged());
        if (std::string(c.written) == "mid") {
            EXPECT_EQ(T(nodes["leaf"])->GetHasChanged(), flushed);
            cached = T(nodes["leaf"])->GetLocalToWorldMatrix();
            // Element (1, 3) is the y translation. A matrix cached before mid moved to y 2 would
            // still hold the old height and differ from GetPosition.
            if (flushed)
                EXPECT_FLOAT_EQ(cached.Get(1, 3), T(nodes["leaf"])->GetPosition().y) << "the cached matrix was dropped";
        }
        T(nodes["root"])->FlushPendingChanges();
        EXPECT_EQ(EventLog().size(), c.quiet ? 0u : 1u) << "the sending flush notifies what the quiet one left";
        for (auto& [name, node] : nodes)
            EXPECT_EQ(T(node)->GetPendingChangeMask(), 0u) << name;
    }
}

// The quiet move of mid (root -> mid -> leaf): it moves like
// SetPositionAndRotation and sends nothing when nothing below mid listens,
// handing mid's own message to the caller as a mask; with a listener below it
// changes nothing.
TEST(TransformHierarchy, QuietMoveSendsNothingAndHandsOverItsOwnMessage)
{
    struct Case {
        const char* name;
        const char* listener;  // the one node carrying a recorder, "" none
        bool quiet;
        uint32_t ownMask;
    };
    // The mask is filled when mid itself listens, since that message is left to the caller. A
    // recorder on root is not concerned by a move below it; one on leaf would have to be told, so
    // the move is refused.
    const Case cases[] = {
        {"no listener", "", true, 0u},
        {"listener above", "root", true, 0u},
        {"listener on the moved node", "mid", true, kPositionChanged | kRotationChanged},
        {"listener below", "leaf", false, 0u},
    };
    StartWithHierarchyHandlers();
    const Vector3f target(1.0f, 2.0f, 3.0f);
    // A 45-degree turn about z in x, y, z, w order: the sine and cosine of 22.5 degrees.
    const Quaternionf turn(0.0f, 0.0f, 0.38268343f, 0.92387953f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, GameObject*> nodes;
        for (const char* name : {"root", "mid", "leaf"}) {
            nodes[name] = MakeGameObject(name, std::string(name) == c.listener);
            T(nodes[name])->Reset();
        }
        SetParentOf(nodes["mid"], nodes["root"]);
        SetParentOf(nodes["leaf"], nodes["mid"]);
        // Puts root off the origin, so that world and local positions of mid differ and writing
        // the target as a local position would be noticed.
        T(nodes["root"])->SetLocalPosition({0.0f, 1.0f, 0.0f});
        T(nodes["root"])->FlushPendingChanges();
        T(nodes["leaf"])->SetHasChanged(false);
        const Vector3f before = T(nodes["mid"])->GetLocalPosition();
        EventLog().clear();

        // Starts at a value that no case expects, so the cases expecting 0 show that the call
        // wrote the mask itself.
        uint32_t ownMask = 0xFF;
        EXPECT_EQ(T(nodes["mid"])->SetPositionAndRotationQuietly(target, turn, ownMask), c.quiet);
        EXPECT_TRUE(EventLog().empty());
        // leaf is marked as changed exactly when the move was made, although no message told it
        // so.
        EXPECT_EQ(T(nodes["leaf"])->GetHasChanged(), c.quiet);
        if (!c.quiet) {
            EXPECT_EQ(T(nodes["mid"])->GetLocalPosition(), before) << "nothing moves";
            continue;
        }
        EXPECT_EQ(ownMask, c.ownMask);
        const Vector3f moved = T(nodes["mid"])->GetPosition();
        EXPECT_NEAR(moved.x, target.x, 1e-5f);
        EXPECT_NEAR(moved.y, target.y, 1e-5f);
        EXPECT_NEAR(moved.z, target.z, 1e-5f);
    }
}
