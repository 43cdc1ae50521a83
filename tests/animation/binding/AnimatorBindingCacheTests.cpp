/*
 * Binds animated values to a small hierarchy and checks what is found, what is left out and what
 * is written back. A TestAvatar supplies the skeleton, a TestBindings lists the animated
 * properties, and the create functions turn both into a generic binding cache or a skeleton
 * transform binding. Tests put values into the cache's default arrays or a pose, and the Apply
 * functions carry them to the objects, where transform changes may stay pending until a flush.
 * Both kinds of binding go back to the allocator they came from, and the fixture expects nothing
 * left there.
 */
#include "Runtime/animation/binding/AnimatorBindingCache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/animation/binding/AnimationBindingRegistry.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "tests/animation/binding/AnimatorBindingTestSupport.h"

namespace AnimatorBindingCacheTests {

using namespace animator_binding_support;
using Binding = TestBindings::Transform;

// A component with two animatable floats that counts how often the
// animation write-back wakes it.
class Dial : public Behaviour {
public:
    // Borrows the id of an existing class. The fixture registers Dial under it, so bindings for
    // this class id reach Dial in these tests.
    static constexpr ClassID kClassID = ClassIDs::Skybox;
    Dial(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    // Both manager hooks are empty, so an enabled Dial is not added to an update list.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // Counts mode 16 only, the awake the animation write-back sends. Awakes during creation leave
    // the counter at 0.
    void OnAwake(int32_t mode) override
    {
        Behaviour::OnAwake(mode);
        if (mode == 16)
            ++animatedAwakes;
    }
    // The names given here are the ones DialFloat hashes. Renaming one without changing the
    // bindings would leave that float unbound.
    void TransferTypeTree(TypeTreeTransfer& transfer) override
    {
        Behaviour::TransferTypeTree(transfer);
        transfer.Transfer(level, "m_Level");
        transfer.Transfer(trim, "m_Trim");
    }

    float level = 0;
    float trim = 0;
    int animatedAwakes = 0;
};

// Path and attribute are hashes, not texts: the path is the hash of the node's path below the
// animator, the attribute that of the field's name.
GenericBinding DialFloat(uint32_t path, const char* field)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = Crc(field);
    binding.classID = Dial::kClassID;
    return binding;
}

// Starts the object runtime with Dial as an extra class and gives every test a counting allocator.
// The registry is shared by the whole process, so its property tables are dropped both before and
// after a test.
class AnimatorBindingCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareRecordingComponentClass();
        // The base class is declared first, because Dial's record on the next line names it as its
        // parent.
        Object::DeclareBaseClass(ClassIDs::Behaviour);
        Object::AddClassRecord(Dial::kClassID, ClassIDs::Behaviour, "Skybox", sizeof(Dial), &ProduceObject<Dial>,
                               false);
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        registry.FreePropertyTables();
    }
    void TearDown() override
    {
        registry.FreePropertyTables();
        // Each test has to destroy its bindings before it ends, including those of a case it
        // expects to be empty.
        EXPECT_EQ(allocator.live, 0);
    }

    Dial* AddDial(GameObject* go)
    {
        auto* dial = CreateSceneObject<Dial>(Dial::kClassID);
        go->AddComponentInternal(dial);
        return dial;
    }

    // Leaves optimisation off unless asked, so by default no constant binding is dropped and the
    // counts equal those of the set.
    GenericBindingCache* Bind(const TestBindings& set, Transform& root, const gaitwork::AvatarConstant* avatar,
                              bool optimise = false, const gaitwork::ControllerConstant* controller = nullptr)
    {
        return CreateGenericBindingCache(registry, set.bindings(), root, avatar, controller, optimise, allocator);
    }

    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    CountingAllocator allocator;
};

// Root, "Armature", "Armature/Hips" (the first human node), two human bones
// below it, a prop beside the hips and one under a bone.
std::vector<TestNode> SmallHumanoid()
{
    // The number is the parent's index, and the tests use the positions in this list: 2 is the
    // hips, 3 the spine, 4 the head, 5 the prop below "Armature" and 6 the hat on the head.
    // PathId(3) is therefore the hash of "Armature/Hips/Spine".
    return {{"", -1}, {"Armature", 0}, {"Hips", 1}, {"Spine", 2}, {"Head", 3}, {"Prop", 1}, {"Hat", 4}};
}

