// The animator component: its file form, binding and unbinding, culling, the
// search for the avatar root, and what skinned mesh renderers read of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/animator/AnimatorManager.h"
#include "Runtime/animation/animator/GaitworkAnimation.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/Transform.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "Tools/DataBuilder/AvatarBuilder.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimatorComponentTests {

// The zlib CRC-32 of the characters without the terminating zero, started from 0. The skinning
// tests use it to turn bone paths such as "Body/RearWheel" into the hashes a mesh stores.
uint32_t Crc(const std::string& text)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Takes the component off its game object (not destroyed).
void Detach(Component& component)
{
    // A component that a test destroys by itself has to come off its game object first. Otherwise
    // the object would still list it and reach for it when it is destroyed in TearDown.
    GameObject& go = component.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (go.GetComponentAtIndex(i) == &component)
            go.RemoveComponentAtIndex(i);
}

// The object event kinds an object fired, in order.
void RecordKind(void* userData, Object*, int32_t kind)
{
    // The user data is the vector given to AttachEventCallback, so that vector must live until the
    // callback is detached.
    static_cast<std::vector<int32_t>*>(userData)->push_back(kind);
}

// Owns what the tests create: game objects and assets go into made and are destroyed in TearDown,
// while components are left out because their game objects take them along.
class AnimatorComponentTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    void TearDown() override
    {
        // Newest first, so that a child goes before the parent it was attached to and a controller
        // before the clips it was described with.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectAndFree(*it);
    }
    // For assets, not for components on a game object: such a component would be destroyed here
    // and a second time with its object.
    template <class T>
    T* Make(ClassID classID)
    {
        auto* object = CreateSceneObject<T>(classID);
        made.push_back(object);
        return object;
    }
    GameObject* MakeObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, false);
        go->GetTransform()->Reset();
        if (parent != nullptr)
            SetParentOf(go, parent);
        made.push_back(go);
        return go;
    }
    // Components go with their game objects.
    Animator* AddAnimator(GameObject& go)
    {
        // Reset fills in the defaults before the animator joins the object. It isn't added to
        // made, so a test may detach and destroy it early without TearDown touching it again.
        auto* animator = CreateSceneObject<Animator>(ClassIDs::Animator);
        animator->Reset();
        go.AddComponentInternal(animator);
        return animator;
    }
    Avatar* MakeAvatar(const AvatarDescription& description)
    {
        auto* avatar = Make<Avatar>(ClassIDs::Avatar);
        EXPECT_TRUE(DescribeAvatar(*avatar, description));
        return avatar;
    }
    // Builds a controller over four clips of its own. The clips are made first, which puts them
    // behind the controller in the reversed order of TearDown.
    AnimatorController* MakeController()
    {
        std::vector<AnimationClip*> clips;
        for (int i = 0; i < 4; ++i) {
            clips.push_back(Make<AnimationClip>(ClassIDs::AnimationClip));
            EXPECT_TRUE(DescribeAnimationClip(*clips.back(), EveryKindClipDescription(false)));
        }
        auto* controller = Make<AnimatorController>(ClassIDs::AnimatorController);
        EXPECT_TRUE(DescribeAnimatorController(*controller, EveryPartControllerDescription(clips)));
        // Nothing loads the controller from a file here, so its awake step is called by hand
        // before a test binds an animator to it.
        controller->OnAwake(0);
        return controller;
    }
    std::vector<Object*> made;
};

