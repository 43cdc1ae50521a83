/*
 * Feeds arbitrary bytes to the animation block readers and runs whatever they accept through the
 * evaluation code, trapping when a block that was read still has a fault. Two paths share one byte
 * format: the seed builders make blocks in memory and serialize them through Seed, while
 * LLVMFuzzerTestOneInput reads bytes back and hands the result to the matching Use function.
 * LLVMFuzzerInitialize has to run first, as it readies the allocation manager that both paths draw
 * on. Blocks read from an input live in a ChainedAllocator made for that input, so none outlives
 * it. The static arrays inside the seed builders are shared state, and UseController goes back to
 * some of them for each controller it runs.
 */
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Runtime/animation/evaluation/AnimatorBlocks.h"
#include "Runtime/animation/evaluation/AvatarTransfer.h"
#include "Runtime/animation/evaluation/BlendTreeTransfer.h"
#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ClipTransfer.h"
#include "Runtime/animation/evaluation/ControllerTransfer.h"
#include "Runtime/animation/evaluation/GaitworkAllocator.h"
#include "Runtime/animation/evaluation/HumanoidClip.h"
#include "Runtime/animation/evaluation/HumanIK.h"
#include "Runtime/animation/evaluation/HumanRetarget.h"
#include "Runtime/animation/evaluation/HumanTransfer.h"
#include "Runtime/animation/evaluation/LimbTwist.h"
#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "Runtime/animation/evaluation/RootMotion.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/animation/evaluation/ValueArrayBlend.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"

// Each input is one byte naming a block (0 skeleton, 1 skeleton pose, 2 value
// array constant, 3 human, 4 clip, 5 muscle clip constant, 6 blend tree, 7
// controller constant, 8 avatar constant; others wrap) followed by its
// serialized bytes. A block that reads is then used the way the animator uses
// it: poses made from it, converted, blended, an animator's blocks made for
// it and its state machines run. With ORVANE_FUZZ_SEEDS set, blocks written by the
// engine's writer are put into that folder first, as seeds.

