/*
 * Clones game objects, components and assets, and checks what the copies contain, where they stand
 * and in which order they awaken. Probe classes registered in place of engine classes carry
 * references to be remapped or log their awakenings, and TagScriptFacts plays the script host that
 * copies a script from source to clone. CloneObjectTest works on a small hierarchy with links
 * inside and outside it. CloneDirectCopyTest registers the engine's own transform and mesh
 * components instead, and compares copying fields directly with a round trip through serialized
 * blocks. In both fixtures the test classes must be declared before RegisterAllClasses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/BlockMemoryCacheWriter.h"
#include "Runtime/persistence/MemoryCacherReadBlocks.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/CloneObject.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/RemapFunctorTempRemapTable.h"
#include "Runtime/scene/TempRemapTable.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// ---- Test classes ----

// Two references and a value, declared once for the three data visitors.
struct LinkFields {
    // A plain value next to the references, to show that remapping leaves ordinary data alone.
    int32_t value = 0;
    PPtr<Object> target;
    PPtr<Object> other;

    // Write and read go through this one list, so the order of the bytes cannot differ between
    // them. The remap visitor takes the same path to find the two references.
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(target, "m_Target");
        transfer.Transfer(other, "m_Other");
    }
};

// A component with references (registered in place of OcclusionArea).
class LinkComponent : public Component {
public:
    // Also the id under which the fixtures register the factory, so creating by this id yields a
    // LinkComponent.
    static constexpr ClassID kClassID = ClassIDs::OcclusionArea;
    LinkComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    // In all three overrides the base part comes first. Write and read have to agree on that, or
    // the link fields would be read from the wrong offset.
    void TransferWrite(BinaryWriteTransfer& t) override { Component::TransferWrite(t); links.Transfer(t); }
    void TransferRead(BinaryReadTransfer& t) override { Component::TransferRead(t); links.Transfer(t); }
    void TransferReferences(ReferenceRemapTransfer& t) override { Component::TransferReferences(t); links.Transfer(t); }
    LinkFields links;
};

// An asset with references (registered in place of TextAsset).
class LinkAsset : public NamedObject {
public:
    static constexpr ClassID kClassID = ClassIDs::TextAsset;
    LinkAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    // Same scheme as in LinkComponent, but the base part holds the name, whose length decides
    // where the link fields begin.
    void TransferWrite(BinaryWriteTransfer& t) override { NamedObject::TransferWrite(t); links.Transfer(t); }
    void TransferRead(BinaryReadTransfer& t) override { NamedObject::TransferRead(t); links.Transfer(t); }
    void TransferReferences(ReferenceRemapTransfer& t) override { NamedObject::TransferReferences(t); links.Transfer(t); }
    LinkFields links;
};

// A script component whose "script" is a plain tag the test script host copies
// (registered in place of ScriptBehaviour).
class ProbeScript : public Behaviour {
public:
    ProbeScript(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return ClassIDs::ScriptBehaviour; }
    // Logs the name and the mode, giving lines such as "script P(Clone) 4". The name is read at
    // awakening, so the log also shows that the clone had its final name by then.
    void OnAwake(int32_t mode) override
    {
        Behaviour::OnAwake(mode);
        EventLog().push_back("script " + std::string(GetName()) + " " + std::to_string(mode));
    }
    // Adding and removing do nothing, which keeps the probe out of the behaviour managers.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // Not part of any transfer, so a clone can get it through CopyScriptFrom alone.
    std::string script;
};

// One awakening of a transform: which, with what mode, where it stood.
struct TransformAwake {
    InstanceID id;
    int32_t mode;
    // Taken on entry to OnAwake, which tells an awakening before the placement from one after it.
    Vector3f position;
};

// One log for all probe transforms. It is not cleared between tests, so a test that reads it
// clears it first.
std::vector<TransformAwake>& TransformLog()
{
    static std::vector<TransformAwake> log;
    return log;
}

// A transform class that records its awakenings (registered in place of
// Transform or RectTransform).
template <class Base, ClassID kClassID>
class ProbeTransform : public Base {
public:
    ProbeTransform(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void OnAwake(int32_t mode) override
    {
        // The entry is made before the base class runs, so it holds the position as the awakening
        // found it. The "this->" is needed because Base is a template parameter, whose members are
        // not found by unqualified lookup.
        TransformLog().push_back({this->GetInstanceID(), mode, this->GetPosition()});
        Base::OnAwake(mode);
    }
};
using PlainProbeTransform = ProbeTransform<Transform, ClassIDs::Transform>;
using RectProbeTransform = ProbeTransform<RectTransform, ClassIDs::RectTransform>;

// Registers T's size and factory under an existing class id, so that creating by that id produces
// a T. The base class is declared first.
template <class T>
void DeclareTestClass(ClassID classID, ClassID baseClassID, const char* name)
{
    Object::DeclareBaseClass(baseClassID);
    Object::AddClassRecord(classID, baseClassID, name, sizeof(T), &ProduceObject<T>, false);
}

// A script host that knows one thing: which script a component runs.
class TagScriptFacts : public ScriptComponentFacts {
public:
    // Installed for the lifetime of the object, so a test holds one as a local while it clones.
    // The destructor sets the host to null and does not restore an earlier one, so two of them
    // should not overlap.
    TagScriptFacts() { SetScriptComponentFacts(this); }
    ~TagScriptFacts() override { SetScriptComponentFacts(nullptr); }
    void CopyScriptFrom(Object* newComponent, Object* source) override
    {
        copies.emplace_back(newComponent->GetInstanceID(), source->GetInstanceID());
        // The casts are unchecked: both objects have to be ProbeScripts, which holds as long as
        // this class is what the fixture registers for ScriptBehaviour.
        static_cast<ProbeScript*>(newComponent)->script = static_cast<ProbeScript*>(source)->script;
    }
    // The pairs of clone id and source id, in the order of the calls.
    std::vector<std::pair<InstanceID, InstanceID>> copies;
};

// ---- Helpers ----

GameObject* Make(const char* name, GameObject* parent = nullptr)
{
    // The default arguments give the game object a recorder component next to its transform; the
    // recorder is the source of the "awake" lines in the event log.
    GameObject* go = MakeGameObject(name);
    if (parent != nullptr)
        SetParentOf(go, parent);
    return go;
}

// T has to be the class registered for classID or a base of it. The new component goes to the end
// of the component list.
template <class T>
T* Attach(GameObject* go, ClassID classID)
{
    T* component = CreateSceneObject<T>(classID);
    go->AddComponentInternal(component);
    return component;
}

// Returns the first component that is a T or derives from it, in component order, or null if there
// is none.
template <class T>
T* FindComponent(GameObject* go)
{
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (auto* found = dynamic_cast<T*>(go->GetComponentAtIndex(i)))
            return found;
    return nullptr;
}

// The game object needs a transform and the index has to be below its child count; neither is
// checked here.
GameObject* ChildObject(GameObject* go, int index)
{
    return go->GetTransform()->ChildAt(index)->GetGameObjectPtr();
}

// Every game object and component of the hierarchy below go (go included).
void CollectHierarchy(GameObject* go, std::vector<Object*>& out)
{
    // Walks in preorder: the game object, its components, then its children in order. Two
    // hierarchies of the same shape thus give lists that match index by index, which is how clones
    // are paired with their sources.
    out.push_back(go);
    for (int i = 0; i < go->GetComponentCount(); ++i)
        out.push_back(go->GetComponentAtIndex(i));
    for (int i = 0; i < go->GetTransform()->GetChildCount(); ++i)
        CollectHierarchy(ChildObject(go, i), out);
}

void ExpectVectorNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. The dot product is the cosine of half the angle between the two, so 0.99999 still
// allows about half a degree.
void ExpectRotationNear(const Quaternionf& a, const Quaternionf& b)
{
    EXPECT_NEAR(std::abs(Dot(a, b)), 1.0f, 1e-5f);
}

// The sine and cosine of 45 degrees in y and w: half the angle of a 90 degree turn about y.
const Quaternionf kQuarterTurnY(0.0f, 0.70710678f, 0.0f, 0.70710678f);

// Holds the probe classes and a scene that a test builds on request; the tests that need other
// objects skip BuildScene.
class CloneObjectTest : public ::testing::Test {
protected:
    // The probe for Transform is declared before the one for RectTransform, whose base class it
    // is. As in any use of DeclareTestClass, this has to happen between RegisterClassList and
    // RegisterAllClasses.
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareRecordingComponentClass();
        DeclareTestClass<PlainProbeTransform>(ClassIDs::Transform, ClassIDs::Component, "Transform");
        DeclareTestClass<RectProbeTransform>(ClassIDs::RectTransform, ClassIDs::Transform, "RectTransform");
        DeclareTestClass<LinkComponent>(LinkComponent::kClassID, ClassIDs::Component, "OcclusionArea");
        DeclareTestClass<LinkAsset>(LinkAsset::kClassID, ClassIDs::NamedObject, "TextAsset");
        DeclareTestClass<ProbeScript>(ClassIDs::ScriptBehaviour, ClassIDs::Behaviour, "ScriptBehaviour");
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
    }

    // Root ── A ── A1
    //      └─ B
    // with distinct local poses, a LinkComponent on Root and on A1, an
    // outside game object and an asset.
    void BuildScene()
    {
        // A is parented before B, so A is child 0 and B child 1; ChildObject calls in the tests
        // rely on that.
        root = Make("Root");
        a = Make("A", root);
        b = Make("B", root);
        a1 = Make("A1", a);
        outside = Make("Outside");
        material = static_cast<NamedObject*>(
            Object::CreateByClassID(ClassIDs::Material, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        material->SetName("Steel");

        // Root is away from the origin, so the local and world positions of A differ: (4, 0, 0)
        // against (5, 2, 3).
        root->GetTransform()->SetLocalPosition(Vector3f(1, 2, 3));
        a->GetTransform()->SetLocalTRS(Vector3f(4, 0, 0), kQuarterTurnY, Vector3f(2, 2, 2));
        b->GetTransform()->SetLocalScale(Vector3f(1, 3, 1));
        a1->GetTransform()->SetLocalPosition(Vector3f(0, 0, -5));

        rootLink = Attach<LinkComponent>(root, LinkComponent::kClassID);
        // One reference into the hierarchy and one out of it. Cloning Root must redirect the first
        // and keep the second.
        rootLink->links = {7, PPtr<Object>(a1), PPtr<Object>(outside)};
        a1Link = Attach<LinkComponent>(a1, LinkComponent::kClassID);
        // A reference to the component itself, and one to an asset that the clone should share
        // with its source.
        a1Link->links = {9, PPtr<Object>(a1Link), PPtr<Object>(material)};
    }

    // All of these stay null until BuildScene has run.
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* a1 = nullptr;
    GameObject* outside = nullptr;
    NamedObject* material = nullptr;
    LinkComponent* rootLink = nullptr;
    LinkComponent* a1Link = nullptr;
};

// ---- The remap table and its functor ----

TEST(TempRemapTableTest, KeepsUniqueKeysSortedBySignedSourceIdAndGrowsByDoubling)
{
    // A new table holds no storage; the first insertion allocates it.
    TempRemapTable table;
    EXPECT_EQ(table.Capacity(), 0u);
    std::vector<size_t> capacities;
    // Capacities follow the unique keys: 1, 2, then 4 for the third and fourth. The repeated 10
    // and -4 change nothing, and the fifth key doubles it to 8. The last two keys lie near the
    // ends of the signed range, where comparing by subtraction would overflow.
    for (InstanceID source : {-4, 10, -20, 2, 10, -4, 0x7ffffffe, -0x7ffffffe}) {
        table.Insert(source, ~source);
        capacities.push_back(table.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 4, 4, 8, 8}));
    std::vector<InstanceID> keys;
    for (const auto& pair : table)
        keys.push_back(pair.first);
    EXPECT_EQ(keys, (std::vector<InstanceID>{-0x7ffffffe, -20, -4, 2, 10, 0x7ffffffe}));

    // A key already present keeps its first clone.
    EXPECT_FALSE(table.Insert(10, 55));
    // The clone stored first is ~10, that is -11, and the refused insertion of 55 has not replaced
    // it.
    EXPECT_EQ(table.FindClone(10), ~10);
    // 0 means that the source is not in the table.
    EXPECT_EQ(table.FindClone(3), 0);
}

// Pairs arrive in walk order, descending for run-time sources; the table reads
// back sorted and finds every key even when an ordered read comes between
// insertions (the sort moves pairs under the index).
TEST(TempRemapTableTest, FindsEveryKeyAndReadsSortedWhateverTheInsertionOrder)
{
    struct Case {
        const char* name;
        std::vector<InstanceID> sources;
    };
    std::vector<InstanceID> descending, ascending, shuffled;
    // 500 even ids, from -12 down to -1010.
    for (InstanceID id = -12; id > -12 - 2 * 500; id -= 2)
        descending.push_back(id);
    ascending.assign(descending.rbegin(), descending.rend());
    shuffled = descending;
    // The seed is fixed, so a failure repeats on the next run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    const Case cases[] = {{"descending", descending}, {"ascending", ascending}, {"shuffled", shuffled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRemapTable table;
        for (size_t i = 0; i < c.sources.size(); ++i) {
            // The clone ids run from -5012 down to -6010 and cannot be mistaken for source ids,
            // which end at -1010.
            ASSERT_TRUE(table.Insert(c.sources[i], c.sources[i] - 5000));
            // Reads the table in order after 167 of the 500 insertions, which forces a sort while
            // more keys are still to come.
            if (i == c.sources.size() / 3) {
                ASSERT_TRUE(std::is_sorted(table.begin(), table.end()));
            }
            // Offers a key that is already in the table at every step, before and after the sort.
            // The 1 would show up in the lookups below if it replaced the stored clone.
            ASSERT_FALSE(table.Insert(c.sources[i / 2], 1));
        }
        ASSERT_EQ(table.Size(), c.sources.size());
        for (InstanceID source : c.sources)
            ASSERT_EQ(table.FindClone(source), source - 5000) << source;
        // An odd id next to the largest key; all the sources are even.
        EXPECT_EQ(table.FindClone(-11), 0);
        std::vector<InstanceID> keys;
        for (const auto& pair : table)
            keys.push_back(pair.first);
        std::vector<InstanceID> expected = c.sources;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(table[0].first, expected.front());
    }
}

// Ids without an entry pass through unchanged, and that is what keeps references to objects
// outside the clone alive.
TEST(TempRemapTableTest, FunctorMapsKeysToClonesAndEverythingElseToItself)
{
    TempRemapTable table;
    table.Insert(-2, -102);
    table.Insert(-6, -106);
    RemapFunctorTempRemapTable functor(table);
    struct Case {
        InstanceID in;
        InstanceID out;
    };
    // Covers the two keys, the null reference 0, an absent id between the keys, an id that is a
    // clone but not a key, and a positive id. A clone id must not be mapped a second time.
    for (const Case c : {Case{-2, -102}, Case{-6, -106}, Case{0, 0}, Case{-4, -4}, Case{-102, -102}, Case{8, 8}})
        EXPECT_EQ(functor.GenerateInstanceID(c.in, 0x40), c.out) << c.in;
}

// ---- Hierarchies ----

TEST_F(CloneObjectTest, GameObjectCloneIsANewRootWithEveryComponentAndDescendant)
{
    // Checks structure, names, links and poses of a whole cloned hierarchy, then that the source
    // has not changed.
    BuildScene();
    auto* clone = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, root);
    EXPECT_EQ(clone->GetClassID(), ClassIDs::GameObject);
    EXPECT_STREQ(clone->GetName(), "Root(Clone)");
    EXPECT_EQ(clone->GetTransform()->GetParent(), nullptr);
    // Ids handed out at run time are negative, so a negative id marks the clone as a run-time
    // object.
    EXPECT_LT(clone->GetInstanceID(), 0);

    std::vector<Object*> sources;
    std::vector<Object*> clones;
    CollectHierarchy(root, sources);
    CollectHierarchy(clone, clones);
    ASSERT_EQ(clones.size(), sources.size());
    for (size_t i = 0; i < clones.size(); ++i) {
        EXPECT_NE(clones[i], sources[i]);
        EXPECT_EQ(clones[i]->GetClassID(), sources[i]->GetClassID()) << i;
        // Looks through all the sources, not just the one at the same index, so a source object
        // that turned up elsewhere in the clone would be found too.
        EXPECT_EQ(std::count(sources.begin(), sources.end(), clones[i]), 0) << "clone shares a source object";
    }

    // Names below the root are kept, the order of children too; links run
    // among the copies only, both ways.
    GameObject* cloneA = ChildObject(clone, 0);
    GameObject* cloneB = ChildObject(clone, 1);
    GameObject* cloneA1 = ChildObject(cloneA, 0);
    EXPECT_STREQ(cloneA->GetName(), "A");
    EXPECT_STREQ(cloneB->GetName(), "B");
    EXPECT_STREQ(cloneA1->GetName(), "A1");
    EXPECT_EQ(cloneA->GetTransform()->GetParent(), clone->GetTransform());
    EXPECT_EQ(cloneA1->GetTransform()->GetParent(), cloneA->GetTransform());
    for (Object* object : clones) {
        if (auto* component = DynamicCastToComponent(object)) {
            // The owner of a copied component must be one of the copied game objects and be listed
            // once; a leftover link to the source would give 0.
            EXPECT_EQ(std::count(clones.begin(), clones.end(), component->GetGameObjectPtr()), 1);
        }
    }

    // The root is included: CloneObject keeps its local pose as well, since no placement is asked
    // for.
    const std::pair<GameObject*, GameObject*> pairs[] = {{root, clone}, {a, cloneA}, {b, cloneB}, {a1, cloneA1}};
    for (const auto& [source, copy] : pairs) {
        ExpectVectorNear(copy->GetTransform()->GetLocalPosition(), source->GetTransform()->GetLocalPosition());
        ExpectRotationNear(copy->GetTransform()->GetLocalRotation(), source->GetTransform()->GetLocalRotation());
        ExpectVectorNear(copy->GetTransform()->GetLocalScale(), source->GetTransform()->GetLocalScale());
    }

    // The source hierarchy is untouched.
    EXPECT_STREQ(root->GetName(), "Root");
    EXPECT_EQ(root->GetTransform()->GetChildCount(), 2);
    EXPECT_EQ(a1->GetTransform()->GetParent(), a->GetTransform());
}

// A clone's game objects take layer, tag, own active flag and name from their
// sources (the name's characters are shared, so renaming either side must
// leave the other as it was).
TEST_F(CloneObjectTest, ClonedGameObjectsTakeLayerTagActiveFlagAndNameOfTheirSources)
{
    BuildScene();
    root->SetLayer(5);
    a->SetTag(3);
    b->SetSelfActiveInternal(false);
    // Not a common name, so the string is one whose characters the source and the clone share.
    a1->SetName("A very long name that is never one of the common names");
    auto* clone = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(clone, nullptr);
    GameObject* cloneA = ChildObject(clone, 0);
    GameObject* cloneA1 = ChildObject(cloneA, 0);
    const std::pair<GameObject*, GameObject*> pairs[] = {{root, clone}, {a, cloneA}, {b, ChildObject(clone, 1)}, {a1, cloneA1}};
    for (const auto& [source, copy] : pairs) {
        SCOPED_TRACE(source->GetName());
        EXPECT_EQ(copy->GetLayer(), source->GetLayer());
        EXPECT_EQ(copy->GetTag(), source->GetTag());
        EXPECT_EQ(copy->IsSelfActive(), source->IsSelfActive());
    }
    // The loop above would also pass if a setter had done nothing and both sides still had
    // defaults; these constants rule that out.
    EXPECT_EQ(clone->GetLayer(), 5u);
    EXPECT_EQ(cloneA->GetTag(), 3);
    EXPECT_FALSE(ChildObject(clone, 1)->IsSelfActive());

    EXPECT_STREQ(cloneA1->GetName(), "A very long name that is never one of the common names");
    // First direction: renaming the clone must not reach the source.
    cloneA1->SetName("Renamed");
    EXPECT_STREQ(a1->GetName(), "A very long name that is never one of the common names");
    // Second direction: another clone is taken while the source still has its long name, and the
    // source is renamed afterwards.
    auto* second = static_cast<GameObject*>(CloneObject(*a));
    ASSERT_NE(second, nullptr);
    a1->SetName("Source renamed");
    EXPECT_STREQ(ChildObject(second, 0)->GetName(), "A very long name that is never one of the common names");
}

TEST_F(CloneObjectTest, ReferencesToCopiedSourcesFollowTheCopiesAndOthersStay)
{
    BuildScene();
    auto* clone = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(clone, nullptr);
    GameObject* cloneA1 = ChildObject(ChildObject(clone, 0), 0);
    auto* cloneRootLink = FindComponent<LinkComponent>(clone);
    auto* cloneA1Link = FindComponent<LinkComponent>(cloneA1);
    ASSERT_NE(cloneRootLink, nullptr);
    ASSERT_NE(cloneA1Link, nullptr);

    EXPECT_EQ(cloneRootLink->links.value, 7);
    // The target A1 was copied along with Root, so the reference must name the new A1; "outside"
    // was not copied and stays shared.
    EXPECT_EQ(cloneRootLink->links.target.Resolve(), cloneA1);
    EXPECT_EQ(cloneRootLink->links.other.Resolve(), outside);
    EXPECT_EQ(cloneA1Link->links.value, 9);
    // A reference to oneself turns into a reference of the clone to itself, not back to its
    // source.
    EXPECT_EQ(cloneA1Link->links.target.Resolve(), cloneA1Link);
    EXPECT_EQ(cloneA1Link->links.other.Resolve(), material);

    // The sources still refer to the sources.
    EXPECT_EQ(rootLink->links.target.Resolve(), a1);
    EXPECT_EQ(a1Link->links.target.Resolve(), a1Link);
}

TEST_F(CloneObjectTest, CloningAChildStartsTheCopyAtThatChild)
{
    BuildScene();
    auto* clone = static_cast<GameObject*>(CloneObject(*a));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "A(Clone)");
    EXPECT_EQ(clone->GetTransform()->GetParent(), nullptr);
    ASSERT_EQ(clone->GetTransform()->GetChildCount(), 1);
    EXPECT_STREQ(ChildObject(clone, 0)->GetName(), "A1");
    // Root was not copied: its link still names the source A1, and the new
    // root stands at its local pose in world space.
    EXPECT_EQ(root->GetTransform()->GetChildCount(), 2);
    // The source A stands at (5, 2, 3) in the world, below Root. The clone has no parent, so its
    // local (4, 0, 0) is its world position too.
    ExpectVectorNear(clone->GetTransform()->GetPosition(), Vector3f(4, 0, 0));
}

// The return value is the copy of the component that was passed in, while the game object around
// it, its other components and its children are copied too.
TEST_F(CloneObjectTest, CloningAComponentCopiesItsWholeGameObject)
{
    BuildScene();
    Object* clone = CloneObject(*rootLink);
    auto* cloneLink = dynamic_cast<LinkComponent*>(clone);
    ASSERT_NE(cloneLink, nullptr);
    ASSERT_NE(cloneLink, rootLink);
    GameObject* cloneObject = cloneLink->GetGameObjectPtr();
    ASSERT_NE(cloneObject, nullptr);
    ASSERT_NE(cloneObject, root);
    EXPECT_STREQ(cloneObject->GetName(), "Root(Clone)");
    // An attached component reports the name of its game object, so the suffix shows here as well.
    EXPECT_STREQ(cloneLink->GetName(), "Root(Clone)");
    EXPECT_EQ(cloneObject->GetComponentCount(), root->GetComponentCount());
    // Same place in the component list, so code that finds components by index works on the clone.
    EXPECT_EQ(cloneObject->GetComponentIndex(cloneLink), root->GetComponentIndex(rootLink));
    EXPECT_EQ(cloneObject->GetTransform()->GetChildCount(), 2);
    EXPECT_EQ(cloneLink->links.target.Resolve(), ChildObject(ChildObject(cloneObject, 0), 0));
}

// The suffix is appended to whatever name the source has, even if that already ends in one.
// Cloning a component adds it to the copied game object in the same way.
TEST_F(CloneObjectTest, EveryCloneAgainAppendsAnotherSuffix)
{
    BuildScene();
    Object* first = CloneObject(*root);
    Object* second = CloneObject(*first);
    Object* componentOfSecond = CloneObject(*FindComponent<LinkComponent>(static_cast<GameObject*>(second)));
    EXPECT_STREQ(first->GetName(), "Root(Clone)");
    EXPECT_STREQ(second->GetName(), "Root(Clone)(Clone)");
    EXPECT_STREQ(componentOfSecond->GetName(), "Root(Clone)(Clone)(Clone)");
    EXPECT_STREQ(root->GetName(), "Root");
}

TEST_F(CloneObjectTest, ClonesEndWithNoHideFlags)
{
    BuildScene();
    // Flags on the root and on a deep child, to show that clearing them covers the whole copy and
    // not the root alone.
    root->SetHideFlags(0xD);
    a1->SetHideFlags(0x3);
    auto* clone = static_cast<GameObject*>(CloneObject(*root));
    std::vector<Object*> clones;
    CollectHierarchy(clone, clones);
    for (Object* object : clones)
        EXPECT_EQ(object->GetHideFlags(), 0u) << object->GetName() << " " << object->GetClassID();
    // The source keeps its own flags; the copy alone is cleared.
    EXPECT_EQ(root->GetHideFlags(), 0xDu);
}

// ---- Awakening ----

// Plain components awaken before script components; plain ones by ascending
// source id (the later-created child first), scripts in the order their clones
// were created (the root's first).
TEST_F(CloneObjectTest, ClonesAwakenWithModeFourPlainComponentsFirstScriptsInCreationOrder)
{
    // Installed before anything is cloned, because the clones get their scripts through this host.
    TagScriptFacts facts;
    GameObject* parent = Make("P");
    auto* parentScript = Attach<ProbeScript>(parent, ClassIDs::ScriptBehaviour);
    // Made after its parent. Run-time ids count downwards, so the child has the lower id and its
    // plain component awakens first.
    GameObject* child = Make("C", parent);
    auto* childScript = Attach<ProbeScript>(child, ClassIDs::ScriptBehaviour);
    parentScript->script = "Steering";
    childScript->script = "Wheel";
    // Drops what the setup logged, so just the awakenings of the clones are compared.
    EventLog().clear();

    auto* clone = static_cast<GameObject*>(CloneObject(*parent));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"awake C 4", "awake P(Clone) 4", "script P(Clone) 4",
                                                    "script C 4"}));

    // Each script clone runs its source's script.
    EXPECT_EQ(FindComponent<ProbeScript>(clone)->script, "Steering");
    EXPECT_EQ(FindComponent<ProbeScript>(ChildObject(clone, 0))->script, "Wheel");
    // One copy for each of the two script components; the recorders and transforms do not go
    // through the host.
    EXPECT_EQ(facts.copies.size(), 2u);
}

// Splits cloning into its two halves: InstantiateWithoutAwake copies, links and places, and
// AwakeClonedObjects finishes the job.
TEST_F(CloneObjectTest, WithoutAwakeCopiesAreLinkedButWaitForTheCaller)
{
    BuildScene();
    root->SetHideFlags(0x1);
    EventLog().clear();
    // Belongs to the caller and carries the pairs of source and clone from the first half to the
    // second, so it has to live until AwakeClonedObjects has run.
    TempRemapTable table;
    auto* clone = static_cast<GameObject*>(InstantiateWithoutAwake(*root, Vector3f(5, 0, 0), Quaternionf(0, 0, 0, 1), table));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Root(Clone)");
    // The placement is already done, although nothing has been awakened yet.
    ExpectVectorNear(clone->GetTransform()->GetPosition(), Vector3f(5, 0, 0));
    EXPECT_TRUE(EventLog().empty());
    // Four game objects, each with a transform and a recorder, plus two links.
    EXPECT_EQ(table.Size(), 14u);
    EXPECT_EQ(table.FindClone(root->GetInstanceID()), clone->GetInstanceID());

    AwakeClonedObjects(table);
    // One awakening for each of the four recorders.
    EXPECT_EQ(EventLog().size(), 4u);
    EXPECT_EQ(clone->GetHideFlags(), 0u);
}

// ---- Placement ----

TEST_F(CloneObjectTest, InstantiatePlacesTheCloneInWorldSpaceKeepingItsScale)
{
    BuildScene();
    // The rotation equals the one A already has, so the expected place of A1 can be worked out:
    // (0, 0, -5) scaled by 2 is (0, 0, -10), a quarter turn about y makes it (-10, 0, 0), and
    // adding (10, 0, 0) gives the origin.
    auto* clone = static_cast<GameObject*>(InstantiateObject(*a, Vector3f(10, 0, 0), kQuarterTurnY));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "A(Clone)");
    Transform* transform = clone->GetTransform();
    ExpectVectorNear(transform->GetPosition(), Vector3f(10, 0, 0));
    ExpectRotationNear(transform->GetRotation(), kQuarterTurnY);
    ExpectVectorNear(transform->GetLocalScale(), Vector3f(2, 2, 2));
    // A1 sits at local (0, 0, -5): scaled by 2, turned a quarter about y.
    ExpectVectorNear(ChildObject(clone, 0)->GetTransform()->GetPosition(), Vector3f(0, 0, 0));
    // The source stays where it was.
    ExpectVectorNear(a->GetTransform()->GetLocalPosition(), Vector3f(4, 0, 0));
}

TEST_F(CloneObjectTest, InstantiatingAComponentPlacesItsGameObject)
{
    BuildScene();
    // The result is the copied component, so the cast back to its class holds; the pose goes to
    // the transform of its game object.
    auto* clone = static_cast<LinkComponent*>(InstantiateObject(*rootLink, Vector3f(0, -1, 0), kQuarterTurnY));
    ASSERT_NE(clone, nullptr);
    Transform* transform = clone->GetGameObject().GetTransform();
    ExpectVectorNear(transform->GetPosition(), Vector3f(0, -1, 0));
    ExpectRotationNear(transform->GetRotation(), kQuarterTurnY);
    EXPECT_STREQ(clone->GetName(), "Root(Clone)");
}

// The mode-0 awakening gives a RectTransform a chance to set itself up before it is moved. A plain
// Transform gets the mode-4 one alone.
TEST_F(CloneObjectTest, OnlyARectTransformIsAwakenedWithModeZeroBeforePlacement)
{
    struct Case {
        ClassID transformClass;
        std::vector<int32_t> expectedModes;
    };
    const Case cases[] = {{ClassIDs::Transform, {4}}, {ClassIDs::RectTransform, {0, 4}}};
    for (const Case& c : cases) {
        // Assembled by hand so that the class of the transform can be chosen for each case.
        auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
        go->Reset();
        go->SetName("Panel");
        go->AddComponentInternal(CreateSceneObject<Transform>(c.transformClass));
        go->OnAwake(4);
        go->Activate();
        go->GetTransform()->SetLocalPosition(Vector3f(1, 2, 3));
        // Removes the awakenings of the source made just above; what follows belongs to the clone.
        TransformLog().clear();

        auto* clone = static_cast<GameObject*>(InstantiateObject(*go, Vector3f(7, 8, 9), Quaternionf(0, 0, 0, 1)));
        ASSERT_NE(clone, nullptr);
        Transform* transform = clone->GetTransform();
        ASSERT_EQ(transform->GetClassID(), c.transformClass);
        std::vector<int32_t> modes;
        for (const TransformAwake& awake : TransformLog()) {
            // Also proves that cloning does not awaken the source's transform again.
            ASSERT_EQ(awake.id, transform->GetInstanceID());
            modes.push_back(awake.mode);
        }
        EXPECT_EQ(modes, c.expectedModes) << c.transformClass;
        // The mode-0 awakening comes before the move; mode 4 after it.
        ExpectVectorNear(TransformLog().front().position,
                         c.transformClass == ClassIDs::RectTransform ? Vector3f(1, 2, 3) : Vector3f(7, 8, 9));
        ExpectVectorNear(transform->GetPosition(), Vector3f(7, 8, 9));
    }
}

// ---- Assets and detached components ----

TEST_F(CloneObjectTest, AnAssetIsCopiedAloneAndNeverPlaced)
{
    BuildScene();
    // Created through the registered id, so this is the LinkAsset that stands in for the class.
    auto* asset = static_cast<LinkAsset*>(
        Object::CreateByClassID(LinkAsset::kClassID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    asset->SetName("Track");
    asset->SetHideFlags(0x4);
    asset->links = {3, PPtr<Object>(asset), PPtr<Object>(material)};

    // The position and rotation have nothing to act on, as an asset has no transform; the call
    // must still return the copy.
    auto* clone = dynamic_cast<LinkAsset*>(InstantiateObject(*asset, Vector3f(1, 1, 1), kQuarterTurnY));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, asset);
    EXPECT_STREQ(clone->GetName(), "Track(Clone)");
    EXPECT_EQ(clone->GetHideFlags(), 0u);
    EXPECT_EQ(clone->links.value, 3);
    EXPECT_EQ(clone->links.target.Resolve(), clone);
    // The material is another asset and is not copied along, so the clone shares it.
    EXPECT_EQ(clone->links.other.Resolve(), material);

    // The same for an engine class, through CloneObject.
    Object* materialClone = CloneObject(*material);
    ASSERT_NE(materialClone, nullptr);
    EXPECT_EQ(materialClone->GetClassID(), ClassIDs::Material);
    EXPECT_STREQ(materialClone->GetName(), "Steel(Clone)");
    EXPECT_STREQ(material->GetName(), "Steel");
}

TEST_F(CloneObjectTest, ADetachedComponentIsCopiedAloneWithoutPlacement)
{
    auto* loose = CreateSceneObject<LinkComponent>(LinkComponent::kClassID);
    // A reference to itself and an empty one: the first must follow the copy, the second must stay
    // 0.
    loose->links = {5, PPtr<Object>(loose), PPtr<Object>()};
    auto* clone = dynamic_cast<LinkComponent*>(InstantiateObject(*loose, Vector3f(3, 3, 3), kQuarterTurnY));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, loose);
    // With no game object to copy, the clone is a single detached component.
    EXPECT_FALSE(clone->IsAttached());
    EXPECT_EQ(clone->links.value, 5);
    EXPECT_EQ(clone->links.target.Resolve(), clone);
    EXPECT_EQ(clone->links.other.GetInstanceID(), 0);
}

// ---- Direct copies ----

// The engine's own Transform, MeshFilter and MeshRenderer (no recording
// stand-in in place of MeshFilter), and LinkComponent.
class CloneDirectCopyTest : public ::testing::Test {
protected:
    // Leaves out the transform probes of the other fixture. A direct copy is made for objects of
    // exactly the copying class, so a derived probe would be sent through the blocks instead.
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareTestClass<LinkComponent>(LinkComponent::kClassID, ClassIDs::Component, "OcclusionArea");
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
    }

    // The copy the blocks make: source written and read back into clone
    // (hierarchy links skipped), then clone's references remapped through an
    // empty table, as cloning does for a class without a direct copy.
    static void CopyThroughBlocks(Object& source, Object& clone)
    {
        BlockMemoryCacheWriter writer(MemoryLabel::TempAlloc);
        BinaryWriteTransfer write(kSkipHierarchyLinks);
        write.GetCursor().Begin(writer);
        source.TransferWrite(write);
        // The cursor has to be completed before the size is taken, because the reader is given
        // exactly that many bytes.
        write.GetCursor().Complete();
        const size_t size = writer.GetDataSize();
        // Reads from the blocks held by the writer, so the writer has to outlive the reading.
        MemoryCacherReadBlocks reader(writer.GetBlocks(), size, BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kSkipHierarchyLinks);
        read.GetCursor().Begin(reader, 0, size);
        clone.TransferRead(read);
        read.GetCursor().End();
        // An empty table maps each id to itself, so the references keep naming the source's
        // targets. The step is run all the same, to take the path cloning takes.
        TempRemapTable table;
        RemapFunctorTempRemapTable functor(table);
        ReferenceRemapTransfer remap(kSkipHierarchyLinks, true);
        remap.SetGenerateIDFunctor(&functor);
        clone.TransferReferences(remap);
    }

    // Copies the temporary bytes into a plain vector, so that two objects can be compared with
    // EXPECT_EQ.
    static std::vector<uint8_t> Serialized(Object& object, uint32_t options)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(object, bytes, options);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Clones source both ways into fresh objects of its class and expects the
    // two to serialize to the same bytes, with and without hierarchy links.
    template <class T>
    std::pair<T*, T*> ExpectBothWaysAlike(T& source)
    {
        // Both copies start as fresh, detached objects of the same class, so a difference in their
        // bytes can come from the copying alone.
        T* direct = CreateSceneObject<T>(source.GetClassID());
        T* throughBlocks = CreateSceneObject<T>(source.GetClassID());
        EXPECT_TRUE(CopyClonedFieldsDirectly(source, *direct));
        CopyThroughBlocks(source, *throughBlocks);
        for (uint32_t options : {0u, static_cast<uint32_t>(kSkipHierarchyLinks)})
            EXPECT_EQ(Serialized(*direct, options), Serialized(*throughBlocks, options)) << options;
        // Compared with the source without hierarchy links only, since the source hangs on a game
        // object and the copies do not.
        EXPECT_EQ(Serialized(*direct, kSkipHierarchyLinks), Serialized(source, kSkipHierarchyLinks));
        return {direct, throughBlocks};
    }
};

// The cases cover the identity, uniform and uneven scales, a large coordinate, and scales with one
// or three negative components. The child makes sure that there is a hierarchy which must not be
// copied.
TEST_F(CloneDirectCopyTest, ATransformCopiedDirectlyMatchesTheRoundTripThroughTheBlocks)
{
    struct Case {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {Vector3f(1.5f, -2, 3.25f), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(2, 2, 2)},
        {Vector3f(-7, 0.125f, 1e6f), kQuarterTurnY, Vector3f(1, 3, 0.5f)},
        {Vector3f(4, 5, 6), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), Vector3f(-1, 2, 2)},
        {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(-2, -2, -2)},
    };
    for (const Case& c : cases) {
        GameObject* go = MakeGameObject("Source", false);
        GameObject* child = MakeGameObject("Child", false);
        SetParentOf(child, go);
        Transform& source = *go->GetTransform();
        source.SetLocalTRS(c.position, c.rotation, c.scale);
        auto [direct, throughBlocks] = ExpectBothWaysAlike(source);
        // Checked on its own, in addition to the bytes: a direct copy must also leave the
        // transform type as a read would.
        EXPECT_EQ(direct->GetInternalTransformType(), throughBlocks->GetInternalTransformType());
        EXPECT_EQ(direct->GetInternalTransformType(), source.GetInternalTransformType());
        // Parent, children and game object are links that the cloning step sets up later, so the
        // field copy leaves them empty.
        EXPECT_EQ(direct->GetChildCount(), 0);
        EXPECT_EQ(direct->GetParent(), nullptr);
        EXPECT_FALSE(direct->IsAttached());
    }
}

// The filter transfers no field of its own and the renderer only the shared
// renderer fields: both ways give the clone the same material slots (the mesh
// reference is not cloned).
TEST_F(CloneDirectCopyTest, AMeshFilterAndAMeshRendererCopiedDirectlyMatchTheRoundTripThroughTheBlocks)
{
    GameObject* go = MakeGameObject("Source", false);
    auto* filter = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    go->AddComponentInternal(filter);
    go->AddComponentInternal(renderer);
    auto* mesh = CreateSceneObject<Object>(ClassIDs::Mesh);
    auto* steel = CreateSceneObject<Object>(ClassIDs::Material);
    // Two slots with just the second one filled, so both the number of slots and the position of
    // the material are tested.
    renderer->SetMaterialCount(2);
    renderer->SetMaterialAt(1, PPtr<Material>(steel->GetInstanceID()));
    filter->SetMeshReference(mesh->GetInstanceID());
    // The mesh was set on the filter, yet the renderer reports it: the two share a game object,
    // and the filter passes the reference on.
    ASSERT_EQ(renderer->GetSharedMeshReference(), mesh->GetInstanceID());

    auto [directFilter, blockFilter] = ExpectBothWaysAlike(*filter);
    // Compares the two ways with each other, not with the source, because the mesh reference is
    // not part of the transfer.
    EXPECT_EQ(directFilter->GetMeshReference(), blockFilter->GetMeshReference());
    auto [directRenderer, blockRenderer] = ExpectBothWaysAlike(*renderer);
    EXPECT_EQ(directRenderer->GetSharedMeshReference(), blockRenderer->GetSharedMeshReference());
    EXPECT_EQ(directRenderer->GetMaterialCount(), blockRenderer->GetMaterialCount());
    EXPECT_EQ(steel->GetInstanceID(), directRenderer->GetMaterial(1).GetInstanceID());
}

// A class without a direct copy, a class derived from a copying one, or a
// pair of objects of different classes, is left to the blocks.
TEST_F(CloneDirectCopyTest, OnlyObjectsOfExactlyACopyingClassAreCopiedDirectly)
{
    // CopyClonedFieldsDirectly returns false when it leaves an object to the blocks, so false is
    // the expected answer here, not a failure.
    GameObject* go = MakeGameObject("Source", false);
    Transform* transform = go->GetTransform();
    auto* filter = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
    auto* link = CreateSceneObject<LinkComponent>(LinkComponent::kClassID);
    EXPECT_FALSE(CopyClonedFieldsDirectly(*go, *CreateSceneObject<GameObject>(ClassIDs::GameObject)));
    EXPECT_FALSE(CopyClonedFieldsDirectly(*link, *CreateSceneObject<LinkComponent>(LinkComponent::kClassID)));
    // Both classes have a direct copy of their own, but the pair does not match, in either order.
    EXPECT_FALSE(CopyClonedFieldsDirectly(*transform, *filter));
    EXPECT_FALSE(CopyClonedFieldsDirectly(*filter, *transform));
    auto* rect = CreateSceneObject<Transform>(ClassIDs::RectTransform);
    EXPECT_FALSE(CopyClonedFieldsDirectly(*rect, *CreateSceneObject<Transform>(ClassIDs::RectTransform)));
    // A RectTransform has more than the fields of its base, so a Transform source cannot fill it.
    EXPECT_FALSE(CopyClonedFieldsDirectly(*transform, *rect));
    // A class registered in place of Transform that derives from it.
    Object* probe = ProduceObject<PlainProbeTransform>(MemoryLabel::BaseObject, ObjectCreationMode::Register);
    Object* otherProbe = ProduceObject<PlainProbeTransform>(MemoryLabel::BaseObject, ObjectCreationMode::Register);
    EXPECT_FALSE(CopyClonedFieldsDirectly(*probe, *otherProbe));
    // The source is exactly a Transform here and the clone is not; the clone's class is checked as
    // well.
    EXPECT_FALSE(CopyClonedFieldsDirectly(*transform, *probe));
    // The one pair that qualifies, which shows that the refusals above are not the answer to
    // everything.
    EXPECT_TRUE(CopyClonedFieldsDirectly(*transform, *CreateSceneObject<Transform>(ClassIDs::Transform)));
    // Made straight from the factory and given no instance ID here, so the test frees them itself.
    DestroyObjectAndFree(probe);
    DestroyObjectAndFree(otherProbe);
}

// A whole clone of the hierarchy the benchmark copies keeps every pose.
TEST_F(CloneDirectCopyTest, ACloneOfTransformsMeshFiltersAndMeshRenderersKeepsEveryPose)
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < 30; ++i) {
        GameObject* go = MakeGameObject("Node", false);
        go->AddComponentInternal(CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter));
        go->AddComponentInternal(CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer));
        // Builds a tree with up to four children per node: nodes 1 to 4 hang below 0, nodes 5 to 8
        // below 1, and node 29 below 7.
        if (i > 0)
            SetParentOf(go, objects[(i - 1) / 4]);
        // Positions differ from node to node and the y scale cycles through 1, 2 and 3, so a pose
        // copied to the wrong node would show.
        go->GetTransform()->SetLocalTRS(Vector3f(float(i), 1, -float(i)), kQuarterTurnY,
                                        Vector3f(1, 1 + float(i % 3), 1));
        objects.push_back(go);
    }
    auto* clone = static_cast<GameObject*>(CloneObject(*objects[0]));
    ASSERT_NE(clone, nullptr);
    std::vector<Object*> sources;
    std::vector<Object*> clones;
    CollectHierarchy(objects[0], sources);
    CollectHierarchy(clone, clones);
    ASSERT_EQ(clones.size(), sources.size());
    for (size_t i = 0; i < clones.size(); ++i) {
        ASSERT_EQ(clones[i]->GetClassID(), sources[i]->GetClassID());
        // Game objects are left out because the root's name gains a suffix, so its bytes differ
        // from the source by design.
        if (clones[i]->GetClassID() == ClassIDs::GameObject)
            continue;
        // Hierarchy links name different objects on the two sides, so they are skipped; the
        // remaining fields must match byte for byte.
        EXPECT_EQ(Serialized(*clones[i], kSkipHierarchyLinks), Serialized(*sources[i], kSkipHierarchyLinks)) << i;
        EXPECT_EQ(clones[i]->GetHideFlags(), 0u);
    }
}

// ---- Large objects ----

// Data spanning several 256-byte blocks survives the copy byte for byte.
TEST_F(CloneObjectTest, LongNamesCrossBlockBoundariesIntact)
{
    // One length well within a block, several close to its end that move the following fields a
    // byte at a time, and one that needs at least four blocks.
    for (size_t length : {200u, 243u, 244u, 245u, 256u, 1000u}) {
        std::string name(length, 'x');
        // The letters repeat every 26 characters, which does not divide 256, so a block that was
        // lost, repeated or swapped would change the name.
        for (size_t i = 0; i < length; ++i)
            name[i] = static_cast<char>('a' + i % 26);
        auto* source = static_cast<LinkAsset*>(
            Object::CreateByClassID(LinkAsset::kClassID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        source->SetName(name.c_str());
        // These fields are written after the name, so they show whether reading is still in step
        // once the name has crossed a boundary.
        source->links = {static_cast<int32_t>(length), PPtr<Object>(source), PPtr<Object>()};
        auto* clone = static_cast<LinkAsset*>(CloneObject(*source));
        EXPECT_EQ(std::string(clone->GetName()), name + "(Clone)") << length;
        EXPECT_EQ(clone->links.value, static_cast<int32_t>(length));
        EXPECT_EQ(clone->links.target.Resolve(), clone) << length;
    }
}

}  // namespace
