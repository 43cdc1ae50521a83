/*
 * Runs the skeleton, limb and value-array kernels over made-up inputs and folds the results into
 * one 64-bit number. Build lays the blocks out in a single buffer, which is then copied byte for
 * byte before anything is evaluated. Evaluate runs once on the original blocks and once on the
 * copy. The two numbers must agree with each other and with the stored constant, so a one-bit
 * change in a hashed lane is meant to show.
 */
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "Runtime/animation/evaluation/MuscleSpace.h"
#include "Runtime/animation/evaluation/TwoBoneIK.h"
#include "Runtime/animation/evaluation/ValueArrayBlend.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;

// The kernels give the same bits in every build (plain, sanitizer,
// benchmark) and for blocks moved whole: a fingerprint of their
// results over fixed inputs is compared with the one every build must give.
namespace {

// Each lane is xored in and then multiplied, so the hash depends on the order of the values as
// well as on the values themselves. Reordering Add calls changes the expected fingerprint.
struct Fingerprint {
    uint64_t hash = 1469598103934665603ull;
    void Add(const float4& v)
    {
        for (int lane = 0; lane < 4; ++lane) {
            float f = v[lane];
            uint32_t bits;
            // Takes the raw bits of the float, so 0.0 and -0.0 hash differently although they
            // compare equal.
            std::memcpy(&bits, &f, 4);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    void Add(const xform& x)
    {
        Add(x.t);
        Add(x.q);
        Add(x.s);
    }
};

// Holds only pointers into the allocator's memory. Copying a Blocks copies the pointers, and both
// then lead to the same data.
struct Blocks {
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;
    ValueArrayConstant* constant;
    ValueArray* inputs[3];
    ValueArray* output;
    ValueArrayMask* mask;
};

Blocks Build(memory::Allocator& allocator)
{
    Blocks b{};
    b.skeleton = CreateSkeleton(6, 2, allocator);
    // Makes the chain 0-1-2-3 and a second branch 1-4-5; each parent comes before its children.
    // Nodes 2 and 4 get axes 0 and 1, the others have none.
    const int32_t parents[] = {-1, 0, 1, 2, 1, 4};
    for (int i = 0; i < 6; ++i)
        b.skeleton->m_Node[i] = Node{parents[i], i == 2 ? 0 : (i == 4 ? 1 : -1)};
    for (int a = 0; a < 2; ++a) {
        Axes& axes = b.skeleton->m_AxesArray[a];
        axes.m_Type = 1 + 2 * static_cast<uint32_t>(a);
        axes.m_PreQ = normalize(float4(0.1f, -0.2f * a, 0.3f, 1));
        axes.m_PostQ = normalize(float4(-0.3f, 0.1f, 0.2f * a, 1));
        axes.m_Sgn = float4(1, -1, 1, 1);
        axes.m_Limit.m_Min = float4(-0.7f, -1.2f, -0.3f, 0);
        axes.m_Limit.m_Max = float4(0.9f, 0.4f, 1.1f, 0);
    }
    b.local = CreateSkeletonPose(*b.skeleton, allocator);
    b.global = CreateSkeletonPose(*b.skeleton, allocator);
    for (int i = 0; i < 6; ++i) {
        b.local->m_X[i].t = float4(0.3f * i, 0.7f - 0.1f * i, 0.05f * i * i, 0.25f);
        b.local->m_X[i].q = normalize(float4(0.11f * i, -0.07f, 0.13f * i - 0.3f, 1));
        b.local->m_X[i].s = float4(1.0f + 0.05f * i, 0.97f, 1.03f, 1);
    }
    // Five floats, five quaternions, one position and one scale. Evaluate reads position 0 and
    // scale 0 directly, so one of each must stay in this list.
    b.constant = evaluation_test::MakeConstant({kFloatType, kQuaternionType, kPositionType, kScaleType, kFloatType,
                                                kQuaternionType, kFloatType, kFloatType, kFloatType, kQuaternionType,
                                                kQuaternionType, kQuaternionType},
                                               allocator);
    for (int j = 0; j < 3; ++j) {
        b.inputs[j] = CreateValueArray(*b.constant, allocator);
        for (uint32_t i = 0; i < b.inputs[j]->m_FloatCount; ++i)
            b.inputs[j]->m_FloatValues[i] = 0.31f * i - 0.77f * j;
        // The sign of w flips with i + j, so the same entry in neighbouring inputs lies in
        // opposite hemispheres. For entry 0, inputs 0 and 1 are (0, 0, 0.4, 1) and (0, -0.1, 0.4,
        // -1) before normalizing, with a dot product of -0.84.
        for (uint32_t i = 0; i < b.inputs[j]->m_QuaternionCount; ++i)
            b.inputs[j]->m_QuaternionValues[i] = normalize(float4(0.2f * i, -0.1f * j, 0.4f, (i + j) % 2 ? -1.0f : 1.0f));
        b.inputs[j]->m_PositionValues[0] = float4(1.5f * j, 2, 3, 0);
        b.inputs[j]->m_ScaleValues[0] = float4(1.0f + j, 2, 3, 1);
    }
    b.output = CreateValueArray(*b.constant, allocator);
    b.mask = CreateValueArrayMask(*b.constant, allocator);
    ValueArrayMaskFill(*b.mask, 1);
    return b;
}

// Writes to the local pose, the global pose and the output behind the const reference. A second
// run on the same blocks would start from the changed local pose, so each set of blocks is
// evaluated once.
uint64_t Evaluate(const Blocks& b)
{
    Fingerprint print;
    SkeletonPoseLocalToGlobal(*b.skeleton, *b.local, *b.global);
    for (int i = 0; i < 6; ++i)
        print.Add(b.global->m_X[i]);
    // Nodes 2 and 4 are the ones that Build gave axes.
    SkeletonSetDoF(*b.skeleton, *b.local, float4(0.3f, -0.6f, 0.8f, 0), 2);
    SkeletonSetDoF(*b.skeleton, *b.local, float4(-0.2f, 0.5f, 0.1f, 0), 4);
    print.Add(SkeletonGetDoF(*b.skeleton, *b.local, 2));
    print.Add(SkeletonGetDoF(*b.skeleton, *b.local, 4));
    // The muscles changed the local pose, so the global pose has to be worked out again before the
    // limb kernels take both.
    SkeletonPoseLocalToGlobal(*b.skeleton, *b.local, *b.global);
    SkeletonLimbStretch(*b.skeleton, 1, 2, 3, float4(1.2f, 0.9f, 0.4f, 0), float4(0.05f), *b.local, *b.global);
    SkeletonTwoBoneIK(*b.skeleton, 1, 2, 3, float4(1.2f, 0.9f, 0.4f, 0), *b.local, *b.global, float4(0.7f));
    for (int i = 0; i < 6; ++i)
        print.Add(b.local->m_X[i]);
    const ValueArray* inputs[] = {b.inputs[0], b.inputs[1], b.inputs[2]};
    // The weights add up to 0.9, not 1, so the blend is run with a total that falls short.
    const float weights[] = {0.2f, 0.45f, 0.25f};
    ValueArrayBlend(b.inputs[0], *b.output, inputs, weights, 3, *b.mask);
    // Works on the blend's output, so it has to come after the blend.
    ValueArrayAdditiveApply(*b.inputs[1], *b.inputs[2], *b.output, *b.mask, 0.6f);
    for (uint32_t i = 0; i < b.output->m_FloatCount; ++i)
        print.Add(float4(b.output->m_FloatValues[i]));
    for (uint32_t i = 0; i < b.output->m_QuaternionCount; ++i)
        print.Add(b.output->m_QuaternionValues[i]);
    print.Add(b.output->m_PositionValues[0]);
    print.Add(b.output->m_ScaleValues[0]);
    return print.hash;
}

// The fingerprint the plain build gave when this test was written.
constexpr uint64_t kExpectedFingerprint = 18308104893708728006ull;

TEST(EvaluationBitsTests, KernelsGiveTheSameBitsInEveryBuildAndInAMovedCopy)
{
    alignas(16) static unsigned char buffer[8192];
    alignas(16) static unsigned char copy[8192];
    // Static storage starts out zero only for the first run; when the test is repeated in one
    // process the buffer still holds the last run's blocks.
    std::memset(buffer, 0, sizeof buffer);
    memory::InPlaceAllocator allocator(buffer, sizeof buffer);
    const Blocks original = Build(allocator);
    // Must come before the first Evaluate, which changes the blocks. Nothing inside the copied
    // bytes is adjusted, so the references the blocks hold have to survive the move as they are.
    std::memcpy(copy, buffer, allocator.GetUsed());
    // Keeps a block's distance from the start of the buffer: one at buffer + 256 becomes copy +
    // 256, with the same pointer type.
    auto moved = [](auto* block) {
        return reinterpret_cast<decltype(block)>(copy + (reinterpret_cast<unsigned char*>(block) - buffer));
    };
    Blocks copied = original;
    copied.skeleton = moved(original.skeleton);
    copied.local = moved(original.local);
    copied.global = moved(original.global);
    copied.constant = moved(original.constant);
    for (int j = 0; j < 3; ++j)
        copied.inputs[j] = moved(original.inputs[j]);
    copied.output = moved(original.output);
    copied.mask = moved(original.mask);

    const uint64_t fromOriginal = Evaluate(original);
    const uint64_t fromCopy = Evaluate(copied);
    // A failure here points to a result that depends on where the blocks lie; a failure of the
    // next check alone points to different arithmetic.
    EXPECT_EQ(fromCopy, fromOriginal);
    EXPECT_EQ(fromOriginal, kExpectedFingerprint) << std::hex << fromOriginal;
}

} // namespace