namespace {

using namespace gaitwork;
using Bytes = LabeledArray<uint8_t>;

// Drops console log messages, so inputs that make the engine log do not flood the fuzzer's own
// output.
int SwallowConsole(int, const char*, va_list) { return 0; }

// The numbers are part of the input format: renumbering changes what every saved input means. A
// new kind goes before kBlockKinds and needs its own case in LLVMFuzzerTestOneInput, since the
// default case reads a value array constant.
enum BlockKind : uint8_t {
    kSkeletonBlock = 0,
    kSkeletonPoseBlock = 1,
    kValueConstantBlock = 2,
    kHumanBlock = 3,
    kClipBlock = 4,
    kMuscleClipBlock = 5,
    kBlendTreeBlock = 6,
    kControllerBlock = 7,
    kAvatarBlock = 8,
    kBlockKinds = 9
};

// Serializes a block through its transfer view and puts the kind byte in front, which gives
// exactly the layout LLVMFuzzerTestOneInput takes apart. The result is a copy, so the block and
// its allocator may go away afterwards.
template <class View>
std::vector<uint8_t> Seed(BlockKind kind, View view)
{
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    {
        // The inner scope destroys the writer before bytes is read below, and Complete is called
        // on the cursor while the writer is still alive.
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        view.Transfer(transfer);
        transfer.GetCursor().Complete();
    }
    // The braces make a vector of one element holding the kind. Parentheses would take the kind as
    // a length: for kind 4, four zero bytes instead of a single 4.
    std::vector<uint8_t> seed{kind};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

// Two streamed curves over three frames, two dense curves over three frames
// and one constant.
Clip* SeedClip(memory::Allocator& allocator)
{
    // The clip only points at the arrays below, so they are static: they must still be there when
    // the caller serializes or samples the clip. Clips from separate calls share them, so nothing
    // may write to them.
    auto* clip = new (allocator.Allocate(sizeof(Clip), 16)) Clip{};
    static uint32_t stream[] = {0,           2, 0, 0, 0, 0x3f800000u, 0, 1, 0, 0, 0, 0x3f800000u,
                                0x3f000000u, 1, 1, 0, 0, 0,           0x40000000u,
                                0x42c80000u, 0};
    static float samples[] = {0, 1, 2, 3, 4, 5};
    static float constants[] = {0.5f};
    // Counted in 32-bit words, not bytes: the array has 21 entries, so this is 21.
    clip->m_StreamedClip.m_DataSize = sizeof stream / 4;
    clip->m_StreamedClip.m_CurveCount = 2;
    clip->m_StreamedClip.m_Data.Set(stream);
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_DenseClip.m_SampleRate = 10;
    // Frames times curves: 3 * 2 = 6, the length of samples. The three numbers have to change
    // together.
    clip->m_DenseClip.m_SampleArraySize = 6;
    clip->m_DenseClip.m_SampleArray.Set(samples);
    clip->m_ConstantClip.m_DataSize = 1;
    clip->m_ConstantClip.m_Data.Set(constants);
    return clip;
}

// The seed clip's five curves driving the motion translation, a muscle and a
// finger, with one delta per curve.
ClipMuscleConstant* SeedMuscleClip(Clip& clip, memory::Allocator& allocator)
{
    // The memory is raw, so InitClipMuscleConstant has to fill the constant before single fields
    // are set. The constant points at the caller's clip, which must live at least as long.
    auto* constant = static_cast<ClipMuscleConstant*>(allocator.Allocate(sizeof(ClipMuscleConstant), 16));
    InitClipMuscleConstant(*constant);
    // Slot slots[c] is given curve c, so slot 9 takes curve 2 and slot 120 curve 4. Curve numbers
    // stay below the seed clip's 2 + 2 + 1 = 5 curves, and the delta count below is the same five.
    const int slots[] = {0, 2, 9, 50, 120};
    for (int curve = 0; curve < 5; ++curve)
        constant->m_IndexArray[slots[curve]] = curve;
    static ValueDelta deltas[5] = {{0, 1}, {0, 2}, {1, 1}, {0.5f, 0.25f}, {0, 0}};
    constant->m_ValueArrayDeltaCount = 5;
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_Clip.Set(&clip);
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = constant->m_LoopBlend = true;
    return constant;
}

// A small valid human: a chain of the fifteen required bones under node 0,
// each with default axes.
std::vector<uint8_t> HumanSeed()
{
    // Everything built here is dropped on return; only the bytes from Seed leave the function.
    memory::ChainedAllocator allocator(8192);
    const int required[] = {kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg,
                            kLeftFoot, kRightFoot, kSpine, kHead, kLeftUpperArm,
                            kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand, kRightHand};
    // Node 0 plus one node per entry of required. The skeleton gets as many axes as nodes, so node
    // i can simply use axes i; a bone added to the list must raise this count too.
    constexpr uint32_t kNodes = 1 + 15;
    Skeleton* skeleton = CreateSkeleton(kNodes, kNodes, allocator);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    Hand* hands = static_cast<Hand*>(allocator.Allocate(2 * sizeof(Hand), 16));
    Human* human = static_cast<Human*>(allocator.Allocate(sizeof(Human), 16));
    InitHuman(*human);
    InitHand(hands[0]);
    InitHand(hands[1]);
    for (uint32_t i = 1; i < kNodes; ++i) {
        // Node 1, the hips, hangs from node 0, and nodes 2 to 15 all hang directly from node 1.
        // Parents therefore come before their children in the array.
        skeleton->m_Node[i] = Node{i == 1 ? 0 : 1, static_cast<int32_t>(i)};
        skeleton->m_ID[i] = 0x3000u + i;
        pose->m_X[i].t = float4(0.1f * static_cast<float>(i % 3), 0.2f, 0.05f * static_cast<float>(i), 0);
        // Bones are listed from 0 but nodes start at 1, hence the i - 1: kHead is entry 8 of
        // required and so maps to node 9.
        human->m_HumanBoneIndex[required[i - 1]] = static_cast<int32_t>(i);
    }
    human->m_Skeleton = skeleton;
    human->m_SkeletonPose = pose;
    human->m_LeftHand = &hands[0];
    human->m_RightHand = &hands[1];
    return Seed(kHumanBlock, HumanTransfer{*human});
}

// A 1D root over a leaf and a freeform 2D node of two leaves, on the
// parameters 0x2000 and 0x2003 of the value constant seed.
BlendTreeConstant* SeedBlendTree(memory::Allocator& allocator)
{
    // The arrays and the two blend data blocks are static because the nodes only point at them.
    // Each call sets them to the same values again, so trees from separate calls share them.
    static uint32_t rootChildren[] = {1, 2};
    static float thresholds[] = {0, 1};
    static Blend1dDataConstant blend1d{2, {}};
    blend1d.m_ChildThresholdArray.Set(thresholds);
    static uint32_t children2d[] = {3, 4};
    static Vector2f positions[] = {Vector2f(1, 0), Vector2f(0, 1)};
    static float magnitudes[] = {1, 1};
    // A 2 by 2 table in which entry 2 * i + j is position j minus position i. Entry 1 is (0, 1) -
    // (1, 0) = (-1, 1), entry 2 its opposite, and the diagonal is zero. Moving a position means
    // changing this table as well.
    static Vector2f pairs[] = {Vector2f(0, 0), Vector2f(-1, 1), Vector2f(1, -1), Vector2f(0, 0)};
    static float avgMagInv[] = {0, 0.5f, 0.5f, 0};
    // With two children, each one's only neighbour is the other.
    static uint32_t neighbours[2][1] = {{1}, {0}};
    static MotionNeighborList lists[2];
    static Blend2dDataConstant blend2d{};
    blend2d.m_ChildCount = 2;
    blend2d.m_ChildPositionArray.Set(positions);
    blend2d.m_ChildMagnitudeArray.Set(magnitudes);
    blend2d.m_ChildPairVectorArray.Set(pairs);
    blend2d.m_ChildPairAvgMagInvArray.Set(avgMagInv);
    for (int i = 0; i < 2; ++i) {
        lists[i].m_NeighborCount = 1;
        lists[i].m_NeighborArray.Set(neighbours[i]);
    }
    blend2d.m_ChildNeighborListArray.Set(lists);
    BlendTreeNodeConstant* nodes[5];
    for (uint32_t k = 0; k < 5; ++k) {
        nodes[k] = InitBlendTreeNodeConstant(allocator, alignof(BlendTreeNodeConstant));
        // Nodes 0 and 2 are the inner nodes and play no clip. Leaves 1, 3 and 4 use their own node
        // index as clip id, and SeedStateMachine's leafIds refers to those ids.
        nodes[k]->m_ClipID = k == 0 || k == 2 ? kBlendTreeNoId : k;
        nodes[k]->m_Duration = 1.0f;
    }
    nodes[0]->m_BlendEventID = 0x2000u;
    nodes[0]->m_ChildCount = 2;
    nodes[0]->m_ChildIndices.Set(rootChildren);
    nodes[0]->m_Blend1dData.Set(&blend1d);
    nodes[2]->m_BlendType = kBlendFreeformDirectional2d;
    nodes[2]->m_BlendEventID = 0x2000u;
    nodes[2]->m_BlendEventYID = 0x2003u;
    nodes[2]->m_ChildCount = 2;
    nodes[2]->m_ChildIndices.Set(children2d);
    nodes[2]->m_Blend2dData.Set(&blend2d);
    // Shared by all trees made here: each call points it at that call's nodes, so the three trees
    // of the controller seed end up on the last nodes made, which hold equal values. A tree has to
    // be written out before the allocator of the latest call is gone.
    static OffsetPtr<BlendTreeNodeConstant> nodeArray[5];
    for (uint32_t k = 0; k < 5; ++k)
        nodeArray[k].Set(nodes[k]);
    auto* tree = static_cast<BlendTreeConstant*>(allocator.Allocate(sizeof(BlendTreeConstant), 8));
    new (tree) BlendTreeConstant{5, {}};
    tree->m_NodeArray.Set(nodeArray);
    return tree;
}

// Serializes the tree while its allocator is still alive; the returned bytes do not refer to it.
std::vector<uint8_t> BlendTreeSeed()
{
    memory::ChainedAllocator allocator(1024);
    return Seed(kBlendTreeBlock, BlendTreeConstantTransfer{*SeedBlendTree(allocator)});
}

// Makes a block with its default member values in the allocator's memory. No destructor is run on
// it, and the memory goes with the allocator. Types that have an Init function of their own are
// made through that instead.
template <class Block>
Block* NewBlock(memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(Block), alignof(Block))) Block{};
}

