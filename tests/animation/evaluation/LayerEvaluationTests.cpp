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

namespace {

// One position, quaternion, scale, float and two ints; the curves a clip
// would hold for them, and its binding tables.
class BindFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        constant = MakeConstant({kPositionType, kQuaternionType, kScaleType, kFloatType, kFloatType, kIntType, kIntType},
                                heap);
        defaults = CreateValueArray(*constant, heap);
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
    void Bind() { BindClipValues(*defaults, curves.data(), static_cast<uint32_t>(curves.size()), binding, 8, *values, *mask); }

    CountingAllocator heap;
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    std::vector<float> curves = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f, 4, 5, 6, 7.5f, 2.9f};
    int16_t positionCurves[1] = {0};
    int16_t quaternionCurves[1] = {3};
    int16_t scaleCurves[1] = {7};
    int16_t floatCurves[2] = {10, -1};
    int16_t intCurves[2] = {11, -1};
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
    EXPECT_EQ(mask->m_PositionValues[0], 1);
    EXPECT_EQ(mask->m_QuaternionValues[0], 1);
    EXPECT_EQ(mask->m_ScaleValues[0], 1);
    EXPECT_EQ(mask->m_FloatValues[0], 1);
    EXPECT_EQ(mask->m_FloatValues[1], 0);
    EXPECT_EQ(mask->m_IntValues[0], 1);
    EXPECT_EQ(mask->m_IntValues[1], 0);
}

TEST_F(BindFixture, AnIntCurveOutsideItsTableAnimatesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float u : {3.0f, 3.5f, 1e9f, -1.0f, -0.5f, nan, inf, 4294967296.0f}) {
        SCOPED_TRACE(u);
        curves[11] = u;
        values->m_IntValues[0] = 12345;
        Bind();
        EXPECT_EQ(values->m_IntValues[0], -7);
        EXPECT_EQ(mask->m_IntValues[0], 0);
    }
    curves[11] = 0.0f;
    Bind();
    EXPECT_EQ(values->m_IntValues[0], 100);
    binding.m_IntTableCount = 0;
    Bind();
    EXPECT_EQ(values->m_IntValues[0], -7);
    EXPECT_EQ(mask->m_IntValues[0], 0);
}

TEST_F(BindFixture, ACurveIndexPastTheCurvesAnimatesNothing)
{
    positionCurves[0] = 10;  // three lanes from 10 run past the 12 curves
    quaternionCurves[0] = 9;
    floatCurves[0] = 12;
    intCurves[0] = 40;
    Bind();
    ExpectNear(values->m_PositionValues[0], float4(9, 9, 9, 0), 0.0f);
    EXPECT_EQ(mask->m_PositionValues[0], 0);
    EXPECT_EQ(mask->m_QuaternionValues[0], 0);
    EXPECT_EQ(mask->m_ScaleValues[0], 1);
    EXPECT_EQ(values->m_FloatValues[0], 50.0f);
    EXPECT_EQ(mask->m_FloatValues[0], 0);
    EXPECT_EQ(mask->m_IntValues[0], 0);
}

TEST_F(BindFixture, StartAndStopValuesComeFromTheDeltasOfAnimatedValues)
{
    Clip* clip = evaluation_test::BuildClip(evaluation_test::ClipParts{}, heap);
    ClipMuscleConstant* muscle = evaluation_test::BuildMuscleConstant(clip, heap);
    std::vector<ValueDelta> deltas;
    for (int i = 0; i < 12; ++i)
        deltas.push_back({static_cast<float>(i), static_cast<float>(-i)});
    evaluation_test::FillArray(muscle->m_ValueArrayDelta, muscle->m_ValueArrayDeltaCount, deltas, heap);
    Bind();
    mask->m_ScaleValues[0] = 0;  // as if the clip did not animate it
    ValueArray* start = CreateValueArray(*constant, heap);
    ValueArray* stop = CreateValueArray(*constant, heap);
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
    start->m_QuaternionValues[0] = float4(-1);
    ReadClipStartStopValues(*muscle, binding, *mask, *start, *stop);
    ExpectNear(start->m_QuaternionValues[0], float4(-1), 0.0f);
}

} // namespace
