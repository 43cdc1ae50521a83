#include "Runtime/geometry/mesh/CompressedAnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/animation/QuaternionCurve.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

class CompressedRotationCurve : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    static QuaternionCurve MakeCurve(std::initializer_list<KeyframeQuat> keys)
    {
        QuaternionCurve curve;
        curve.path = "Body/Wheel";
        for (const KeyframeQuat& key : keys)
            curve.curve.GetKeys().push_back(key);
        curve.curve.SetPreInfinity(kCurvePingPong);
        curve.curve.SetPostInfinity(kCurveRepeat);
        return curve;
    }

    static Bytes Write(CompressedAnimationCurve& record)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        transfer.Transfer(record, "data");
        EXPECT_TRUE(transfer.GetCursor().Complete());
        return bytes;
    }

    static CompressedAnimationCurve Read(const Bytes& bytes)
    {
        CompressedAnimationCurve record;
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        transfer.Transfer(record, "data");
        transfer.GetCursor().End();
        return record;
    }
};

void ExpectNear(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(a[c], b[c], tolerance) << c;
}

} // namespace

TEST_F(CompressedRotationCurve, KeysRoundTripInHundredthsWithSharedSlopes)
{
    const Quaternionf half{0.0f, 0.70710677f, 0.0f, 0.70710677f};
    const Quaternionf slope{0.1f, -0.2f, 0.3f, 0.0f};
    const QuaternionCurve curve = MakeCurve({{0.0f, Quaternionf(), slope, slope}, {0.5f, half, slope, slope},
                                             {1.257f, Quaternionf(0, 0, 0, -1), slope, slope}});
    CompressedAnimationCurve record;
    record.FromQuaternionCurve(curve);
    EXPECT_EQ(record.GetTimes().GetItemCount(), 3u);
    EXPECT_EQ(record.GetSlopes().GetItemCount(), 12u);  // out-slopes equal: in-slopes only
    EXPECT_EQ(record.GetSlopes().GetBitSize(), 6);

    QuaternionCurve back;
    ASSERT_TRUE(Read(Write(record)).ToQuaternionCurve(back));
    EXPECT_EQ(back.path, "Body/Wheel");
    EXPECT_EQ(back.curve.GetPreInfinity(), kCurvePingPong);
    EXPECT_EQ(back.curve.GetPostInfinity(), kCurveRepeat);
    ASSERT_EQ(back.curve.GetKeyCount(), 3);
    const float times[] = {0.0f, 0.5f, 1.25f};
    for (int i = 0; i < 3; ++i) {
        const KeyframeQuat& key = back.curve.GetKey(i);
        EXPECT_EQ(key.time, times[i]);
        ExpectNear(key.value, curve.curve.GetKey(i).value, 0.005f);
        ExpectNear(key.inSlope, slope, 0.5f / 63);
        EXPECT_EQ(key.outSlope, key.inSlope);
    }
}

TEST_F(CompressedRotationCurve, DistinctOutSlopesAndNegativeTimes)
{
    const QuaternionCurve curve = MakeCurve({{-0.5f, Quaternionf(), {0, 0, 0, 0}, {1, 1, 1, 1}},
                                             {0.25f, Quaternionf(), {0, 0, 0, 0}, {0, 0, 0, 0}}});
    CompressedAnimationCurve record;
    record.FromQuaternionCurve(curve);
    EXPECT_EQ(record.GetSlopes().GetItemCount(), 16u);

    QuaternionCurve back;
    ASSERT_TRUE(record.ToQuaternionCurve(back));
    ASSERT_EQ(back.curve.GetKeyCount(), 2);
    EXPECT_EQ(back.curve.GetKey(0).time, 0.0f);   // shifted from -0.5
    EXPECT_EQ(back.curve.GetKey(1).time, 0.75f);
    EXPECT_EQ(back.curve.GetKey(0).outSlope, Quaternionf(1, 1, 1, 1));
    EXPECT_EQ(back.curve.GetKey(1).outSlope, Quaternionf(0, 0, 0, 0));
}

TEST_F(CompressedRotationCurve, FieldsAreDeclaredInTransferOrder)
{
    CompressedAnimationCurve record;
    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(record, "data");
    EXPECT_EQ(tree.m_Type, "CompressedAnimationCurve");
    const char* names[] = {"m_Path", "m_Times", "m_Values", "m_Slopes", "m_PreInfinity", "m_PostInfinity"};
    ASSERT_EQ(tree.m_Children.size(), 6u);
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(child.m_Name, names[i++]);
}

TEST_F(CompressedRotationCurve, RecordsWhoseListsDoNotMatchTheKeysGiveNoKeys)
{
    const QuaternionCurve curve = MakeCurve({{0.0f, Quaternionf()}, {1.0f, Quaternionf()}});
    CompressedAnimationCurve record;
    record.FromQuaternionCurve(curve);
    Bytes bytes = Write(record);
    // After the path ("Body/Wheel", 4 + 12 bytes) comes the times' count: claim
    // three keys for two values and eight slopes.
    ASSERT_EQ(bytes[16], 2);
    bytes[16] = 3;

    QuaternionCurve back = MakeCurve({{5.0f, Quaternionf()}});
    ConsoleCapture console;
    EXPECT_FALSE(Read(bytes).ToQuaternionCurve(back));
    EXPECT_EQ(ConsoleCapture::Count("Body/Wheel"), 1u);
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
    EXPECT_EQ(back.path, "Body/Wheel");
}