// An array of count blocks made by make(i).
template <class Block, class Make>
void SeedBlocks(uint32_t& count, OffsetPtr<OffsetPtr<Block>>& array, uint32_t blocks, memory::Allocator& allocator,
                Make make)
{
    // The caller's count and array fields are both set here, so the two cannot disagree.
    count = blocks;
    auto* pointers = static_cast<OffsetPtr<Block>*>(allocator.Allocate(sizeof(OffsetPtr<Block>) * blocks, 8));
    for (uint32_t i = 0; i < blocks; ++i) {
        // The allocated memory is raw, so each pointer is constructed before it is set. make may
        // itself allocate from the same allocator or call SeedBlocks again, as states do for their
        // transitions.
        new (&pointers[i]) OffsetPtr<Block>();
        pointers[i].Set(make(i));
    }
    array.Set(pointers);
}

// Leaving to state (i + 1) mod 3 on a float above 0.5 or the trigger, and at
// the exit time; the first transition's id 0x7E57 marks its destination.
TransitionConstant* SeedTransition(uint32_t destination, memory::Allocator& allocator)
{
    auto* transition = NewBlock<TransitionConstant>(allocator);
    SeedBlocks(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, 2, allocator,
               [&](uint32_t c) {
                   // Condition 0 is the exit time. Condition 1 tests the float 0x2000 when the
                   // destination is state 1, and the trigger 0x2004 otherwise. Both ids have to
                   // exist with those types in the value constant built by BlockSeeds.
                   auto* condition = NewBlock<ConditionConstant>(allocator);
                   *condition = c == 0 ? ConditionConstant{kConditionExitTime, 0, 0, 0.75f}
                                       : ConditionConstant{destination == 1 ? kConditionGreater : kConditionIf,
                                                           destination == 1 ? 0x2000u : 0x2004u, 0.5f, 0};
                   return condition;
               });
    transition->m_DestinationState = destination;
    // Destination 1 gets the marker id, while destinations 0 and 2 use their own number as id.
    transition->m_ID = destination == 1 ? 0x7E57u : destination;
    transition->m_TransitionDuration = 0.25f;
    transition->m_TransitionOffset = 0.1f;
    return transition;
}

