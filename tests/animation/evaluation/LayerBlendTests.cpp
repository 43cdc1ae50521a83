/*
 * Checks how layers are blended, in two stages: the leaves of one layer are combined into that
 * layer's values, motion or human pose, and the layer is then put onto the accumulated output. The
 * inputs are small numbers whose weighted sums can be worked out by hand. Fields outside the mask
 * start with marker values, so a stray write shows up. Many cases run in sequence on the same
 * records, so a later expectation can depend on what an earlier call left there.
 */
#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/HumanPoseArithmetic.h"
#include "Runtime/animation/evaluation/LayerEvaluation.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectNear;
using evaluation_test::MakeConstant;

namespace layer_blend_tests {

// A block's slot array of offset pointers over the given records.
template <class T, std::size_t N>
struct Slots {
    // Takes the records by array reference, so that T and N are deduced and a test can write just
    // Slots leaves(records). The slots refer to the records without owning them, so the records
    // must outlive the array.
    explicit Slots(T* const (&records)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            slots[i].Set(records[i]);
    }
    OffsetPtr<T> slots[N];
};

// Two floats and one position; the mask selects the first float and the position.
class LeafValuesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        constant = MakeConstant({kFloatType, kFloatType, kPositionType}, heap);
        mask = CreateValueArrayMask(*constant, heap);
        // The second float stays unselected. Its value of -2 in the layer is the marker that must
        // survive a blend.
        mask->m_FloatValues[0] = 1;
        mask->m_PositionValues[0] = 1;
        defaults = Make(10.0f, 20.0f, float4(1, 1, 1, 0));
        layer = Make(-1.0f, -2.0f, float4(-1, -1, -1, 0));
    }
    ValueArray* Make(float a, float b, float4 p)
    {
        ValueArray* values = CreateValueArray(*constant, heap);
        values->m_FloatValues[0] = a;
        values->m_FloatValues[1] = b;
        values->m_PositionValues[0] = p;
        return values;
    }

    CountingAllocator heap;
    ValueArrayConstant* constant = nullptr;
    ValueArrayMask* mask = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* layer = nullptr;
};

