/*
 * Checks how sampled clip curves become animated values and how two animator layers combine them
 * into one output. The first tests bind curves straight to a value array and its mask. The later
 * ones build a small controller by hand, place clips and weights in the state machine's output,
 * run the whole layer evaluation and compare the result with numbers worked out by hand. Derived
 * fixtures swap the avatar and the clips through virtual hooks to reach root motion and humanoid
 * poses, and the last fixture runs without a controller. Tests usually change a fixture member and
 * evaluate again instead of rebuilding, so state left by one step can carry into the next.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/LayerEvaluation.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectNear;
using evaluation_test::MakeConstant;

namespace layer_evaluation_tests {

// One position, quaternion, scale, float and two ints; the curves a clip
// would hold for them, and its binding tables.
class BindFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Floats and ints get two slots each so that a bound and an unbound value of one type sit
        // side by side: index 0 has a curve, index 1 has none.
        constant = MakeConstant({kPositionType, kQuaternionType, kScaleType, kFloatType, kFloatType, kIntType, kIntType},
                                heap);
        defaults = CreateValueArray(*constant, heap);
        // The defaults differ from what the curves hold, so a check can tell whether a value came
        // from its curve or fell back.
        defaults->m_PositionValues[0] = float4(9, 9, 9, 0);
        defaults->m_QuaternionValues[0] = quatIdentity();
        defaults->m_ScaleValues[0] = float4(1, 1, 1, 1);
        defaults->m_FloatValues[0] = 50.0f;
        defaults->m_FloatValues[1] = 60.0f;
        defaults->m_IntValues[0] = -7;
        defaults->m_IntValues[1] = -8;
        values = CreateValueArray(*constant, heap);
        mask = CreateValueArrayMask(*constant, heap);
        // Three entries eight bytes apart.
        for (int32_t entry = 0; entry < 3; ++entry) {
            // The entries are 100, 200 and 300 at bytes 0, 8 and 16, and the four bytes after each
            // stay zero. Stepping by four bytes would read 200 for entry 2 instead of 300, so the
            // stride is tested as well.
            const int32_t value = 100 * (entry + 1);
            std::memcpy(table + 8 * entry, &value, sizeof value);
        }
        binding.m_PositionCurves = positionCurves;
        binding.m_QuaternionCurves = quaternionCurves;
        binding.m_ScaleCurves = scaleCurves;
        binding.m_FloatCurves = floatCurves;
        binding.m_IntCurves = intCurves;
        binding.m_IntTable = table;
        binding.m_IntTableCount = 3;
    }
    // The mask bytes in the order position, quaternion, scale, the floats, the ints.
    void ExpectMask(const std::vector<int>& expected) const
    {
        const std::vector<int> actual = {mask->m_PositionValues[0], mask->m_QuaternionValues[0],
                                         mask->m_ScaleValues[0],    mask->m_FloatValues[0],
                                         mask->m_FloatValues[1],    mask->m_IntValues[0],
                                         mask->m_IntValues[1]};
        EXPECT_EQ(actual, expected);
    }
    // Reads curves and binding afresh on each call, so a test can alter either and bind again. The
    // 8 is the distance between int table entries and must match the spacing used in SetUp.
    void Bind() { BindClipValues(*defaults, curves.data(), static_cast<uint32_t>(curves.size()), binding, 8, *values, *mask); }

    CountingAllocator heap;
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    // Twelve lanes laid end to end: position at 0 to 2, quaternion at 3 to 6, scale at 7 to 9, the
    // float at 10 and the int's table index at 11. The index arrays below name the first lane of
    // each value.
    std::vector<float> curves = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f, 4, 5, 6, 7.5f, 2.9f};
    int16_t positionCurves[1] = {0};
    int16_t quaternionCurves[1] = {3};
    int16_t scaleCurves[1] = {7};
    // An index of -1 means that the clip has no curve for that value.
    int16_t floatCurves[2] = {10, -1};
    int16_t intCurves[2] = {11, -1};
    // Aligned to four bytes because it stands in for a table of int32_t entries.
    alignas(4) uint8_t table[24] = {};
    AnimatorClipBinding binding{};
};

TEST_F(BindFixture, BoundCurvesFillTheirValuesOthersTakeTheDefaults)
{
    Bind();
    ExpectNear(values->m_PositionValues[0], float4(1, 2, 3, 0), 0.0f);
    ExpectNear(values->m_QuaternionValues[0], float4(0.5f, 0.5f, 0.5f, 0.5f), 0.0f);
    ExpectNear(values->m_ScaleValues[0], float4(4, 5, 6, 1), 0.0f);
    EXPECT_EQ(values->m_FloatValues[0], 7.5f);
    EXPECT_EQ(values->m_FloatValues[1], 60.0f);
    EXPECT_EQ(values->m_IntValues[0], 300);  // entry 2, truncated
    EXPECT_EQ(values->m_IntValues[1], -8);
    ExpectMask({1, 1, 1, 1, 0, 1, 0});
}

// An int curve holds a table index, not the value itself. An index that does not fall on an entry
// must give the default and a cleared mask byte.
TEST_F(BindFixture, AnIntCurveOutsideItsTableAnimatesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 3.0 is the first index past the three entries. -0.5 would truncate to entry 0, so the sign
    // has to be tested before the conversion. 4294967296 is 2 to the 32nd and would wrap to 0 in a
    // 32-bit integer, and NaN and infinity have no integer value at all.
    for (float u : {3.0f, 3.5f, 1e9f, -1.0f, -0.5f, nan, inf, 4294967296.0f}) {
        SCOPED_TRACE(u);
        curves[11] = u;
        // A marker that is neither a default nor a table entry, which shows that binding writes
        // the default instead of leaving the old value.
        values->m_IntValues[0] = 12345;
        Bind();
        EXPECT_EQ(values->m_IntValues[0], -7);
        EXPECT_EQ(mask->m_IntValues[0], 0);
    }
    // Index 0 is the lowest valid one, so rejecting negative numbers must not reject it too.
    curves[11] = 0.0f;
    Bind();
    EXPECT_EQ(values->m_IntValues[0], 100);
    // With an empty table even index 0 lies outside, so the value that bound a moment ago falls
    // back to its default.
    binding.m_IntTableCount = 0;
    Bind();
    EXPECT_EQ(values->m_IntValues[0], -7);
    EXPECT_EQ(mask->m_IntValues[0], 0);
}

TEST_F(BindFixture, ACurveIndexPastTheCurvesAnimatesNothing)
{
    // A value binds only if its last lane fits. Position would need lanes 10 to 12 and the
    // quaternion below lanes 9 to 12, while the last lane is 11. The scale keeps lanes 7 to 9 and
    // is the one value still marked in the mask.
    positionCurves[0] = 10;  // three lanes from 10 run past the 12 curves
    quaternionCurves[0] = 9;
    floatCurves[0] = 12;
    intCurves[0] = 40;
    Bind();
    ExpectNear(values->m_PositionValues[0], float4(9, 9, 9, 0), 0.0f);
    EXPECT_EQ(values->m_FloatValues[0], 50.0f);
    ExpectMask({0, 0, 1, 0, 0, 0, 0});
}

TEST_F(BindFixture, StartAndStopValuesComeFromTheDeltasOfAnimatedValues)
{
    // The clip supplies no samples here. It is needed to build the muscle constant that carries
    // the deltas.
    Clip* clip = evaluation_test::BuildClip(evaluation_test::ClipParts{}, heap);
    ClipMuscleConstant* muscle = evaluation_test::BuildMuscleConstant(clip, heap);
    std::vector<ValueDelta> deltas;
    for (int i = 0; i < 12; ++i)
        deltas.push_back({static_cast<float>(i), static_cast<float>(-i)});
    // Delta i starts at i and stops at -i. Deltas are found through the same indices as the
    // curves, so each expected number below is the lane it was read from: the quaternion starts at
    // (3, 4, 5, 6) and the float at 10.
    evaluation_test::FillArray(muscle->m_ValueArrayDelta, muscle->m_ValueArrayDeltaCount, deltas, heap);
    Bind();
    // Bind has to run first because the mask it fills decides which values are read. Clearing this
    // byte afterwards leaves the scale with a valid curve index but unanimated, so the mask alone
    // must stop the read.
    mask->m_ScaleValues[0] = 0;  // as if the clip did not animate it
    ValueArray* start = CreateValueArray(*constant, heap);
    ValueArray* stop = CreateValueArray(*constant, heap);
    // Markers for the two values that must not be written: the scale is masked out and the second
    // float has no curve.
    start->m_ScaleValues[0] = float4(-3);
    start->m_FloatValues[1] = -4.0f;
    ReadClipStartStopValues(*muscle, binding, *mask, *start, *stop);
    ExpectNear(start->m_PositionValues[0], float4(0, 1, 2, 0), 0.0f);
    ExpectNear(stop->m_PositionValues[0], float4(0, -1, -2, 0), 0.0f);
    ExpectNear(start->m_QuaternionValues[0], float4(3, 4, 5, 6), 0.0f);
    ExpectNear(stop->m_QuaternionValues[0], float4(-3, -4, -5, -6), 0.0f);
    ExpectNear(start->m_ScaleValues[0], float4(-3), 0.0f);
    EXPECT_EQ(start->m_FloatValues[0], 10.0f);
    EXPECT_EQ(stop->m_FloatValues[0], -10.0f);
    EXPECT_EQ(start->m_FloatValues[1], -4.0f);

    // Deltas that end before a value's lanes leave it as it was.
    muscle->m_ValueArrayDeltaCount = 6;
    // Six deltas end at index 5, but the quaternion needs 3 to 6. It is left whole, not filled in
    // part.
    start->m_QuaternionValues[0] = float4(-1);
    ReadClipStartStopValues(*muscle, binding, *mask, *start, *stop);
    ExpectNear(start->m_QuaternionValues[0], float4(-1), 0.0f);
}

// A generic avatar without root motion, four bound floats (defaults 10, 20,
// 30, 40) and a position (unbound by default) and a controller of two layers over one state machine of two
// motion sets whose leaves each test sets by hand. Clips hold constant
// curves; clip k's table binds float i to curve binds[k][i] (or -1).
class LayerFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kFloats = 4;
    static constexpr uint32_t kClips = 6;
    enum ClipName { kA, kB, kC, kAdd, kAddMore, kLoop };

    void SetUp() override
    {
        // The position comes last and has no curve in the base fixture, so that
        // RootMotionLayerFixture can bind it without a value list of its own.
        bindings = MakeConstant({kFloatType, kFloatType, kFloatType, kFloatType, kPositionType}, heap);
        defaults = CreateValueArray(*bindings, heap);
        for (uint32_t i = 0; i < kFloats; ++i)
            defaults->m_FloatValues[i] = 10.0f * static_cast<float>(i + 1);
        BuildClips();
        BuildController();
        // The avatar comes before the workspace, the output and the controller memory because each
        // of them is created from it.
        avatar = MakeAvatar();
        input = CreateAvatarInput(heap);
        memory = CreateAvatarMemory(heap);
        workspace = CreateAvatarWorkspace(*avatar, heap);
        output = CreateAvatarOutput(*avatar, true, heap);
        output->m_Values = CreateValueArray(*bindings, heap);
        controllerMemory = CreateControllerMemory(controller, *avatar, *bindings, heap);
        controllerWorkspace = CreateControllerWorkspace(controller, *avatar, kClips, *bindings, heap);
        // Stops here on failure, since the lines below and InstallStateMachine dereference both
        // pointers.
        ASSERT_NE(controllerMemory, nullptr);
        ASSERT_NE(controllerWorkspace, nullptr);
        memory->m_ControllerMemory = controllerMemory;
        workspace->m_ControllerWorkspace = controllerWorkspace;
        InstallStateMachine();
        clipList = CreateAnimatorClipList(clips, kClips, heap);
        BuildContext();
    }

    // A hook for derived fixtures. It is called from SetUp and not from a constructor, so the
    // override of the derived class is the one that runs.
    virtual AvatarConstant* MakeAvatar()
    {
        return CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform{}, heap);
    }

    // A one-second clip of the curves, each starting and stopping at the delta.
    ClipMuscleConstant* MakeClip(const std::vector<evaluation_test::Curve>& curves, evaluation_test::CurveKind kind,
                                 ValueDelta delta)
    {
        Clip* clip = evaluation_test::BuildClip(evaluation_test::AnalyticParts(curves, kind, 1.0), heap);
        ClipMuscleConstant* muscle = evaluation_test::BuildMuscleConstant(clip, heap);
        // With a length of one second, normalized time and seconds are the same number, which the
        // foot speed test relies on.
        muscle->m_StopTime = 1.0f;
        // One delta for each curve, because the delta array is indexed like the curves.
        std::vector<ValueDelta> deltas(curves.size(), delta);
        evaluation_test::FillArray(muscle->m_ValueArrayDelta, muscle->m_ValueArrayDeltaCount, deltas, heap);
        return muscle;
    }

    // Fills clips and the index tables before BuildContext points the bindings at them. Overrides
    // call this version first and then replace single clips, so the index tables set here stay in
    // force unless they are changed too.
    virtual void BuildClips()
    {
        const float curveValues[kClips] = {0, 5, 7, 3, 4, 5};
        // One row for each clip in the order of ClipName. A drives the first two floats, B, kAdd
        // and kAddMore the first, C the third and kLoop the fourth, so the output slot shows which
        // clip had an effect. The 0 for A among the values above goes unused, as its curves are
        // replaced below.
        const int16_t binds[kClips][kFloats] = {
            {0, 1, -1, -1}, {0, -1, -1, -1}, {-1, -1, 0, -1}, {0, -1, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, 0},
        };
        for (uint32_t k = 0; k < kClips; ++k) {
            std::vector<evaluation_test::Curve> curves;
            const float value = curveValues[k];
            curves.push_back([value](double) { return value; });
            if (k == kA) {  // A holds 1 and 2
                curves[0] = [](double) { return 1.0; };
                curves.push_back([](double) { return 2.0; });
            }
            // Every clip starts at 3 and stops at 1 on each curve.
            clips[k] = MakeClip(curves, evaluation_test::CurveKind::kConstant, ValueDelta{3.0f, 1.0f});
            // Copied into a member because the clip bindings keep a pointer to the row, and the
            // local table ends with this method.
            for (uint32_t i = 0; i < kFloats; ++i)
                floatCurves[k][i] = binds[k][i];
            positionCurves[k][0] = -1;
        }
        // Only this clip loops and blends its loop. The others hold their value at any time, even
        // though their start and stop differ.
        clips[kLoop]->m_LoopTime = true;
        clips[kLoop]->m_LoopBlend = true;
    }

    void BuildController()
    {
        memory::AllocateZeroedArray(controller.m_LayerArray, 2, 16, heap);
        controller.m_LayerCount = 2;
        for (uint32_t i = 0; i < 2; ++i) {
            LayerConstant* layer = InitLayerConstant(heap, 16);
            // Both layers read the same state machine, layer 0 its motion set 0 and layer 1 its
            // motion set 1. They therefore share the state, its time and any transition, and
            // differ in their leaves.
            layer->m_StateMachineIndex = 0;
            layer->m_StateMachineMotionSetIndex = i;
            layer->m_DefaultWeight = 1.0f;
            controller.m_LayerArray[i] = layer;
            layers[i] = layer;
        }
        parameters = MakeConstant({kFloatType}, heap);
        controller.m_Values = parameters;
        controller.m_DefaultValues = CreateValueArray(*parameters, heap);
        // Differs from the second float in all tests, so a parameter that was not updated from the
        // animated value shows up as -1.
        controller.m_DefaultValues->m_FloatValues[0] = -1.0f;
    }

    // One state machine of two motion sets, in its default state with no
    // leaves; its memory and output are set by hand.
    void InstallStateMachine()
    {
        // The records are filled directly and no state machine is stepped, so a test sets
        // transitions, blend factors and times as plain fields.
        machine = memory::AllocateZeroedRecord<StateMachineMemory>(heap, 16);
        machine->m_MotionSetCount = 2;
        memory::AllocateArray(machine->m_MotionSetAutoWeightArray, 2, 1.0f, 16, heap);
        machineOutput = memory::AllocateZeroedRecord<StateMachineOutput>(heap, 16);
        machineOutput->m_MotionSetCount = 2;
        for (StateResult* state : {&machineOutput->m_CurrentState, &machineOutput->m_NextState}) {
            memory::AllocateZeroedArray(state->m_LeafSetArray, 2, 16, heap);
            for (uint32_t m = 0; m < 2; ++m) {
                StateLeafSet& set = state->m_LeafSetArray[m];
                // Each leaf set can hold every clip once. Current and next state together can thus
                // offer 12 leaves, twice the kClips passed to the controller workspace.
                set.m_Capacity = kClips;
                memory::AllocateArray(set.m_ClipIndexArray, kClips, int32_t{-1}, 16, heap);
                memory::AllocateArray(set.m_WeightArray, kClips, 0.0f, 16, heap);
                memory::AllocateArray(set.m_ReverseArray, kClips, uint8_t{0}, 16, heap);
                memory::AllocateArray(set.m_MirrorArray, kClips, uint8_t{0}, 16, heap);
                memory::AllocateArray(set.m_CycleOffsetArray, kClips, 0.0f, 16, heap);
            }
        }
        controllerMemory->m_StateMachineCount = 1;
        memory::AllocateZeroedArray(controllerMemory->m_StateMachineMemory, 1, 16, heap);
        controllerMemory->m_StateMachineMemory[0] = machine;
        controllerWorkspace->m_StateMachineCount = 1;
        memory::AllocateZeroedArray(controllerWorkspace->m_StateMachineOutput, 1, 16, heap);
        controllerWorkspace->m_StateMachineOutput[0] = machineOutput;
    }

    void BuildContext()
    {
        for (uint32_t k = 0; k < kClips; ++k) {
            AnimatorClipBinding& binding = clipBindings[k];
            binding.m_Clip = clips[k];
            binding.m_ClipID = 1000 + k;
            // The bindings point into fixture arrays, and an index changed there later is seen by
            // the next evaluation.
            binding.m_FloatCurves = floatCurves[k];
            binding.m_PositionCurves = positionCurves[k];
        }
        for (uint32_t i = 0; i < 2; ++i) {
            layerMasks[i] = CreateValueArrayMask(*bindings, heap);
            // Both layers may write every value at first. A test narrows a layer by clearing
            // single bytes.
            ValueArrayMaskFill(*layerMasks[i], 1);
            layerBindings[i] = {layerMasks[i], false};
        }
        context.m_DefaultValues = defaults;
        context.m_ValueConstant = bindings;
        context.m_ParameterValueMap = parameterMap;
        context.m_ClipCount = kClips;
        context.m_ClipBindings = clipBindings;
        // No value carries the gravity weight unless a test names one.
        context.m_GravityWeightIndex = -1;
        context.m_LayerCount = 2;
        context.m_LayerBindings = layerBindings;
        context.m_AvatarConstant = avatar;
        context.m_ControllerConstant = &controller;
    }

    struct Leaf {
        ClipName clip;
        float weight;
    };
    // The state's leaves of one motion set.
    void Play(StateResult& state, uint32_t motionSet, std::initializer_list<Leaf> leaves, float time = 0.0f)
    {
        StateLeafSet& set = state.m_LeafSetArray[motionSet];
        // Replaces the leaves of this motion set and leaves those of the other set alone. There is
        // no check against the capacity, so pass at most kClips leaves.
        set.m_Count = 0;
        for (const Leaf& leaf : leaves) {
            set.m_ClipIndexArray[set.m_Count] = leaf.clip;
            set.m_WeightArray[set.m_Count] = leaf.weight;
            ++set.m_Count;
        }
        // Time belongs to the state, not to the motion set, so the last call for a state decides
        // it for both layers. Setting both times alike means no motion between frames; a test that
        // needs motion must change the previous time after this call.
        state.m_NormalizedTime = time;
        state.m_PreviousNormalizedTime = time;
    }
    StateResult& Current() { return machineOutput->m_CurrentState; }
    StateResult& Next() { return machineOutput->m_NextState; }

    void Evaluate() { EvaluateAnimatorLayers(context, *input, *output, *memory, *workspace, *clipList); }
    float Out(uint32_t i) const { return output->m_Values->m_FloatValues[i]; }
    // Puts a known stale number in the output, so a float that evaluation fails to write cannot
    // pass by keeping the result of an earlier run.
    void FillOutput(float value)
    {
        for (uint32_t i = 0; i < kFloats; ++i)
            output->m_Values->m_FloatValues[i] = value;
    }

    CountingAllocator heap;
    ValueArrayConstant* bindings = nullptr;
    ValueArray* defaults = nullptr;
    ClipMuscleConstant* clips[kClips] = {};
    int16_t floatCurves[kClips][kFloats] = {};
    int16_t positionCurves[kClips][1] = {};
    ControllerConstant controller{};
    LayerConstant* layers[2] = {};
    ValueArrayConstant* parameters = nullptr;
    // Entry 0 belongs to the only parameter and names value index 1.
    int32_t parameterMap[1] = {1};  // the parameter follows the second float
    AvatarConstant* avatar = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    ControllerMemory* controllerMemory = nullptr;
    ControllerWorkspace* controllerWorkspace = nullptr;
    StateMachineMemory* machine = nullptr;
    StateMachineOutput* machineOutput = nullptr;
    AnimatorClipList* clipList = nullptr;
    AnimatorClipBinding clipBindings[kClips] = {};
    ValueArrayMask* layerMasks[2] = {};
    AnimatorLayerBinding layerBindings[2] = {};
    AnimatorEvaluationContext context{};
};

TEST_F(LayerFixture, ABaseLayerOfOneFullLeafWritesStraightIntoTheOutput)
{
    // A does animate this float, at 2. The mask must hide that, and the output must still be
    // written, with the default 20 and not the stale 99.
    layerMasks[0]->m_FloatValues[1] = 0;  // the layer may not write the second float
    Play(Current(), 0, {{kA, 1.0f}});
    FillOutput(99.0f);
    // Taken after all setup, so the comparison below covers the evaluation alone and requires it
    // to allocate nothing.
    const int allocations = heap.allocations;
    Evaluate();
    EXPECT_EQ(heap.allocations, allocations);
    EXPECT_EQ(controllerWorkspace->m_LayerValues->m_FloatValues[0], 0.0f);  // nothing went through the layer values
    EXPECT_EQ(Out(0), 1.0f);
    EXPECT_EQ(Out(1), 20.0f);  // animated, outside the layer's mask: its default
    EXPECT_EQ(Out(2), 30.0f);
    EXPECT_EQ(Out(3), 40.0f);
    // The parameter takes the final output after masking, 20, and not the 2 held by A's curve.
    EXPECT_EQ(controllerMemory->m_Values->m_FloatValues[0], 20.0f);
    ASSERT_EQ(controllerWorkspace->m_ClipInfoCount, 1u);
    const ClipInfoRecord& record = controllerWorkspace->m_ClipInfoArray[0];
    EXPECT_EQ(record.m_ClipID, 1000);
    EXPECT_EQ(record.m_LayerIndex, 0u);
    EXPECT_EQ(record.m_Weight, 1.0f);
}

TEST_F(LayerFixture, TheBaseLayerWeighsOneWhateverItsLayerWeight)
{
    for (float weight : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(weight);
        controllerMemory->m_LayerWeights[0] = weight;
        machine->m_MotionSetAutoWeightArray[0] = weight;
        // Half of A at 1 and half of B at 5 give 3. The second float gets half of A's 2 and half
        // of the default 20, which is 11. Neither changes with the layer weight or the automatic
        // weight.
        Play(Current(), 0, {{kA, 0.5f}, {kB, 0.5f}});
        FillOutput(99.0f);
        Evaluate();
        EXPECT_FLOAT_EQ(Out(0), 3.0f);
        EXPECT_FLOAT_EQ(Out(1), 11.0f);  // B leaves the default to its half
        EXPECT_EQ(Out(2), 30.0f);
    }
}

TEST_F(LayerFixture, ASynchronisedOverrideLayerMovesValuesByItsWeight)
{
    struct Case {
        float layerWeight, autoWeight, first;
    };
    // The two weights multiply, and the layer moves the base value 1 towards B's 5 by the product:
    // 0.5 times 0.5 gives 1 + 0.25 * 4 = 2. The first two cases swap the weights and must agree.
    const Case cases[] = {{0.5f, 1.0f, 3.0f}, {1.0f, 0.5f, 3.0f}, {0.5f, 0.5f, 2.0f}, {0.0f, 1.0f, 1.0f},
                          {1.0f, 1.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layerWeight << " x " << c.autoWeight);
        controllerMemory->m_LayerWeights[1] = c.layerWeight;
        machine->m_MotionSetAutoWeightArray[1] = c.autoWeight;
        Play(Current(), 0, {{kA, 1.0f}});
        Play(Current(), 1, {{kB, 1.0f}});
        Evaluate();
        EXPECT_FLOAT_EQ(Out(0), c.first);
        EXPECT_EQ(Out(1), 2.0f);  // only the base layer animates it
        // Both clips are recorded even in the case where the second layer weighs nothing.
        EXPECT_EQ(controllerWorkspace->m_ClipInfoCount, 2u);
    }
}

TEST_F(LayerFixture, AnInterruptedTransitionStartsFromTheSavedResult)
{
    // C (the third float at 7) blends halfway into A.
    machine->m_InTransition = true;
    // A value that one side does not animate blends with its default. The first float is half of
    // 10 and half of 1, or 5.5; the third is half of 7 and half of 30, or 18.5.
    machineOutput->m_BlendFactor = 0.5f;
    Play(Current(), 0, {{kC, 1.0f}});
    Play(Next(), 0, {{kA, 1.0f}});
    Evaluate();
    EXPECT_FLOAT_EQ(Out(0), 5.5f);
    EXPECT_FLOAT_EQ(Out(2), 18.5f);
    const BlendingState& saved = controllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
    EXPECT_FLOAT_EQ(saved.m_DynamicValuesBlending->m_FloatValues[2], 18.5f);
    EXPECT_EQ(saved.m_DynamicValuesBlendingMask->m_FloatValues[2], 1);

    // Interrupted by a transition into B: the saved result stands in for the
    // current state, whose leaves are not read.
    machine->m_InInterruptedTransition = true;
    // A decoy: if its leaves were read, the fourth float would move from 40 towards 5 and a second
    // clip would be recorded.
    Play(Current(), 0, {{kLoop, 1.0f}});
    Play(Next(), 0, {{kB, 1.0f}});
    const float blends[] = {0.25f, 1.0f};
    const float third[] = {0.75f * 18.5f + 0.25f * 30.0f, 30.0f};
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        // Read before evaluating, so the expectation uses the blend this step starts from. In the
        // first step it is 5.5, giving 0.75 * 5.5 + 0.25 * 5 = 5.375.
        const float kept = saved.m_DynamicValuesBlending->m_FloatValues[0];
        machineOutput->m_BlendFactor = blends[step];
        Evaluate();
        EXPECT_FLOAT_EQ(Out(0), (1.0f - blends[step]) * kept + blends[step] * 5.0f);
        EXPECT_FLOAT_EQ(Out(2), third[step]);  // only the saved blend animated it: it fades to its default
        EXPECT_EQ(Out(3), 40.0f);
        EXPECT_EQ(controllerWorkspace->m_ClipInfoCount, 1u);
        // The saved result takes the first leaf slot, weighted like the state it replaces.
        EXPECT_EQ(controllerWorkspace->m_LeafOutputs->m_Weights[0], 1.0f - blends[step]);
    }
}

TEST_F(LayerFixture, AnAdditiveLayerAddsItsClipsDifferenceFromItsStart)
{
    layers[1]->m_LayerBlendingMode = kLayerBlendingAdditive;
    struct Case {
        ClipName clip;
        float weight, first;
    };
    // kAdd holds its start value 3, kAddMore one more.
    const Case cases[] = {{kAdd, 1.0f, 1.0f}, {kAddMore, 1.0f, 2.0f}, {kAddMore, 0.5f, 1.5f}, {kAdd, 0.5f, 1.0f}};
    // The layer adds its weight times the difference between the clip and its start. kAddMore
    // holds 4 and starts at 3, so half weight gives 1 + 0.5 * 1 = 1.5, while kAdd adds nothing at
    // either weight.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << " at " << c.weight);
        controllerMemory->m_LayerWeights[1] = c.weight;
        Play(Current(), 0, {{kA, 1.0f}});
        Play(Current(), 1, {{c.clip, 1.0f}});
        Evaluate();
        EXPECT_FLOAT_EQ(Out(0), c.first);
        EXPECT_EQ(Out(1), 2.0f);
    }
}

TEST_F(LayerFixture, LoopBlendSpreadsTheStartToStopDifferenceOverTheCycle)
{
    // The loop clip holds 5, starts at 3 and stops at 1.
    struct Case {
        float time, fourth;
    };
    // The result is 5 plus the start minus stop difference of 2, scaled by the fraction of the
    // cycle: 0.25 gives 5.5. Whole cycles drop out, so 1.0 gives 5 again and 1.75 gives 5 + 2 *
    // 0.75 = 6.5.
    const Case cases[] = {{0.5f, 6.0f}, {0.0f, 5.0f}, {0.25f, 5.5f}, {1.0f, 5.0f}, {1.75f, 6.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Play(Current(), 0, {{kLoop, 1.0f}}, c.time);
        Evaluate();
        EXPECT_FLOAT_EQ(Out(3), c.fourth);
    }
    // Without loop time the clip is left as it plays.
    clips[kLoop]->m_LoopTime = false;
    Play(Current(), 0, {{kLoop, 1.0f}}, 0.5f);
    Evaluate();
    EXPECT_EQ(Out(3), 5.0f);
}

TEST_F(LayerFixture, LeavesOfMissingClipsAndPastTheSlotsAreSkipped)
{
    clipBindings[kB].m_Clip = nullptr;
    // The missing clip comes first, so skipping it must not stop the leaf after it. Its half of
    // the weight falls to the default, giving 5.5 and not A's plain 1.
    Play(Current(), 0, {{kB, 0.5f}, {kA, 0.5f}});
    Evaluate();
    EXPECT_FLOAT_EQ(Out(0), 0.5f * 1.0f + 0.5f * 10.0f);
    EXPECT_EQ(controllerWorkspace->m_ClipInfoCount, 1u);

    // Current and next leaves together need more slots than there are clips.
    clipBindings[kB].m_Clip = clips[kB];
    machine->m_InTransition = true;
    machineOutput->m_BlendFactor = 0.5f;
    // Eight leaves compete for six slots, and the surplus must be dropped without writing past the
    // arrays.
    Play(Current(), 0, {{kA, 0.25f}, {kB, 0.25f}, {kC, 0.25f}, {kAdd, 0.25f}});
    Play(Next(), 0, {{kA, 0.5f}, {kB, 0.5f}, {kC, 0.5f}, {kAdd, 0.5f}});
    Evaluate();
    EXPECT_EQ(controllerWorkspace->m_ClipInfoCount, kClips);
    EXPECT_TRUE(std::isfinite(Out(0)));
}

TEST_F(LayerFixture, LayersWithoutAStateMachineOrWithBadIndicesAreSkipped)
{
    Play(Current(), 0, {{kA, 1.0f}});
    Play(Current(), 1, {{kB, 1.0f}});
    layers[1]->m_StateMachineIndex = kLayerNoStateMachine;
    Evaluate();
    EXPECT_EQ(Out(0), 1.0f);
    layers[1]->m_StateMachineIndex = 0;
    // The machine has motion sets 0 and 1, so 2 is the first index out of range.
    layers[1]->m_StateMachineMotionSetIndex = 2;
    Evaluate();
    EXPECT_EQ(Out(0), 1.0f);
    // With valid indices the same layer writes B's 5 again, which shows that the indices alone
    // caused the skipping above.
    layers[1]->m_StateMachineMotionSetIndex = 1;
    Evaluate();
    EXPECT_EQ(Out(0), 5.0f);
}

// The same controller on a generic avatar of two nodes whose second is the
// root motion bone, its position bound to the position value; clip B holds
// that position at (2, 3, 4), starting at 3s and stopping at 1s.
class RootMotionLayerFixture : public LayerFixture {
protected:
    AvatarConstant* MakeAvatar() override
    {
        Skeleton* skeleton = CreateSkeleton(2, 0, heap);
        // Node 1 hangs below node 0 and is passed below as the root motion bone. Its rest position
        // (0, 1, 0) matches the default that SetUp gives the position value.
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_ID[0] = 1;
        skeleton->m_ID[1] = 2;
        SkeletonPose* pose = CreateSkeletonPose(*skeleton, heap);
        pose->m_X[1].t = float4(0, 1, 0, 0);
        return CreateAvatarConstant(skeleton, pose, pose, nullptr, skeleton, 1, xform{}, heap);
    }
    void BuildClips() override
    {
        LayerFixture::BuildClips();
        std::vector<evaluation_test::Curve> curves = {[](double) { return 2.0; }, [](double) { return 3.0; },
                                                      [](double) { return 4.0; }};
        // Replaces the base fixture's B but keeps its float index, so curve 0 now feeds both the x
        // of the position and the first float.
        clips[kB] = MakeClip(curves, evaluation_test::CurveKind::kConstant, ValueDelta{3.0f, 1.0f});
        positionCurves[kB][0] = 0;
    }
    void SetUp() override
    {
        // Must run first, because it creates the avatar, the context and the defaults that the
        // lines below use or change.
        LayerFixture::SetUp();
        ASSERT_TRUE(AvatarHasMotion(*avatar));
        ASSERT_FALSE(AvatarIsHuman(*avatar));
        context.m_BoneCount = 2;
        context.m_BoneBindings = boneBindings;
        layerBindings[0].m_RootMotion = true;
        defaults->m_PositionValues[0] = float4(0, 1, 0, 0);  // the bone's rest
    }
    // Node 0 is bound to nothing. Node 1 takes position value 0 and leaves its other two entries
    // unbound.
    AnimatorBoneBinding boneBindings[2] = {{kNoBoundValue, kNoBoundValue, kNoBoundValue},
                                           {0, kNoBoundValue, kNoBoundValue}};
};

TEST_F(RootMotionLayerFixture, TheMotionTransformsComeFromTheRootMotionBonesValues)
{
    // Names the first float. B drives it from the x curve, so the gravity weight is expected to be
    // 2.
    context.m_GravityWeightIndex = 0;
    Play(Current(), 0, {{kB, 1.0f}});
    Evaluate();
    const MotionOutput& motion = *output->m_MotionOutput;
    ExpectNear(motion.m_MotionX.t, float4(2, 3, 4, 0), 0.0f);
    ExpectNear(motion.m_MotionStartX.t, float4(3, 3, 3, 0), 0.0f);
    ExpectNear(motion.m_MotionStopX.t, float4(1, 1, 1, 0), 0.0f);
    ExpectNear(motion.m_DX.t, float4(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(motion.m_GravityWeight, 2.0f);  // the gravity weight value B animates
    ExpectNear(output->m_Values->m_PositionValues[0], float4(2, 3, 4, 0), 0.0f);

    // A clip that does not animate the bone leaves it at its default.
    Play(Current(), 0, {{kA, 1.0f}});
    Evaluate();
    ExpectNear(output->m_MotionOutput->m_MotionX.t, float4(0, 1, 0, 0), 0.0f);
    ExpectNear(output->m_MotionOutput->m_MotionStartX.t, float4(0, 1, 0, 0), 0.0f);
    EXPECT_EQ(output->m_MotionOutput->m_GravityWeight, 1.0f);  // A animates the gravity weight value at 1
}

// The same controller on the humanoid: clips A and B hold the first body
// muscle at 0.3 and 0.7 (B starting at 0.7), clip C holds it at 0.3 while
// its right foot goal moves along x at one unit a second.
class HumanLayerFixture : public LayerFixture {
protected:
    AvatarConstant* MakeAvatar() override
    {
        Human& human = humanoid.human();
        return CreateAvatarConstant(human.m_Skeleton.Get(), human.m_SkeletonPose.Get(), human.m_SkeletonPose.Get(),
                                    &human, nullptr, -1, xform{}, heap);
    }
    void BuildClips() override
    {
        // The base version still sets the index tables. A's second float keeps index 1 although
        // the new A has one curve, so that index now points past the curves.
        LayerFixture::BuildClips();
        clips[kA] = MuscleClip({[](double) { return 0.3; }}, 0.3f);
        clips[kB] = MuscleClip({[](double) { return 0.7; }}, 0.7f);
        clips[kC] = MuscleClip({[](double) { return 0.3; }, [](double t) { return t; }}, 0.3f);
        // Each goal takes seven consecutive slots and the first is its x position. Curve 1 equals
        // the time, hence one unit a second.
        clips[kC]->m_IndexArray[kGoalSlot + 7 * kRightFootGoal] = 1;
    }
    ClipMuscleConstant* MuscleClip(const std::vector<evaluation_test::Curve>& curves, float start)
    {
        // Start and stop are equal, so a clip that holds its start value adds nothing on an
        // additive layer.
        ClipMuscleConstant* muscle = MakeClip(curves, evaluation_test::CurveKind::kDense, ValueDelta{start, start});
        muscle->m_IndexArray[kBodyDoFSlot + 0] = 0;
        return muscle;
    }
    void SetUp() override
    {
        LayerFixture::SetUp();
        ASSERT_TRUE(AvatarIsHuman(*avatar));
        // The default mask has the root bit set, which makes each layer a body layer until a test
        // clears the bit.
        for (LayerConstant* layer : layers)
            layer->m_BodyMask = HumanPoseMask{};
    }
    // The pose that receives every layer, while Body reads the one that receives only layers whose
    // mask has the root bit.
    float Every() const { return output->m_HumanPose->m_DoFArray[0]; }
    float Body() const { return output->m_BodyHumanPose->m_DoFArray[0]; }

    humanoid_fixture::Humanoid humanoid;
};

TEST_F(HumanLayerFixture, LayersLayTheirPosesOverTheOutputPosesByTheirBodyMasks)
{
    Play(Current(), 0, {{kA, 1.0f}});
    Evaluate();
    EXPECT_FLOAT_EQ(Every(), 0.3f);
    EXPECT_FLOAT_EQ(Body(), 0.3f);

    // Half weight moves the muscle from A's 0.3 halfway to B's 0.7, which is 0.5.
    controllerMemory->m_LayerWeights[1] = 0.5f;
    Play(Current(), 1, {{kB, 1.0f}});
    Evaluate();
    EXPECT_FLOAT_EQ(Every(), 0.5f);
    EXPECT_FLOAT_EQ(Body(), 0.5f);

    layers[1]->m_BodyMask.Set(kMaskRootBit, false);
    Evaluate();
    EXPECT_FLOAT_EQ(Every(), 0.5f);
    EXPECT_FLOAT_EQ(Body(), 0.3f);  // not a body layer

    layers[1]->m_LayerBlendingMode = kLayerBlendingAdditive;
    // Puts the root bit back. Without it the body pose would stay at 0.3 whatever the additive
    // layer did.
    layers[1]->m_BodyMask = HumanPoseMask{};
    Evaluate();
    EXPECT_FLOAT_EQ(Every(), 0.3f);  // B at its start adds nothing
    EXPECT_FLOAT_EQ(Body(), 0.3f);
}

TEST_F(HumanLayerFixture, TheFasterFootCarriesLessOfThePivot)
{
    Play(Current(), 0, {{kC, 1.0f}}, 0.5f);
    // Has to follow Play, which sets both times to 0.5.
    Current().m_PreviousNormalizedTime = 0.4f;
    struct Case {
        float dt, rightSpeed, pivotWeight;
    };
    // The right foot moves 0.1 between the two times.
    const Case cases[] = {{0.1f, 1.0f, 0.25f / 1.5f}, {0.2f, 0.5f, 0.25f}, {0.0f, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        input->m_DeltaTime = c.dt;
        Evaluate();
        EXPECT_NEAR(workspace->m_RightFootLinearSpeed, c.rightSpeed, 1e-4f);
        EXPECT_EQ(workspace->m_LeftFootLinearSpeed, 0.0f);
        EXPECT_NEAR(memory->m_PivotWeight, c.pivotWeight, 1e-4f);
        EXPECT_TRUE(std::isfinite(workspace->m_RightFootAngularSpeed));
    }
}

// A humanoid avatar evaluated without a controller: only the feet pivot runs.
class FeetPivotFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Human& human = humanoid.human();
        avatar = CreateAvatarConstant(human.m_Skeleton.Get(), human.m_SkeletonPose.Get(), human.m_SkeletonPose.Get(),
                                      &human, nullptr, -1, xform{}, heap);
        ASSERT_TRUE(AvatarIsHuman(*avatar));
        input = CreateAvatarInput(heap);
        memory = CreateAvatarMemory(heap);
        workspace = CreateAvatarWorkspace(*avatar, heap);
        output = CreateAvatarOutput(*avatar, true, heap);
        context.m_AvatarConstant = avatar;
        // With equal weight on both feet the pivot lies at their midpoint, (1, 0.5, 2).
        output->m_HumanPose->m_GoalArray[kLeftFootGoal].m_X.t = float4(0, 0, 0, 0);
        output->m_HumanPose->m_GoalArray[kRightFootGoal].m_X.t = float4(2, 1, 4, 0);
    }
    void Evaluate() { EvaluateAnimatorLayers(context, *input, *output, *memory, *workspace, *clips); }

    humanoid_fixture::Humanoid humanoid;
    CountingAllocator heap;
    AvatarConstant* avatar = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    AnimatorClipList emptyClips{};
    // Evaluate dereferences this pointer, so it refers to an empty list even though no controller
    // plays a clip.
    AnimatorClipList* clips = &emptyClips;
    AnimatorEvaluationContext context{};
};

TEST_F(FeetPivotFixture, TheFirstEvaluationIsNotCorrectedLaterOnesFollowThePivot)
{
    // An old pivot away from the feet. The first evaluation must replace it without turning the
    // jump into root motion.
    memory->m_Pivot = float4(1, 2, 3, 0);
    ASSERT_TRUE(memory->m_FirstEval);
    Evaluate();
    ExpectNear(output->m_MotionOutput->m_DX.t, float4(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);  // both feet still
    ExpectNear(memory->m_Pivot, float4(1, 0.5f, 2, 0), 1e-6f);

    // The test clears the flag itself so that the next evaluation takes the correcting path.
    memory->m_FirstEval = false;
    input->m_FeetPivotWeight = 0.5f;
    memory->m_AvatarX.t = float4(0, 0, 10, 0);
    Evaluate();
    // The pivot moved from (1, 0.5, 2) to the feet's previous midpoint, the origin.
    ExpectNear(output->m_MotionOutput->m_DX.t, float4(0.5f, 0, 1, 0), 1e-6f);
    // The pivot moved by (1, 0.5, 2). Half of that with the height dropped is (0.5, 0, 1), which
    // is scaled by the human's size before it is added to the avatar's position at z = 10.
    const float scale = humanoid.human().m_Scale;
    ExpectNear(workspace->m_PredictedBodyX.t, float4(0.5f * scale, 0, 10 + scale, 0), 1e-5f);
}

} // namespace layer_evaluation_tests
