#include "Runtime/animation/clip/RotationCurveCompression.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "tests/LogRecorder.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

const char kNegativeTimes[] =
    "Animation Clip Wheels contains negative time keys. This may cause your animation to look wrong, as negative "
    "time keys are not supported in compressed animation clips!";

class RotationCurveCompression : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

QuaternionCurve Curve(std::initializer_list<float> times, const char* path = "Body/Wheel")
{
    QuaternionCurve curve;
    curve.path = path;
    for (float time : times)
        curve.curve.GetKeys().push_back(KeyframeQuat{time, Quaternionf(), {}, {}});
    return curve;
}

std::vector<uint32_t> StoredDeltas(const CompressedAnimationCurve& record)
{
    std::vector<uint32_t> deltas(record.GetTimes().GetItemCount());
    EXPECT_TRUE(record.GetTimes().DecodeUInt32(deltas.data()));
    return deltas;
}

Bytes Write(CompressedAnimationCurve& record)
{
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    transfer.Transfer(record, "data");
    EXPECT_TRUE(transfer.GetCursor().Complete());
    return bytes;
}

CompressedAnimationCurve Read(const Bytes& bytes)
{
    CompressedAnimationCurve record;
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    transfer.Transfer(record, "data");
    transfer.GetCursor().End();
    return record;
}

uint32_t PackedWord(const CompressedAnimationCurve& record, size_t key)
{
    uint32_t word = 0;
    std::memcpy(&word, record.GetValues().GetData().data() + 4 * key, 4);
    return word;
}

} // namespace

TEST_F(RotationCurveCompression, TimesAreStoredAsHundredthDeltasAboveTheEarlierOfZeroAndTheFirstKey)
{
    struct Case {
        std::vector<float> times;
        std::vector<uint32_t> deltas;
        int bitSize;
        std::vector<float> unpacked;
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 1.0f}, {0, 50, 50}, 6, {0.0f, 0.5f, 1.0f}},
        {{-0.5f, 0.5f}, {0, 100}, 7, {0.0f, 1.0f}},
        {{0.25f}, {25}, 5, {0.25f}},
        {{}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times.size());
        QuaternionCurve curve = Curve({});
        for (float time : c.times)
            curve.curve.GetKeys().push_back(KeyframeQuat{time, Quaternionf(), {}, {}});
        std::vector<CompressedAnimationCurve> packed;
        LogRecorder log;
        CompressRotationCurves({curve}, packed, "Wheels", 0);
        ASSERT_EQ(packed.size(), 1u);
        EXPECT_EQ(StoredDeltas(packed[0]), c.deltas);
        if (!c.times.empty())
            EXPECT_EQ(packed[0].GetTimes().GetBitSize(), c.bitSize);

        std::vector<QuaternionCurve> back;
        DecompressRotationCurves(packed, back);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0].curve.GetKeyCount(), int(c.unpacked.size()));
        for (size_t i = 0; i < c.unpacked.size(); ++i)
            EXPECT_EQ(back[0].curve.GetKey(int(i)).time, c.unpacked[i]) << i;
        EXPECT_EQ(back[0].path, "Body/Wheel");
    }
}

TEST_F(RotationCurveCompression, NegativeTimeKeysAreReportedOncePerPass)
{
    struct Case {
        const char* name;
        std::vector<QuaternionCurve> curves;
        size_t reports;
    };
    const Case cases[] = {
        {"several curves below 0", {Curve({}), Curve({-0.5f, 0.5f}), Curve({0.0f}), Curve({-2.0f, 1.0f})}, 1},
        {"just above the limit", {Curve({-0.000005f, 1.0f})}, 0},
        {"a later key below 0 only", {Curve({0.0f, -1.0f})}, 0},
        {"no curves", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<CompressedAnimationCurve> packed;
            LogRecorder log;
            CompressRotationCurves(c.curves, packed, "Wheels", 42);
            EXPECT_EQ(packed.size(), c.curves.size());
            ASSERT_EQ(LogRecorder::Entries().size(), c.reports);
            if (c.reports == 0)
                continue;
            const LoggedEntry& entry = LogRecorder::Entries()[0];
            EXPECT_EQ(entry.message, kNegativeTimes);
            EXPECT_EQ(entry.context, 42);
            EXPECT_EQ(LogTypeForMode(entry.mode), LogType::Log);
        }
    }
}