// Expects a full-length array with one entry per skeleton node, where the nodes that are not
// needed hold null instead of being left out.
TEST_F(AnimatorBindingCacheTest, HumanoidBindsItsBonesAndTheFirstNodesAncestorsOnly)
{
    struct Case {
        const char* name;
        // Avatar node indices of the human bones, with -1 for a bone that is not assigned. An
        // empty list makes the avatar generic.
        std::vector<int32_t> human;
        std::vector<bool> bound;
        uint32_t flags;
    };
    // The human bones are nodes 2, 3 and 4. The first of them, the hips, brings in its ancestors 1
    // and 0, while the prop (5) and the hat (6) stay null. A generic avatar binds none of the
    // nodes and sets no flag.
    const Case cases[] = {
        {"humanoid", {2, 3, -1, 4}, {true, true, true, true, true, false, false}, kSkeletonTransformsBound},
        {"generic", {}, {false, false, false, false, false, false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAvatar avatar(SmallHumanoid(), c.human);
        const std::vector<GameObject*> objects = avatar.MakeHierarchy();
        SkeletonTransformBinding* binding =
            CreateSkeletonTransformBinding(*objects[0]->GetTransform(), avatar.constant(), allocator);
        ASSERT_NE(binding, nullptr);
        ASSERT_EQ(binding->m_NodeCount, objects.size());
        EXPECT_EQ(binding->m_BoundFlags, c.flags);
        EXPECT_EQ(binding->m_ExposedCount, 0u);
        for (std::size_t n = 0; n < objects.size(); ++n)
            EXPECT_EQ(binding->m_Transforms[n], c.bound[n] ? objects[n]->GetTransform() : nullptr) << n;
        // Goes before the objects it points to, since a binding still watches its transforms.
        DestroySkeletonTransformBinding(binding, allocator);
        DestroyGameObject(objects[0]);
    }
}

// Covers the hierarchy whose bones are not game objects. A direct child is exposed either by a
// name from the skeleton or by the root bone of its skinned mesh. Here "Head" and "BodyMesh"
// qualify, and "Plain" does not.
TEST_F(AnimatorBindingCacheTest, OptimizedVariantExposesDirectChildrenBySkeletonNameOrSkinnedRootBone)
{
    TestAvatar avatar(SmallHumanoid(), {2, 3, 4});
    GameObject* root = MakeNode("Animated");
    GameObject* head = MakeNode("Head");
    GameObject* body = MakeNode("BodyMesh");
    GameObject* plain = MakeNode("Plain");
    GameObject* deep = MakeNode("Spine");
    for (GameObject* child : {head, body, plain})
        SetParentOf(child, root);
    // Has a skeleton name but sits one level too deep, so it must not be counted.
    SetParentOf(deep, plain);
    Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    // The mesh names its root bone by the hash of the path. This one is the spine, node 3, though
    // the object is called "BodyMesh".
    mesh->SetRootBoneNameHash(avatar.PathId(3));
    auto* renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
    body->AddComponentInternal(renderer);
    renderer->SetMesh(mesh);

    SkeletonTransformBinding* binding =
        CreateExposedTransformBinding(*root->GetTransform(), avatar.constant(), allocator);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->m_NodeCount, 0u);
    EXPECT_EQ(binding->m_BoundFlags, 0u);
    ASSERT_EQ(binding->m_ExposedCount, 2u);
    EXPECT_EQ(binding->m_Exposed[0].transform, head->GetTransform());
    // Found by name, so both indices are 4. The body below has no skeleton name and gets -1 for
    // it, but still bone 3 from its mesh.
    EXPECT_EQ(binding->m_Exposed[0].nameIndex, 4);
    EXPECT_EQ(binding->m_Exposed[0].boneIndex, 4);
    EXPECT_EQ(binding->m_Exposed[1].transform, body->GetTransform());
    EXPECT_EQ(binding->m_Exposed[1].nameIndex, -1);
    EXPECT_EQ(binding->m_Exposed[1].boneIndex, 3);

    // The exposed child follows its bone's global pose.
    gaitwork::memory::ChainedAllocator poseAllocator(4096);
    gaitwork::SkeletonPose* pose =
        gaitwork::CreateSkeletonPose(*avatar.constant()->m_AvatarSkeleton, poseAllocator);
    // Resets every bone, so only the spine set below has a place of its own.
    for (uint32_t i = 0; i < pose->m_Count; ++i)
        pose->m_X[i] = gaitwork::xform{};
    pose->m_X[3].t = gaitwork::float4(1, 2, 3, 0);
    // Length 2 on purpose: the rotation must arrive normalised, with z equal to 1.
    pose->m_X[3].q = gaitwork::float4(0, 0, 2, 0);
    ApplyGlobalPoseToExposedTransforms(binding, *pose);
    EXPECT_EQ(body->GetTransform()->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_NEAR(body->GetTransform()->GetRotation().z, 1.0f, 1e-6f);

    DestroySkeletonTransformBinding(binding, allocator);
    DestroyGameObject(root);
    // The mesh belongs to no game object and is destroyed separately, after the renderer using it.
    DestroyObjectChecked(mesh, false);
}

// Constants are examined from the end of the list, and dropping stops at the first that would
// change its target. Those before it stay even if they hold, because only a tail can be cut off
// without moving the other indices.
TEST_F(AnimatorBindingCacheTest, ConstantTransformBindingsAreDroppedFromTheLastOneThatChangesItsTarget)
{
    // Two animated positions, then constant rotations of the prop and the
    // hips and a constant position of the hips. The prop is turned by a
    // quarter about y, the hips stand at the origin unturned.
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        // Eleven floats in the order of the constant bindings: four for the prop's rotation, four
        // for the hips' rotation and three for the hips' position.
        std::vector<float> constants;
        bool optimise;
        uint32_t kept;
    };
    // Of the five bindings the two animated ones always stay. If the last constant differs nothing
    // can go (5), if the hips' rotation differs only the position goes (4), and if the prop's
    // differs two go (3). A difference of 5e-6 counts as equal, one of 2e-5 does not.
    const Case cases[] = {
        {"every constant holds", {0, s, 0, s, 0, 0, 0, 1, 0, 0, 0}, true, 2},
        {"within 1e-5", {0, s + 5e-6f, 0, s, 0, 0, 0, 1, 0, 0, 4e-6f}, true, 2},
        {"last differs", {0, s, 0, s, 0, 0, 0, 1, 0, 0, 0.5f}, true, 5},
        {"middle differs", {0, s, 0, s, 0, 0, 0.1f, 1, 0, 0, 0}, true, 4},
        {"first differs", {0, s, 0, s + 2e-5f, 0, 0, 0, 1, 0, 0, 0}, true, 3},
        {"optimisation off", {0, s, 0, s, 0, 0, 0, 1, 0, 0, 0}, false, 5},
    };
    TestAvatar avatar(SmallHumanoid(), {});
    const std::vector<GameObject*> objects = avatar.MakeHierarchy();
    // The quaternion (0, s, 0, s) with s about 0.7071, which the first four constants repeat.
    objects[5]->GetTransform()->SetLocalRotation(Quaternionf(0, s, 0, s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBindings set({}, {},
                         {{avatar.PathId(3), 1}, {avatar.PathId(4), 1}, {avatar.PathId(5), 2}, {avatar.PathId(2), 2},
                          {avatar.PathId(2), 1}},
                         2, c.constants);
        GenericBindingCache* cache = Bind(set, *objects[0]->GetTransform(), avatar.constant(), c.optimise);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->m_TransformCount, c.kept);
        // The table of values shrinks with the bindings. If it kept its old length, the two would
        // no longer agree.
        EXPECT_EQ(cache->m_Defaults->m_ValueConstant->m_Count, c.kept);
        // Set only when optimisation ran and removed all three constants. With optimisation off
        // the same constants leave it at 0.
        EXPECT_EQ(cache->m_AllConstantsDropped, c.optimise && c.kept == 2 ? 1 : 0);
        DestroyGenericBindingCache(cache, allocator);
    }
    DestroyGameObject(objects[0]);
}

// Mixes the root, an inner node and a path that leads nowhere, and follows their values both ways:
// from the transforms into the defaults, and from the array back to the transforms.
TEST_F(AnimatorBindingCacheTest, DefaultsAndWriteBackFollowTheBoundTransforms)
{
    TestAvatar avatar(SmallHumanoid(), {});
    const std::vector<GameObject*> objects = avatar.MakeHierarchy();
    Transform& root = *objects[0]->GetTransform();
    Transform& spine = *objects[3]->GetTransform();
    spine.SetLocalPosition(Vector3f(1, 2, 3));
    root.SetLocalScale(Vector3f(2, 2, 2));
    TestBindings set({}, {},
                     {{avatar.PathId(3), 1}, {0, 1}, {Crc("Missing"), 2}, {avatar.PathId(3), 2}, {0, 3}}, 5);
    GenericBindingCache* cache = Bind(set, root, avatar.constant());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->m_TransformChangeMask, 11u);
    // Indices count per kind of value. The positions are the spine (0) and the root (1), and the
    // root's scale is the only scale (0). With no rotation bound for the root the answer is -1.
    EXPECT_EQ(cache->m_RootPositionIndex, 1);
    EXPECT_EQ(cache->m_RootRotationIndex, -1);
    EXPECT_EQ(cache->m_RootScaleIndex, 0);
    // A path without an object keeps its place with no target. It still uses rotation slot 0,
    // which is why the spine's rotation has index 1.
    EXPECT_EQ(cache->m_Transforms[2].targetObject, nullptr);
    // Node value indices: the spine's position 0 and rotation 1, the root's position 1 and scale 0.
    const gaitwork::AnimatorBoneBinding* nodes = cache->m_Defaults->m_NodeValueIndices;
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes[3].m_PositionIndex, 0u);
    EXPECT_EQ(nodes[3].m_RotationIndex, 1u);
    // No scale is bound for the spine, and the marker says so, because 0 would be a real slot.
    EXPECT_EQ(nodes[3].m_ScaleIndex, gaitwork::kNoBoundValue);
    EXPECT_EQ(nodes[0].m_PositionIndex, 1u);
    EXPECT_EQ(nodes[0].m_ScaleIndex, 0u);

    gaitwork::ValueArray& values = *cache->m_Defaults->m_DefaultValues;
    // The defaults are the present local values: y of the spine's position is 2, the root's scale
    // is 2, and the unturned spine has a w of 1.
    EXPECT_EQ(values.m_PositionValues[0][1], 2.0f);
    EXPECT_EQ(values.m_ScaleValues[0][0], 2.0f);
    EXPECT_EQ(values.m_QuaternionValues[1][3], 1.0f);

    // The spine's values go to its fields, pending until the flush; the root is left alone.
    values.m_PositionValues[0] = gaitwork::float4(4, 5, 6, 0);
    // Twice the unit quaternion, so the w of 1 expected below shows that rotations are normalised
    // on their way to the transform.
    values.m_QuaternionValues[1] = gaitwork::float4(0, 0, 0, 2);
    values.m_PositionValues[1] = gaitwork::float4(7, 7, 7, 0);
    // Clears the changes made by the setters above, so the mask checked below holds only what the
    // write-back adds.
    root.FlushPendingChanges();
    ApplyTransformValues(cache, values, root);
    EXPECT_EQ(spine.GetLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(spine.GetLocalRotation().w, 1.0f);
    EXPECT_EQ(spine.GetPendingChangeMask(), kPositionChanged | kRotationChanged);
    // The array holds (7, 7, 7) for the root, yet this call passes over it. Root values need the
    // separate call further down.
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0, 0, 0));
    FlushBoundTransformChanges(root, nullptr, cache);
    EXPECT_EQ(spine.GetPendingChangeMask(), 0u);

    ASSERT_TRUE(HasRootTransformBindings(cache));
    values.m_ScaleValues[0] = gaitwork::float4(3, 3, 3, 0);
    // The root is written with its changes flushed at once, so no mask remains and no second flush
    // is needed.
    ApplyRootTransformValues(cache, values, root);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(7, 7, 7));
    EXPECT_EQ(root.GetLocalScale(), Vector3f(3, 3, 3));
    EXPECT_EQ(root.GetPendingChangeMask(), 0u);

    DestroyGenericBindingCache(cache, allocator);
    DestroyGameObject(objects[0]);
}

