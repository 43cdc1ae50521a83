/*
 * Checks how a controller and its clips are turned into one shared table of animated properties,
 * with a per-clip map from each slot to the clip's own curve position. The helpers describe clips
 * and layers in short form, MakeClip and MakeController turn them into runtime data, and Bind
 * builds the bindings that the tests then read through Clip() and Value(). A curve's position is
 * the sum of the widths of the bindings before it, which is where most expected numbers come from.
 * The bindings are allocated from a counting heap, and the fixture checks at the end that nothing
 * is left on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/ControllerBuilder.h"
#include "tests/LogRecorder.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimationSetBindingsTests {

using namespace gaitwork;

// Blocks from the C heap, each one tracked, so a test sees what is left.
class LiveHeap final : public memory::Allocator {
public:
    // Frees whatever a test left behind; the count of live blocks has been checked by then.
    ~LiveHeap()
    {
        for (void* block : m_Live)
            std::free(block);
    }
    void* Allocate(std::size_t size, std::size_t align) override
    {
        // Alignment is raised to at least 16 and the size rounded up to a multiple of 16, so a
        // request for 20 bytes takes 32.
        void* block = std::aligned_alloc(align < 16 ? 16 : align, (size + 15) & ~std::size_t(15));
        m_Live.insert(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        // A pointer that is not in the set, such as null or one already released, is passed over.
        if (m_Live.erase(pointer) != 0)
            std::free(pointer);
    }
    std::size_t LiveBlocks() const { return m_Live.size(); }

private:
    std::set<void*> m_Live;
};

// Leaves the script reference at its default; a test that needs one sets it on the result.
GenericBinding Property(uint16_t classID, uint32_t attribute, uint32_t path = 0, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = classID;
    binding.customType = customType;
    return binding;
}
// Takes the path first and the attribute second, the reverse of Property.
GenericBinding Transform(uint32_t path, uint32_t attribute) { return Property(4, attribute, path); }
GenericBinding Reference(uint16_t classID, uint32_t attribute)
{
    GenericBinding binding = Property(classID, attribute);
    // Marks the curve as an object reference, which puts it in the integer slots instead of the
    // float ones.
    binding.isPPtrCurve = 1;
    return binding;
}
GenericBinding Position(uint32_t path) { return Transform(path, 1); }
GenericBinding Rotation(uint32_t path) { return Transform(path, 2); }
GenericBinding Scale(uint32_t path) { return Transform(path, 3); }
// Class 95 with custom type 8 is a muscle curve and gets no slot. The same class without a custom
// type is an ordinary animator float and does get one.
GenericBinding Muscle(uint32_t attribute) { return Property(95, attribute, 0, 8); }

// How many curves a binding takes.
uint32_t Width(const GenericBinding& binding)
{
    // A position or scale takes 3 curves, a rotation 4, and another transform attribute 1, like a
    // property of another class.
    return binding.classID == 4 ? TransformBindingFloatCount(binding.attribute) : 1;
}

// A clip's bindings and which of them have changing (dense) curves; the
// others are constant with the values given, in binding order.
struct ClipShape {
    ClipShape(std::vector<GenericBinding> animatedCurves, std::vector<GenericBinding> constantCurves = {},
             std::vector<float> values = {})
        : animated(std::move(animatedCurves)), constant(std::move(constantCurves)), constantValues(std::move(values))
    {
    }
    std::vector<GenericBinding> animated;
    std::vector<GenericBinding> constant;
    std::vector<float> constantValues;  // empty: 0.5 for every curve
};

// A layer without mask elements lets every value through.
struct LayerShape {
    LayerShape(uint32_t machine = 0, std::vector<SkeletonMaskElement> elements = {})
        : stateMachine(machine), mask(std::move(elements))
    {
    }
    uint32_t stateMachine = 0;
    std::vector<SkeletonMaskElement> mask;
};

class AnimationSetTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    void TearDown() override
    {
        // Released before the clips, since the entries of the set point into the runtime data of
        // those clips.
        DestroyAnimationSetBindings(bindings, heap);
        for (Object* object : made)
            DestroyObjectAndFree(object);
        // Has to come after the bindings are destroyed, or their blocks would be counted as left
        // over.
        EXPECT_EQ(heap.LiveBlocks(), 0u);
    }

    PPtr<AnimationClip> MakeClip(const ClipShape& shape, const char* name = "clip")
    {
        AnimationClipDescription description;
        description.hasMuscleClip = true;
        MuscleClipDescription& muscle = description.muscleClip;
        // One changing curve per lane. Together with the constants appended below, this keeps the
        // curves in the same order as the bindings: after a rotation, the next binding starts at
        // curve 4.
        for (const GenericBinding& binding : shape.animated)
            for (uint32_t lane = 0; lane < Width(binding); ++lane)
                muscle.denseCurves.push_back({0.0f, 1.0f});
        uint32_t constants = 0;
        for (const GenericBinding& binding : shape.constant)
            constants += Width(binding);
        muscle.constantCurves = shape.constantValues;
        // Fills a short list up with 0.5, so the constant curves always match what the bindings
        // need.
        muscle.constantCurves.resize(constants, 0.5f);
        muscle.bindings = shape.animated;
        muscle.bindings.insert(muscle.bindings.end(), shape.constant.begin(), shape.constant.end());
        auto* clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        clip->SetName(name);
        // Hands the clip to TearDown, which destroys it.
        made.push_back(clip);
        EXPECT_TRUE(DescribeAnimationClip(*clip, description));
        return PPtr<AnimationClip>(clip);
    }

    ControllerConstant& MakeController(const std::vector<LayerShape>& layers,
                                       const std::vector<uint32_t>& parameters = {})
    {
        auto* controller = memory::AllocateZeroedRecord<ControllerConstant>(arena, 8);
        controller->m_LayerCount = static_cast<uint32_t>(layers.size());
        // Room for one entry more than needed, so that a controller without layers still asks for
        // a block that is not empty.
        auto* layerArray = static_cast<OffsetPtr<LayerConstant>*>(
            arena.Allocate(sizeof(OffsetPtr<LayerConstant>) * (layers.size() + 1), 8));
        for (std::size_t l = 0; l < layers.size(); ++l) {
            LayerConstant* layer = InitLayerConstant(arena, 8);
            layer->m_StateMachineIndex = layers[l].stateMachine;
            auto* mask = memory::AllocateZeroedRecord<SkeletonMask>(arena, 8);
            mask->m_Count = static_cast<uint32_t>(layers[l].mask.size());
            auto* elements = static_cast<SkeletonMaskElement*>(
                arena.Allocate(sizeof(SkeletonMaskElement) * (layers[l].mask.size() + 1), 8));
            std::copy(layers[l].mask.begin(), layers[l].mask.end(), elements);
            mask->m_Data.Set(elements);
            layer->m_SkeletonMask.Set(mask);
            // The arena returns raw memory here, so each pointer is constructed in place before it
            // is set.
            new (&layerArray[l]) OffsetPtr<LayerConstant>();
            layerArray[l].Set(layer);
        }
        controller->m_LayerArray.Set(layerArray);
        ValueArrayConstant* values =
            CreateValueArrayConstant(kFloatType, static_cast<uint32_t>(parameters.size()), arena);
        // Only the IDs matter to the binding: they are matched against the attributes of animator
        // curves.
        for (std::size_t p = 0; p < parameters.size(); ++p)
            values->m_ValueArray[p].m_ID = parameters[p];
        controller->m_Values.Set(values);
        return *controller;
    }

    const AnimationSetBindings& Bind(const ControllerConstant& controller,
                                     const std::vector<PPtr<AnimationClip>>& clips)
    {
        // Replaces what an earlier call built, so a reference returned by that call must not be
        // used any more. On the first call the pointer is null, which is accepted.
        DestroyAnimationSetBindings(bindings, heap);
        bindings = CreateAnimationSetBindings(&controller, clips, heap, "Racer");
        EXPECT_NE(bindings, nullptr);
        return *bindings;
    }

    // The index is the clip's place in the list given to Bind, including entries that could not be
    // bound.
    const AnimationSetClip& Clip(uint32_t index) const { return bindings->m_AnimationSet->m_ClipArray[index]; }
    const ValueConstant& Value(uint32_t index) const
    {
        return bindings->m_AnimationSet->m_BindingValues->m_ValueArray.Get()[index];
    }

    memory::ChainedAllocator arena{64 * 1024};
    LiveHeap heap;
    AnimationSetBindings* bindings = nullptr;
    std::vector<Object*> made;
};

TEST(AnimationSetBindingsBasics, TransformFloatCountByAttribute)
{
    const struct {
        uint32_t attribute;
        // Attributes outside 1 to 3 count as one float, even the largest 32-bit value.
        uint32_t floats;
    } cases[] = {{1, 3}, {2, 4}, {3, 3}, {0, 1}, {4, 1}, {0xFFFFFFFFu, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TransformBindingFloatCount(c.attribute), c.floats) << c.attribute;
}

TEST(AnimationSetBindingsBasics, NullIsAcceptedAndANullConstantBindsNothing)
{
    LiveHeap heap;
    EXPECT_EQ(CreateAnimationSetBindings(nullptr, {}, heap), nullptr);
    DestroyAnimationSetBindings(nullptr, heap);
    DestroyAnimationSet(nullptr, heap);
    DestroyAnimationSetMemory(nullptr, heap);
    // A null controller must not leave a partly built result on the heap.
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST_F(AnimationSetTest, TwoClipsBindingOnePropertyShareASlotWithTheirOwnCurves)
{
    const GenericBinding blink = Property(114, 77);
    const PPtr<AnimationClip> a = MakeClip({{blink, Position(10)}, {}});
    const PPtr<AnimationClip> b = MakeClip({{Position(10), Rotation(20), blink}, {}});
    const AnimationSetBindings& set = Bind(MakeController({{}}), {a, b});
    ASSERT_EQ(set.m_FloatBindingCount, 1u);
    ASSERT_EQ(set.m_TransformBindingCount, 2u);
    EXPECT_EQ(set.m_AnimatedTransformCount, 2u);
    // Clip a has blink at curve 0 and the position at 1 to 3, four curves in all. Clip b has the
    // position at 0 to 2, the rotation at 3 to 6 and blink at 7, which makes eight.
    EXPECT_EQ(Clip(0).m_FloatCurves[0], 0);
    EXPECT_EQ(Clip(0).m_PositionCurves[0], 1);
    EXPECT_EQ(Clip(0).m_QuaternionCurves[0], -1) << "clip a lacks the rotation";
    EXPECT_EQ(Clip(1).m_PositionCurves[0], 0);
    EXPECT_EQ(Clip(1).m_QuaternionCurves[0], 3);
    EXPECT_EQ(Clip(1).m_FloatCurves[0], 7);
    EXPECT_EQ(Clip(0).m_UsedCurveCount, 4);
    EXPECT_EQ(Clip(1).m_UsedCurveCount, 8);
    // A kind without slots gets no array at all, unlike a slot the clip does not animate, whose
    // entry is -1.
    EXPECT_EQ(Clip(0).m_ScaleCurves, nullptr) << "no scale slot";
    EXPECT_EQ(Clip(0).m_IntCurves, nullptr);
    EXPECT_EQ(set.m_AnimationSet->m_MappingStride, 4u);
}

TEST_F(AnimationSetTest, ATransformIsConstantOnlyWhenConstantAndEqualInEveryClip)
{
    const struct {
        const char* name;
        ClipShape first, second;
        bool constant;
    } cases[] = {
        {"equal constants", {{}, {Position(5)}, {1, 2, 3}}, {{}, {Position(5)}, {1, 2, 3}}, true},
        {"one clip only", {{}, {Position(5)}, {1, 2, 3}}, {{Property(114, 1)}, {}}, true},
        {"different constants", {{}, {Position(5)}, {1, 2, 3}}, {{}, {Position(5)}, {1, 2, 4}}, false},
        {"animated in one", {{}, {Position(5)}, {1, 2, 3}}, {{Position(5)}, {}}, false},
    };
    for (const auto& c : cases) {
        const AnimationSetBindings& set = Bind(MakeController({{}}), {MakeClip(c.first), MakeClip(c.second)});
        ASSERT_EQ(set.m_TransformBindingCount, 1u) << c.name;
        EXPECT_EQ(set.m_AnimatedTransformCount, c.constant ? 0u : 1u) << c.name;
        ASSERT_EQ(set.m_ConstantValueCount, c.constant ? 3u : 0u) << c.name;
        if (c.constant)
            EXPECT_EQ(std::vector<float>(set.m_ConstantValues, set.m_ConstantValues + 3),
                      (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(Clip(0).m_PositionCurves[0], 0) << c.name;
        // The constant values are stored once for the set, so the clip needs none of its curves
        // evaluated, although its position is still mapped to curve 0.
        EXPECT_EQ(Clip(0).m_UsedCurveCount, c.constant ? 0 : 3) << c.name << ": constants need no sampling";
    }
}

TEST_F(AnimationSetTest, ATransformWhoseConstantsRunPastTheClipIsNotReadAsConstant)
{
    // Made empty and then described again by hand, because MakeClip would pad the constants to the
    // three floats the position needs.
    const PPtr<AnimationClip> clip = MakeClip({{}});
    AnimationClipDescription description;
    description.hasMuscleClip = true;
    description.muscleClip.constantCurves = {1.0f};  // a position needs three
    description.muscleClip.bindings = {Position(5)};
    ASSERT_TRUE(DescribeAnimationClip(*clip.Resolve(), description));
    const AnimationSetBindings& set = Bind(MakeController({{}}), {clip});
    ASSERT_EQ(set.m_TransformBindingCount, 1u);
    // With too few values to read, the position is treated as animated and no constant is copied.
    EXPECT_EQ(set.m_AnimatedTransformCount, 1u);
    EXPECT_EQ(set.m_ConstantValueCount, 0u);
}

TEST_F(AnimationSetTest, AnimatedTransformsComeFirstThenConstantOnes)
{
    const PPtr<AnimationClip> clip = MakeClip({{Rotation(9)}, {Position(1), Scale(2)}, {0, 0, 0, 4, 5, 6}});
    const AnimationSetBindings& set = Bind(MakeController({{}}), {clip});
    ASSERT_EQ(set.m_TransformBindingCount, 3u);
    EXPECT_EQ(set.m_AnimatedTransformCount, 1u);
    // Path 9 comes first because it is animated, although its rotation would sort after the
    // position by attribute.
    EXPECT_EQ(set.m_TransformBindings[0].path, 9u);
    EXPECT_EQ(set.m_TransformBindings[1].path, 1u);
    EXPECT_EQ(set.m_TransformBindings[2].path, 2u);
    // Stored in slot order: three floats for the position, then three for the scale.
    EXPECT_EQ(std::vector<float>(set.m_ConstantValues, set.m_ConstantValues + set.m_ConstantValueCount),
              (std::vector<float>{0, 0, 0, 4, 5, 6}));
    // The animated rotation takes curves 0 to 3, so the position starts at 4 and the scale at 7.
    EXPECT_EQ(Clip(0).m_PositionCurves[0], 4);
    EXPECT_EQ(Clip(0).m_ScaleCurves[0], 7);
}

TEST_F(AnimationSetTest, SlotsFollowTheKeyOrder)
{
    GenericBinding scripted = Property(114, 3, 2);
    // Negative on purpose: compared as signed, -6 sorts before 8, while as unsigned it would come
    // last.
    scripted.script = PPtr<Object>(InstanceID(-6));
    // Has the lower attribute but the higher script ID, so its place after "scripted" shows that
    // the script is compared before the attribute.
    GenericBinding laterScript = Property(114, 1, 2);
    laterScript.script = PPtr<Object>(InstanceID(8));
    // Listed out of slot order, so that slot numbers and curve positions cannot be confused.
    const std::vector<GenericBinding> curves = {
        Scale(5), laterScript, Reference(212, 40), Position(20), scripted, Rotation(9), Property(23, 50, 1, 21),
        Property(23, 60, 1), Position(3), Reference(23, 41), Property(23, 70, 0)};
    const AnimationSetBindings& set = Bind(MakeController({{}}), {MakeClip({curves, {}})});
    std::vector<std::pair<uint32_t, uint32_t>> transforms;
    for (std::size_t i = 0; i < set.m_TransformBindingCount; ++i)
        transforms.emplace_back(set.m_TransformBindings[i].attribute, set.m_TransformBindings[i].path);
    // Sorted by attribute and then by path, so both positions come before the rotation and the
    // scale.
    EXPECT_EQ(transforms, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}, {1, 20}, {2, 9}, {3, 5}}));
    std::vector<uint32_t> floats;
    for (std::size_t i = 0; i < set.m_FloatBindingCount; ++i)
        floats.push_back(set.m_FloatBindings[i].attribute);
    // Class 23 before 114; then custom type, path, script (signed), attribute.
    EXPECT_EQ(floats, (std::vector<uint32_t>{70, 60, 50, 3, 1}));
    ASSERT_EQ(set.m_PPtrBindingCount, 2u);
    // Attribute 41 belongs to class 23 and attribute 40 to class 212, so the class decides before
    // the attribute.
    EXPECT_EQ(set.m_PPtrBindings[0].attribute, 41u);
    EXPECT_EQ(set.m_PPtrBindings[1].attribute, 40u);

    // The value table: floats, references, then transforms by kind index.
    const AnimationSet& animationSet = *set.m_AnimationSet;
    // Five floats, two references and four transforms.
    ASSERT_EQ(animationSet.m_BindingValues->m_Count, 11u);
    // The index counts within one type: value 6 is the second reference and has index 1, while
    // value 10 is the only scale and has index 0.
    const struct {
        uint32_t value, id, type, index;
    } values[] = {{0, 70, kFloatType, 0}, {4, 1, kFloatType, 4},       {5, 41, kIntType, 0},
                  {6, 40, kIntType, 1},   {7, 3, kPositionType, 0},    {8, 20, kPositionType, 1},
                  {9, 9, kQuaternionType, 0}, {10, 5, kScaleType, 0}};
    for (const auto& v : values) {
        EXPECT_EQ(Value(v.value).m_ID, v.id) << v.value;
        EXPECT_EQ(Value(v.value).m_Type, v.type) << v.value;
        EXPECT_EQ(Value(v.value).m_Index, v.index) << v.value;
        EXPECT_EQ(Value(v.value).m_TypeID, 0u) << v.value;
    }
    // Curve positions: scale 5 starts the clip, "laterScript" follows it.
    EXPECT_EQ(Clip(0).m_ScaleCurves[0], 0);
    // The scale covers curves 0 to 2, so "laterScript", the last float slot, is at 3. The class
    // 212 reference follows at 4 and the position of path 20 at 5.
    EXPECT_EQ(Clip(0).m_FloatCurves[4], 3);
    EXPECT_EQ(Clip(0).m_IntCurves[1], 4);
    EXPECT_EQ(Clip(0).m_PositionCurves[1], 5);
}

TEST_F(AnimationSetTest, MuscleCurvesAndUnknownTransformPartsTakeNoSlotButAdvanceTheCurvePosition)
{
    const PPtr<AnimationClip> clip =
        MakeClip({{Muscle(1), Property(114, 9), Muscle(2), Transform(4, 9), Position(4)}, {}});
    const AnimationSetBindings& set = Bind(MakeController({{}}), {clip});
    ASSERT_EQ(set.m_FloatBindingCount, 1u);
    EXPECT_EQ(set.m_FloatBindings[0].attribute, 9u);
    EXPECT_EQ(set.m_TransformBindingCount, 1u) << "attribute 9 of a transform drives nothing";
    EXPECT_EQ(set.m_AnimationSet->m_BindingValues->m_Count, 2u);
    // The muscle before it takes curve 0. The second muscle and the unknown transform part take 2
    // and 3, so the position starts at 4 and ends at 6, which makes seven used curves.
    EXPECT_EQ(Clip(0).m_FloatCurves[0], 1);
    EXPECT_EQ(Clip(0).m_PositionCurves[0], 4);
    EXPECT_EQ(Clip(0).m_UsedCurveCount, 7);
}

TEST_F(AnimationSetTest, AHumanoidClipWithoutGenericCurvesUsesItsLargestIndexPlusOne)
{
    const PPtr<AnimationClip> clip = MakeClip({{}, {}, {}});
    AnimationClipDescription description;
    description.hasMuscleClip = true;
    // Twelve curves with no bindings, so the number in use can only come from the index array
    // filled below.
    description.muscleClip.constantCurves.assign(12, 0.0f);
    ASSERT_TRUE(DescribeAnimationClip(*clip.Resolve(), description));
    ClipMuscleConstant* muscle = clip.Resolve()->GetRuntimeClip();
    muscle->m_IndexArray[kRootSlot] = 3;
    muscle->m_IndexArray[kBodyDoFSlot] = 9;
    muscle->m_IndexArray[kRightHandDoFSlot] = 2;
    Bind(MakeController({{}}), {clip});
    // The largest index set here is 9, so curves 0 to 9 are needed: ten of the twelve.
    EXPECT_EQ(Clip(0).m_UsedCurveCount, 10);
    EXPECT_EQ(Clip(0).m_Clip, muscle);

    // With true the buffers are sized for the ten curves in use; with false, further down, they
    // hold all twelve.
    AnimationSetMemory* memory = CreateAnimationSetMemory(*bindings->m_AnimationSet, true, heap);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_ClipMemories[0]->m_ConstantCurveCount, 10u);
    EXPECT_EQ(memory->m_ClipOutput->m_Count, 10u);
    // Belongs to the test, not to the bindings, so it has to be released here for the heap to end
    // empty.
    DestroyAnimationSetMemory(memory, heap);
    memory = CreateAnimationSetMemory(*bindings->m_AnimationSet, false, heap);
    EXPECT_EQ(memory->m_ClipOutput->m_Count, 12u) << "every curve of the clip";
    DestroyAnimationSetMemory(memory, heap);
}

TEST_F(AnimationSetTest, WithoutClipsEveryLayerStillGetsAMask)
{
    const AnimationSetBindings& set = Bind(MakeController({{}, {1}, {}}, {5, 6}), {});
    const AnimationSet& animationSet = *set.m_AnimationSet;
    EXPECT_EQ(animationSet.m_ClipCount, 0u);
    EXPECT_EQ(animationSet.m_ClipArray, nullptr);
    EXPECT_EQ(animationSet.m_LayerCount, 3u);
    for (uint32_t l = 0; l < 3; ++l)
        EXPECT_NE(animationSet.m_LayerMasks[l], nullptr) << l;
    EXPECT_EQ(set.m_FloatBindings, nullptr);
    EXPECT_EQ(set.m_TransformBindings, nullptr);
    EXPECT_EQ(set.m_ConstantValues, nullptr);
    EXPECT_EQ(animationSet.m_BindingValues->m_Count, 0u);
    ASSERT_EQ(animationSet.m_ParameterCount, 2u);
    // No clip drives the parameter, which -1 stands for; the gravity weight below uses the same
    // mark.
    EXPECT_EQ(animationSet.m_ParameterSlots[0], -1);
    EXPECT_EQ(animationSet.m_GravityWeightSlot, -1);
    // The smallest capacity seen here: this controller has no state machines that would ask for
    // more.
    EXPECT_EQ(animationSet.m_BlendCapacity, 2u);
}

TEST_F(AnimationSetTest, ASkeletonMaskDropsUnmaskedTransformsAndReferencesButNeverFloats)
{
    const PPtr<AnimationClip> clip =
        MakeClip({{Position(10), Position(20), Rotation(30), Property(114, 20), Reference(212, 10),
                   Reference(212, 11)}});
    // The first layer has no mask. The second keeps path 10, drops path 20 and keeps path 30,
    // whose weight of 0.5 is enough.
    const ControllerConstant& controller =
        MakeController({{}, {0, {{10, 1.0f}, {20, 0.0f}, {30, 0.5f}}}});
    Bind(controller, {clip});
    const AnimationSet& set = *bindings->m_AnimationSet;
    const ValueArrayMask& open = *set.m_LayerMasks[0];
    const ValueArrayMask& masked = *set.m_LayerMasks[1];
    const auto bytes = [](const OffsetPtr<uint8_t>& entries, uint32_t count) {
        return std::vector<uint8_t>(entries.Get(), entries.Get() + count);
    };
    EXPECT_EQ(bytes(open.m_PositionValues, 2), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(bytes(open.m_IntValues, 2), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(bytes(masked.m_PositionValues, 2), (std::vector<uint8_t>{1, 0})) << "path 20 has weight 0";
    EXPECT_EQ(bytes(masked.m_QuaternionValues, 1), (std::vector<uint8_t>{1}));
    // The float survives a layer whose mask does not list its path, and its attribute 20 is not
    // matched against the mask either.
    EXPECT_EQ(bytes(masked.m_FloatValues, 1), (std::vector<uint8_t>{1}));
    // Attribute 10 is in the mask and kept; 11 is not listed and is dropped.
    EXPECT_EQ(bytes(masked.m_IntValues, 2), (std::vector<uint8_t>{1, 0})) << "a reference matches by its attribute";
}

TEST_F(AnimationSetTest, AnimatorCurvesDriveTheirParametersAndTheGravityWeightFindsItsSlot)
{
    // The table has to exist before the checksum below is computed.
    BuildCrc32Table();
    // The second argument is the length of the name, 13 characters.
    const uint32_t gravity = ComputeCrc32("GravityWeight", 13);
    const PPtr<AnimationClip> first = MakeClip({{Property(114, 1), Property(95, 600), Property(95, 700)}, {}});
    const PPtr<AnimationClip> second = MakeClip({{Property(95, gravity), Property(95, 999)}, {}});
    Bind(MakeController({{}}, {700, 800, 600}), {first, second});
    const AnimationSet& set = *bindings->m_AnimationSet;
    // Looks the slot up instead of fixing a number, since the place of the gravity curve depends
    // on its checksum. The class is compared as well, because other classes may use the same
    // attribute.
    const auto slotOf = [&](uint32_t attribute) {
        for (std::size_t i = 0; i < bindings->m_FloatBindingCount; ++i)
            if (bindings->m_FloatBindings[i].classID == 95 && bindings->m_FloatBindings[i].attribute == attribute)
                return static_cast<int32_t>(i);
        return -1;
    };
    EXPECT_EQ(set.m_ParameterSlots[0], slotOf(700));
    // Parameter 800 has no curve in either clip.
    EXPECT_EQ(set.m_ParameterSlots[1], -1);
    EXPECT_EQ(set.m_ParameterSlots[2], slotOf(600));
    EXPECT_EQ(set.m_GravityWeightSlot, slotOf(gravity));
    EXPECT_NE(set.m_GravityWeightSlot, -1);
}

TEST_F(AnimationSetTest, MissingClipsAndClipsWithoutMuscleClipKeepAnEmptyEntry)
{
    const PPtr<AnimationClip> bound = MakeClip({{Property(114, 1)}, {}});
    auto* legacy = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
    made.push_back(legacy);
    const PPtr<AnimationClip> unknown(InstanceID(987654));
    // A null reference, a clip without a muscle clip, a usable clip and an ID that names no
    // object.
    Bind(MakeController({{}}), {PPtr<AnimationClip>(), PPtr<AnimationClip>(legacy), bound, unknown});
    const AnimationSet& set = *bindings->m_AnimationSet;
    ASSERT_EQ(set.m_ClipCount, 4u);
    for (uint32_t c : {0u, 1u, 3u}) {
        EXPECT_EQ(Clip(c).m_Clip, nullptr) << c;
        // The entry keeps its place in the list, so clip numbers held elsewhere still fit when a
        // clip is missing.
        EXPECT_EQ(Clip(c).m_ClipIndex, static_cast<int32_t>(c));
        EXPECT_EQ(Clip(c).m_FloatCurves, nullptr) << c;
        EXPECT_EQ(Clip(c).m_UsedCurveCount, 0) << c;
    }
    EXPECT_EQ(Clip(2).m_ClipIndex, 2);
    EXPECT_EQ(Clip(2).m_FloatCurves[0], 0);

    AnimationSetMemory* memory = CreateAnimationSetMemory(set, true, heap);
    ASSERT_NE(memory, nullptr);
    // An entry without a clip gets no memory, so users of the memory have to expect null at its
    // index.
    EXPECT_EQ(memory->m_ClipMemories[0], nullptr);
    EXPECT_NE(memory->m_ClipMemories[2], nullptr);
    DestroyAnimationSetMemory(memory, heap);
}

TEST_F(AnimationSetTest, APropertyPastTheSixteenBitCurvePositionsRefusesItsClip)
{
    const auto floats = [](uint32_t count) {
        std::vector<GenericBinding> curves;
        for (uint32_t i = 0; i < count; ++i)
            curves.push_back(Property(114, i));
        return curves;
    };
    // Fills positions 0 to 32767, so the property added next is the first that does not fit.
    std::vector<GenericBinding> tooFar = floats(kAnimationSetCurveLimit);
    tooFar.push_back(Property(114, 5));  // at curve 32768
    // Muscle curves store no position but still advance it, so the property after them lands on
    // 32768 as well.
    std::vector<GenericBinding> muscles(kAnimationSetCurveLimit, Muscle(1));  // need no position
    muscles.push_back(Property(114, 5));
    std::vector<GenericBinding> fits = floats(kAnimationSetCurveLimit);
    const PPtr<AnimationClip> far = MakeClip({{}, tooFar}, "Far");
    const PPtr<AnimationClip> skipping = MakeClip({{}, muscles}, "Skipping");
    const PPtr<AnimationClip> full = MakeClip({{}, fits}, "Full");

    // Created after the clips, so the entries counted below come from the binding.
    LogRecorder log;
    Bind(MakeController({{}}), {far, full, skipping});
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("'Far'"), std::string::npos) << LogRecorder::Entries()[0].message;
    EXPECT_NE(LogRecorder::Entries()[1].message.find("'Skipping'"), std::string::npos);
    EXPECT_EQ(Clip(0).m_Clip, nullptr);
    // The whole clip is refused, including the properties whose positions would have fitted.
    EXPECT_EQ(Clip(0).m_FloatCurves, nullptr);
    EXPECT_EQ(Clip(2).m_Clip, nullptr);
    ASSERT_NE(Clip(1).m_Clip, nullptr);
    EXPECT_EQ(bindings->m_FloatBindingCount, kAnimationSetCurveLimit);
    // The last curve that fits, at the largest value a signed 16-bit number can hold.
    EXPECT_EQ(Clip(1).m_FloatCurves[kAnimationSetCurveLimit - 1], 32767);
}

TEST_F(AnimationSetTest, ADataBuilderControllerBindsItsClipListWithBlendRoomAndMasks)
{
    // Hashed names: which of the two is smaller is not known here, so the mask checks below
    // compare them to find the slots.
    const uint32_t body = ControllerNameId("Body");
    const uint32_t arm = ControllerNameId("Body/Arm");
    std::vector<AnimationClip*> clips;
    for (const ClipShape& shape : {ClipShape{{Position(body), Property(114, 1)}}, ClipShape{{Position(arm)}},
                                 ClipShape{{Property(114, 1)}}, ClipShape{{Rotation(arm), Position(body)}}})
        clips.push_back(MakeClip(shape).Resolve());
    // Holds the compiled controller, so it has to stay alive through every Bind below.
    memory::ChainedAllocator controllerArena(4096);
    CompiledController compiled;
    ASSERT_TRUE(CompileController(EveryPartControllerDescription(clips), controllerArena, compiled));

    LogRecorder log;
    Bind(*compiled.constant, compiled.clips);
    EXPECT_TRUE(LogRecorder::Entries().empty());
    const AnimationSet& set = *bindings->m_AnimationSet;
    ASSERT_EQ(set.m_ClipCount, compiled.clips.size());
    for (uint32_t c = 0; c < set.m_ClipCount; ++c) {
        EXPECT_EQ(Clip(c).m_Clip, compiled.clips[c].Resolve()->GetRuntimeClip()) << c;
        // Compares each entry with the earlier ones: the same clip listed twice must map to the
        // same curves.
        for (uint32_t d = 0; d < c; ++d)
            if (compiled.clips[d] == compiled.clips[c])
                EXPECT_EQ(Clip(d).m_PositionCurves[0], Clip(c).m_PositionCurves[0]) << "a clip listed twice";
    }
    EXPECT_EQ(set.m_BlendCapacity, 4u) << "a 1D tree weighs two leaves at once";
    EXPECT_EQ(set.m_LayerCount, 2u);
    // Positions by path: body, then the arm; the synchronised layer's mask holds the body.
    ASSERT_EQ(bindings->m_TransformBindingCount, 3u);
    EXPECT_EQ(set.m_LayerMasks[0]->m_PositionValues[1], 1);
    // Positions are sorted by path, so the body has slot 0 if its hash is the smaller and slot 1
    // otherwise.
    EXPECT_EQ(set.m_LayerMasks[1]->m_PositionValues[body < arm ? 0 : 1], 1);
    EXPECT_EQ(set.m_LayerMasks[1]->m_PositionValues[body < arm ? 1 : 0], 0);
    // The only rotation belongs to the arm, which this layer's mask leaves out.
    EXPECT_EQ(set.m_LayerMasks[1]->m_QuaternionValues[0], 0);

    // A state machine claiming more motion sets than its states hold.
    StateMachineConstant& machine = *compiled.constant->m_StateMachineArray[0];
    ++machine.m_MotionSetCount;
    // Frees the set that the reference above points to, so the checks from here on read through
    // bindings.
    Bind(*compiled.constant, compiled.clips);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("'Racer'"), std::string::npos);
    // The count that does not match is reported with the controller's name, and the capacity stays
    // at 4.
    EXPECT_EQ(bindings->m_AnimationSet->m_BlendCapacity, 4u);
    // A layer naming a state machine the controller lacks is skipped.
    --machine.m_MotionSetCount;
    // Seven is beyond the controller's state machines, and the other layer is marked as having
    // none, so neither can ask for blend room.
    compiled.constant->m_LayerArray[0]->m_StateMachineIndex = 7;
    compiled.constant->m_LayerArray[1]->m_StateMachineIndex = kLayerNoStateMachine;
    Bind(*compiled.constant, compiled.clips);
    // Falls back to 2, the same value as for a controller without clips and state machines.
    EXPECT_EQ(bindings->m_AnimationSet->m_BlendCapacity, 2u);
}

} // namespace AnimationSetBindingsTests
