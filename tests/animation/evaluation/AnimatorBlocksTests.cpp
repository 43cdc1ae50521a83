/*
 * Checks how avatar, controller, clip list and animator blocks are created and destroyed: which
 * optional parts they carry, what values they start with, and that a failed creation gives null or
 * false with nothing left allocated. Two fixture classes build the constant data in heaps of their
 * own, apart from the heap whose live blocks a test counts. A test creates a block, inspects it,
 * destroys it with the same allocator and compares the live count with its baseline. Failure tests
 * first measure what a successful creation needs, then repeat it with less. Animator tests bind
 * avatar blocks first, then the controller blocks that hang from them.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AnimatorBlocks.h"
#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectEqual;

// Named apart: the test files of a folder are compiled as one unit.
namespace animator_blocks_test {

// Passes requests to a heap until its budget of successful ones is spent,
// then fails every further one.
class FailingAllocator final : public memory::Allocator {
public:
    FailingAllocator(CountingAllocator& heap, int budget) : m_Heap(heap), m_Budget(budget) {}
    void* Allocate(std::size_t size, std::size_t align) override
    {
        // The budget is compared before it is lowered, so with a budget of 2 the requests see 2,
        // 1, 0, -1 and so on: the first two reach the heap, and all later ones fail. A creation
        // that carries on after a null answer therefore can't succeed at a later request.
        return m_Budget-- > 0 ? m_Heap.Allocate(size, align) : nullptr;
    }
    // Releases go to the wrapped heap and cost no budget, so a creation that failed halfway can
    // still give back what it got, and the heap's live count shows whether it did.
    void Deallocate(void* pointer) override { m_Heap.Deallocate(pointer); }

private:
    // Held by reference: the heap must outlive this allocator, and one heap can serve a series of
    // them with different budgets.
    CountingAllocator& m_Heap;
    int m_Budget;
};

using Creation = std::function<void*(memory::Allocator&)>;
using Destruction = std::function<void(void*, memory::Allocator&)>;

// Every failure point of a creation answers null with nothing left allocated,
// and a creation given all it asks for succeeds.
void ExpectEveryFailureReleases(const Creation& create, const Destruction& destroy)
{
    CountingAllocator heap;
    void* made = create(heap);
    // A fatal assertion returns from this helper only, so the caller goes on to its next case.
    ASSERT_NE(made, nullptr);
    // Read before the destruction and used as the upper bound of the loop below. This relies on
    // the creation making the same requests in the same order each time it runs.
    const int requests = heap.allocations;
    destroy(made, heap);
    // Must hold before the loop starts, because the same heap is used there and a block left over
    // from the successful run would show up as a leak at each budget.
    ASSERT_EQ(heap.LiveBlocks(), 0u);
    // A budget of n lets n requests through and fails request n + 1. A creation with 3 requests is
    // run with budgets 0, 1 and 2, failing at its first, second and third request.
    for (int budget = 0; budget < requests; ++budget) {
        FailingAllocator failing(heap, budget);
        EXPECT_EQ(create(failing), nullptr) << "budget " << budget;
        // Checked inside the loop so that a leak is reported at the budget where it first appears.
        // The count is not reset, so one leaked block also fails the budgets that follow.
        EXPECT_EQ(heap.LiveBlocks(), 0u) << "budget " << budget;
    }
}

// Every buffer smaller than a creation needs answers null; the size it used
// in a large buffer is enough.
void ExpectTooSmallBuffersRefused(const Creation& create)
{
    // The alignment fixes how the start of the buffer lies for requests of up to 16 bytes
    // alignment, so the padding between blocks does not depend on where the buffer happens to be.
    struct alignas(16) Buffer {
        unsigned char bytes[256 * 1024];
    };
    // Value-initialised, so the first creation runs over zeroed bytes. The later ones run over
    // what earlier runs left behind, and so can't count on fresh memory being zero.
    auto buffer = std::make_unique<Buffer>();
    memory::InPlaceAllocator large(buffer->bytes, sizeof buffer->bytes);
    ASSERT_NE(create(large), nullptr);
    // Includes the padding between blocks, not just the sum of their sizes. It stays valid for the
    // smaller allocators because they start at the same address.
    const std::size_t needed = large.GetUsed();
    // Sizes go up in steps of 4 from an empty buffer to just below the need: for 40 bytes, 0, 4, 8
    // and so on to 36. Early sizes fail at the first request, late ones at the last.
    for (std::size_t size = 0; size < needed; size += 4) {
        memory::InPlaceAllocator small(buffer->bytes, size);
        EXPECT_EQ(create(small), nullptr) << "size " << size;
    }
    // Shows that the refusals above stop exactly at the measured size. What is created here is not
    // destroyed, since its storage belongs to the buffer.
    memory::InPlaceAllocator exact(buffer->bytes, needed);
    EXPECT_NE(create(exact), nullptr);
}

// Identity here means no translation, the unit quaternion with its w last, and a scale of one. The
// unused fourth component is 0 in the translation but 1 in the scale.
void ExpectIdentity(const xform& x)
{
    ExpectEqual(x.t, float4(0, 0, 0, 0));
    ExpectEqual(x.q, float4(0, 0, 0, 1));
    ExpectEqual(x.s, float4(1, 1, 1, 1));
}

// The avatars the tests bind: a humanoid over its own skeleton, a generic
// skeleton with a root motion bone and a root motion skeleton, and a generic
// skeleton without either.
enum class AvatarKind { kHuman, kRootMotion, kGeneric };

// Owns the parts next to the avatar constant built from them, because tests read the human and the
// root motion skeleton back through the constant. The parts must stay alive as long as it does.
class TestAvatar {
public:
    explicit TestAvatar(AvatarKind kind)
    {
        if (kind == AvatarKind::kHuman) {
            m_Humanoid = std::make_unique<humanoid_fixture::Humanoid>();
            Human& human = m_Humanoid->human();
            // The human's own skeleton also serves as the avatar's skeleton. Both are owned by the
            // fixture object, so the two skeleton members of this class stay null for this kind.
            m_Constant = CreateAvatarConstant(human.m_Skeleton.Get(), human.m_SkeletonPose.Get(), nullptr, &human,
                                              nullptr, -1, xform{}, m_Heap);
            return;
        }
        // Four nodes in a chain. The ids matter because skeletons are matched by id, not by node
        // position.
        m_Skeleton = MakeSkeleton({10, 11, 12, 13});
        if (kind == AvatarKind::kRootMotion) {
            // Ids 12 and 10 occur in the avatar's skeleton, at nodes 2 and 0, while 99 does not,
            // so the map between the two skeletons has a gap and is not in order. The bone index 2
            // passed below is the node with id 12.
            m_RootMotionSkeleton = MakeSkeleton({12, 99, 10});
            m_Constant = CreateAvatarConstant(m_Skeleton, nullptr, nullptr, nullptr, m_RootMotionSkeleton, 2, xform{},
                                              m_Heap);
        } else {
            // A null root motion skeleton and a bone index of -1 together mean no root motion.
            // Index 0 would name the first node.
            m_Constant = CreateAvatarConstant(m_Skeleton, nullptr, nullptr, nullptr, nullptr, -1, xform{}, m_Heap);
        }
    }
    ~TestAvatar()
    {
        // The constant goes before the skeletons it was built from. Skeletons that this kind of
        // avatar did not make are passed on as null.
        DestroyAvatarConstant(m_Constant, m_Heap);
        DestroySkeleton(m_Skeleton, m_Heap);
        DestroySkeleton(m_RootMotionSkeleton, m_Heap);
    }

    const AvatarConstant& constant() const { return *m_Constant; }

private:
    // Makes one node per id, in the order given, so an id's position in the list is its node
    // index.
    Skeleton* MakeSkeleton(std::initializer_list<uint32_t> ids)
    {
        Skeleton* skeleton = CreateSkeleton(static_cast<uint32_t>(ids.size()), 0, m_Heap);
        uint32_t node = 0;
        for (uint32_t id : ids) {
            skeleton->m_ID[node] = id;
            // Each node's parent is the one before it, and node 0 gets -1 and becomes the root.
            // Ids {12, 99, 10} give the parents -1, 0 and 1.
            skeleton->m_Node[node].m_ParentId = static_cast<int32_t>(node) - 1;
            ++node;
        }
        return skeleton;
    }

    // Separate from the heap of the test, so the blocks made here never show in the counts the
    // test compares.
    CountingAllocator m_Heap;
    // Freed after the destructor body has run, so the human is still there while the avatar
    // constant is destroyed.
    std::unique_ptr<humanoid_fixture::Humanoid> m_Humanoid;
    Skeleton* m_Skeleton = nullptr;
    Skeleton* m_RootMotionSkeleton = nullptr;
    AvatarConstant* m_Constant = nullptr;
};

// A controller built in code: parameters of the given types (ids 100 +
// position, defaults 1 + position), layers with default weights 0.25 × (1 +
// index), each on state machine index mod the state machine count, and
// state machines of three states starting in state 2 with two motion sets.
class TestController {
public:
    // The order matters: the default values are laid out by the parameter constant, so that comes
    // first. With 0 state machines the controller still has its layers, but they point at none.
    TestController(std::initializer_list<uint32_t> parameterTypes, uint32_t layerCount, uint32_t stateMachineCount)
    {
        // Starts zeroed, so whatever is not set below stays zero or null.
        m_Constant = memory::AllocateZeroedRecord<ControllerConstant>(m_Heap, alignof(ControllerConstant));
        ValueArrayConstant* parameters = evaluation_test::MakeConstant(parameterTypes, m_Heap);
        m_Constant->m_Values = parameters;
        ValueArray* defaults = CreateValueArray(*parameters, m_Heap);
        // Gives each parameter a default that can be told from zero, so a test can see whether a
        // new memory really copied the defaults.
        FillDefaults(*parameters, *defaults);
        m_Constant->m_DefaultValues = defaults;

        m_Constant->m_StateMachineCount = stateMachineCount;
        memory::AllocateZeroedArray(m_Constant->m_StateMachineArray, stateMachineCount,
                                    alignof(OffsetPtr<StateMachineConstant>), m_Heap);
        // State machine 0 gets two motion sets and later ones three. With two machines the largest
        // count, 3, then differs both from the first machine's 2 and from the sum 5, so a test can
        // tell which one was used.
        for (uint32_t i = 0; i < stateMachineCount; ++i)
            m_Constant->m_StateMachineArray[i] = MakeStateMachine(i == 0 ? 2 : 3);

        m_Constant->m_LayerCount = layerCount;
        memory::AllocateZeroedArray(m_Constant->m_LayerArray, layerCount, alignof(OffsetPtr<LayerConstant>), m_Heap);
        for (uint32_t i = 0; i < layerCount; ++i) {
            LayerConstant* layer = InitLayerConstant(m_Heap, alignof(LayerConstant));
            // Layers get 0.25, 0.5, 0.75 and so on, all different, so weights copied in the wrong
            // order are noticed.
            layer->m_DefaultWeight = 0.25f * static_cast<float>(i + 1);
            // The count is tested first because the remainder by 0 is undefined. With 3 layers and
            // 2 state machines the layers use machines 0, 1 and 0, so two layers share one.
            layer->m_StateMachineIndex = stateMachineCount == 0 ? kLayerNoStateMachine : i % stateMachineCount;
            m_Constant->m_LayerArray[i] = layer;
        }
    }

    const ControllerConstant& constant() const { return *m_Constant; }
    ControllerConstant& constant() { return *m_Constant; }

private:
    // The value comes from a parameter's position in the whole list, but the slot from its index
    // within its type's array. In float, int, bool, trigger, float the last parameter is at
    // position 4 and is the second float, so m_FloatValues[1] becomes 5.
    static void FillDefaults(const ValueArrayConstant& parameters, ValueArray& defaults)
    {
        for (uint32_t i = 0; i < parameters.m_Count; ++i) {
            const ValueConstant& entry = parameters.m_ValueArray[i];
            const float value = 1.0f + static_cast<float>(i);
            switch (entry.m_Type) {
                case kBoolType:
                // Triggers share the bool array with plain bools, so their indices run through
                // both types together.
                case kTriggerType: defaults.m_BoolValues[entry.m_Index] = true; break;
                case kIntType: defaults.m_IntValues[entry.m_Index] = static_cast<int32_t>(value); break;
                case kFloatType: defaults.m_FloatValues[entry.m_Index] = value; break;
                // Parameters of other types keep what the value array was created with.
                default: break;
            }
        }
    }

    StateMachineConstant* MakeStateMachine(uint32_t motionSets)
    {
        auto* machine = memory::AllocateZeroedRecord<StateMachineConstant>(m_Heap, alignof(StateMachineConstant));
        machine->m_StateConstantCount = 3;
        memory::AllocateZeroedArray(machine->m_StateConstantArray, 3, alignof(OffsetPtr<StateConstant>), m_Heap);
        for (uint32_t s = 0; s < 3; ++s) {
            auto* state = memory::AllocateZeroedRecord<StateConstant>(m_Heap, alignof(StateConstant));
            state->m_Speed = 1.0f;
            machine->m_StateConstantArray[s] = state;
        }
        // The last of the three states rather than state 0, so a state machine memory that was
        // merely zeroed can't pass for one that was started in its default state.
        machine->m_DefaultState = 2;
        machine->m_MotionSetCount = motionSets;
        return machine;
    }

    CountingAllocator m_Heap;
    ControllerConstant* m_Constant = nullptr;
};

// The bound values of the tests: two floats, a position, a quaternion, a
// scale and an int.
ValueArrayConstant* MakeBindings(memory::Allocator& allocator)
{
    // Later tests lean on these counts: two floats and one position. The controllers they use have
    // a different number of floats where it matters, which shows whether an array was sized by the
    // bindings or by the parameters.
    return evaluation_test::MakeConstant({kFloatType, kPositionType, kFloatType, kQuaternionType, kScaleType, kIntType},
                                         allocator);
}

TEST(AvatarBlocksTests, ANewAvatarMemoryStartsAtRest)
{
    CountingAllocator heap;
    AvatarMemory* memory = CreateAvatarMemory(heap);
    ASSERT_NE(memory, nullptr);
    // Stays null until a controller is bound, which is when the animator tests find it set.
    EXPECT_EQ(memory->m_ControllerMemory.Get(), nullptr);
    ExpectIdentity(memory->m_AvatarX);
    ExpectIdentity(memory->m_LeftFootX);
    ExpectIdentity(memory->m_RightFootX);
    ExpectEqual(memory->m_Pivot, float4(0, 0, 0, 0));
    // The pivot weight and the first evaluation flag are not zero, so a zeroed record alone would
    // not be a valid new memory.
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    // The remainder by 16 is zero just when the address is a multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
    DestroyAvatarMemory(memory, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AvatarBlocksTests, ANewAvatarInputHoldsItsDefaults)
{
    CountingAllocator heap;
    AvatarInput* input = CreateAvatarInput(heap);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->m_GotoStateInfos.Get(), nullptr);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    // The defaults that are not zero are -1 here and 1 for the two fields that follow, so these
    // have to be written after a zeroed allocation.
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_TargetNormalizedTime, 1.0f);
    EXPECT_EQ(input->m_FeetPivotWeight, 1.0f);
    EXPECT_FALSE(input->m_StabilizeFeet);
    EXPECT_FALSE(input->m_AnimatorFlag);
    EXPECT_EQ(input->m_AnimatorValue, 0.0f);
    EXPECT_EQ(input->m_BodyFromAllLayers, 0);
    DestroyAvatarInput(input, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AvatarBlocksTests, DestructionAcceptsNull)
{
    CountingAllocator heap;
    DestroyAvatarConstant(nullptr, heap);
    DestroyAvatarInput(nullptr, heap);
    DestroyAvatarMemory(nullptr, heap);
    DestroyAvatarWorkspace(nullptr, heap);
    DestroyAvatarOutput(nullptr, heap);
    DestroyControllerMemory(nullptr, heap);
    DestroyControllerWorkspace(nullptr, heap);
    DestroyLeafOutputs(nullptr, heap);
    DestroyAnimatorClipList(nullptr, heap);
    DestroyMotionOutput(nullptr, heap);
    DestroyHumanPose(nullptr, heap);
    // Nothing is bound here, neither avatar nor controller, so both functions have to cope with
    // null members as well as the plain pointers above.
    AnimatorBlocks blocks{};
    DestroyAnimatorAvatarBlocks(blocks, heap);
    DestroyAnimatorControllerBlocks(blocks, heap);
    // Counts calls, not live blocks: a live count would stay at zero even if a null had been
    // handed to the heap.
    EXPECT_EQ(heap.deallocations, 0);
}

TEST(AvatarBlocksTests, AHumanAvatarMapsItsSkeletonOntoTheHumansBothWays)
{
    CountingAllocator heap;
    humanoid_fixture::Humanoid humanoid;
    Human& human = humanoid.human();
    // An avatar skeleton holding human nodes 1, 3 and 4 in another order,
    // and one node of its own.
    Skeleton* skeleton = CreateSkeleton(4, 0, heap);
    // Avatar node 0 takes the id of human node 4, node 2 that of human node 1, and node 3 that of
    // human node 3. Node 1 has the id 5, which is expected to match no human node. Only ids are
    // set, as the maps are built from them.
    const uint32_t ids[4] = {human.m_Skeleton->m_ID[4], 5u, human.m_Skeleton->m_ID[1], human.m_Skeleton->m_ID[3]};
    std::memcpy(skeleton->m_ID.Get(), ids, sizeof ids);
    AvatarConstant* avatar =
        CreateAvatarConstant(skeleton, nullptr, nullptr, &human, nullptr, -1, xform{}, heap);
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(AvatarIsHuman(*avatar));
    EXPECT_FALSE(AvatarHasRootMotion(*avatar));
    ASSERT_EQ(avatar->m_HumanSkeletonIndexCount, human.m_Skeleton->m_Count);
    for (uint32_t node = 0; node < human.m_Skeleton->m_Count; ++node) {
        // The map is indexed by human node and holds avatar nodes. Human node 4 is found at avatar
        // node 0, node 1 at 2 and node 3 at 3; the human nodes that the avatar lacks hold -1.
        const int32_t expected = node == 4 ? 0 : node == 1 ? 2 : node == 3 ? 3 : -1;
        EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[node], expected) << node;
    }
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 4u);
    // The same pairs seen from the avatar: its nodes 0, 2 and 3 lead back to human nodes 4, 1 and
    // 3, and node 1 has no counterpart. This map has the avatar skeleton's length, the other one
    // the human's.
    const int32_t reverse[4] = {4, -1, 1, 3};
    for (int node = 0; node < 4; ++node)
        EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[node], reverse[node]) << node;
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexCount, 0u);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray.Get(), nullptr);
    DestroyAvatarConstant(avatar, heap);
    DestroySkeleton(skeleton, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AvatarBlocksTests, ARootMotionAvatarMapsTheRootMotionSkeletonOntoItsOwn)
{
    CountingAllocator heap;
    Skeleton* skeleton = CreateSkeleton(3, 0, heap);
    Skeleton* rootMotion = CreateSkeleton(3, 0, heap);
    // Root motion node 0 has id 9, found at avatar node 2. Node 1 has id 1, which the avatar
    // lacks, and node 2 has id 7, found at avatar node 0. That gives the map 2, -1, 0 expected
    // below.
    const uint32_t ids[3] = {7, 8, 9}, rootMotionIds[3] = {9, 1, 7};
    std::memcpy(skeleton->m_ID.Get(), ids, sizeof ids);
    std::memcpy(rootMotion->m_ID.Get(), rootMotionIds, sizeof rootMotionIds);
    // A translation that differs from the identity shows that the bone's transform is taken from
    // the argument.
    xform bone;
    bone.t = float4(1, 2, 3, 0);
    AvatarConstant* avatar = CreateAvatarConstant(skeleton, nullptr, nullptr, nullptr, rootMotion, 1, bone, heap);
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(AvatarIsHuman(*avatar));
    EXPECT_TRUE(AvatarHasRootMotion(*avatar));
    EXPECT_EQ(avatar->m_RootMotionBoneIndex, 1);
    ExpectEqual(avatar->m_RootMotionBoneX.t, float4(1, 2, 3, 0));
    ASSERT_EQ(avatar->m_RootMotionSkeletonIndexCount, 3u);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray[0], 2);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray[1], -1);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray[2], 0);
    // Without a human neither of the two human maps is made, so their pointers stay null.
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray.Get(), nullptr);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray.Get(), nullptr);
    DestroyAvatarConstant(avatar, heap);
    DestroySkeleton(skeleton, heap);
    DestroySkeleton(rootMotion, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AvatarBlocksTests, TheEmptyAvatarHasNoPartsAndNoMaps)
{
    CountingAllocator heap;
    AvatarConstant* avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform{}, heap);
    ASSERT_NE(avatar, nullptr);
    // One request, for the avatar itself: the maps of missing skeletons are not requested even as
    // empty arrays.
    EXPECT_EQ(heap.allocations, 1);
    EXPECT_FALSE(AvatarHasMotion(*avatar));
    ExpectIdentity(avatar->m_RootMotionBoneX);
    // Later blocks can be built from an avatar without parts, which is what an animator without an
    // avatar relies on.
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, heap);
    AvatarOutput* output = CreateAvatarOutput(*avatar, false, heap);
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->m_SkeletonPose.Get(), nullptr);
    EXPECT_EQ(output->m_MotionOutput.Get(), nullptr);
    DestroyAvatarOutput(output, heap);
    DestroyAvatarWorkspace(workspace, heap);
    DestroyAvatarConstant(avatar, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

// Which optional parts each block of an avatar carries.
struct AvatarPartsCase {
    AvatarKind kind;
    bool motion;
    bool human;
    bool rootMotionPoses;
};

class AvatarPartsTests : public ::testing::TestWithParam<AvatarPartsCase> {};

// Runs once for each kind of avatar and compares the null state of each optional part with the
// flags of the case. Creation has to decide on these parts alike in all the blocks, since they are
// used together.
TEST_P(AvatarPartsTests, EveryBlockCarriesTheMotionAndPosesOfItsAvatarOnly)
{
    const AvatarPartsCase& c = GetParam();
    TestAvatar avatar(c.kind);
    // The controller is the same for each kind, so differences between the cases come from the
    // avatar.
    TestController controller({kFloatType, kBoolType}, 2, 1);
    CountingAllocator heap;
    ValueArrayConstant* bindings = MakeBindings(heap);
    const uint32_t clipCount = 3;

    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar.constant(), heap);
    AvatarOutput* output = CreateAvatarOutput(avatar.constant(), false, heap);
    ControllerMemory* memory = CreateControllerMemory(controller.constant(), avatar.constant(), *bindings, heap);
    ControllerWorkspace* controllerWorkspace =
        CreateControllerWorkspace(controller.constant(), avatar.constant(), clipCount, *bindings, heap);
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(controllerWorkspace, nullptr);

    for (const OffsetPtr<SkeletonPose>& pose : workspace->m_HumanSkeletonPoses) {
        // Fatal on purpose: after it passes, a pose is known to exist whenever the flag is set,
        // and reading it below can't go through a null pointer.
        ASSERT_EQ(!pose.IsNull(), c.human);
        if (c.human)
            EXPECT_EQ(pose->m_Count, avatar.constant().m_Human->m_Skeleton->m_Count);
    }
    for (const OffsetPtr<SkeletonPose>& pose : workspace->m_RootMotionSkeletonPoses) {
        ASSERT_EQ(!pose.IsNull(), c.rootMotionPoses);
        if (c.rootMotionPoses)
            EXPECT_EQ(pose->m_Count, avatar.constant().m_RootMotionSkeleton->m_Count);
    }
    EXPECT_EQ(!workspace->m_HumanPose.IsNull(), c.human);
    // Filled in when a controller is bound, like the values of the output below; creating the
    // avatar's blocks alone leaves both null.
    EXPECT_EQ(workspace->m_ControllerWorkspace.Get(), nullptr);
    ExpectIdentity(workspace->m_PredictedBodyX);
    EXPECT_FALSE(workspace->m_FootIK);

    EXPECT_EQ(output->m_Values.Get(), nullptr);
    EXPECT_NE(output->m_SkeletonPose.Get(), nullptr);
    EXPECT_EQ(!output->m_MotionOutput.IsNull(), c.motion);
    EXPECT_EQ(!output->m_BodyHumanPose.IsNull(), c.human);
    EXPECT_EQ(!output->m_HumanPose.IsNull(), c.human);

    ASSERT_EQ(memory->m_LayerCount, 2u);
    // Each layer has a blending state of its own. The value arrays are there for any avatar, while
    // the motion and the human pose follow the avatar's kind.
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i) {
        const BlendingState& state = memory->m_InteruptedTransitionsBlendingStateArray[i];
        EXPECT_NE(state.m_DynamicValuesBlending.Get(), nullptr);
        EXPECT_NE(state.m_DynamicValuesBlendingMask.Get(), nullptr);
        EXPECT_EQ(!state.m_MotionBlending.IsNull(), c.motion);
        EXPECT_EQ(!state.m_HumanPoseBlending.IsNull(), c.human);
        EXPECT_EQ(state.m_BlendFactor, 0.0f);
    }

    const LeafOutputs& leaves = *controllerWorkspace->m_LeafOutputs;
    // One leaf per clip. Here the slots are already filled, whereas CreateLeafOutputs called on
    // its own leaves them null.
    ASSERT_EQ(leaves.m_Count, clipCount);
    EXPECT_EQ(!leaves.m_MotionOutputs.IsNull(), c.motion);
    EXPECT_EQ(!leaves.m_HumanPoses.IsNull(), c.human);
    for (uint32_t i = 0; i < clipCount; ++i) {
        EXPECT_NE(leaves.m_ValueArrays[i].Get(), nullptr);
        if (c.motion)
            EXPECT_NE(leaves.m_MotionOutputs[i].Get(), nullptr);
        if (c.human)
            EXPECT_NE(leaves.m_HumanPoses[i].Get(), nullptr);
        EXPECT_EQ(leaves.m_Weights[i], 0.0f);
    }
    EXPECT_NE(controllerWorkspace->m_LayerValues.Get(), nullptr);
    EXPECT_EQ(!controllerWorkspace->m_LayerMotion.IsNull(), c.motion);
    EXPECT_EQ(!controllerWorkspace->m_LayerHumanPose.IsNull(), c.human);

    DestroyControllerWorkspace(controllerWorkspace, heap);
    DestroyControllerMemory(memory, heap);
    DestroyAvatarOutput(output, heap);
    DestroyAvatarWorkspace(workspace, heap);
    // The bindings came from the same heap, so they must be freed before the live count can reach
    // zero.
    DestroyValueArrayConstant(bindings, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

// A human avatar has motion but no root motion poses, and a root motion avatar has motion and
// those poses but no human parts. The flags are therefore separate: motion comes with either kind,
// the poses just with a root motion skeleton.
INSTANTIATE_TEST_SUITE_P(Avatars, AvatarPartsTests,
                         ::testing::Values(AvatarPartsCase{AvatarKind::kHuman, true, true, false},
                                           AvatarPartsCase{AvatarKind::kRootMotion, true, false, true},
                                           AvatarPartsCase{AvatarKind::kGeneric, false, false, false}));

TEST(AvatarBlocksTests, MotionOutputsAndHumanPosesStartInitialised)
{
    TestAvatar avatar(AvatarKind::kHuman);
    CountingAllocator heap;
    AvatarOutput* output = CreateAvatarOutput(avatar.constant(), false, heap);
    ASSERT_NE(output, nullptr);
    const MotionOutput& motion = *output->m_MotionOutput;
    // Goes through the transforms by pointer, so a transform left zeroed fails here: its
    // quaternion and its scale would not be those of the identity.
    for (const xform* x : {&motion.m_DX, &motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX,
                           &motion.m_PrevRootX, &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX, &motion.m_TargetX})
        ExpectIdentity(*x);
    EXPECT_EQ(motion.m_GravityWeight, 0.0f);
    HumanPose initial;
    InitHumanPose(initial);
    // Compares with a pose initialised on the spot instead of fixed numbers, so the check follows
    // InitHumanPose if its defaults change.
    EXPECT_TRUE(humanoid_fixture::SamePoseBits(*output->m_HumanPose, initial));
    EXPECT_TRUE(humanoid_fixture::SamePoseBits(*output->m_BodyHumanPose, initial));
    DestroyAvatarOutput(output, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AvatarBlocksTests, AGenericAvatarSkipsItsSkeletonPoseOnRequestAndAHumanNever)
{
    CountingAllocator heap;
    for (AvatarKind kind : {AvatarKind::kGeneric, AvatarKind::kHuman}) {
        TestAvatar avatar(kind);
        // The flag asks for an output without a skeleton pose. It is honoured for the generic
        // avatar, but the human one gets its pose all the same.
        AvatarOutput* output = CreateAvatarOutput(avatar.constant(), true, heap);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(!output->m_SkeletonPose.IsNull(), kind == AvatarKind::kHuman);
        DestroyAvatarOutput(output, heap);
    }
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AvatarBlocksTests, ARootMotionBoneWithoutARootMotionSkeletonGetsMotionButNoRootMotionPoses)
{
    CountingAllocator heap;
    Skeleton* skeleton = CreateSkeleton(2, 0, heap);
    // Bone index 0 is a real bone, as -1 stands for none. It is enough to give the avatar motion,
    // but with no root motion skeleton there are no nodes to size poses by.
    AvatarConstant* avatar = CreateAvatarConstant(skeleton, nullptr, nullptr, nullptr, nullptr, 0, xform{}, heap);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray.Get(), nullptr);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, heap);
    AvatarOutput* output = CreateAvatarOutput(*avatar, false, heap);
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(output, nullptr);
    for (const OffsetPtr<SkeletonPose>& pose : workspace->m_RootMotionSkeletonPoses)
        EXPECT_TRUE(pose.IsNull());
    // The motion output depends on the bone, not on the skeleton, so it is there although the
    // poses above are null.
    EXPECT_NE(output->m_MotionOutput.Get(), nullptr);
    DestroyAvatarOutput(output, heap);
    DestroyAvatarWorkspace(workspace, heap);
    DestroyAvatarConstant(avatar, heap);
    DestroySkeleton(skeleton, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AvatarBlocksTests, AHumanAvatarWithoutItsOwnSkeletonGetsNoWorkspacePoses)
{
    CountingAllocator heap;
    humanoid_fixture::Humanoid humanoid;
    // The human is given but the avatar's own skeleton is not, so there is nothing to map the
    // human's nodes onto.
    AvatarConstant* avatar =
        CreateAvatarConstant(nullptr, nullptr, nullptr, &humanoid.human(), nullptr, -1, xform{}, heap);
    ASSERT_NE(avatar, nullptr);
    // The human's nodes all map to nothing.
    for (uint32_t node = 0; node < avatar->m_HumanSkeletonIndexCount; ++node)
        EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[node], -1);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, heap);
    ASSERT_NE(workspace, nullptr);
    for (const OffsetPtr<SkeletonPose>& pose : workspace->m_HumanSkeletonPoses)
        EXPECT_TRUE(pose.IsNull());
    // Being human is not sufficient for the workspace: its human pose and its skeleton poses also
    // need the avatar's own skeleton.
    EXPECT_TRUE(workspace->m_HumanPose.IsNull());
    DestroyAvatarWorkspace(workspace, heap);
    DestroyAvatarConstant(avatar, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(ControllerBlocksTests, InitLayerConstantGivesTheLayerDefaults)
{
    CountingAllocator heap;
    // The caller chooses the alignment, 16 here and 4 in the small buffer below.
    LayerConstant* layer = InitLayerConstant(heap, 16);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(layer) % 16, 0u);
    EXPECT_EQ(layer->m_StateMachineIndex, 0u);
    EXPECT_EQ(layer->m_StateMachineMotionSetIndex, 0u);
    EXPECT_EQ(layer->m_BodyMask.word0, 0u);
    EXPECT_EQ(layer->m_BodyMask.word1, 0u);
    EXPECT_EQ(layer->m_SkeletonMask.Get(), nullptr);
    EXPECT_EQ(layer->m_Binding, 0u);
    EXPECT_EQ(layer->m_LayerBlendingMode, kLayerBlendingOverride);
    EXPECT_EQ(layer->m_DefaultWeight, 0.0f);
    // The IK pass is on by default, so the record is not simply zeroed.
    EXPECT_TRUE(layer->m_IKPass);
    EXPECT_FALSE(layer->m_SyncedLayerAffectsTiming);
    // A new layer is a single block, so handing it back to the allocator is all it takes.
    heap.Deallocate(layer);

    // One byte short of the record. The buffer starts at a 16 byte boundary and the request asks
    // for an alignment of 4, so no padding is involved and the missing byte alone causes the
    // refusal.
    struct alignas(16) Tiny {
        unsigned char bytes[sizeof(LayerConstant) - 1];
    } tiny;
    memory::InPlaceAllocator small(tiny.bytes, sizeof tiny.bytes);
    EXPECT_EQ(InitLayerConstant(small, 4), nullptr);
}

TEST(ControllerBlocksTests, ANewControllerMemoryStartsFromTheDefaults)
{
    TestAvatar avatar(AvatarKind::kGeneric);
    // The defaults by position are 1.0, 2, true, true and 5.0. Layers 0 and 2 share state machine
    // 0, and layer 1 is on state machine 1.
    TestController controller({kFloatType, kIntType, kBoolType, kTriggerType, kFloatType}, 3, 2);
    CountingAllocator heap;
    ValueArrayConstant* bindings = MakeBindings(heap);
    ControllerMemory* memory = CreateControllerMemory(controller.constant(), avatar.constant(), *bindings, heap);
    ASSERT_NE(memory, nullptr);

    const ValueArray& defaults = *controller.constant().m_DefaultValues;
    const ValueArray& values = *memory->m_Values;
    ASSERT_EQ(values.m_FloatCount, 2u);
    ASSERT_EQ(values.m_IntCount, 1u);
    // One bool and one trigger, counted together.
    ASSERT_EQ(values.m_BoolCount, 2u);
    EXPECT_EQ(values.m_FloatValues[0], defaults.m_FloatValues[0]);
    EXPECT_EQ(values.m_FloatValues[1], defaults.m_FloatValues[1]);
    // The second float is the fifth parameter, hence 1 + 4. The number is written out so that the
    // check does not rest on the comparison with the defaults alone.
    EXPECT_EQ(values.m_FloatValues[1], 5.0f);
    EXPECT_EQ(values.m_IntValues[0], 2);
    EXPECT_TRUE(values.m_BoolValues[0]);
    EXPECT_TRUE(values.m_BoolValues[1]);
    // The parameters are the memory's own.
    EXPECT_NE(values.m_FloatValues.Get(), defaults.m_FloatValues.Get());

    ASSERT_EQ(memory->m_LayerCount, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(memory->m_LayerWeights[i], controller.constant().m_LayerArray[i]->m_DefaultWeight);

    ASSERT_EQ(memory->m_StateMachineCount, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const StateMachineMemory* machine = memory->m_StateMachineMemory[i].Get();
        ASSERT_NE(machine, nullptr);
        // Both machines start in state 2. The state memories go by state machine, not by layer:
        // there are two of them for three layers.
        EXPECT_EQ(machine->m_CurrentStateIndex, controller.constant().m_StateMachineArray[i]->m_DefaultState);
        EXPECT_FALSE(machine->m_InTransition);
    }
    DestroyControllerMemory(memory, heap);
    DestroyValueArrayConstant(bindings, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(ControllerBlocksTests, OnlyBoolAndTriggerParametersGetConsumedTriggerBytes)
{
    struct Case {
        // The braces below initialise this member directly, which keeps the list's values alive as
        // long as the case itself. A constructor that copied a list into it would end that.
        std::initializer_list<uint32_t> types;
        uint32_t bytes;
    };
    const Case cases[] = {
        {{kFloatType, kIntType}, 0},
        {{}, 0},
        {{kBoolType}, 1},
        {{kFloatType, kTriggerType, kIntType, kBoolType, kTriggerType}, 3},
    };
    TestAvatar avatar(AvatarKind::kGeneric);
    CountingAllocator heap;
    ValueArrayConstant* bindings = MakeBindings(heap);
    for (const Case& c : cases) {
        // No state machines here, so the layer carries kLayerNoStateMachine and the workspace has
        // to be made without any.
        TestController controller(c.types, 1, 0);
        ControllerWorkspace* workspace =
            CreateControllerWorkspace(controller.constant(), avatar.constant(), 2, *bindings, heap);
        ASSERT_NE(workspace, nullptr);
        // One byte for each bool or trigger, as both live in the bool array. In the last case one
        // bool and two triggers give 3, while the float and the int add nothing.
        EXPECT_EQ(workspace->m_ConsumedTriggerCount, c.bytes);
        // With a count of 0 there is no array at all, so code that walks it must go by the count.
        EXPECT_EQ(workspace->m_ConsumedTriggers.IsNull(), c.bytes == 0);
        for (uint32_t i = 0; i < c.bytes; ++i)
            EXPECT_EQ(workspace->m_ConsumedTriggers[i], 0);
        DestroyControllerWorkspace(workspace, heap);
    }
    DestroyValueArrayConstant(bindings, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(ControllerBlocksTests, ANewControllerWorkspaceIsSizedByTheControllerAndTheClipList)
{
    TestAvatar avatar(AvatarKind::kRootMotion);
    // State machine 0 has two motion sets, state machine 1 three.
    TestController controller({kFloatType}, 3, 2);
    CountingAllocator heap;
    ValueArrayConstant* bindings = MakeBindings(heap);
    ControllerWorkspace* workspace =
        CreateControllerWorkspace(controller.constant(), avatar.constant(), 4, *bindings, heap);
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(workspace->m_StateMachineCount, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_NE(workspace->m_StateMachineWorkspace[i].Get(), nullptr);
        EXPECT_NE(workspace->m_StateMachineOutput[i].Get(), nullptr);
    }
    // The weights are shared by the state machines, so the array fits the largest one: max(2, 3) =
    // 3, not 2 + 3.
    ASSERT_EQ(workspace->m_MotionSetCount, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(workspace->m_MotionSetWeights[i], 0.0f);

    EXPECT_EQ(workspace->m_ClipInfoCount, 0u);
    // Room for 12 records with 4 clips, three to a clip. The count above starts at 0: records
    // exist from the start but none is in use.
    ASSERT_EQ(workspace->m_ClipInfoCapacity, 12u);
    for (uint32_t i = 0; i < 12; ++i) {
        const ClipInfoRecord& record = workspace->m_ClipInfoArray[i];
        // An unused record holds -1 rather than 0, so it can't be taken for one with clip id 0.
        EXPECT_EQ(record.m_ClipID, -1);
        EXPECT_EQ(record.m_LayerIndex, 0u);
        EXPECT_EQ(record.m_Weight, 0.0f);
        EXPECT_EQ(record.m_PreviousTime, 0.0f);
        EXPECT_EQ(record.m_Time, 0.0f);
        EXPECT_EQ(record.m_Reverse, 0u);
    }
    // Two floats are those of the bindings. The controller has a single float parameter, so an
    // array sized by the parameters would fail here.
    for (const OffsetPtr<ValueArray>* values : {&workspace->m_StartValues, &workspace->m_StopValues})
        EXPECT_EQ((*values)->m_FloatCount, 2u);
    // The masks follow the bindings too, with one entry for the one position.
    for (const OffsetPtr<ValueArrayMask>* mask :
         {&workspace->m_ClipMask, &workspace->m_LayerMask, &workspace->m_UnwrittenMask})
        EXPECT_EQ((*mask)->m_PositionCount, 1u);
    EXPECT_EQ(workspace->m_RunIKPass, 0);
    EXPECT_EQ(workspace->m_WriteSkeletonPose, 0);
    DestroyControllerWorkspace(workspace, heap);
    DestroyValueArrayConstant(bindings, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(ControllerBlocksTests, ALeafOutputsBlockHasEmptySlotsAndOnlyTheArraysAskedFor)
{
    CountingAllocator heap;
    for (const bool motion : {false, true}) {
        for (const bool human : {false, true}) {
            LeafOutputs* leaves = CreateLeafOutputs(2, motion, human, heap);
            ASSERT_NE(leaves, nullptr);
            EXPECT_EQ(leaves->m_Count, 2u);
            // The array of slots exists, but its slots are null. Filling them is left to the
            // caller, and destruction has to accept slots that are still empty.
            EXPECT_EQ(leaves->m_ValueArrays[1].Get(), nullptr);
            EXPECT_EQ(!leaves->m_MotionOutputs.IsNull(), motion);
            EXPECT_EQ(!leaves->m_HumanPoses.IsNull(), human);
            DestroyLeafOutputs(leaves, heap);
        }
    }
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(AnimatorClipListTests, EachClipGetsAMemoryAndTheBufferFitsTheLargest)
{
    CountingAllocator heap;
    // Clips with 3 and 5 constant curves, and a missing one.
    Clip clips[2] = {};
    ClipMuscleConstant constants[2];
    // Both clips point at this one array, so it must hold as many values as the longer one reads,
    // which is 5.
    float constantValues[5] = {};
    for (int i = 0; i < 2; ++i) {
        InitClipMuscleConstant(constants[i]);
        clips[i].m_ConstantClip.m_DataSize = i == 0 ? 3 : 5;
        clips[i].m_ConstantClip.m_Data = constantValues;
        constants[i].m_Clip = &clips[i];
    }
    // The gap is in the middle so that a list that closed up over it would put the second clip in
    // slot 1 and fail the checks below.
    const ClipMuscleConstant* list[3] = {&constants[0], nullptr, &constants[1]};
    AnimatorClipList* clipList = CreateAnimatorClipList(list, 3, heap);
    ASSERT_NE(clipList, nullptr);
    EXPECT_EQ(clipList->m_ClipCount, 3u);
    EXPECT_NE(clipList->m_ClipMemories[0].Get(), nullptr);
    EXPECT_EQ(clipList->m_ClipMemories[1].Get(), nullptr);
    EXPECT_NE(clipList->m_ClipMemories[2].Get(), nullptr);
    EXPECT_EQ(clipList->m_ClipMemories[2]->m_ConstantCurveCount, 5u);
    // The largest clip decides: max(3, 5) = 5, not the sum 8. One buffer is enough if clips use it
    // one after another.
    EXPECT_EQ(clipList->m_CurveBufferCount, 5u);
    EXPECT_NE(clipList->m_CurveBuffer.Get(), nullptr);
    DestroyAnimatorClipList(clipList, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);

    // Runs the same list through each failure point, so the cleanup is also tested with some clip
    // memories made and others not.
    ExpectEveryFailureReleases([&](memory::Allocator& a) -> void* { return CreateAnimatorClipList(list, 3, a); },
                               [](void* p, memory::Allocator& a) {
                                   DestroyAnimatorClipList(static_cast<AnimatorClipList*>(p), a);
                               });
}

// Every creation function in a heap that fails at each request in turn, and
// in buffers too small for it.
TEST(BlockCreationFailureTests, EveryFailedCreationAnswersNullAndLeavesNothing)
{
    TestAvatar human(AvatarKind::kHuman);
    TestAvatar rootMotion(AvatarKind::kRootMotion);
    TestController controller({kFloatType, kTriggerType, kIntType}, 2, 2);
    CountingAllocator bindingHeap;
    const ValueArrayConstant& bindings = *MakeBindings(bindingHeap);
    humanoid_fixture::Humanoid humanoid;
    Human& humanParts = humanoid.human();

    // Pairs a creation with its own destruction. The type is lost in the void pointer between
    // them, so each destroy function must cast back to exactly the type that its create function
    // returned.
    struct Case {
        const char* name;
        Creation create;
        Destruction destroy;
    };
    // The functions capture the avatars, the controller and the bindings by reference and run many
    // times over, so those must outlive the table and stay unchanged from run to run.
    const Case cases[] = {
        {"avatar constant",
         [&](memory::Allocator& a) -> void* {
             return CreateAvatarConstant(humanParts.m_Skeleton.Get(), nullptr, nullptr, &humanParts, nullptr, -1,
                                         xform{}, a);
         },
         [](void* p, memory::Allocator& a) { DestroyAvatarConstant(static_cast<AvatarConstant*>(p), a); }},
        {"avatar input", [](memory::Allocator& a) -> void* { return CreateAvatarInput(a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarInput(static_cast<AvatarInput*>(p), a); }},
        {"avatar memory", [](memory::Allocator& a) -> void* { return CreateAvatarMemory(a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarMemory(static_cast<AvatarMemory*>(p), a); }},
        {"human workspace",
         [&](memory::Allocator& a) -> void* { return CreateAvatarWorkspace(human.constant(), a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarWorkspace(static_cast<AvatarWorkspace*>(p), a); }},
        {"root motion workspace",
         [&](memory::Allocator& a) -> void* { return CreateAvatarWorkspace(rootMotion.constant(), a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarWorkspace(static_cast<AvatarWorkspace*>(p), a); }},
        {"human output",
         [&](memory::Allocator& a) -> void* { return CreateAvatarOutput(human.constant(), false, a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarOutput(static_cast<AvatarOutput*>(p), a); }},
        {"controller memory",
         [&](memory::Allocator& a) -> void* {
             // The human avatar is used because it brings the motion and human pose parts of each
             // layer, and with them more points at which a creation can fail.
             return CreateControllerMemory(controller.constant(), human.constant(), bindings, a);
         },
         [](void* p, memory::Allocator& a) { DestroyControllerMemory(static_cast<ControllerMemory*>(p), a); }},
        {"controller workspace",
         [&](memory::Allocator& a) -> void* {
             // With three clips some failures fall between the leaves, where part of the slots are
             // filled and the rest are empty.
             return CreateControllerWorkspace(controller.constant(), human.constant(), 3, bindings, a);
         },
         [](void* p, memory::Allocator& a) { DestroyControllerWorkspace(static_cast<ControllerWorkspace*>(p), a); }},
        {"leaf outputs", [](memory::Allocator& a) -> void* { return CreateLeafOutputs(3, true, true, a); },
         [](void* p, memory::Allocator& a) { DestroyLeafOutputs(static_cast<LeafOutputs*>(p), a); }},
        {"layer constant", [](memory::Allocator& a) -> void* { return InitLayerConstant(a, 4); },
         [](void* p, memory::Allocator& a) { a.Deallocate(p); }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failure messages raised inside the two helpers, whose own text
        // gives just the budget or the size.
        SCOPED_TRACE(c.name);
        ExpectEveryFailureReleases(c.create, c.destroy);
        ExpectTooSmallBuffersRefused(c.create);
    }
}

TEST(AnimatorBlocksTests, AnAnimatorBindsAndUnbindsItsBlocksWithNothingLeft)
{
    TestAvatar avatar(AvatarKind::kHuman);
    TestController controller({kFloatType, kBoolType}, 2, 1);
    CountingAllocator heap;
    ValueArrayConstant* bindings = MakeBindings(heap);
    // The bindings stay allocated throughout, so this count, not zero, is the baseline to return
    // to after each unbinding.
    const int bindingBlocks = static_cast<int>(heap.LiveBlocks());

    AnimatorBlocks blocks;
    ASSERT_TRUE(CreateAnimatorAvatarBlocks(blocks, &avatar.constant(), false, heap));
    EXPECT_EQ(blocks.m_EmptyAvatar, nullptr);
    // The animator points at the caller's avatar and makes no copy, so the avatar has to outlive
    // the blocks. The same goes for the controller below.
    EXPECT_EQ(blocks.m_Avatar, &avatar.constant());
    ASSERT_TRUE(CreateAnimatorControllerBlocks(blocks, controller.constant(), nullptr, 0, *bindings, heap));
    EXPECT_EQ(blocks.m_Controller, &controller.constant());
    // The controller's blocks hang from the avatar's memory, workspace, output and input, which is
    // why the avatar's blocks have to be created first.
    EXPECT_NE(blocks.m_Memory->m_ControllerMemory.Get(), nullptr);
    EXPECT_NE(blocks.m_Workspace->m_ControllerWorkspace.Get(), nullptr);
    ASSERT_NE(blocks.m_Output->m_Values.Get(), nullptr);
    // The output's values follow the bindings, which have two floats; the controller has one float
    // parameter.
    EXPECT_EQ(blocks.m_Output->m_Values->m_FloatCount, 2u);
    ASSERT_NE(blocks.m_Input->m_GotoStateInfos.Get(), nullptr);
    // One request for each of the controller's two layers, all starting with state id 0 and time
    // 0.
    for (uint32_t i = 0; i < 2; ++i) {
        const GotoStateInfo& request = blocks.m_Input->m_GotoStateInfos[i];
        EXPECT_EQ(request.m_StateID, 0u);
        EXPECT_EQ(request.m_NormalizedTime, 0.0f);
    }
    // Binding again replaces the controller's blocks.
    const std::size_t bound = heap.LiveBlocks();
    // No destruction comes before this call, so the creation itself has to release the blocks of
    // the earlier binding. An unchanged live count shows that it did.
    ASSERT_TRUE(CreateAnimatorControllerBlocks(blocks, controller.constant(), nullptr, 0, *bindings, heap));
    EXPECT_EQ(heap.LiveBlocks(), bound);
    // The controller is still bound here. Destroying the avatar's blocks has to take the
    // controller's with them, or the count would stay above the baseline.
    DestroyAnimatorAvatarBlocks(blocks, heap);
    EXPECT_EQ(blocks.m_Memory, nullptr);
    EXPECT_EQ(static_cast<int>(heap.LiveBlocks()), bindingBlocks);

    // Without an avatar the animator makes an empty one, and frees it.
    ASSERT_TRUE(CreateAnimatorAvatarBlocks(blocks, nullptr, false, heap));
    ASSERT_NE(blocks.m_EmptyAvatar, nullptr);
    // The same pointer in both members: m_Avatar is what is read, and m_EmptyAvatar tells the
    // destruction that this avatar is the animator's own to free. It is null when the caller
    // supplied the avatar.
    EXPECT_EQ(blocks.m_Avatar, blocks.m_EmptyAvatar);
    EXPECT_EQ(blocks.m_Output->m_MotionOutput.Get(), nullptr);
    DestroyAnimatorAvatarBlocks(blocks, heap);
    EXPECT_EQ(static_cast<int>(heap.LiveBlocks()), bindingBlocks);
    DestroyValueArrayConstant(bindings, heap);
}

TEST(AnimatorBlocksTests, AFailedBindingLeavesNothingOfTheController)
{
    TestAvatar avatar(AvatarKind::kRootMotion);
    TestController controller({kFloatType, kTriggerType}, 2, 1);
    CountingAllocator heap;
    ValueArrayConstant* bindings = MakeBindings(heap);
    AnimatorBlocks blocks;
    ASSERT_TRUE(CreateAnimatorAvatarBlocks(blocks, &avatar.constant(), false, heap));
    // Includes the bindings as well as the avatar's blocks. A failed controller binding must come
    // back to exactly this count.
    const std::size_t avatarBlocks = heap.LiveBlocks();
    const int before = heap.allocations;
    ASSERT_TRUE(CreateAnimatorControllerBlocks(blocks, controller.constant(), nullptr, 0, *bindings, heap));
    // A difference, because the heap has already counted the requests for the bindings and the
    // avatar's blocks.
    const int requests = heap.allocations - before;
    // Releases the controller's part and keeps the avatar's, so that each attempt in the loop
    // starts from the same state.
    DestroyAnimatorControllerBlocks(blocks, heap);
    for (int budget = 0; budget < requests; ++budget) {
        FailingAllocator failing(heap, budget);
        EXPECT_FALSE(CreateAnimatorControllerBlocks(blocks, controller.constant(), nullptr, 0, *bindings, failing));
        EXPECT_EQ(heap.LiveBlocks(), avatarBlocks) << budget;
        // The blocks must be usable after a failure, so members that were already set are put back
        // to null. The next round of the loop binds into the same blocks again.
        EXPECT_EQ(blocks.m_Controller, nullptr);
        EXPECT_EQ(blocks.m_Memory->m_ControllerMemory.Get(), nullptr);
        EXPECT_EQ(blocks.m_Input->m_GotoStateInfos.Get(), nullptr);
    }
    // Budgets 0 to 4 are all expected to fail, so creating the avatar's blocks has to make more
    // than four requests.
    for (int budget = 0; budget < 5; ++budget) {
        FailingAllocator failing(heap, budget);
        // A separate set of blocks, so the failed attempts leave the ones bound above untouched,
        // and these are still counted in the baseline.
        AnimatorBlocks failed;
        EXPECT_FALSE(CreateAnimatorAvatarBlocks(failed, &avatar.constant(), false, failing));
        EXPECT_EQ(failed.m_Memory, nullptr);
        EXPECT_EQ(heap.LiveBlocks(), avatarBlocks);
    }
    DestroyAnimatorAvatarBlocks(blocks, heap);
    DestroyValueArrayConstant(bindings, heap);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

} // namespace animator_blocks_test
