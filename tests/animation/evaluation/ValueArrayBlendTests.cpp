/*
 * Checks how arrays of typed values are mixed: a weighted blend of several inputs, a layer laid
 * over an output, and an additive difference taken and applied. The constant describes which
 * entries exist, so it is created first, and the mask and the arrays are then sized from it. The
 * fixture tests work out one entry of each kind by hand, with a mask that selects everything
 * unless a test refills it. The last test uses many entries and compares the blend with a plain
 * loop bit for bit.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/BlendRules.h"
#include "Runtime/animation/evaluation/ValueArrayBlend.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::CountingAllocator;
using evaluation_test::ExpectEqual;
using evaluation_test::ExpectNear;
using evaluation_test::MakeConstant;

namespace {

// One position, quaternion, scale, float and int each, every entry selected.
class BlendFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        constant = MakeConstant({kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType, kBoolType}, heap);
        mask = CreateValueArrayMask(*constant, heap);
        ValueArrayMaskFill(*mask, 1);
    }
    // Fills entry 0 of five kinds. The bool entry of the constant is left as CreateValueArray made
    // it, and no test here looks at it.
    ValueArray* Make(float4 position, float4 rotation, float4 scale, float f, int32_t i)
    {
        ValueArray* values = CreateValueArray(*constant, heap);
        values->m_PositionValues[0] = position;
        values->m_QuaternionValues[0] = rotation;
        values->m_ScaleValues[0] = scale;
        values->m_FloatValues[0] = f;
        values->m_IntValues[0] = i;
        return values;
    }
    ValueArray* Fresh() { return CreateValueArray(*constant, heap); }

    CountingAllocator heap;
    ValueArrayConstant* constant = nullptr;
    ValueArrayMask* mask = nullptr;
};

TEST(BlendRuleTests, ScaleAndTransformRules)
{
    // Scales accumulate linearly: 2·0.25 + 4·0.75 = 3.5. The 9 handed to ScaleBlendNeutral must
    // leave no trace in the sum.
    const float4 s = ScaleBlendAccumulate(ScaleBlendAccumulate(ScaleBlendNeutral(float4(9.0f)), float4(2, 2, 2, 0),
                                                               float4(0.25f)),
                                          float4(4, 4, 4, 0), float4(0.75f));
    ExpectNear(s, float4(3.5f, 3.5f, 3.5f, 0), 1e-6f);
    ExpectEqual(ScaleDifference(float4(3, 2, 1, 0), float4(1, 1, 1, 0)), float4(2, 1, 0, 0));
    // 1 + (3 − 1)·0.5 = 2: the difference is weighted and then added, which fits ScaleDifference
    // being a subtraction and not a ratio.
    ExpectEqual(ScaleAddDifference(float4(1), float4(3), float4(1), float4(0.5f)), float4(2));
    ExpectEqual(ScaleLerp(float4(1), float4(3), float4(0.5f)), float4(2));

    xform a, b;
    a.t = float4(1, 2, 3, 0);
    a.q = normalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    a.s = float4(2, 2, 2, 1);
    b.t = float4(3, 2, 1, 0);
    // The minus puts b.q on the opposite side from a.q, with a negative dot product. The blend
    // therefore has to flip it, and at weight 1 the result is −b.q: the same rotation, with the
    // sign that agrees with a.q.
    b.q = -normalize(float4(0.3f, -0.2f, 0.1f, 0.9f));
    b.s = float4(4, 4, 4, 1);
    const xform atZero = XformBlend(a, b, float4(0.0f));
    ExpectEqual(atZero.t, a.t);
    ExpectNear(atZero.q, a.q, 1e-7f);
    const xform atOne = XformBlend(a, b, float4(1.0f));
    ExpectEqual(atOne.t, b.t);
    ExpectEqual(atOne.s, b.s);
    ExpectNear(atOne.q, -b.q, 1e-6f);
    // q and −q blend to q at any weight.
    for (float w : {0.0f, 0.3f, 0.5f, 1.0f}) {
        // Without the flip, q and −q would cancel to zero at weight 0.5 and leave nothing to
        // normalize.
        xform c = a;
        c.q = -a.q;
        ExpectNear(XformBlend(a, c, float4(w)).q, a.q, 1e-6f);
    }
    // Weighting gives a scale of 1 even at full weight, although a.s is 2.
    const xform one = XformWeight(a, float4(1.0f));
    ExpectEqual(one.s, float4(1, 1, 1, 1));
    ExpectNear(one.q, a.q, 1e-6f);
    // At weight 0 the rotation is the identity, but it keeps the sign of b.q, whose last lane is
    // negative. (0, 0, 0, −1) and (0, 0, 0, 1) are the same rotation.
    const xform zero = XformWeight(b, float4(0.0f));
    ExpectEqual(zero.t, float4(0, 0, 0, 0));
    ExpectNear(zero.q, float4(0, 0, 0, -1), 1e-7f);
}

TEST_F(BlendFixture, WeightedBlendFillsTheMissingWeightFromTheDefaults)
{
    ValueArray* a = Make(float4(1, 0, 0, 0), quatIdentity(), float4(2), 1.0f, 1);
    ValueArray* b = Make(float4(0, 1, 0, 0), quatIdentity(), float4(4), 2.0f, 2);
    ValueArray* defaults = Make(float4(0, 0, 1, 0), quatIdentity(), float4(1), 10.0f, 3);
    const ValueArray* inputs[] = {a, b};
    const float weights[] = {0.3f, 0.3f};
    ValueArray* output = Fresh();
    // The weights add up to 0.6, so the defaults come in with the remaining 0.4. The float is
    // 0.3·1 + 0.3·2 + 0.4·10 = 4.9.
    ValueArrayBlend(defaults, *output, inputs, weights, 2, *mask);
    ExpectNear(output->m_PositionValues[0], float4(0.3f, 0.3f, 0.4f, 0), 1e-6f);
    EXPECT_NEAR(output->m_FloatValues[0], 0.3f + 0.6f + 4.0f, 1e-5f);
    ExpectNear(output->m_ScaleValues[0], float4(0.6f + 1.2f + 0.4f), 1e-5f);
    // Ints are picked, not mixed. The first of the two equally weighted inputs wins, and the
    // defaults' 3 is not considered although 0.4 is the largest share.
    EXPECT_EQ(output->m_IntValues[0], 1);
    // Without defaults the missing 0.4 is simply absent: the sums are not scaled up to a full
    // weight, so the float is 0.9 and not 1.5.
    ValueArrayBlend(nullptr, *output, inputs, weights, 2, *mask);
    ExpectNear(output->m_PositionValues[0], float4(0.3f, 0.3f, 0, 0), 1e-6f);
    EXPECT_NEAR(output->m_FloatValues[0], 0.9f, 1e-6f);
}

TEST_F(BlendFixture, WeightedBlendOfOppositeQuaternionsAndIntChoice)
{
    const float4 q = normalize(float4(0.2f, -0.3f, 0.4f, 0.8f));
    ValueArray* a = Make(float4(0), q, float4(1), 0, 4);
    ValueArray* b = Make(float4(0), -q, float4(1), 0, 6);
    ValueArray* c = Make(float4(0), q, float4(1), 0, 7);
    ValueArray* output = Fresh();
    const ValueArray* pair[] = {a, b};
    const float halves[] = {0.5f, 0.5f};
    // The second input is flipped to the side of the first before it is added; otherwise the two
    // halves would cancel.
    ValueArrayBlend(nullptr, *output, pair, halves, 2, *mask);
    ExpectNear(output->m_QuaternionValues[0], q, 1e-6f);
    // The first input is always added with its own sign, however its lanes lean.
    const ValueArray* negativeFirst[] = {b, a};
    ValueArrayBlend(nullptr, *output, negativeFirst, halves, 2, *mask);
    ExpectNear(output->m_QuaternionValues[0], -q, 1e-6f);
    const ValueArray* three[] = {a, b, c};
    // b and c share the largest weight, and the earlier one keeps the int: 6, not 7.
    const float weights[] = {0.4f, 0.6f, 0.6f};
    ValueArrayBlend(nullptr, *output, three, weights, 3, *mask);
    EXPECT_EQ(output->m_IntValues[0], 6);
}

TEST_F(BlendFixture, WeightedBlendWithoutInputsCopiesOnlyTheDefaults)
{
    // With no inputs the defaults carry the whole weight, and here the int comes from them too.
    // The input and weight pointers may be null when the count is 0.
    ValueArray* defaults = Make(float4(1, 2, 3, 0), quatIdentity(), float4(2), 5.0f, 9);
    ValueArray* output = Fresh();
    ValueArrayBlend(defaults, *output, nullptr, nullptr, 0, *mask);
    ExpectEqual(output->m_PositionValues[0], float4(1, 2, 3, 0));
    EXPECT_EQ(output->m_IntValues[0], 9);
    ValueArray* untouched = Fresh();
    ValueArrayBlend(nullptr, *untouched, nullptr, nullptr, 0, *mask);
    EXPECT_EQ(untouched->m_FloatValues[0], 0.0f);
}

TEST_F(BlendFixture, UnselectedEntriesAreLeftAsTheyWere)
{
    ValueArray* a = Make(float4(1), normalize(float4(1, 0, 0, 1)), float4(2), 1.0f, 1);
    const ValueArray* inputs[] = {a};
    const float weights[] = {1.0f};
    // The sevens differ from every value in a, so a write by any of the calls below would show.
    // They all run on this one output before it is checked.
    ValueArray* output = Make(float4(7), quatIdentity(), float4(7), 7.0f, 7);
    ValueArrayMaskFill(*mask, 0);
    ValueArrayBlend(a, *output, inputs, weights, 1, *mask);
    ValueArrayMask* unwritten = CreateValueArrayMask(*constant, heap);
    ValueArrayMaskFill(*unwritten, 1);
    ValueArrayLayerBlend(*a, *a, *mask, false, *output, *unwritten, 1.0f);
    ValueArrayAdditiveDelta(*a, *output, *mask);
    ValueArrayAdditiveApply(*a, *output, *output, *mask, 1.0f);
    ExpectEqual(output->m_PositionValues[0], float4(7));
    ExpectEqual(output->m_QuaternionValues[0], quatIdentity());
    ExpectEqual(output->m_ScaleValues[0], float4(7));
    EXPECT_EQ(output->m_FloatValues[0], 7.0f);
    EXPECT_EQ(output->m_IntValues[0], 7);
    // An entry the layer did not select still counts as unwritten, so a later layer can start it
    // from the defaults.
    EXPECT_EQ(unwritten->m_FloatValues[0], 1);
}

TEST_F(BlendFixture, LayerBlendOverridesAndAverages)
{
    ValueArray* defaults = Make(float4(0), quatIdentity(), float4(1), 0.0f, 0);
    ValueArray* layer = Make(float4(2, 4, 6, 0), normalize(float4(0, 1, 0, 1)), float4(3), 4.0f, 5);
    ValueArray* output = Make(float4(1), quatIdentity(), float4(2), 2.0f, 1);
    // This mask is not filled, and a new one marks no entry as unwritten. The layers below
    // therefore blend against what the output already holds, not against the defaults.
    ValueArrayMask* unwritten = CreateValueArrayMask(*constant, heap);
    ValueArrayLayerBlend(*defaults, *layer, *mask, false, *output, *unwritten, 1.0f);
    ExpectEqual(output->m_PositionValues[0], layer->m_PositionValues[0]);
    ExpectEqual(output->m_QuaternionValues[0], layer->m_QuaternionValues[0]);
    ExpectEqual(output->m_ScaleValues[0], float4(3));
    EXPECT_EQ(output->m_FloatValues[0], 4.0f);
    EXPECT_EQ(output->m_IntValues[0], 5);

    ValueArray* base = Make(float4(0), quatIdentity(), float4(1), 2.0f, 1);
    // At half weight the float is halfway from the base's 2 to the layer's 4. Starting from the
    // defaults' 0 would give 2. The int does not switch to the layer's 5 at this weight.
    ValueArrayLayerBlend(*defaults, *layer, *mask, false, *base, *unwritten, 0.5f);
    EXPECT_EQ(base->m_IntValues[0], 1);
    EXPECT_FLOAT_EQ(base->m_FloatValues[0], 3.0f);
    ExpectNear(base->m_PositionValues[0], float4(1, 2, 3, 0), 1e-6f);
    ExpectNear(base->m_ScaleValues[0], float4(2), 1e-6f);
}

TEST_F(BlendFixture, UnwrittenEntriesStartFromTheDefaultsAndAreCleared)
{
    ValueArray* defaults = Make(float4(10), quatIdentity(), float4(1), 10.0f, 8);
    ValueArray* layer = Make(float4(0), quatIdentity(), float4(1), 0.0f, 5);
    ValueArray* output = Make(float4(-50), quatIdentity(), float4(1), -50.0f, -1);
    ValueArrayMask* unwritten = CreateValueArrayMask(*constant, heap);
    ValueArrayMaskFill(*unwritten, 1);
    // Entries marked unwritten ignore the output's −50 and start from the defaults: 10 + (0 −
    // 10)·0.5 = 5. The int likewise becomes the defaults' 8, since half a weight is not enough to
    // take the layer's 5.
    ValueArrayLayerBlend(*defaults, *layer, *mask, false, *output, *unwritten, 0.5f);
    EXPECT_FLOAT_EQ(output->m_FloatValues[0], 5.0f);
    EXPECT_EQ(output->m_IntValues[0], 8);
    for (const uint8_t* bytes : {unwritten->m_IntValues.Get(), unwritten->m_FloatValues.Get(),
                                 unwritten->m_PositionValues.Get(), unwritten->m_QuaternionValues.Get(),
                                 unwritten->m_ScaleValues.Get()})
        EXPECT_EQ(bytes[0], 0);
    // A second layer blends against the first one's result.
    ValueArrayLayerBlend(*defaults, *layer, *mask, false, *output, *unwritten, 0.5f);
    EXPECT_FLOAT_EQ(output->m_FloatValues[0], 2.5f);
    // Additive: base + layer·w, the rotation composed onto the base.
    ValueArray* delta = Make(float4(1, 0, 0, 0), normalize(float4(0, 0, 1, 1)), float4(1), 2.0f, 0);
    // The position stands at 2.5 in all four lanes after two halvings of 10, and only the first
    // lane gains 1. The rotation so far is the identity, so composing leaves the delta's own.
    ValueArrayLayerBlend(*defaults, *delta, *mask, true, *output, *unwritten, 1.0f);
    EXPECT_FLOAT_EQ(output->m_FloatValues[0], 4.5f);
    ExpectNear(output->m_PositionValues[0], float4(3.5f, 2.5f, 2.5f, 2.5f), 1e-6f);
    ExpectNear(output->m_QuaternionValues[0], normalize(float4(0, 0, 1, 1)), 1e-6f);
}

TEST_F(BlendFixture, AdditiveDeltaAgainstItselfIsZeroAndApplyOfEqualArraysKeepsTheOutput)
{
    const float4 q = normalize(float4(0.3f, 0.1f, -0.2f, 0.9f));
    ValueArray* values = Make(float4(1, 2, 3, 0), q, float4(2, 3, 4, 1), 3.0f, 4);
    ValueArray* reference = Make(float4(1, 2, 3, 0), q, float4(2, 3, 4, 1), 3.0f, 4);
    // The delta is written over the values themselves. Scale becomes 0 and not 1, as it is a
    // difference; the int is not subtracted and stays 4.
    ValueArrayAdditiveDelta(*reference, *values, *mask);
    ExpectEqual(values->m_PositionValues[0], float4(0));
    ExpectNear(values->m_QuaternionValues[0], quatIdentity(), 1e-6f);
    ExpectEqual(values->m_ScaleValues[0], float4(0));
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(values->m_IntValues[0], 4);

    // The rotation has length 2 on purpose: the apply adds no change here, yet the result must
    // come back at unit length.
    ValueArray* output = Make(float4(5), float4(0, 0, 0, 2), float4(6), 7.0f, 1);
    ValueArrayAdditiveApply(*reference, *reference, *output, *mask, 0.7f);
    ExpectEqual(output->m_PositionValues[0], float4(5));
    ExpectNear(output->m_QuaternionValues[0], quatIdentity(), 1e-6f);
    ExpectEqual(output->m_ScaleValues[0], float4(6));
    EXPECT_EQ(output->m_FloatValues[0], 7.0f);
}

} // namespace

namespace {

// Entries are blended several at a time: every entry must still get the sums
// of the entry-by-entry rule, bit for bit, whatever its neighbours' mask bytes.
TEST(ValueArrayBlendWideTests, EveryEntryGetsTheEntryByEntrySums)
{
    CountingAllocator heap;
    std::vector<uint32_t> types;
    // Neither 11 nor 9 is a multiple of 2, 4 or 8, so groups of those sizes leave entries over at
    // the end.
    for (int i = 0; i < 11; ++i)
        types.push_back(kFloatType);
    for (int i = 0; i < 9; ++i)
        types.push_back(kQuaternionType);
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, static_cast<uint32_t>(types.size()), heap);
    uint32_t floats = 0, quaternions = 0;
    for (uint32_t i = 0; i < types.size(); ++i) {
        constant->m_ValueArray[i].m_Type = types[i];
        // The index counts within the entry's own type, so the two counters end as the number of
        // floats and quaternions, and the loops below use them as such.
        constant->m_ValueArray[i].m_Index = types[i] == kFloatType ? floats++ : quaternions++;
    }
    ValueArrayMask* mask = CreateValueArrayMask(*constant, heap);
    // Drops floats 1, 4, 7 and 10, and the next loop quaternions 2 and 6, so chosen and unchosen
    // entries sit side by side.
    for (uint32_t i = 0; i < floats; ++i)
        mask->m_FloatValues[i] = i % 3 != 1 ? 1 : 0;
    for (uint32_t i = 0; i < quaternions; ++i)
        mask->m_QuaternionValues[i] = i % 4 != 2 ? 1 : 0;
    ValueArray* inputs[3];
    for (int j = 0; j < 3; ++j) {
        inputs[j] = CreateValueArray(*constant, heap);
        for (uint32_t i = 0; i < floats; ++i)
            inputs[j]->m_FloatValues[i] = 0.37f * static_cast<float>(i) - 1.3f * static_cast<float>(j);
        for (uint32_t i = 0; i < quaternions; ++i) {
            // The sign alternates with i + j, so each input's dot product with the next is
            // negative and a flip is needed. It also puts odd entries on the far side of the
            // identity, where the defaults must be flipped.
            const float sign = (i + static_cast<uint32_t>(j)) % 2 == 0 ? 1.0f : -1.0f;
            inputs[j]->m_QuaternionValues[i] =
                normalize(float4(0.1f * static_cast<float>(i), -0.2f * static_cast<float>(j), 0.3f, sign));
        }
    }
    ValueArray* defaults = CreateValueArray(*constant, heap);
    for (uint32_t i = 0; i < floats; ++i)
        defaults->m_FloatValues[i] = 5.0f + static_cast<float>(i);
    const float weights[] = {0.2f, 0.15f, 0.3f};
    const ValueArray* blended[] = {inputs[0], inputs[1], inputs[2]};
    ValueArray* output = CreateValueArray(*constant, heap);
    // A marker that shows whether an unselected float was written.
    for (uint32_t i = 0; i < floats; ++i)
        output->m_FloatValues[i] = -99.0f;
    ValueArrayBlend(defaults, *output, blended, weights, 3, *mask);

    // The grouping matters: float addition is not associative, and the results below are compared
    // exactly.
    const float rest = 1.0f - ((0.2f + 0.15f) + 0.3f);
    for (uint32_t i = 0; i < floats; ++i) {
        if (mask->m_FloatValues[i] == 0) {
            EXPECT_EQ(output->m_FloatValues[i], -99.0f) << i;
            continue;
        }
        // Inputs are added in order and the defaults last. Float 0 gives 0.2·0 − 0.15·1.3 −
        // 0.3·2.6 + 0.35·5, about 0.775.
        float f = 0.0f;
        for (int j = 0; j < 3; ++j)
            f += weights[j] * inputs[j]->m_FloatValues[i];
        f += rest * defaults->m_FloatValues[i];
        EXPECT_EQ(output->m_FloatValues[i], f) << i;
    }
    for (uint32_t i = 0; i < quaternions; ++i) {
        if (mask->m_QuaternionValues[i] == 0) {
            ExpectEqual(output->m_QuaternionValues[i], quatIdentity());
            continue;
        }
        // Starting from zero makes the first dot product 0, which is not below 0, so the first
        // input keeps its own sign. Later ones are compared with the running sum, and normalizing
        // waits until the end.
        float4 q(0.0f);
        for (int j = 0; j < 3; ++j) {
            const float k = dot(q, inputs[j]->m_QuaternionValues[i]) < 0.0f ? -weights[j] : weights[j];
            q = q + inputs[j]->m_QuaternionValues[i] * float4(k);
        }
        const float k = dot(q, quatIdentity()) < 0.0f ? -rest : rest;
        q = q + quatIdentity() * float4(k);
        EXPECT_TRUE(bitequal(output->m_QuaternionValues[i], normalize(q))) << i;
    }

    // The output may be one of the inputs.
    ValueArray* copy = CreateValueArray(*constant, heap);
    ValueArrayCopy(*inputs[1], *copy);
    const ValueArray* withOutput[] = {inputs[0], copy, inputs[2]};
    ValueArray* expected = CreateValueArray(*constant, heap);
    // The separate result is computed first, because the next call overwrites copy, which is also
    // an input here.
    ValueArrayBlend(nullptr, *expected, withOutput, weights, 3, *mask);
    ValueArrayBlend(nullptr, *copy, withOutput, weights, 3, *mask);
    // Only selected entries are compared: elsewhere copy still holds the values of input 1, while
    // expected holds those of a new array.
    for (uint32_t i = 0; i < floats; ++i) {
        if (mask->m_FloatValues[i] != 0)
            EXPECT_EQ(copy->m_FloatValues[i], expected->m_FloatValues[i]) << i;
    }
    for (uint32_t i = 0; i < quaternions; ++i) {
        if (mask->m_QuaternionValues[i] != 0)
            EXPECT_TRUE(bitequal(copy->m_QuaternionValues[i], expected->m_QuaternionValues[i])) << i;
    }
}

} // namespace