// Three states, each playing the seed tree in motion set 0 and, but for the
// last, in the synchronised layer's motion set 1.
StateMachineConstant* SeedStateMachine(memory::Allocator& allocator)
{
    auto* stateMachine = NewBlock<StateMachineConstant>(allocator);
    // Indexed by state, then motion set; an entry is an index into the state's own tree array,
    // which holds one tree. The -1 leaves the last state without a tree in set 1.
    static int32_t treeIndices[3][2] = {{0, 0}, {0, 0}, {0, -1}};
    static uint32_t leafIds[2] = {1, 3};
    SeedBlocks(stateMachine->m_StateConstantCount, stateMachine->m_StateConstantArray, 3, allocator, [&](uint32_t s) {
        StateConstant* state = InitStateConstant(allocator, alignof(StateConstant));
        // State s leads to (s + 1) % 3, so 0 goes to 1, 1 to 2 and 2 back to 0. The lambdas
        // capture by reference, which holds because SeedBlocks calls them before it returns and
        // does not keep them.
        SeedBlocks(state->m_TransitionConstantCount, state->m_TransitionConstantArray, 1, allocator,
                   [&](uint32_t) { return SeedTransition((s + 1) % 3, allocator); });
        state->m_BlendTreeCount = 2;
        state->m_BlendTreeConstantIndexArray.Set(treeIndices[s]);
        auto* leafInfos = static_cast<LeafInfoConstant*>(allocator.Allocate(2 * sizeof(LeafInfoConstant), 8));
        for (uint32_t m = 0; m < 2; ++m) {
            new (&leafInfos[m]) LeafInfoConstant{2, {}, 2 * m};
            leafInfos[m].m_IDArray.Set(leafIds);
        }
        state->m_LeafInfoArray.Set(leafInfos);
        SeedBlocks(state->m_BlendTreeConstantCount, state->m_BlendTreeConstantArray, 1, allocator,
                   [&](uint32_t) { return SeedBlendTree(allocator); });
        state->m_PathID = 0x5000u + s;
        // The last state has a negative speed, so the seed covers reversed playback as well.
        state->m_Speed = s == 2 ? -1.0f : 1.0f;
        return state;
    });
    // Besides the cycle, one transition on the trigger can lead to state 2 from any state.
    SeedBlocks(stateMachine->m_AnyStateTransitionConstantCount, stateMachine->m_AnyStateTransitionConstantArray, 1,
               allocator, [&](uint32_t) { return SeedTransition(2, allocator); });
    // Has to agree with the two tree indices and two leaf infos of each state, and with the motion
    // set indices 0 and 1 that ControllerSeed gives its layers.
    stateMachine->m_MotionSetCount = 2;
    return stateMachine;
}

// A base layer and a layer synchronised to its state machine, on the value
// constant seed's parameters.
std::vector<uint8_t> ControllerSeed(ValueArrayConstant& parameters)
{
    memory::ChainedAllocator allocator(8192);
    auto* controller = NewBlock<ControllerConstant>(allocator);
    SeedBlocks(controller->m_LayerCount, controller->m_LayerArray, 2, allocator, [&](uint32_t l) {
        LayerConstant* layer = InitLayerConstant(allocator, alignof(LayerConstant));
        // Both layers run the single state machine made below; layer 0 takes motion set 0 and
        // layer 1 set 1.
        layer->m_StateMachineMotionSetIndex = l;
        layer->m_DefaultWeight = l == 0 ? 1.0f : 0.5f;
        layer->m_SyncedLayerAffectsTiming = l == 1;
        return layer;
    });
    SeedBlocks(controller->m_StateMachineCount, controller->m_StateMachineArray, 1, allocator,
               [&](uint32_t) { return SeedStateMachine(allocator); });
    // The controller points at the caller's constant, which must stay alive until Seed has written
    // it.
    controller->m_Values.Set(&parameters);
    ValueArray* defaults = CreateValueArray(parameters, allocator);
    // Float 0 belongs to parameter 0x2000, so the default of 0.75 already passes the "greater than
    // 0.5" test of the transition to state 1.
    defaults->m_FloatValues[0] = 0.75f;
    controller->m_DefaultValues.Set(defaults);
    return Seed(kControllerBlock, ControllerConstantTransfer{*controller});
}