TEST_F(AnimatorComponentTest, FileFormRoundTripsByteForByte)
{
    GameObject* go = MakeObject("Rig");
    Animator* animator = AddAnimator(*go);
    // The four settings are moved to chosen values so that the tail of the written bytes can be
    // told apart field by field.
    animator->SetCullingMode(1);
    animator->SetUpdateMode(2);
    animator->SetApplyRootMotion(false);
    animator->SetAllowConstantClipSamplingOptimization(false);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*animator, bytes, 0);
    // ... int culling, int update, bool root motion, pad to 4, two bools.
    ASSERT_GE(bytes.size(), 30u);
    // The settings take the last 14 bytes: 4 for culling, 4 for update, 1 for root motion, 3 of
    // padding, then 1 each for the two bools. With the two 8-byte references before them that
    // makes the 30 bytes asserted above.
    const uint8_t* tail = bytes.data() + bytes.size() - 14;
    int32_t culling = 0, update = 0;
    std::memcpy(&culling, tail, 4);
    std::memcpy(&update, tail + 4, 4);
    EXPECT_EQ(culling, 1);
    EXPECT_EQ(update, 2);
    // Read in order: root motion off, three zero padding bytes, the transform hierarchy flag still
    // on since the test never changed it, and the sampling optimization off.
    EXPECT_EQ(std::vector<uint8_t>(tail + 8, tail + 14), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0}));

    // This animator has no game object and isn't in made, so the test itself must free it at the
    // end.
    auto* read = CreateSceneObject<Animator>(ClassIDs::Animator);
    ReadObjectFromBytes(*read, bytes, 0);
    LabeledArray<uint8_t> again{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*read, again, 0);
    // Comparing the bytes of a second write also covers the fields that the getters below don't
    // look at.
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(read->GetCullingMode(), 1);
    EXPECT_FALSE(read->GetApplyRootMotion());
    EXPECT_FALSE(read->GetAllowConstantClipSamplingOptimization());
    DestroyObjectAndFree(read);
}