// Uses seven float bindings: three that find a Dial, two that find nothing and two for the active
// state of objects. It then counts awakes to see how write-back groups them.
TEST_F(AnimatorBindingCacheTest, FloatsOfOneComponentChangedInAFrameNotifyItOnce)
{
    TestAvatar avatar(SmallHumanoid(), {});
    const std::vector<GameObject*> objects = avatar.MakeHierarchy();
    Dial* first = AddDial(objects[3]);
    Dial* second = AddDial(objects[4]);
    // Differs from 0 so that the default read from the component can be told from an untouched
    // array.
    first->level = 0.25f;
    GenericBinding rootActive;
    rootActive.attribute = Crc("m_IsActive");
    rootActive.classID = ClassIDs::GameObject;
    GenericBinding childActive = rootActive;
    childActive.path = avatar.PathId(5);
    TestBindings set({DialFloat(avatar.PathId(3), "m_Level"), DialFloat(avatar.PathId(3), "m_Trim"),
                      DialFloat(avatar.PathId(4), "m_Level"), DialFloat(Crc("Missing"), "m_Level"),
                      DialFloat(avatar.PathId(5), "m_Level"), rootActive, childActive},
                     {}, {}, 0);
    GenericBindingCache* cache = Bind(set, *objects[0]->GetTransform(), avatar.constant());
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->m_FloatCount, 7u);
    EXPECT_EQ(cache->m_Floats[5].kind, BoundProperty::kUnbound);  // the animator's own active state
    EXPECT_EQ(cache->m_Floats[6].kind, BoundProperty::kActiveState);
    EXPECT_EQ(cache->m_Floats[6].targetObject, objects[5]);
    EXPECT_EQ(cache->m_Floats[0].targetObject, first);
    // Slot 3 names a path that does not exist, slot 4 a node that has no Dial. Both stay in the
    // list unbound, so the slots after them keep their numbers.
    EXPECT_EQ(cache->m_Floats[2].targetObject, second);
    EXPECT_EQ(cache->m_Floats[3].kind, BoundProperty::kUnbound);
    EXPECT_EQ(cache->m_Floats[4].kind, BoundProperty::kUnbound);
    gaitwork::ValueArray& values = *cache->m_Defaults->m_DefaultValues;
    EXPECT_EQ(values.m_FloatValues[0], 0.25f);

    // Two floats of the same Dial change and it is woken once, not twice. The second Dial is given
    // the 0 it already has and is not woken.
    values.m_FloatValues[0] = 1.0f;
    values.m_FloatValues[1] = 2.0f;
    values.m_FloatValues[2] = 0.0f;  // unchanged: no notification
    ApplyFloatValues(cache, values);
    EXPECT_EQ(first->level, 1.0f);
    EXPECT_EQ(first->trim, 2.0f);
    EXPECT_EQ(first->animatedAwakes, 1);
    EXPECT_EQ(second->animatedAwakes, 0);
    // The same values again differ from nothing, so the count stays at 1.
    ApplyFloatValues(cache, values);
    EXPECT_EQ(first->animatedAwakes, 1);

    DestroyGenericBindingCache(cache, allocator);
    DestroyGameObject(objects[0]);
}