// A generic avatar over the skeleton seed, node 2 its root motion bone, with
// a root motion skeleton of nodes 0 and 2; the bone's transform
// (0, 0.5, 0) follows the bone index in the bytes.
std::vector<uint8_t> AvatarSeed(Skeleton& skeleton, SkeletonPose& pose)
{
    memory::ChainedAllocator allocator(4096);
    Skeleton* root = CreateSkeleton(2, 0, allocator);
    root->m_Node[0] = Node{-1, -1};
    root->m_Node[1] = Node{0, -1};
    // The root motion skeleton reuses the ids of nodes 0 and 2, so its two nodes name the same
    // bones as the full skeleton does.
    root->m_ID[0] = skeleton.m_ID[0];
    root->m_ID[1] = skeleton.m_ID[2];
    xform boneX;
    boneX.t = float4(0, 0.5f, 0, 0);
    // The null argument stands where a human would go, which makes the avatar generic. The same
    // pose is passed for both pose arguments.
    AvatarConstant* avatar = CreateAvatarConstant(&skeleton, &pose, &pose, nullptr, root, 2, boneX, allocator);
    avatar->m_RootMotionSkeletonPose = CreateSkeletonPose(*root, allocator);
    return Seed(kAvatarBlock, AvatarConstantTransfer{*avatar});
}

// Builds one seed per block kind. The skeleton, pose, value constant and clip are made once and
// used by several seeds, so the allocator has to last until the last of them is written.
std::vector<std::vector<uint8_t>> BlockSeeds()
{
    memory::ChainedAllocator allocator(4096);
    Skeleton* skeleton = CreateSkeleton(5, 2, allocator);
    const int32_t parents[] = {-1, 0, 1, 2, 1};
    for (int i = 0; i < 5; ++i) {
        // Node 2 uses axes 0 and node 3 uses axes 1; the -1 of the other nodes means they have
        // none. In parents, each parent comes before its children.
        skeleton->m_Node[i] = Node{parents[i], i == 2 ? 0 : (i == 3 ? 1 : -1)};
        skeleton->m_ID[i] = 0x1000u + static_cast<uint32_t>(i);
    }
    skeleton->m_AxesArray[0].m_Type = 1;
    skeleton->m_AxesArray[0].m_Limit.m_Min = float4(-1, -1, -1, 0);
    skeleton->m_AxesArray[0].m_Limit.m_Max = float4(1, 1, 1, 0);
    skeleton->m_AxesArray[1].m_Type = 3;
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    for (uint32_t i = 0; i < pose->m_Count; ++i) {
        pose->m_X[i].t = float4(0.5f, 0.1f * static_cast<float>(i), 0, 0);
        pose->m_X[i].q = normalize(float4(0.1f, 0.05f * static_cast<float>(i), 0, 1));
    }
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 6, allocator);
    const uint32_t types[] = {kFloatType, kQuaternionType, kIntType, kFloatType, kTriggerType, kScaleType};
    // The index counts within one type, not over the whole list. Entries 0 and 3 are both floats
    // and get 0 and 1, so parameter 0x2003 is the second float; the other types occur once and
    // start at 0.
    const uint32_t indices[] = {0, 0, 0, 1, 0, 0};
    for (uint32_t i = 0; i < 6; ++i) {
        constant->m_ValueArray[i].m_ID = 0x2000u + i;
        constant->m_ValueArray[i].m_Type = types[i];
        constant->m_ValueArray[i].m_Index = indices[i];
    }
    Clip* clip = SeedClip(allocator);
    // The order follows BlockKind, so the file seed-4 that WriteSeeds makes holds a clip, kind 4.
    return {Seed(kSkeletonBlock, SkeletonTransfer{*skeleton}), Seed(kSkeletonPoseBlock, SkeletonPoseTransfer{*pose}),
            Seed(kValueConstantBlock, ValueArrayConstantTransfer{*constant}), HumanSeed(), Seed(kClipBlock, ClipTransfer{*clip}),
            Seed(kMuscleClipBlock, ClipMuscleConstantTransfer{*SeedMuscleClip(*clip, allocator)}), BlendTreeSeed(),
            ControllerSeed(*constant), AvatarSeed(*skeleton, *pose)};
}

// Writes the files seed-0, seed-1 and so on, replacing earlier ones. The folder must exist
// already: a file that cannot be opened is skipped without a message.
void WriteSeeds(const std::string& folder)
{
    const auto seeds = BlockSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = folder + "/seed-" + std::to_string(i);
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), file);
            std::fclose(file);
        }
    }
}