// Three stored components whose squares sum past 1 leave nothing for the
// fourth: it unpacks as 0, not as the root of a negative number.
TEST_F(CompressedRotationCurve, ComponentsPastAUnitVectorGiveNoNaN)
{
    CompressedAnimationCurve record;
    record.FromQuaternionCurve(MakeCurve({{0.0f, Quaternionf()}}));
    Bytes bytes = Write(record);
    uint32_t identity = 0;
    std::memcpy(&identity, record.GetValues().GetData().data(), 4);
    const uint32_t largest = 3 | 0x1FFu << 3 | 0x3FFu << 12 | 0x3FFu << 22;
    size_t at = 0;
    while (at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, &identity, 4) != 0)
        ++at;
    ASSERT_LE(at + 4, bytes.size());
    std::memcpy(bytes.data() + at, &largest, 4);

    QuaternionCurve back;
    ASSERT_TRUE(Read(bytes).ToQuaternionCurve(back));
    const Quaternionf& q = back.curve.GetKey(0).value;
    EXPECT_EQ(q.w, 0.0f);
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(std::isnan(q[c])) << c;
}

// Curves of more keys than one unpacking block (and a few over) come back key
// by key as each vector decodes on its own: times summed in hundredths,
// values, in-slopes and out-slopes (the in-slopes again when tangents are
// unbroken), bit for bit.
TEST_F(CompressedRotationCurve, LongCurvesUnpackAsTheirVectorsDecode)
{
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    for (bool broken : {true, false}) {
        SCOPED_TRACE(broken);
        QuaternionCurve curve;
        for (int i = 0; i < 1543; ++i) {
            const Quaternionf in(component(engine), component(engine), component(engine), component(engine));
            const Quaternionf out = broken ? Quaternionf(component(engine), 0.5f, -0.5f, 0.0f) : in;
            curve.curve.GetKeys().push_back(
                KeyframeQuat{float(i) * 0.041f - 2.0f, Normalize(Quaternionf(component(engine), 0.3f, -0.2f, 0.9f)), in, out});
        }
        CompressedAnimationCurve record;
        record.FromQuaternionCurve(curve);
        const uint32_t count = record.GetTimes().GetItemCount();
        std::vector<uint32_t> deltas(count);
        ASSERT_TRUE(record.GetTimes().DecodeUInt32(deltas.data()));
        std::vector<Quaternionf> values(count);
        ASSERT_TRUE(record.GetValues().Decode(values.data()));
        std::vector<float> slopes(record.GetSlopes().GetItemCount());
        ASSERT_TRUE(record.GetSlopes().Decode(slopes.data(), 1, sizeof(float), 0, -1));
        ASSERT_EQ(slopes.size(), (broken ? 8u : 4u) * count);

        QuaternionCurve back;
        ASSERT_TRUE(record.ToQuaternionCurve(back));
        ASSERT_EQ(back.curve.GetKeyCount(), int(count));
        uint32_t sum = 0;
        const size_t outFirst = broken ? 4 * size_t(count) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            sum += deltas[i];
            const KeyframeQuat& key = back.curve.GetKey(int(i));
            const float time = float(double(sum) * 0.01);
            ASSERT_EQ(std::memcmp(&key.time, &time, 4), 0) << i;
            ASSERT_EQ(std::memcmp(&key.value, &values[i], 16), 0) << i;
            ASSERT_EQ(std::memcmp(&key.inSlope, &slopes[4 * size_t(i)], 16), 0) << i;
            ASSERT_EQ(std::memcmp(&key.outSlope, &slopes[outFirst + 4 * size_t(i)], 16), 0) << i;
        }
    }
}

// Stored times are the hundredths above min(0, earliest time), truncated
// (0 at or below it and for NaN, held at 2^32 - 1 above it), as deltas that
// wrap for keys out of order; times far out and near the end take every path.
TEST_F(CompressedRotationCurve, TimesPackAsTruncatedHundredthsAboveTheEarliest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> times = {0.5f, nan,   0.25f, 1.0f, 0.07f, -0.0f, 0.0f, 1e-3f, 3.0f, 2.2e7f,
                                      -1.0f, 5e7f, 2.0f,  2.5f, 3.5f,  4.0f,  9.99f};
    QuaternionCurve curve;
    for (float time : times)
        curve.curve.GetKeys().push_back(KeyframeQuat{time, Quaternionf(), {}, {}});
    CompressedAnimationCurve record;
    record.FromQuaternionCurve(curve);
    std::vector<uint32_t> deltas(record.GetTimes().GetItemCount());
    ASSERT_EQ(deltas.size(), times.size());
    ASSERT_TRUE(record.GetTimes().DecodeUInt32(deltas.data()));
    uint32_t previous = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        const float hundredths = (times[i] - -1.0f) * 100.0f;
        uint32_t want = 0;
        if (hundredths >= 4294967295.0f)
            want = 0xFFFFFFFFu;
        else if (hundredths > 0.0f)
            want = uint32_t(hundredths);
        EXPECT_EQ(deltas[i], want - previous) << i;
        previous = want;
    }
}