// Bound objects are watched, and their destruction clears the entries pointing at them. The test
// destroys one component alone and one whole object, then runs another frame.
TEST_F(AnimatorBindingCacheTest, DestroyedTargetsBecomeUnboundAndAreNotWrittenAgain)
{
    TestAvatar avatar(SmallHumanoid(), {2, 3, 4});
    const std::vector<GameObject*> objects = avatar.MakeHierarchy();
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    objects[3]->AddComponentInternal(renderer);
    Dial* kept = AddDial(objects[5]);
    GenericBinding rendererEnabled;
    rendererEnabled.path = avatar.PathId(3);
    rendererEnabled.attribute = Crc("m_Enabled");
    rendererEnabled.classID = ClassIDs::MeshRenderer;
    TestBindings set({rendererEnabled, DialFloat(avatar.PathId(5), "m_Level")}, {},
                     {{avatar.PathId(4), 1}, {avatar.PathId(5), 1}}, 2);
    Transform& root = *objects[0]->GetTransform();
    GenericBindingCache* cache = Bind(set, root, avatar.constant());
    SkeletonTransformBinding* binding = CreateSkeletonTransformBinding(root, avatar.constant(), allocator);
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(cache->m_Floats[0].targetObject, renderer);
    // A flag is bound as a float, with 1 for an enabled renderer.
    EXPECT_EQ(cache->m_Defaults->m_DefaultValues->m_FloatValues[0], 1.0f);

    DestroyObjectChecked(renderer, false);
    DestroyGameObject(objects[4]);  // the head: a skeleton node and the first position binding
    const BoundProperty zero{};
    // Compares the whole record with zero bytes, so kind, target and the rest must all be cleared,
    // not just the pointer.
    EXPECT_EQ(std::memcmp(&cache->m_Floats[0], &zero, sizeof zero), 0);
    EXPECT_EQ(cache->m_Floats[1].targetObject, kept);
    EXPECT_EQ(cache->m_Transforms[0].targetObject, nullptr);
    EXPECT_EQ(binding->m_Transforms[4], nullptr);
    // The spine lost its renderer but not its transform, so its skeleton entry stays.
    EXPECT_EQ(binding->m_Transforms[3], objects[3]->GetTransform());

    // Later frames write nothing to what went, and the rest as before.
    gaitwork::ValueArray& values = *cache->m_Defaults->m_DefaultValues;
    // Slot 0 belonged to the destroyed renderer and has to be skipped. Slot 1 must still reach the
    // Dial on the prop.
    values.m_FloatValues[0] = values.m_FloatValues[1] = 3.0f;
    // Position slot 1 is the prop. Slot 0 was the head and is no longer written, but the numbering
    // did not move.
    values.m_PositionValues[1] = gaitwork::float4(0, 9, 0, 0);
    ApplyTransformValues(cache, values, root);
    ApplyFloatValues(cache, values);
    FlushBoundTransformChanges(root, binding, cache);
    EXPECT_EQ(kept->level, 3.0f);
    EXPECT_EQ(objects[5]->GetTransform()->GetLocalPosition(), Vector3f(0, 9, 0));

    // Releasing both must also end the watching. The empty event lists checked below cover the
    // skeleton nodes, the root and the component with a bound float.
    DestroySkeletonTransformBinding(binding, allocator);
    DestroyGenericBindingCache(cache, allocator);
    // Nothing stays watching the objects that remain.
    EXPECT_EQ(root.GetEventList(), nullptr);
    EXPECT_EQ(kept->GetEventList(), nullptr);
    EXPECT_EQ(objects[3]->GetTransform()->GetEventList(), nullptr);
    DestroyGameObject(objects[0]);
}