// Expects a skeleton that has been through a reader, on its own or as part of an avatar.
void UseSkeleton(const Skeleton& skeleton, memory::Allocator& allocator)
{
    // The reader has to turn down faulty skeletons, so a fault found here is a bug in its checks.
    // The trap makes the fuzzer report it as a crash.
    if (FindSkeletonFault(skeleton) != nullptr)
        __builtin_trap();
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    // The empty skeleton has to leave here: below, m_Count - 1 would wrap around and there would
    // be no last node.
    if (local == nullptr || global == nullptr || skeleton.m_Count == 0)
        return;
    // Set on every node, including those without axes, so that case is run too.
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        SkeletonSetDoF(skeleton, *local, float4(0.3f, -0.2f, 0.1f, 0), static_cast<int32_t>(i));
    SkeletonPoseLocalToGlobal(skeleton, *local, *global);
    const auto last = static_cast<int32_t>(skeleton.m_Count - 1);
    // Turns the global pose back into local values along the chain between the last node and node
    // 0, so the two conversions run on the same data.
    SkeletonPoseGlobalToLocalChain(skeleton, *global, *local, last, 0);
    (void)SkeletonGetDoF(skeleton, *local, last);
}

// Takes any value layout the reader accepts through array creation, masking, blending and mapped
// copying.
void UseValueConstant(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* a = CreateValueArray(constant, allocator);
    ValueArray* b = CreateValueArray(constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(constant, allocator);
    if (a == nullptr || b == nullptr || mask == nullptr)
        return;
    ValueArrayMaskFill(*mask, 1);
    const ValueArray* inputs[] = {a, b};
    const float weights[] = {0.25f, 0.5f};
    // The first array is both the target and the first input, so blending in place is covered. The
    // weights add up to 0.75, not to 1.
    ValueArrayBlend(a, *b, inputs, weights, 2, *mask);
    std::vector<int32_t> map(constant.m_Count);
    // Maps the entries in reverse: with six entries, 0 pairs with 5 and 1 with 4. In the seed that
    // pairs a float with a scale, so entries of different types meet. With no entries the loop
    // does not run and the subtraction is not reached.
    for (uint32_t i = 0; i < constant.m_Count; ++i)
        map[i] = static_cast<int32_t>(constant.m_Count - 1 - i);
    ValueArrayCopyMapped(constant, *a, constant, *b, map.data(), ValueMapping::kBySourceEntry);
}

void UseClip(const Clip& clip, memory::Allocator& allocator)
{
    if (FindClipFault(clip) != nullptr)
        __builtin_trap();
    const uint32_t count = ClipCurveCount(clip);
    ClipMemory* clipMemory = CreateClipMemory(clip, count, allocator);
    ClipOutput* output = CreateClipOutput(count, allocator);
    if (clipMemory == nullptr || output == nullptr)
        return;
    // One clip memory serves all the samples, so the order matters: time goes forward, back from
    // 0.5 to 0.25, far beyond the end and then below zero.
    for (float time : {0.0f, 0.5f, 0.25f, 1e9f, -1.0f})
        SampleClip(clip, *clipMemory, time, output->m_Values.Get());
    // The <= is meant to ask for one curve beyond the last: a clip with five curves is asked for 0
    // to 5.
    for (uint32_t curve = 0; curve <= count; ++curve)
        (void)SampleClipCurve(clip, *clipMemory, curve, 0.75f);
}

// The constant's clip evaluated the ways the controller uses it.
void UseMuscleClip(const ClipMuscleConstant& constant, memory::Allocator& allocator)
{
    // A muscle clip constant that was read must be free of faults and must have a clip, as
    // everything below dereferences it.
    if (FindClipMuscleConstantFault(constant) != nullptr || constant.m_Clip.IsNull())
        __builtin_trap();
    const Clip& clip = *constant.m_Clip;
    const uint32_t count = ClipCurveCount(constant);
    ClipMemory* clipMemory = CreateClipMemory(clip, count, allocator);
    ClipOutput* values = CreateClipOutput(count, allocator);
    if (clipMemory == nullptr || values == nullptr)
        return;
    // The curve values are sampled once, at the start time, and all six requests below use them.
    SampleClip(clip, *clipMemory, constant.m_StartTime, values->m_Values.Get());
    for (int target = 0; target < 6; ++target) {
        // The target number also picks the other settings: the scale-like fourth value is 1.0 for
        // target 0 and 1.7 for the rest, the first flag is set for odd targets and the second for
        // 4 and 5, so target 5 has both.
        const ClipEvalRequest request{0.6f, 0.4f, target, target == 0 ? 1.0f : 1.7f, target % 2 == 1, target > 3, 0.1f};
        // Output and pose start fresh for each target, while the clip memory carries over from one
        // evaluation to the next.
        MotionOutput output;
        InitMotionOutput(output);
        HumanPose pose;
        InitHumanPose(pose);
        SamplePreviousRootAndFeet(constant, request, output, *clipMemory);
        EvaluateGenericRootMotion(constant, request, output, *clipMemory);
        EvaluateHumanoidClip(constant, request, values->m_Values.Get(), output, pose, *clipMemory);
        HumanPoseFromValueDeltaStart(constant, constant.m_ValueArrayDelta.Get(), pose);
    }
}

void UseHuman(const Human& human, memory::Allocator& allocator)
{
    if (FindHumanFault(human) != nullptr)
        __builtin_trap();
    SkeletonPose* local = CreateSkeletonPose(*human.m_Skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*human.m_Skeleton, allocator);
    SkeletonPose* scratch = CreateSkeletonPose(*human.m_Skeleton, allocator);
    if (local == nullptr || global == nullptr || scratch == nullptr)
        return;
    HumanPose pose, output;
    InitHumanPose(pose);
    InitHumanPose(output);
    // Spreads the values over -0.3 to 0.3 in steps of 0.1, repeating every seven: d = 0 gives -0.3
    // and d = 6 gives 0.3.
    for (int d = 0; d < kHumanDoFCount; ++d)
        pose.m_DoFArray[d] = 0.1f * static_cast<float>(d % 7) - 0.3f;
    pose.m_LookAtPosition = float4(0.5f, 1.5f, 2.0f, 0);
    pose.m_LookAtWeight = float4(0.5f, 1.0f, 1.0f, 1.0f);
    // Every goal gets a weight above zero, so the solver has work to do for each limb.
    for (HumanGoal& goal : pose.m_GoalArray) {
        goal.m_X.t = float4(0.2f, 0.5f, 0.1f, 0);
        goal.m_WeightT = 1.0f;
        goal.m_WeightR = 0.5f;
    }
    HumanPoseToSkeletonPose(human, pose, nullptr, xform{}, output, *local, *global);
    // The solver below takes both the local and the global pose, so the global one is rebuilt from
    // the local pose just made. The twists come last, on the solved local pose.
    SkeletonPoseLocalToGlobal(*human.m_Skeleton, *local, *global);
    SolveHumanLookAtAndGoals(human, output, *local, *global, *scratch);
    DistributeLimbTwists(human, *local, *scratch);
}

// The tree evaluated over a few parameter values, as a state evaluates it.
void UseBlendTree(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    ValueArrayConstant* parameters = CreateValueArrayConstant(kFloatType, 2, allocator);
    if (parameters == nullptr)
        return;
    // The ids are those the seed tree blends on.
    parameters->m_ValueArray[0].m_ID = 0x2000u;
    parameters->m_ValueArray[1].m_ID = 0x2003u;
    ValueArray* values = CreateValueArray(*parameters, allocator);
    BlendTreeOutput* output = CreateBlendTreeOutput(CountBlendTreeLeaves(tree), allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(tree.m_NodeCount, allocator);
    if (values == nullptr || output == nullptr || workspace == nullptr)
        return;
    const BlendTreeInput input{parameters, values};
    // The seed's 1D thresholds are 0 and 1, so these values fall below, on, between and above
    // them. The second parameter moves the other way: x = 0.4 gives 0.1 and x = 7 gives -6.5.
    for (const float x : {-1.0f, 0.0f, 0.4f, 1.0f, 7.0f}) {
        values->m_FloatValues[0] = x;
        values->m_FloatValues[1] = 0.5f - x;
        EvaluateBlendTree(tree, input, *output, *workspace, nullptr, 0, 0);
    }
}

// An animator's blocks made for the controller over a clip list of the seed
// clip, its state machines run over a few steps with changing parameters.
void UseController(const ControllerConstant& controller, memory::Allocator& allocator)
{
    ValueArrayConstant* bindings = CreateValueArrayConstant(kFloatType, 2, allocator);
    Clip* clip = SeedClip(allocator);
    const ClipMuscleConstant* clipConstant = SeedMuscleClip(*clip, allocator);
    // The list has a repeated constant and an empty entry, so the evaluation has to cope with
    // both. Its length is passed as the plain 4 in the two calls below and must change with it.
    const ClipMuscleConstant* clips[] = {clipConstant, clipConstant, nullptr, clipConstant};
    AnimatorBlocks blocks{};
    if (bindings == nullptr || !CreateAnimatorAvatarBlocks(blocks, nullptr, false, allocator))
        return;
    // The avatar blocks exist by now, so this way out has to destroy them as well.
    if (!CreateAnimatorControllerBlocks(blocks, controller, clips, 4, *bindings, allocator))
        return DestroyAnimatorAvatarBlocks(blocks, allocator);
    ValueArray& parameters = *blocks.m_Memory->m_ControllerMemory->m_Values;
    for (int step = 0; step < 6; ++step) {
        // Floats run from -0.4 up by 0.3 a step, so they are clearly above the seed's 0.5
        // threshold from step 4 on, at 0.8. Integers run from -2 to 3, and booleans are true on
        // odd steps.
        for (uint32_t i = 0; i < parameters.m_FloatCount; ++i)
            parameters.m_FloatValues[i] = 0.3f * static_cast<float>(step) - 0.4f;
        for (uint32_t i = 0; i < parameters.m_IntCount; ++i)
            parameters.m_IntValues[i] = step - 2;
        for (uint32_t i = 0; i < parameters.m_BoolCount; ++i)
            parameters.m_BoolValues[i] = step % 2 == 1;
        // Steps 0 and 3 pass no time at all; the others pass 0.2, 0.4, 0.8 and 1.0, so a
        // standstill also occurs in the middle of a run.
        blocks.m_Input->m_DeltaTime = step == 3 ? 0.0f : 0.2f * static_cast<float>(step);
        EvaluateControllerStateMachines(*blocks.m_Input, *blocks.m_Workspace, *blocks.m_Memory->m_ControllerMemory,
                                        controller, clips, 4);
    }
    DestroyAnimatorAvatarBlocks(blocks, allocator);
}

// An animator's blocks made for the avatar, its parts used as their own
// blocks are.
void UseAvatar(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    // The blocks are made and destroyed again without being evaluated. The avatar's parts are
    // optional, so each one below is used only if present.
    AnimatorBlocks blocks{};
    if (CreateAnimatorAvatarBlocks(blocks, &avatar, false, allocator))
        DestroyAnimatorAvatarBlocks(blocks, allocator);
    if (const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get())
        UseSkeleton(*skeleton, allocator);
    if (const Skeleton* skeleton = avatar.m_RootMotionSkeleton.Get())
        UseSkeleton(*skeleton, allocator);
    if (const Human* human = avatar.m_Human.Get())
        UseHuman(*human, allocator);
}

} // namespace

// Called once by libFuzzer before the first input. The allocation manager is initialized for this
// thread before the seeds are written, since they are built in engine memory. An empty folder name
// counts as unset.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    GetAllocationManager().ThreadInitialize();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteSeeds(seeds);
    return 0;
}