TEST_F(RotationCurveCompression, IdentityPacksItsLargestComponentAndMidRangeValues)
{
    std::vector<CompressedAnimationCurve> packed;
    CompressRotationCurves({Curve({0.0f})}, packed, "Wheels", 0);
    ASSERT_EQ(packed[0].GetValues().GetItemCount(), 1u);
    const uint32_t word = PackedWord(packed[0], 0);
    EXPECT_EQ(word & 3, 3u);         // w is the largest
    EXPECT_EQ((word >> 2) & 1, 0u);  // and positive
    EXPECT_EQ((word >> 3) & 0x1FF, 255u);
    EXPECT_EQ((word >> 12) & 0x3FF, 511u);
    EXPECT_EQ((word >> 22) & 0x3FF, 511u);

    std::vector<QuaternionCurve> back;
    DecompressRotationCurves(packed, back);
    const Quaternionf& q = back[0].curve.GetKey(0).value;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(q[c], 0.0f, 0.002f) << c;
    EXPECT_NEAR(q.w, 1.0f, 0.002f);
}

TEST_F(RotationCurveCompression, SlopesAreHalvedWhenNoTangentIsBroken)
{
    const Quaternionf in{0.1f, 0.2f, -0.3f, 0.0f};
    const Quaternionf out{0.5f, 0.2f, -0.3f, 0.0f};
    QuaternionCurve unbroken = Curve({});
    QuaternionCurve broken = Curve({});
    for (float time : {0.0f, 1.0f, 2.0f}) {
        unbroken.curve.GetKeys().push_back(KeyframeQuat{time, Quaternionf(), in, in});
        broken.curve.GetKeys().push_back(KeyframeQuat{time, Quaternionf(), in, time == 1.0f ? out : in});
    }
    std::vector<CompressedAnimationCurve> packed;
    CompressRotationCurves({unbroken, broken}, packed, "Wheels", 0);
    EXPECT_EQ(packed[0].GetSlopes().GetItemCount(), 12u);
    EXPECT_EQ(packed[1].GetSlopes().GetItemCount(), 24u);

    std::vector<QuaternionCurve> back;
    DecompressRotationCurves(packed, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].curve.GetKey(1).outSlope, back[0].curve.GetKey(1).inSlope);
    EXPECT_NEAR(back[1].curve.GetKey(1).outSlope.x, 0.5f, 0.8f / 63);
    EXPECT_NEAR(back[1].curve.GetKey(1).inSlope.x, 0.1f, 0.8f / 63);
}

// Three stored components whose squares sum past 1 leave nothing for the
// fourth: it unpacks as 0, not as the root of a negative number.
TEST_F(RotationCurveCompression, ComponentsPastAUnitVectorGiveNoNaN)
{
    std::vector<CompressedAnimationCurve> packed;
    CompressRotationCurves({Curve({0.0f}, "")}, packed, "Wheels", 0);
    Bytes bytes = Write(packed[0]);
    const uint32_t identity = PackedWord(packed[0], 0);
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

// A record claiming more keys than its values hold gives a curve without keys
// (never a read past its values); the other curves unpack as they were.
TEST_F(RotationCurveCompression, DamagedRecordsGiveCurvesWithoutKeys)
{
    std::vector<CompressedAnimationCurve> packed;
    CompressRotationCurves({Curve({0.0f, 1.0f}, ""), Curve({0.0f, 0.5f}, "")}, packed, "Wheels", 0);
    Bytes bytes = Write(packed[0]);
    // After the empty path (4 bytes) comes the times' item count.
    ASSERT_EQ(bytes[4], 2);
    bytes[4] = 200;
    packed[0] = Read(bytes);

    std::vector<QuaternionCurve> back(1, Curve({3.0f, 4.0f, 5.0f}));
    LogRecorder log;
    DecompressRotationCurves(packed, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].curve.GetKeyCount(), 0);
    EXPECT_EQ(LogRecorder::Entries().size(), 1u);
    ASSERT_EQ(back[1].curve.GetKeyCount(), 2);
    EXPECT_EQ(back[1].curve.GetKey(1).time, 0.5f);
}