// Separates two outcomes: without an avatar the results are empty but usable, while without an
// animation set, or with counts that do not fit, the answer is null.
TEST_F(AnimatorBindingCacheTest, MissingAvatarOrControllerPartsBindWhatTheyCan)
{
    GameObject* root = MakeNode("Animated");
    GameObject* child = MakeNode("Child");
    SetParentOf(child, root);
    Transform& rootTransform = *root->GetTransform();

    // No avatar (a refused one has no constant): no skeleton, transforms by path.
    SkeletonTransformBinding* hierarchy = CreateSkeletonTransformBinding(rootTransform, nullptr, allocator);
    SkeletonTransformBinding* exposed = CreateExposedTransformBinding(rootTransform, nullptr, allocator);
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_NE(exposed, nullptr);
    EXPECT_EQ(hierarchy->m_NodeCount, 0u);
    EXPECT_EQ(hierarchy->m_BoundFlags, 0u);
    EXPECT_EQ(exposed->m_ExposedCount, 0u);
    TestBindings set({}, {}, {{Crc("Child"), 1}}, 1);
    GenericBindingCache* cache = Bind(set, rootTransform, nullptr);
    ASSERT_NE(cache, nullptr);
    // Without a skeleton the path hash is looked up in the real hierarchy, where "Child" lies
    // directly below the root.
    EXPECT_EQ(cache->m_Transforms[0].targetObject, child->GetTransform());
    EXPECT_EQ(cache->m_Defaults->m_NodeValueIndices, nullptr);
    GenericBindingCache* optimized =
        CreateOptimizedGenericBindingCache(registry, set.bindings(), rootTransform, nullptr, nullptr, true, allocator);
    ASSERT_NE(optimized, nullptr);
    // The optimised variant finds its targets through the skeleton, so without an avatar it keeps
    // no transform.
    EXPECT_EQ(optimized->m_TransformCount, 0u);

    // Bindings without their animation set (a refused controller) bind nothing.
    TestBindings broken({}, {}, {}, 0);
    AnimationSetBindings noSet = broken.bindings();
    // Only the local copy is changed, and "broken" keeps its set.
    noSet.m_AnimationSet = nullptr;
    EXPECT_EQ(CreateGenericBindingCache(registry, noSet, rootTransform, nullptr, nullptr, false, allocator), nullptr);
    // Nor do bindings with more entries than their value table.
    AnimationSetBindings overlong = set.bindings();
    // Claims two transforms where the value table has one entry. Accepting it would index past the
    // table, so creation is refused before anything is bound.
    overlong.m_TransformBindingCount = 2;
    EXPECT_EQ(CreateGenericBindingCache(registry, overlong, rootTransform, nullptr, nullptr, true, allocator), nullptr);

    DestroyGenericBindingCache(optimized, allocator);
    DestroyGenericBindingCache(cache, allocator);
    DestroySkeletonTransformBinding(exposed, allocator);
    DestroySkeletonTransformBinding(hierarchy, allocator);
    // Both destroy functions accept null, so a caller can release the result of a failed creation
    // without asking.
    DestroySkeletonTransformBinding(nullptr, allocator);
    DestroyGenericBindingCache(nullptr, allocator);
    DestroyGameObject(root);
}