// Called by libFuzzer for each input. A reader that turns a block down returns null, and the input
// then ends without further use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Leaves out the kind byte. An input of one byte gives an empty block, which the reader still
    // has to handle.
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(source, 0, bytes.size());
    memory::ChainedAllocator allocator(1024);
    // The remainder makes every first byte valid: 9 counts as 0, a skeleton, and 13 as 4, a clip.
    switch (data[0] % kBlockKinds) {
        case kSkeletonBlock:
            if (Skeleton* skeleton = ReadSkeleton(transfer, allocator))
                UseSkeleton(*skeleton, allocator);
            break;
        case kSkeletonPoseBlock:
            if (SkeletonPose* pose = ReadSkeletonPose(transfer, allocator)) {
                // A pose comes without a skeleton, so one with the same number of nodes is made,
                // each node the child of the one before. That is the deepest hierarchy the count
                // allows. The count may be zero, hence the check before converting.
                Skeleton* chain = CreateSkeleton(pose->m_Count, 0, allocator);
                for (uint32_t i = 1; chain != nullptr && i < chain->m_Count; ++i)
                    chain->m_Node[i].m_ParentId = static_cast<int32_t>(i - 1);
                SkeletonPose* global = chain != nullptr ? CreateSkeletonPose(*chain, allocator) : nullptr;
                if (global != nullptr && chain->m_Count > 0)
                    SkeletonPoseLocalToGlobal(*chain, *pose, *global);
            }
            break;
        case kClipBlock:
            if (Clip* clip = ReadClip(transfer, allocator))
                UseClip(*clip, allocator);
            break;
        case kMuscleClipBlock:
            if (ClipMuscleConstant* constant = ReadClipMuscleConstant(transfer, allocator))
                UseMuscleClip(*constant, allocator);
            break;
        case kHumanBlock:
            if (Human* human = ReadHuman(transfer, allocator))
                UseHuman(*human, allocator);
            break;
        case kBlendTreeBlock:
            if (BlendTreeConstant* tree = ReadBlendTreeConstant(transfer, allocator))
                UseBlendTree(*tree, allocator);
            break;
        case kControllerBlock:
            if (ControllerConstant* controller = ReadControllerConstant(transfer, allocator))
                UseController(*controller, allocator);
            break;
        case kAvatarBlock:
            if (AvatarConstant* avatar = ReadAvatarConstant(transfer, allocator))
                UseAvatar(*avatar, allocator);
            break;
        // Reached only by kValueConstantBlock, as every other remainder has its own case.
        default:
            if (ValueArrayConstant* constant = ReadValueArrayConstant(transfer, allocator))
                UseValueConstant(*constant, allocator);
            break;
    }
    // Runs for blocks that were turned down too, while the source and its bytes still exist.
    transfer.GetCursor().End();
    return 0;
}