TEST_F(AnimatorComponentTest, TypeTreeIsVersion3WithTheFieldsAfterTheBehaviour)
{
    GameObject* go = MakeObject("Rig");
    Animator* animator = AddAnimator(*go);
    TypeTree tree;
    BuildTypeTree(*animator, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    struct Field {
        const char* name;
        const char* type;
        int32_t byteSize;
        bool notAnimated;
    };
    const Field fields[] = {
        {"m_Avatar", "PPtr<Avatar>", 8, false},
        {"m_Controller", "PPtr<RuntimeAnimatorController>", 8, false},
        {"m_CullingMode", "int", 4, false},
        {"m_UpdateMode", "int", 4, false},
        {"m_ApplyRootMotion", "bool", 1, true},
        {"m_HasTransformHierarchy", "bool", 1, true},
        {"m_AllowConstantClipSamplingOptimization", "bool", 1, false},
    };
    // Pointers to the children are gathered in a vector so that the last seven can be reached by
    // index. They point into tree, which must stay unchanged while they are used.
    const std::vector<const TypeTree*> children = [&tree] {
        std::vector<const TypeTree*> list;
        for (const TypeTree& child : tree.m_Children)
            list.push_back(&child);
        return list;
    }();
    const size_t count = std::size(fields);
    // Strictly greater, because the check below reads the child just before the seven fields. With
    // 10 children first is 3 and m_Enabled is expected at index 2.
    ASSERT_GT(children.size(), count);
    const size_t first = children.size() - count;
    EXPECT_STREQ(children[first - 1]->m_Name.c_str(), "m_Enabled");
    for (size_t i = 0; i < count; ++i) {
        const TypeTree& node = *children[first + i];
        EXPECT_STREQ(node.m_Name.c_str(), fields[i].name);
        EXPECT_STREQ(node.m_Type.c_str(), fields[i].type) << fields[i].name;
        EXPECT_EQ(node.m_ByteSize, fields[i].byteSize) << fields[i].name;
        // Just the root motion and hierarchy flags are expected to carry this bit; the sampling
        // optimization is a bool too but doesn't have it.
        EXPECT_EQ((node.m_MetaFlag & 0x800000) != 0, fields[i].notAnimated) << fields[i].name;
    }
}

TEST_F(AnimatorComponentTest, WithoutAvatarBindsADefaultConstantFreedOnUnbind)
{
    GameObject* go = MakeObject("Plain");
    Animator* animator = AddAnimator(*go);
    // Asking for the constant is enough to bind the avatar part. With no avatar set, the animator
    // makes a default one and marks it as its own through ownsDefaultAvatar.
    const gaitwork::AvatarConstant* constant = animator->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(animator->GetBound().ownsDefaultAvatar, 1);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    EXPECT_TRUE(constant->m_AvatarSkeleton.IsNull());
    EXPECT_FALSE(animator->EnsureBound()) << "no controller: only the avatar part";
    // The pointer and the ownership mark must be cleared together, or the record would claim a
    // constant that has already been freed.
    animator->Unbind();
    EXPECT_EQ(animator->GetBound().avatarConstant, nullptr);
    EXPECT_EQ(animator->GetBound().ownsDefaultAvatar, 0);
}

TEST_F(AnimatorComponentTest, AModificationMessageUnbindsAndTheNextPassBindsAgain)
{
    GameObject* go = MakeObject("Rig");
    Animator* animator = AddAnimator(*go);
    AnimatorController* controller = MakeController();
    // The controller must be able to give its bindings, otherwise EnsureBound below would fail for
    // a reason that has nothing to do with the messages.
    ASSERT_NE(controller->GetAnimationSetBindings(), nullptr);
    animator->SetRuntimeAnimatorController(controller);
    EXPECT_TRUE(animator->EnsureBound());
    // A bound animator is registered as a user of its controller, so the count follows the
    // binding: 1 while bound, 0 after an unbind, and 1 again once it is rebound.
    EXPECT_EQ(controller->GetUsers().Count(), 1);
    std::vector<int32_t> kinds;
    Object::AttachEventCallback(animator, &RecordKind, &kinds);

    // Each round starts from a bound animator, which the EnsureBound at the end of the round
    // before has restored. Without that, the second message would have nothing to unbind.
    for (const InternalMessageId* message : {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidModifyAvatar}) {
        // The record is emptied first, so the comparison below proves that one message fires
        // exactly one event.
        kinds.clear();
        MessagePayload none = MessagePayload::None();
        go->SendInternalMessage(*message, none);
        EXPECT_FALSE(animator->IsBound());
        EXPECT_EQ(animator->GetBound().avatarConstant, nullptr);
        EXPECT_EQ(controller->GetUsers().Count(), 0);
        EXPECT_EQ(kinds, std::vector<int32_t>{kObjectEventAnimatorChanged});
        EXPECT_TRUE(animator->EnsureBound());
        EXPECT_EQ(controller->GetUsers().Count(), 1);
    }
    // The vector is local while the animator lives until TearDown, so a callback left attached
    // would write into a dead vector when a later event fires.
    Object::DetachEventCallback(animator, &RecordKind, &kinds);
}

bool Lists(const LabeledArray<Animator*>& list, const Animator* animator)
{
    return std::find(list.begin(), list.end(), animator) != list.end();
}

TEST_F(AnimatorComponentTest, OnlyAnAnimatorWithAControllerJoinsTheListOfItsUpdateMode)
{
    AnimatorManager* manager = GetAnimatorManager();
    ASSERT_NE(manager, nullptr);
    GameObject* go = MakeObject("Rig");
    Animator* animator = AddAnimator(*go);
    // Switching off and on again gives the animator a chance to join a list, so its absence
    // afterwards is due to the missing controller and not to a step left out.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    animator->OnAwake(0);
    EXPECT_FALSE(Lists(manager->GetNormalList(), animator));
    EXPECT_FALSE(Lists(manager->GetPhysicsList(), animator));
    EXPECT_EQ(animator->managerIndex, -1);

    animator->SetRuntimeAnimatorController(MakeController());
    animator->OnAwake(0);
    EXPECT_TRUE(Lists(manager->GetNormalList(), animator));
    // It is the sole entry, so its place is 0. The index must go back to -1 whenever the animator
    // leaves the list.
    EXPECT_EQ(animator->managerIndex, 0);

    // A change of mode moves the animator from one list to the other at the next awake. Each list
    // has its own index: managerIndex becomes -1 while fixedManagerIndex becomes 0.
    animator->SetUpdateMode(Animator::kUpdatePhysics);
    animator->OnAwake(0);
    EXPECT_FALSE(Lists(manager->GetNormalList(), animator));
    EXPECT_TRUE(Lists(manager->GetPhysicsList(), animator));
    EXPECT_EQ(animator->managerIndex, -1);
    EXPECT_EQ(animator->fixedManagerIndex, 0);

    // Unscaled time has no list of its own. These animators share the normal one, so the step they
    // use has to be chosen during the update.
    animator->SetUpdateMode(Animator::kUpdateUnscaledTime);
    animator->OnAwake(0);
    EXPECT_TRUE(Lists(manager->GetNormalList(), animator));
    EXPECT_FALSE(Lists(manager->GetPhysicsList(), animator));

    animator->SetEnabled(false);
    EXPECT_FALSE(Lists(manager->GetNormalList(), animator));
    // The controller is removed while the animator is disabled, so enabling it meets an animator
    // with nothing to play. The explicit sync afterwards must not add it either.
    animator->SetRuntimeAnimatorController(nullptr);
    animator->SetEnabled(true);
    animator->SyncManagerMembership();
    EXPECT_FALSE(Lists(manager->GetNormalList(), animator)) << "no controller: no list, enabled or not";
}

TEST_F(AnimatorComponentTest, CullingWithoutRenderersNeverWritesBack)
{
    GameObject* go = MakeObject("Rig");
    Animator* animator = AddAnimator(*go);
    animator->SetRuntimeAnimatorController(MakeController());
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->OnAwake(0);
    // Binding is asserted before the update because the check of m_FirstEval below reads the bound
    // memory, which is null on an unbound animator.
    ASSERT_TRUE(animator->EnsureBound());
    EXPECT_EQ(animator->visible, 0);
    Animator* list[] = {animator};
    // Both passes are asked for, the state machines and the write-back. The flag can therefore
    // stay set only because culling kept this animator out of the second one.
    Animator::UpdateAnimators(list, 1, true, true, 0.1f, 0.1f);
    EXPECT_TRUE(animator->GetBound().memory->m_FirstEval) << "no write-back pass ran";
    EXPECT_EQ(animator->visible, 0);
}

TEST_F(AnimatorComponentTest, CullingWatchesTheFirstRendererOfEachObjectBelow)
{
    GameObject* go = MakeObject("Rig");
    GameObject* child = MakeObject("Wheel", go);
    Animator* animator = AddAnimator(*go);
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    animator->SetupCulling();
    EXPECT_TRUE(animator->GetRenderers().empty());
    EXPECT_EQ(animator->visible, 0) << "nothing to see it by: never visible";

    // Without a renderer the two modes give opposite results: always animating sets visible to 1,
    // while culling by renderers leaves it at 0.
    animator->SetCullingMode(Animator::kCullAlwaysAnimate);
    animator->SetupCulling();
    EXPECT_EQ(animator->visible, 1);

    auto* first = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    child->AddComponentInternal(first);
    animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    // The mode before this left visible at 1. It is cleared by hand so that the 1 expected after
    // the event can't be that old value.
    animator->visible = 0;
    animator->SetupCulling();
    ASSERT_EQ(animator->GetRenderers().size(), 1u);
    EXPECT_EQ(animator->GetRenderers()[0], first);
    animator->OnRendererEvent(*first, kObjectEventBecameVisible);
    EXPECT_EQ(animator->visible, 1);
    animator->OnRendererEvent(*first, kObjectEventBecameInvisible);
    EXPECT_EQ(animator->visible, 0);
    // An unknown kind must leave visible as it was, here at the 0 set by the invisible event
    // before.
    animator->OnRendererEvent(*first, 7);  // not a renderer event
    EXPECT_EQ(animator->visible, 0);

    // SetupCulling isn't called again after this, so the list has to empty itself when the
    // renderer is destroyed, or it would keep a dangling pointer.
    Detach(*first);
    DestroyObjectAndFree(first);
    EXPECT_TRUE(animator->GetRenderers().empty()) << "a destroyed renderer is no longer watched";

    // An animator destroyed while watching leaves no callback behind.
    auto* second = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    child->AddComponentInternal(second);
    animator->SetupCulling();
    // This proves that the animator is watching the second renderer. If it weren't, the event
    // fired after its destruction would show nothing.
    ASSERT_EQ(animator->GetRenderers().size(), 1u);
    Detach(*animator);
    DestroyObjectAndFree(animator);
    // The renderer outlives the animator here. A callback still registered on it would now run
    // with the freed animator.
    Object::FireEvent(second, kObjectEventBecameVisible);
    Detach(*second);
    DestroyObjectAndFree(second);
}

// Rig / Decoy / Body and Rig / Model / Body / {FrontWheel, RearWheel}.
class AnimatorRootTest : public AnimatorComponentTest {
protected:
    void SetUp() override
    {
        AnimatorComponentTest::SetUp();
        // Two branches hold a child called "Body", but the wheels exist only under Model's. A
        // search that stopped at the first matching name would end up in the decoy.
        rig = MakeObject("Rig");
        GameObject* decoy = MakeObject("Decoy", rig);
        MakeObject("Body", decoy);
        model = MakeObject("Model", rig);
        GameObject* body = MakeObject("Body", model);
        MakeObject("FrontWheel", body);
        MakeObject("RearWheel", body);
        animator = AddAnimator(*rig);
        animator->SetAvatar(MakeAvatar(GenericAvatarDescription()));
    }
    GameObject* rig = nullptr;
    GameObject* model = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorRootTest, TheTransformMatchingTheSkeletonBestIsTheRoot)
{
    // The search compares transforms with the bound skeleton, so the constant has to be fetched
    // first. On an unbound animator FindAvatarRoot just returns the animator's own transform.
    ASSERT_NE(animator->GetAvatarConstant(), nullptr);
    EXPECT_EQ(animator->FindAvatarRoot(), model->GetTransform());
}

TEST_F(AnimatorRootTest, WithoutHierarchyTheRootHasMostChildrenNamedInTheSkeleton)
{
    // The same scene gives a different root in this mode: Body below Model instead of Model
    // itself, because here the names of the direct children are counted.
    animator->SetHasTransformHierarchy(false);
    ASSERT_NE(animator->GetAvatarConstant(), nullptr);
    // Model's "Body" has both wheels below it; Decoy and Model one "Body" each.
    EXPECT_EQ(animator->FindAvatarRoot(), model->GetTransform()->ChildAt(0));
}

TEST_F(AnimatorRootTest, NoMatchOrNoSkeletonGivesTheOwnTransform)
{
    // Clearing the avatar also drops the bound constant, so the first search has no skeleton at
    // all. Fetching the constant then binds the default one, and the answer stays the same.
    animator->SetAvatar(nullptr);
    EXPECT_EQ(animator->FindAvatarRoot(), rig->GetTransform()) << "unbound";
    ASSERT_NE(animator->GetAvatarConstant(), nullptr);
    EXPECT_EQ(animator->FindAvatarRoot(), rig->GetTransform()) << "the default constant has no skeleton";
}

// An optimized animator (no transform hierarchy) whose skeleton a skinned
// mesh below it is mapped to.
class AnimatorSkinningTest : public AnimatorComponentTest {
protected:
    void SetUp() override
    {
        AnimatorComponentTest::SetUp();
        // The renderer reaches the animator through this interface, so without it no test of this
        // fixture could map a single bone.
        ASSERT_NE(AnimationInterface(), nullptr);
        GameObject* rig = MakeObject("Rig");
        GameObject* skin = MakeObject("Skin", rig);
        animator = AddAnimator(*rig);
        // Mapping a mesh to the skeleton is for animators without transforms. With the hierarchy
        // on, MapBonesToSkeleton answers false, as the last test checks.
        animator->SetHasTransformHierarchy(false);
        animator->SetAvatar(MakeAvatar(GenericAvatarDescription()));
        mesh = Make<Mesh>(ClassIDs::Mesh);
        Matrix4x4f identity;
        identity.MakeIdentity();
        // One bind pose per bone, matching the two name hashes set on the next line.
        mesh->GetBindPosesForWriting().assign(2, identity);
        // The rear wheel comes before its parent, so mesh order differs from parent-first order.
        // Results must follow the mesh: bones[0] is the wheel and bones[1] the body.
        mesh->GetBoneNameHashes().assign({Crc("Body/RearWheel"), Crc("Body")});
        // Created without Make because it is added to the Skin object, which destroys it.
        renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
        skin->AddComponentInternal(renderer);
        renderer->SetMesh(mesh);
    }
    LogCapture log;
    Animator* animator = nullptr;
    Mesh* mesh = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(AnimatorSkinningTest, DeactivatingTheAnimatorUnmapsAndTheNextSkinningMapsAgain)
{
    renderer->BindAnimator();
    ASSERT_TRUE(renderer->IsMappedToAnimator());
    // Deactivation has to drop the mapping from the animator's side; the renderer isn't told by
    // the test.
    animator->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(renderer->IsMappedToAnimator());

    Matrix4x4f bones[2];
    // Asking for the matrices maps the renderer again by itself, so no second call to BindAnimator
    // is needed.
    ASSERT_TRUE(renderer->BoneWorldMatrices(bones, 2));
    EXPECT_TRUE(renderer->IsMappedToAnimator());
    // No pose evaluated yet: the default pose under the rig's transform.
    EXPECT_NEAR(bones[0].GetPosition().y, 0.3f, 1e-5f);
    EXPECT_NEAR(bones[0].GetPosition().z, -1.2f, 1e-5f);
    EXPECT_NEAR(bones[1].GetPosition().y, 0.5f, 1e-5f);
}

TEST_F(AnimatorSkinningTest, DestroyingABoundAnimatorWithoutDeactivationReleasesIt)
{
    renderer->BindAnimator();
    ASSERT_TRUE(renderer->IsMappedToAnimator());
    ASSERT_NE(animator->GetBound().memory, nullptr);
    // Deactivate is left out on purpose of the case: destruction alone has to unmap the renderer
    // and release the bound memory.
    Detach(*animator);
    DestroyObjectAndFree(animator);  // the block goes with it (ASan checks)
    EXPECT_FALSE(renderer->IsMappedToAnimator());
    Matrix4x4f bones[2];
    EXPECT_FALSE(renderer->BoneWorldMatrices(bones, 2)) << "no animator left to map to";
}

TEST_F(AnimatorSkinningTest, BonesTheSkeletonLacksAreRefusedWithAnErrorNamingTheAvatar)
{
    animator->GetAvatar()->SetName("Kart");
    // One of the two hashes now names a bone that the avatar lacks. The wheel would still match,
    // yet the mapping is refused as a whole.
    mesh->GetBoneNameHashes()[1] = Crc("Spoiler");
    // Entries left from the setup are dropped, so the count of 1 below belongs to BindAnimator
    // alone.
    LogCapture::Entries().clear();
    renderer->BindAnimator();
    EXPECT_FALSE(renderer->IsMappedToAnimator());
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message,
              "The input bones do not match the skeleton of the Avatar(Kart).\nPlease check if the Avatar is "
              "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.");

    LogCapture::Entries().clear();
    // The same refusal with the hierarchy on is an ordinary answer and not an error, so the direct
    // call must return false without adding a log entry.
    animator->SetHasTransformHierarchy(true);
    int16_t out[2] = {};
    const int32_t hashes[2] = {0, 0};
    EXPECT_FALSE(AnimationInterface()->MapBonesToSkeleton(*animator, hashes, 2, out));
    EXPECT_TRUE(LogCapture::Entries().empty()) << "a hierarchy answers false silently";
}

} // namespace AnimatorComponentTests