// A controller of two layers over the hips (weighed in by the first only)
// and two parameters, a float "Speed" defaulting to 0.75 and an int "Mode".
struct TwoLayerController {
    // Places everything in the arena member, so the constants live exactly as long as this object
    // and must outlive a cache built from them.
    explicit TwoLayerController(uint32_t hipsId)
    {
        constant = new (arena.Allocate(sizeof(gaitwork::ControllerConstant), 16)) gaitwork::ControllerConstant{};
        auto* layers = static_cast<gaitwork::OffsetPtr<gaitwork::LayerConstant>*>(
            arena.Allocate(2 * sizeof(gaitwork::OffsetPtr<gaitwork::LayerConstant>), 16));
        for (int i = 0; i < 2; ++i) {
            // The arena hands out raw memory, so each pointer needs constructing before something
            // is assigned to it.
            new (&layers[i]) gaitwork::OffsetPtr<gaitwork::LayerConstant>();
            auto* layer = new (arena.Allocate(sizeof(gaitwork::LayerConstant), 16)) gaitwork::LayerConstant{};
            auto* mask = new (arena.Allocate(sizeof(gaitwork::SkeletonMask), 16)) gaitwork::SkeletonMask{};
            auto* elements = static_cast<gaitwork::SkeletonMaskElement*>(
                arena.Allocate(2 * sizeof(gaitwork::SkeletonMaskElement), 4));
            elements[0] = {Crc("Armature"), 1.0f};
            // The hips weigh 0.5 in layer 0 and 0 in layer 1. The test expects root motion for the
            // first layer only.
            elements[1] = {hipsId, i == 0 ? 0.5f : 0.0f};
            mask->m_Count = 2;
            mask->m_Data = elements;
            layer->m_SkeletonMask = mask;
            layers[i] = layer;
        }
        constant->m_LayerCount = 2;
        constant->m_LayerArray = layers;
        gaitwork::ValueArrayConstant* values = gaitwork::CreateValueArrayConstant(gaitwork::kFloatType, 2, arena);
        // Overwrites the two entries made as floats, the second with an int type. This has to
        // happen before CreateValueArray, which sizes its arrays by these types. Both indices are
        // 0, as each value is the first of its kind.
        values->m_ValueArray[0] = {Crc("Speed"), 0, gaitwork::kFloatType, 0};
        values->m_ValueArray[1] = {Crc("Mode"), 0, gaitwork::kIntType, 0};
        gaitwork::ValueArray* defaults = gaitwork::CreateValueArray(*values, arena);
        defaults->m_FloatValues[0] = 0.75f;
        defaults->m_IntValues[0] = 4;
        constant->m_Values = values;
        constant->m_DefaultValues = defaults;
    }

    gaitwork::memory::ChainedAllocator arena{4096};
    gaitwork::ControllerConstant* constant = nullptr;
};