TEST_F(LeafValuesFixture, NoLeafGivesTheDefaultsUnderTheMaskOnly)
{
    // Without leaves the slots and weights may be null. False means that the result is in the
    // layer and not in the output.
    EXPECT_FALSE(BlendLeafValues(*defaults, *mask, nullptr, nullptr, 0, *layer, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(layer->m_FloatValues[0], 10.0f);
    EXPECT_EQ(layer->m_FloatValues[1], -2.0f);
    ExpectNear(layer->m_PositionValues[0], float4(1, 1, 1, 0));
}

TEST_F(LeafValuesFixture, ASingleFullLeafIsCopiedOrLeftInTheOutput)
{
    ValueArray* leaf = Make(3.0f, 4.0f, float4(5, 5, 5, 0));
    ValueArray* const records[] = {leaf};
    Slots leaves(records);
    // Just under 1 but still treated as full weight, hence the exact comparison with 3.0. A real
    // blend with the default of 10 would give about 3.0000045.
    const float weights[] = {1.0f - 5e-7f};
    EXPECT_FALSE(BlendLeafValues(*defaults, *mask, leaves.slots, weights, 1, *layer, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(layer->m_FloatValues[0], 3.0f);
    EXPECT_EQ(layer->m_FloatValues[1], -2.0f);

    ValueArray* output = Make(7.0f, 8.0f, float4(9, 9, 9, 0));
    ValueArray* untouched = Make(-1.0f, -2.0f, float4(-1, -1, -1, 0));
    // With output values given, a single full leaf is taken to be there already. The call returns
    // true and writes neither array: the layer keeps -1 and the output keeps 7, although the leaf
    // record says 3.
    EXPECT_TRUE(BlendLeafValues(*defaults, *mask, leaves.slots, weights, 1, *untouched, nullptr, nullptr, output, false));
    EXPECT_EQ(untouched->m_FloatValues[0], -1.0f);
    EXPECT_EQ(output->m_FloatValues[0], 7.0f);
}

TEST_F(LeafValuesFixture, SeveralLeavesBlendWithTheDefaultsUnlessAdditive)
{
    ValueArray* first = Make(2.0f, 0.0f, float4(2, 0, 0, 0));
    ValueArray* second = Make(4.0f, 0.0f, float4(0, 4, 0, 0));
    ValueArray* const records[] = {first, second};
    Slots leaves(records);
    const float weights[] = {0.25f, 0.25f};
    BlendLeafValues(*defaults, *mask, leaves.slots, weights, 2, *layer, nullptr, nullptr, nullptr, false);
    // The weights add up to 0.5 and the defaults fill the other half: 2 * 0.25 + 4 * 0.25 + 10 *
    // 0.5 = 6.5. The position follows the same sum, for example y = 0 + 1 + 0.5.
    EXPECT_FLOAT_EQ(layer->m_FloatValues[0], 0.5f + 1.0f + 5.0f);
    EXPECT_EQ(layer->m_FloatValues[1], -2.0f);
    ExpectNear(layer->m_PositionValues[0], float4(1.0f, 1.5f, 0.5f, 0));

    // An additive layer gets no share of the defaults, so only 0.5 + 1.0 = 1.5 is left.
    BlendLeafValues(*defaults, *mask, leaves.slots, weights, 2, *layer, nullptr, nullptr, nullptr, true);
    EXPECT_FLOAT_EQ(layer->m_FloatValues[0], 1.5f);
}

TEST_F(LeafValuesFixture, TheFirstOfSeveralLeavesIsReadFromTheOutputValues)
{
    ValueArray* first = Make(100.0f, 0.0f, float4(100, 0, 0, 0));  // stale: the leaf went to the output
    ValueArray* second = Make(4.0f, 0.0f, float4(0, 4, 0, 0));
    ValueArray* output = Make(2.0f, 0.0f, float4(2, 0, 0, 0));
    ValueArray* const records[] = {first, second};
    Slots leaves(records);
    const float weights[] = {0.5f, 0.5f};
    // The first leaf is read as 2 from the output, giving 0.5 * 2 + 0.5 * 4 = 3; its stale record
    // would give 52. The return value is false because the blended result goes to the layer.
    EXPECT_FALSE(BlendLeafValues(*defaults, *mask, leaves.slots, weights, 2, *layer, nullptr, nullptr, output, false));
    EXPECT_FLOAT_EQ(layer->m_FloatValues[0], 3.0f);
    ExpectNear(layer->m_PositionValues[0], float4(1, 2, 0, 0));
}

TEST_F(LeafValuesFixture, ATransitionSavesTheResultAndTheMask)
{
    ValueArray* saved = Make(0.0f, 0.0f, float4(0.0f));
    ValueArrayMask* savedMask = CreateValueArrayMask(*constant, heap);
    // Set beforehand to show that the saved mask is replaced by the layer's mask and not merged
    // with it: this entry must end up 0.
    savedMask->m_FloatValues[1] = 1;
    ValueArray* leaf = Make(3.0f, 4.0f, float4(5, 5, 5, 0));
    ValueArray* const records[] = {leaf};
    Slots leaves(records);
    const float half[] = {0.5f};
    BlendLeafValues(*defaults, *mask, leaves.slots, half, 1, *layer, saved, savedMask, nullptr, false);
    // One leaf at half weight is filled up with the defaults, 3 * 0.5 + 10 * 0.5 = 6.5. The
    // unselected float of the saved values is not written.
    EXPECT_FLOAT_EQ(saved->m_FloatValues[0], 6.5f);
    EXPECT_EQ(saved->m_FloatValues[1], 0.0f);
    EXPECT_EQ(savedMask->m_FloatValues[0], 1);
    EXPECT_EQ(savedMask->m_FloatValues[1], 0);
    EXPECT_EQ(savedMask->m_PositionValues[0], 1);

    // Left in the output, the result is saved from there.
    ValueArray* output = Make(7.0f, 8.0f, float4(9, 9, 9, 0));
    const float full[] = {1.0f};
    EXPECT_TRUE(BlendLeafValues(*defaults, *mask, leaves.slots, full, 1, *layer, saved, savedMask, output, false));
    EXPECT_EQ(saved->m_FloatValues[0], 7.0f);
    ExpectNear(saved->m_PositionValues[0], float4(9, 9, 9, 0));
}

// Puts one number into a different axis of each transform and into the gravity weight, so a test
// can tell which field was blended. Rotations keep what InitMotionOutput gives them.
MotionOutput Motion(float z)
{
    MotionOutput motion;
    InitMotionOutput(motion);
    motion.m_DX.t = float4(0, 0, z, 0);
    motion.m_MotionX.t = float4(z, 0, 0, 0);
    motion.m_PrevLeftFootX.t = float4(0, z, 0, 0);
    motion.m_GravityWeight = z;
    return motion;
}

TEST(LeafMotionTests, OneFullLeafCopiesSeveralBlendNoneKeeps)
{
    MotionOutput a = Motion(2.0f), b = Motion(4.0f);
    MotionOutput* const records[] = {&a, &b};
    Slots leaves(records);
    const HumanPoseMask full;
    MotionOutput layer = Motion(9.0f), saved = Motion(0.0f);

    // With no leaves the layer's motion stays at 9. Leaf values behave differently and fall back
    // to the defaults.
    BlendLeafMotions(leaves.slots, nullptr, 0, layer, nullptr, true, false, full);
    EXPECT_EQ(layer.m_DX.t.z(), 9.0f);

    const float one[] = {1.0f};
    // A single full leaf is copied to the layer and, as a record to save into is given, to that
    // one too.
    BlendLeafMotions(leaves.slots, one, 1, layer, &saved, true, false, full);
    EXPECT_EQ(layer.m_DX.t.z(), 2.0f);
    EXPECT_EQ(saved.m_MotionX.t.x(), 2.0f);

    const float halves[] = {0.5f, 0.5f};
    // Equal halves of 2 and 4 give 3, for the gravity weight as well as for the transforms.
    BlendLeafMotions(leaves.slots, halves, 2, layer, nullptr, true, false, full);
    EXPECT_FLOAT_EQ(layer.m_DX.t.z(), 3.0f);
    EXPECT_FLOAT_EQ(layer.m_GravityWeight, 3.0f);
}

TEST(LeafHumanPoseTests, OneFullLeafCopiesSeveralBlend)
{
    HumanPose a, b, layer, saved;
    InitHumanPose(a);
    InitHumanPose(b);
    InitHumanPose(layer);
    InitHumanPose(saved);
    a.m_DoFArray[3] = 1.0f;
    b.m_DoFArray[3] = 3.0f;
    HumanPose* const records[] = {&a, &b};
    Slots leaves(records);
    const float one[] = {1.0f};
    BlendLeafHumanPoses(leaves.slots, one, 1, layer, &saved);
    EXPECT_EQ(layer.m_DoFArray[3], 1.0f);
    EXPECT_EQ(saved.m_DoFArray[3], 1.0f);
    const float halves[] = {0.5f, 0.5f};
    // Without a record to save into, the earlier saved pose must stay as it was, which the last
    // check confirms with 1.0.
    BlendLeafHumanPoses(leaves.slots, halves, 2, layer, nullptr);
    EXPECT_FLOAT_EQ(layer.m_DoFArray[3], 2.0f);
    EXPECT_EQ(saved.m_DoFArray[3], 1.0f);
}

TEST(LayerMotionTests, BaseReplacesOverrideInterpolatesAdditiveComposes)
{
    const HumanPoseMask full;
    const MotionOutput layer = Motion(2.0f);
    MotionOutput output = Motion(8.0f);
    // Layer 0 is the base and replaces the output whatever else is passed: here it is marked
    // additive and has weight 0, yet 8 becomes 2.
    LayerBlendMotion(layer, 0, true, output, false, false, full, 0.0f);
    EXPECT_EQ(output.m_DX.t.z(), 2.0f);
    EXPECT_EQ(output.m_MotionX.t.x(), 2.0f);

    struct Case {
        bool additive;
        float weight;
        float dz, motionX, gravity;
    };
    // Starting from 8 with a layer of 2, an override at 0.5 gives 8 + (2 - 8) * 0.5 = 5, and an
    // additive layer at 0.5 gives 8 + 2 * 0.5 = 9. A negative additive weight leaves the output
    // alone.
    const Case cases[] = {
        {false, 0.0f, 8.0f, 8.0f, 8.0f},
        {false, 0.5f, 5.0f, 5.0f, 5.0f},
        {false, 1.0f, 2.0f, 2.0f, 2.0f},
        {true, -1.0f, 8.0f, 8.0f, 8.0f},
        {true, 0.5f, 9.0f, 9.0f, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "additive " << c.additive << " weight " << c.weight);
        // Reset for each case, because the call blends into the output in place.
        output = Motion(8.0f);
        LayerBlendMotion(layer, 1, c.additive, output, true, false, full, c.weight);
        EXPECT_FLOAT_EQ(output.m_DX.t.z(), c.dz);
        EXPECT_FLOAT_EQ(output.m_MotionX.t.x(), c.motionX);
        EXPECT_FLOAT_EQ(output.m_GravityWeight, c.gravity);
    }
}

TEST(LayerMotionTests, AdditiveHumanLayersTouchWhatTheBodyMaskSelects)
{
    MotionOutput layer = Motion(2.0f);
    layer.m_DX.q = normalize(float4(0, 1, 0, 1));
    MotionOutput output = Motion(8.0f);
    output.m_DX.q = normalize(float4(0, 1, 0, 1));  // 90 degrees about y
    HumanPoseMask legsOnly;
    // A new mask selects everything, so both words are cleared before the leg muscles 18 to 33 are
    // set.
    legsOnly.word0 = 0;
    legsOnly.word1 = 0;
    for (uint32_t dof = 18; dof < 34; ++dof)
        legsOnly.Set(kMaskDoFBit + dof, true);
    LayerBlendMotion(layer, 1, true, output, false, true, legsOnly, 1.0f);
    // Without the root bit the step and the motion root keep their 8, while the left foot still
    // moves, 8 + 2 = 10, because the mask selects its leg.
    EXPECT_EQ(output.m_DX.t.z(), 8.0f);
    EXPECT_EQ(output.m_MotionX.t.x(), 8.0f);
    EXPECT_FLOAT_EQ(output.m_PrevLeftFootX.t.y(), 10.0f);

    legsOnly.Set(kMaskRootBit, true);
    // Starts again from 8, since the call above has already changed the foot.
    output = Motion(8.0f);
    output.m_DX.q = normalize(float4(0, 1, 0, 1));
    LayerBlendMotion(layer, 1, true, output, false, true, legsOnly, 1.0f);
    // The layer's step is taken in the output's turned frame: z becomes x.
    ExpectNear(output.m_DX.t, float4(2, 0, 8, 0), 1e-5f);
    // Two turns of 90 degrees about y compose to 180 degrees, whose quaternion is (0, 1, 0, 0).
    ExpectNear(output.m_DX.q, float4(0, 1, 0, 0), 1e-5f);
    EXPECT_FLOAT_EQ(output.m_GravityWeight, 10.0f);
}

TEST(LayerHumanPoseTests, BaseSetsBothPosesOthersBlendWhereTheMaskAndHandsAllow)
{
    Human human;
    InitHuman(human);
    // Only the left hand exists, so the right hand's 4 in the layer must never reach either pose.
    human.m_HasLeftHand = true;
    human.m_HasRightHand = false;
    HumanPose layer, every, body;
    InitHumanPose(layer);
    InitHumanPose(every);
    InitHumanPose(body);
    layer.m_DoFArray[0] = 4.0f;
    layer.m_LeftHandPose.m_DoFArray[0] = 4.0f;
    layer.m_RightHandPose.m_DoFArray[0] = 4.0f;
    // A leftover value that the base layer has to clear, even though the mask leaves muscle 1 out.
    every.m_DoFArray[1] = 7.0f;

    HumanPoseMask spineOnly;
    spineOnly.word0 = 1u << (kMaskDoFBit + 0);
    spineOnly.word1 = 0;
    // As the base, the layer sets both poses at weight 0. The mask limits what is taken from it,
    // so muscle 0 becomes 4 and the rest is reset.
    LayerBlendHumanPose(human, layer, spineOnly, 0, false, every, body, 0.0f);
    EXPECT_EQ(every.m_DoFArray[0], 4.0f);
    EXPECT_EQ(every.m_DoFArray[1], 0.0f);
    EXPECT_EQ(body.m_DoFArray[0], 4.0f);

    // An override layer without the root reaches only the pose of every layer.
    HumanPoseMask noRoot;
    noRoot.Set(kMaskRootBit, false);
    LayerBlendHumanPose(human, layer, noRoot, 1, false, every, body, 0.5f);
    // Muscle 0 blends 4 with 4 and shows no change; the left hand goes from 0 to 4 * 0.5 = 2. The
    // body pose is left out because the mask lacks the root.
    EXPECT_FLOAT_EQ(every.m_DoFArray[0], 4.0f);
    EXPECT_FLOAT_EQ(every.m_LeftHandPose.m_DoFArray[0], 2.0f);
    EXPECT_EQ(every.m_RightHandPose.m_DoFArray[0], 0.0f);
    EXPECT_EQ(body.m_LeftHandPose.m_DoFArray[0], 0.0f);

    const HumanPoseMask full;
    // With the root selected, the additive layer reaches both poses: muscle 0 gains 4 * 0.5 and
    // goes from 4 to 6. The body's left hand was still 0, so it ends at 2.
    LayerBlendHumanPose(human, layer, full, 2, true, every, body, 0.5f);
    EXPECT_FLOAT_EQ(every.m_DoFArray[0], 6.0f);
    EXPECT_FLOAT_EQ(body.m_DoFArray[0], 6.0f);
    EXPECT_FLOAT_EQ(body.m_LeftHandPose.m_DoFArray[0], 2.0f);
    EXPECT_EQ(body.m_RightHandPose.m_DoFArray[0], 0.0f);

    // An additive layer of weight 0 adds nothing, so muscle 0 stays at the 6 left by the call
    // before.
    LayerBlendHumanPose(human, layer, full, 2, true, every, body, 0.0f);
    EXPECT_FLOAT_EQ(every.m_DoFArray[0], 6.0f);
}

} // namespace layer_blend_tests
