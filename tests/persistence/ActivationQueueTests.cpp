#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// One call of OnAwake, with the mode it received. The defaulted equality lets a whole log be
// compared with an expected vector.
struct Awakening {
    InstanceID id;
    ClassID classID;
    int32_t mode;
    bool operator==(const Awakening&) const = default;
};

std::vector<Awakening> g_Awakenings;
// Run when the object of the id is awakened (after it is logged).
std::map<InstanceID, std::function<void()>> g_OnAwake;

// Stands in for a class of the class list and records its awakenings. Only
// the class registry's view of the class (id and base) matters to the queue.
template <ClassID kClassID>
class Recorder : public Object {
public:
    Recorder(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void OnAwake(int32_t mode) override
    {
        // The entry is made before the hook runs, so whatever the hook does to other objects comes
        // after this object in the log.
        g_Awakenings.push_back({GetInstanceID(), kClassID, mode});
        if (auto it = g_OnAwake.find(GetInstanceID()); it != g_OnAwake.end())
            it->second();
    }
};

template <ClassID kClassID>
void DeclareRecorder(ClassID baseClassID, const char* name)
{
    Object::DeclareBaseClass(baseClassID);
    Object::AddClassRecord(kClassID, baseClassID, name, sizeof(Recorder<kClassID>), &ProduceObject<Recorder<kClassID>>,
                           false);
}

// Script execution orders by instance id.
class OrderTable : public ScriptComponentFacts {
public:
    std::map<InstanceID, int32_t> orders;
    // The table is installed for exactly as long as it lives, so a test gets script orders by
    // declaring one before it awakens the queue, and scripts have no host again after the scope
    // ends.
    OrderTable() { SetScriptComponentFacts(this); }
    ~OrderTable() override { SetScriptComponentFacts(nullptr); }
    // An id without an entry counts as order 0, the same as an explicit 0. The object is
    // dereferenced, so it must still be alive when the queue asks.
    int32_t ExecutionOrder(Object* scriptComponent) override
    {
        auto it = orders.find(scriptComponent->GetInstanceID());
        return it == orders.end() ? 0 : it->second;
    }
};

class ActivationQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareRecorder<ClassIDs::InputManager>(ClassIDs::GlobalGameManager, "InputManager");
        DeclareRecorder<ClassIDs::Material>(ClassIDs::NamedObject, "Material");
        DeclareRecorder<ClassIDs::Rigidbody2D>(ClassIDs::Component, "Rigidbody2D");
        DeclareRecorder<ClassIDs::Rigidbody>(ClassIDs::Component, "Rigidbody");
        DeclareRecorder<ClassIDs::Canvas>(ClassIDs::Behaviour, "Canvas");
        DeclareRecorder<ClassIDs::MeshFilter>(ClassIDs::Component, "MeshFilter");
        DeclareRecorder<ClassIDs::Animator>(ClassIDs::Behaviour, "Animator");
        DeclareRecorder<ClassIDs::TerrainData>(ClassIDs::NamedObject, "TerrainData");
        DeclareRecorder<ClassIDs::ScriptBehaviour>(ClassIDs::Behaviour, "ScriptBehaviour");
        RegisterAllClasses();
    }

    // Tests that compare only classes leave the id at 0; those that compare ids or look objects up
    // pass their own. The mode matters only to the test of RegisterAll, which needs objects that
    // are not yet in the id map.
    static Object* Make(ClassID classID, InstanceID id = 0,
                        ObjectCreationMode mode = ObjectCreationMode::Register)
    {
        return Object::CreateByClassID(classID, id, MemoryLabel::BaseObject, mode);
    }

    static std::vector<ClassID> AwakenedClasses()
    {
        std::vector<ClassID> classes;
        for (const Awakening& awakening : g_Awakenings)
            classes.push_back(awakening.classID);
        return classes;
    }
    static std::vector<InstanceID> AwakenedIDs()
    {
        std::vector<InstanceID> ids;
        for (const Awakening& awakening : g_Awakenings)
            ids.push_back(awakening.id);
        return ids;
    }
};