// Brings three sources of defaults together: the bound component, the controller's parameters and
// the weights in the layers' masks.
TEST_F(AnimatorBindingCacheTest, DefaultsTakeParameterDefaultsAndLayersTheirRootMotionWeight)
{
    TestAvatar avatar(SmallHumanoid(), {}, 2);
    const std::vector<GameObject*> objects = avatar.MakeHierarchy();
    Dial* dial = AddDial(objects[3]);
    dial->level = 0.5f;
    GenericBinding speed;
    speed.attribute = Crc("Speed");
    speed.classID = ClassIDs::Animator;
    TestBindings set({DialFloat(avatar.PathId(3), "m_Level"), speed, DialFloat(avatar.PathId(3), "m_Trim")}, {}, {},
                     0, {}, 2);
    // Parameter i fills float slot slots[i]: "Speed" goes to slot 1, and "Mode" is aimed at slot
    // 2, where "m_Trim" is bound.
    int32_t slots[2] = {1, 2};  // "Mode" is an int: its float slot keeps the bound value
    set.set().m_ParameterCount = 2;
    set.set().m_ParameterSlots = slots;
    dial->trim = 0.125f;
    TwoLayerController controller(avatar.PathId(2));

    GenericBindingCache* cache =
        Bind(set, *objects[0]->GetTransform(), avatar.constant(), false, controller.constant);
    ASSERT_NE(cache, nullptr);
    const BindingDefaults& defaults = *cache->m_Defaults;
    const gaitwork::ValueArray& values = *defaults.m_DefaultValues;
    ASSERT_EQ(values.m_FloatCount, 3u);
    // Slot 0 is the Dial's level, slot 1 takes the 0.75 of "Speed", and slot 2 keeps the trim of
    // 0.125 because an int parameter does not overwrite it.
    EXPECT_EQ(values.m_FloatValues[0], 0.5f);
    EXPECT_EQ(values.m_FloatValues[1], 0.75f);
    EXPECT_EQ(values.m_FloatValues[2], 0.125f);
    ASSERT_EQ(defaults.m_LayerCount, 2u);
    EXPECT_TRUE(defaults.m_LayerRootMotion[0]);
    EXPECT_FALSE(defaults.m_LayerRootMotion[1]);
    // The defaults point to the same constants and set that were passed in, so these have to stay
    // alive until the cache is destroyed.
    EXPECT_EQ(defaults.m_AvatarConstant, avatar.constant());
    EXPECT_EQ(defaults.m_ControllerConstant, controller.constant);
    EXPECT_EQ(defaults.m_AnimationSet, &set.set());
    DestroyGenericBindingCache(cache, allocator);
    DestroyGameObject(objects[0]);
}

TEST_F(AnimatorBindingCacheTest, OptimizedCacheFindsPropertiesThroughTheSkeletonAndStartsFromItsPose)
{
    // Exposed: "Head" (a skeleton name) under the root; "Spine" stays hidden.
    std::vector<TestNode> nodes = SmallHumanoid();
    // Moves the head in the skeleton's own pose, so a default of 0.5 can be traced to it.
    nodes[4].x = 0.5f;
    TestAvatar avatar(nodes, {2, 3, 4});
    GameObject* root = MakeNode("Animated");
    GameObject* head = MakeNode("Head");
    SetParentOf(head, root);
    Dial* dial = AddDial(head);
    // The first binding gives the head's full path and is led through the skeleton to the exposed
    // child. The second gives the bare name, which does match the real hierarchy but is no path in
    // the skeleton, so it stays unbound.
    TestBindings set({DialFloat(avatar.PathId(4), "m_Level"), DialFloat(Crc("Head"), "m_Level")}, {},
                     {{avatar.PathId(4), 1}, {avatar.PathId(3), 1}, {avatar.PathId(4), 2}}, 1,
                     {0, 0, 0, 0, 0, 0, 1});
    GenericBindingCache* cache = CreateOptimizedGenericBindingCache(registry, set.bindings(), *root->GetTransform(),
                                                                    avatar.constant(), nullptr, true, allocator);
    ASSERT_NE(cache, nullptr);
    // Bones are not written to transforms in this variant, so no transform entry, no change mask
    // and no root binding exist.
    EXPECT_EQ(cache->m_TransformCount, 0u);
    EXPECT_EQ(cache->m_TransformChangeMask, 0u);
    EXPECT_FALSE(HasRootTransformBindings(cache));
    EXPECT_EQ(cache->m_Floats[0].targetObject, dial);
    EXPECT_EQ(cache->m_Floats[1].kind, BoundProperty::kUnbound);  // a path naming no node
    // The constants hold the pose's values: both are dropped.
    EXPECT_EQ(cache->m_AllConstantsDropped, 1);
    const gaitwork::AnimatorBoneBinding* indices = cache->m_Defaults->m_NodeValueIndices;
    // The head's animated position keeps slot 0. The spine's constant position was dropped, so its
    // node has no slot.
    EXPECT_EQ(indices[4].m_PositionIndex, 0u);
    EXPECT_EQ(indices[3].m_PositionIndex, gaitwork::kNoBoundValue);
    EXPECT_EQ(cache->m_Defaults->m_DefaultValues->m_PositionValues[0][0], 0.5f);
    DestroyGenericBindingCache(cache, allocator);
    DestroyGameObject(root);
}

