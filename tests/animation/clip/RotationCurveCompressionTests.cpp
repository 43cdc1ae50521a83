/*
 * Checks how quaternion curves are packed into compressed records and unpacked again: times as
 * integer deltas, rotations as 32-bit words and slopes as quantised numbers. The tests build
 * curves by hand, pass them to CompressRotationCurves, and then look at the stored items or send
 * them through DecompressRotationCurves and compare. Values and slopes are compared within a
 * tolerance since packing rounds them, while the chosen key times must return exactly. A
 * LogRecorder has to exist before the compression whose messages a test counts.
 */
#include "Runtime/animation/clip/RotationCurveCompression.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/memory/AllocationManager.h"
#include "tests/LogRecorder.h"

namespace {

// The full expected message, containing the clip name "Wheels" that the tests pass in.
const char kNegativeTimes[] =
    "Animation Clip Wheels contains negative time keys. This may cause your animation to look wrong, as negative "
    "time keys are not supported in compressed animation clips!";

class RotationCurveCompression : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

// Every key holds the identity rotation. The times are taken as given, so a test can pass negative
// or descending ones.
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
    // Sized from the item count before decoding, because the decoder writes through a bare
    // pointer.
    std::vector<uint32_t> deltas(record.GetTimes().GetItemCount());
    EXPECT_TRUE(record.GetTimes().DecodeUInt32(deltas.data()));
    return deltas;
}

uint32_t PackedWord(const CompressedAnimationCurve& record, size_t key)
{
    uint32_t word = 0;
    // Each key takes four bytes, so key 1 starts at byte 4. Copying the bytes avoids reading a
    // word from an address that may not be aligned for it.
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
    // Deltas count hundredths from the base: 0, 0.5 and 1 give 0, 50 and 50, and 50 needs 6 bits.
    // With a first key of -0.5 the base is -0.5, so 0.5 is stored as 100 in 7 bits and unpacks as
    // 1.0: the curve is shifted to start at 0. A lone key at 0.25 keeps its offset of 25 from 0.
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
    // Only the first key of a curve is judged, with a small tolerance: -0.000005 passes, and so
    // does a curve that starts at 0 and dips later. Two offending curves in one call still give
    // one message.
    const Case cases[] = {
        {"several curves below 0", {Curve({}), Curve({-0.5f, 0.5f}), Curve({0.0f}), Curve({-2.0f, 1.0f})}, 1},
        {"just above the limit", {Curve({-0.000005f, 1.0f})}, 0},
        {"a later key below 0 only", {Curve({0.0f, -1.0f})}, 0},
        {"no curves", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second pass has to report again, which shows that the limit of one message holds per
        // call and not for the whole run.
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
    // Zero falls in the middle of each field and is rounded down: half of 511 is 255.5, stored as
    // 255 in nine bits, and half of 1023 is 511.5, stored as 511 in ten.
    EXPECT_EQ((word >> 3) & 0x1FF, 255u);
    EXPECT_EQ((word >> 12) & 0x3FF, 511u);
    EXPECT_EQ((word >> 22) & 0x3FF, 511u);

    std::vector<QuaternionCurve> back;
    DecompressRotationCurves(packed, back);
    const Quaternionf& q = back[0].curve.GetKey(0).value;
    // The middle of the range lies between two codes, so zero comes back only approximately.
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
        // A single key whose slopes differ is enough to make the whole curve store both sides.
        broken.curve.GetKeys().push_back(KeyframeQuat{time, Quaternionf(), in, time == 1.0f ? out : in});
    }
    std::vector<CompressedAnimationCurve> packed;
    CompressRotationCurves({unbroken, broken}, packed, "Wheels", 0);
    // Three keys of four components make 12 numbers when one side is stored, and 24 when both are.
    EXPECT_EQ(packed[0].GetSlopes().GetItemCount(), 12u);
    EXPECT_EQ(packed[1].GetSlopes().GetItemCount(), 24u);

    std::vector<QuaternionCurve> back;
    DecompressRotationCurves(packed, back);
    ASSERT_EQ(back.size(), 2u);
    // The side that was not stored is filled in from the one that was, so the two are exactly
    // equal.
    EXPECT_EQ(back[0].curve.GetKey(1).outSlope, back[0].curve.GetKey(1).inSlope);
    // The slopes run from -0.3 to 0.5, a range of 0.8. Divided into 63 steps, that allows an error
    // of one step.
    EXPECT_NEAR(back[1].curve.GetKey(1).outSlope.x, 0.5f, 0.8f / 63);
    EXPECT_NEAR(back[1].curve.GetKey(1).inSlope.x, 0.1f, 0.8f / 63);
}