// The order of the class tests matters because the classes overlap. Animator, ScriptBehaviour and
// Canvas are all declared under Behaviour, yet give 5, 7 and 3, so the specific tests must win
// over the general one. Whatever matches no test, even kNoClassID, falls into category 1.
TEST_F(ActivationQueueTest, CategoriesFollowTheClassTestsInOrder)
{
    struct Case {
        ClassID classID;
        int category;
    };
    const Case cases[] = {
        {ClassIDs::Animator, 5},      // a component, but animators wait for every other component
        {ClassIDs::ScriptBehaviour, 7},
        {ClassIDs::TerrainData, 6},
        {ClassIDs::Rigidbody2D, 2},   // derives from Component
        {ClassIDs::Rigidbody, 2},
        {ClassIDs::GameObject, 4},
        {ClassIDs::Canvas, 3},        // a behaviour
        {ClassIDs::MeshFilter, 4},
        {ClassIDs::Transform, 4},
        {ClassIDs::RectTransform, 4},
        {ClassIDs::InputManager, 0},
        {ClassIDs::TagManager, 0},
        {ClassIDs::Material, 1},
        {ClassIDs::Object, 1},
        {ClassIDs::EditorExtension, 1},
        {kNoClassID, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.category, ActivationQueue::CategoryOf(c.classID)) << "class " << c.classID;
}

// One object for each category from 0 to 7 is added in reverse, from ScriptBehaviour (7) down to
// InputManager (0), so an order kept from adding would show up as a full reversal.
TEST_F(ActivationQueueTest, CategoriesAwakenInOrderWhateverTheOrderOfAdding)
{
    const ClassID reversed[] = {ClassIDs::ScriptBehaviour, ClassIDs::TerrainData, ClassIDs::Animator,
                                ClassIDs::MeshFilter,      ClassIDs::Canvas,      ClassIDs::Rigidbody2D,
                                ClassIDs::Material,        ClassIDs::InputManager};
    const std::vector<ClassID> expected = {ClassIDs::InputManager, ClassIDs::Material, ClassIDs::Rigidbody2D,
                                           ClassIDs::Canvas,       ClassIDs::MeshFilter, ClassIDs::Animator,
                                           ClassIDs::TerrainData,  ClassIDs::ScriptBehaviour};
    for (bool byID : {false, true})
    {
        // Without this the second pass would compare its eight awakenings against a log of
        // sixteen.
        g_Awakenings.clear();
        ActivationQueue queue(MemoryLabel::TempAlloc);
        for (ClassID classID : reversed)
            queue.Add(Make(classID));
        // Different modes, 3 and 8, show that the caller's value reaches OnAwake in both ways of
        // awakening.
        if (byID)
            queue.AwakeAllByID(3);
        else
            queue.AwakeAllInScriptOrder(8);
        EXPECT_EQ(expected, AwakenedClasses()) << (byID ? "by id" : "in script order");
        for (const Awakening& awakening : g_Awakenings)
            EXPECT_EQ(byID ? 3 : 8, awakening.mode);
    }
}

TEST_F(ActivationQueueTest, AnimatorComesAfterEveryComponentAndBeforeTerrainData)
{
    ActivationQueue queue(MemoryLabel::TempAlloc);
    queue.Add(Make(ClassIDs::TerrainData));
    queue.Add(Make(ClassIDs::Animator));
    queue.Add(Make(ClassIDs::MeshFilter));
    queue.Add(Make(ClassIDs::TerrainData));
    queue.Add(Make(ClassIDs::Animator));
    queue.Add(Make(ClassIDs::MeshFilter));
    queue.AwakeAllInScriptOrder(8);
    EXPECT_EQ((std::vector<ClassID>{ClassIDs::MeshFilter, ClassIDs::MeshFilter, ClassIDs::Animator,
                                    ClassIDs::Animator, ClassIDs::TerrainData, ClassIDs::TerrainData}),
              AwakenedClasses());
}

// Category goes before id: material 30 awakens ahead of mesh filter 20, and only within a category
// do ids ascend. AwakeAllLoaded is expected to behave as awakening by id with mode 3.
TEST_F(ActivationQueueTest, AwakeByIDSortsEachCategoryAscending)
{
    ActivationQueue queue(MemoryLabel::TempAlloc);
    for (InstanceID id : {60, 20, 40})
        queue.Add(Make(ClassIDs::MeshFilter, id));
    for (InstanceID id : {30, 10})
        queue.Add(Make(ClassIDs::Material, id));
    ActivationQueue::AwakeAllLoaded(queue);
    EXPECT_EQ((std::vector<InstanceID>{10, 30, 20, 40, 60}), AwakenedIDs());
    for (const Awakening& awakening : g_Awakenings)
        EXPECT_EQ(3, awakening.mode);
}

// Scripts are added as 20, 50, 10, 30 with orders 0, 7, -100, 0. Sorting gives 10 first, then the
// tie of 20 and 30 with the higher id leading, then 50. The mesh filters keep 80, 60, 70 and come
// first because category 4 precedes 7.
TEST_F(ActivationQueueTest, ScriptOrderKeepsAddingOrderButSortsScripts)
{
    OrderTable orders;
    orders.orders = {{10, -100}, {20, 0}, {30, 0}, {50, 7}};
    ActivationQueue queue(MemoryLabel::TempAlloc);
    for (InstanceID id : {20, 50, 10, 30})
        queue.Add(Make(ClassIDs::ScriptBehaviour, id));
    for (InstanceID id : {80, 60, 70})
        queue.Add(Make(ClassIDs::MeshFilter, id));
    queue.AwakeAllInScriptOrder(8);
    // Components as added; scripts by order, equal orders by descending id.
    EXPECT_EQ((std::vector<InstanceID>{80, 60, 70, 10, 30, 20, 50}), AwakenedIDs());
}

// With no OrderTable installed the orders are all equal, so only the tie rule of descending ids is
// left, whatever the order of adding.
TEST_F(ActivationQueueTest, WithoutAScriptHostScriptsGoByDescendingID)
{
    ActivationQueue queue(MemoryLabel::TempAlloc);
    for (InstanceID id : {20, 10, 30})
        queue.Add(Make(ClassIDs::ScriptBehaviour, id));
    queue.AwakeAllInScriptOrder(8);
    EXPECT_EQ((std::vector<InstanceID>{30, 20, 10}), AwakenedIDs());
}

// Object 10 destroys one entry of its own category and one of a later category while the queue is
// running. The queue must therefore find out at each entry's turn whether the object still exists;
// a pointer kept from Add would refer to freed memory.
TEST_F(ActivationQueueTest, AnEntryDestroyedBeforeItsTurnIsSkipped)
{
    Object* first = Make(ClassIDs::MeshFilter, 10);
    Object* second = Make(ClassIDs::MeshFilter, 20);
    Object* third = Make(ClassIDs::Animator, 30);
    g_OnAwake[10] = [&] {
        DestroyObjectAndFree(second);
        DestroyObjectAndFree(third);
    };
    ActivationQueue queue(MemoryLabel::TempAlloc);
    queue.Add(third);
    queue.Add(second);
    queue.Add(first);
    queue.AwakeAllByID(3);
    EXPECT_EQ((std::vector<InstanceID>{10}), AwakenedIDs());
}

// Here the destroyed id 20 can be produced again, because the manager has it stored as a
// MeshFilter. The new object awakens at the old one's turn. The pointer second is stale by then,
// so the last check goes through the id.
TEST_F(ActivationQueueTest, ADestroyedEntryStillStoredInItsFileIsReadAgain)
{
    InMemoryPersistentManager files;
    files.stored[20] = ClassIDs::MeshFilter;
    Object* first = Make(ClassIDs::MeshFilter, 10);
    Object* second = Make(ClassIDs::MeshFilter, 20);
    g_OnAwake[10] = [&] { DestroyObjectAndFree(second); };
    ActivationQueue queue(MemoryLabel::TempAlloc);
    queue.Add(first);
    queue.Add(second);
    queue.AwakeAllInScriptOrder(8);
    EXPECT_EQ((std::vector<InstanceID>{10, 20}), AwakenedIDs());
    EXPECT_NE(nullptr, Object::FindInstanceID(20));
}

// Objects made in LoadingThread mode cannot be found by id until RegisterAll, which keeps the same
// objects rather than making new ones. Afterwards material 44 (category 1) awakens before mesh
// filter 42 (category 4), although its id is higher.
TEST_F(ActivationQueueTest, RegisterAllEntersLoadingThreadObjectsIntoTheMap)
{
    Object* component = Make(ClassIDs::MeshFilter, 42, ObjectCreationMode::LoadingThread);
    Object* asset = Make(ClassIDs::Material, 44, ObjectCreationMode::LoadingThread);
    ASSERT_EQ(nullptr, Object::FindInstanceID(42));
    ActivationQueue queue(MemoryLabel::TempAlloc);
    queue.Add(component);
    queue.Add(asset);
    queue.RegisterAll();
    EXPECT_EQ(component, Object::FindInstanceID(42));
    EXPECT_EQ(asset, Object::FindInstanceID(44));
    EXPECT_EQ(ClassIDs::MeshFilter, component->GetCachedClassID());
    queue.AwakeAllByID(3);
    EXPECT_EQ((std::vector<Awakening>{{44, ClassIDs::Material, 3}, {42, ClassIDs::MeshFilter, 3}}), g_Awakenings);
}

TEST_F(ActivationQueueTest, EmptyAndClearedQueuesAwakenNothing)
{
    ActivationQueue empty(MemoryLabel::TempAlloc);
    empty.AwakeAllInScriptOrder(8);
    empty.AwakeAllByID(3);
    // A null object is ignored and leaves no entry behind.
    empty.Add(nullptr);
    EXPECT_EQ(0, empty.CountEntries());

    ActivationQueue queue(MemoryLabel::TempAlloc);
    queue.Reserve(16);
    queue.Add(Make(ClassIDs::InputManager));
    queue.Add(Make(ClassIDs::MeshFilter));
    queue.Add(Make(ClassIDs::ScriptBehaviour));
    // Of categories 0, 4 and 7 only the mesh filter's is emptied. The category numbers -1 and
    // kCategoryCount lie outside the valid range and must change nothing, which leaves two
    // entries.
    queue.ClearCategory(4);
    queue.ClearCategory(-1);
    queue.ClearCategory(ActivationQueue::kCategoryCount);
    queue.AwakeCategoryByID(ActivationQueue::kCategoryCount, 3);
    EXPECT_EQ(2, queue.CountEntries());
    queue.AwakeCategoryByID(0, 0);
    EXPECT_EQ((std::vector<ClassID>{ClassIDs::InputManager}), AwakenedClasses());
    queue.ClearAll();
    EXPECT_EQ(0, queue.CountEntries());
    g_Awakenings.clear();
    queue.AwakeAllByID(3);
    EXPECT_TRUE(g_Awakenings.empty());
}

}  // namespace