// Gives every node a pose and looks at which transforms take it: the human nodes below the root
// do, while the root and the prop keep their state.
TEST_F(AnimatorBindingCacheTest, SkeletonPoseGoesToEveryBoundNodeButTheRoot)
{
    TestAvatar avatar(SmallHumanoid(), {2, 3, 4});
    const std::vector<GameObject*> objects = avatar.MakeHierarchy();
    Transform& root = *objects[0]->GetTransform();
    Transform& spine = *objects[3]->GetTransform();
    Transform& head = *objects[4]->GetTransform();
    // Gives the head a scale that differs from the pose. Only there may the scale be marked as
    // changed, and the spine, whose scale already fits, gets position and rotation alone.
    head.SetLocalScale(Vector3f(-1, 1, 1));
    SkeletonTransformBinding* binding = CreateSkeletonTransformBinding(root, avatar.constant(), allocator);
    ASSERT_NE(binding, nullptr);
    gaitwork::memory::ChainedAllocator poseAllocator(4096);
    gaitwork::SkeletonPose* pose = gaitwork::CreateSkeletonPose(*avatar.constant()->m_AvatarSkeleton, poseAllocator);
    for (uint32_t i = 0; i < pose->m_Count; ++i) {
        pose->m_X[i] = gaitwork::xform{};
        // Node i is placed at x = i, so a mixed-up index shows: the spine, node 3, must end at 3.
        pose->m_X[i].t = gaitwork::float4(static_cast<float>(i), 0, 0, 0);
        // Length 3, to be normalised to a y of 1.
        pose->m_X[i].q = gaitwork::float4(0, 3, 0, 0);
    }
    root.FlushPendingChanges();
    ApplySkeletonPoseToTransforms(binding, *pose);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(root.GetPendingChangeMask(), 0u);
    EXPECT_EQ(spine.GetLocalPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(spine.GetLocalRotation().y, 1.0f);
    EXPECT_EQ(spine.GetPendingChangeMask(), kPositionChanged | kRotationChanged);
    EXPECT_EQ(head.GetPendingChangeMask(), kPositionChanged | kRotationChanged | kScaleChanged);
    EXPECT_EQ(objects[5]->GetTransform()->GetPendingChangeMask(), 0u);  // the prop is no human node
    // Without a generic cache the flush covers the skeleton's nodes only, and null is accepted for
    // it.
    FlushBoundTransformChanges(root, binding, nullptr);
    EXPECT_EQ(head.GetPendingChangeMask(), 0u);
    DestroySkeletonTransformBinding(binding, allocator);
    DestroyGameObject(objects[0]);
}

// Repeats the creation with a growing allowance, so each run gets one allocation further than the
// last and every point of failure is met once.
TEST_F(AnimatorBindingCacheTest, FailedAllocationsAnswerNullAndKeepNothing)
{
    TestAvatar avatar(SmallHumanoid(), {2, 3, 4});
    const std::vector<GameObject*> objects = avatar.MakeHierarchy();
    Dial* dial = AddDial(objects[3]);
    TwoLayerController controller(avatar.PathId(2));
    TestBindings set({DialFloat(avatar.PathId(3), "m_Level")}, {}, {{avatar.PathId(3), 1}, {avatar.PathId(4), 2}}, 2,
                     {}, 2);
    Transform& root = *objects[0]->GetTransform();
    bool made = false;
    // Ends at the first budget that is enough for both. The limit of 64 keeps the loop finite if
    // that never happens, and the check after it then fails.
    for (int budget = 0; !made && budget < 64; ++budget) {
        SCOPED_TRACE(budget);
        allocator.budget = budget;
        SkeletonTransformBinding* binding = CreateSkeletonTransformBinding(root, avatar.constant(), allocator);
        // Set again so the cache starts with the same allowance as the skeleton binding, whatever
        // that one used.
        allocator.budget = budget;
        GenericBindingCache* cache = Bind(set, root, avatar.constant(), true, controller.constant);
        made = binding != nullptr && cache != nullptr;
        // Either pointer may be null here. After each round no memory may remain, and neither the
        // root nor the Dial may still be watched, even if creation stopped halfway.
        DestroyGenericBindingCache(cache, allocator);
        DestroySkeletonTransformBinding(binding, allocator);
        EXPECT_EQ(allocator.live, 0);
        EXPECT_EQ(root.GetEventList(), nullptr);
        EXPECT_EQ(dial->GetEventList(), nullptr);
    }
    EXPECT_TRUE(made);
    allocator.budget = -1;
    DestroyGameObject(objects[0]);
}

}  // namespace AnimatorBindingCacheTests
