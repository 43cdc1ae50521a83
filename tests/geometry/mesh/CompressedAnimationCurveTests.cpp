/*
 * Packs quaternion curves into CompressedAnimationCurve records and checks what comes back,
 * directly or through the binary writer and reader. Times are stored as whole hundredths of a
 * second in deltas, rotations as one 32-bit word per key, and slopes as one quantised list with
 * the in-slopes first and the out-slopes after them when they differ. Several tests patch the
 * written bytes to make damaged records, so they depend on the order and alignment of the fields.
 * The long-curve tests take the record's own vector decoders as the reference for
 * ToQuaternionCurve.
 */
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

// Shared helpers for the tests: MakeCurve builds the input, Write turns a record into bytes, and
// Read makes a record from those bytes, possibly after a test has patched them.
class CompressedRotationCurve : public testing::Test {
protected:
    // Runs before each test body, ahead of the TempAlloc buffer that Write asks for.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    // The two infinity modes differ, so a round trip that swapped them would show. The path is 10
    // characters long, and the test that patches byte 16 counts on that.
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

    // The record is not const because it goes to Transfer by plain reference, as it also does when
    // reading. The check is an EXPECT since an ASSERT can't be used in a function that returns a
    // value.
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

// Compares component by component, so a quaternion and its negation count as different even though
// they are the same rotation.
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
    // 1.257 seconds is 125.7 hundredths and is cut to 125, hence the 1.25 expected below. The last
    // rotation is the identity with w = -1, so the sign must survive packing too.
    const QuaternionCurve curve = MakeCurve({{0.0f, Quaternionf(), slope, slope}, {0.5f, half, slope, slope},
                                             {1.257f, Quaternionf(0, 0, 0, -1), slope, slope}});
    CompressedAnimationCurve record;
    record.FromQuaternionCurve(curve);
    EXPECT_EQ(record.GetTimes().GetItemCount(), 3u);
    EXPECT_EQ(record.GetSlopes().GetItemCount(), 12u);  // out-slopes equal: in-slopes only
    // Six bits give 63 steps between the smallest and the largest slope.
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
        // The slopes run from -0.2 to 0.3, a range of 0.5, so the tolerance is one whole step of
        // the 63.
        ExpectNear(key.inSlope, slope, 0.5f / 63);
        EXPECT_EQ(key.outSlope, key.inSlope);
    }
}

TEST_F(CompressedRotationCurve, DistinctOutSlopesAndNegativeTimes)
{
    // Only the first key has a differing out-slope, yet that is enough to store out-slopes for
    // both keys: 2 × 4 in and 2 × 4 out make 16.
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
    // Exact comparison works because 0 and 1 are the two ends of the slope range, which the
    // packing keeps without loss.
    EXPECT_EQ(back.curve.GetKey(0).outSlope, Quaternionf(1, 1, 1, 1));
    EXPECT_EQ(back.curve.GetKey(1).outSlope, Quaternionf(0, 0, 0, 0));
}

TEST_F(CompressedRotationCurve, FieldsAreDeclaredInTransferOrder)
{
    // The byte offsets worked out by LayoutOf and in the damaged record test rest on this order.
    CompressedAnimationCurve record;
    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(record, "data");
    EXPECT_EQ(tree.m_Type, "CompressedAnimationCurve");
    const char* names[] = {"m_Path", "m_Times", "m_Values", "m_Slopes", "m_PreInfinity", "m_PostInfinity"};
    // Stops the test on a wrong count, as the loop below would otherwise run past the end of
    // names.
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

    // The target starts with a key of its own, so a count of 0 afterwards shows that a failed
    // conversion clears the old keys.
    QuaternionCurve back = MakeCurve({{5.0f, Quaternionf()}});
    ConsoleCapture console;
    EXPECT_FALSE(Read(bytes).ToQuaternionCurve(back));
    // The failure is reported once, with the curve's path in the message.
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
    // The low two bits, 3, name w as the component left out. Bit 2 stays clear, and the three
    // stored fields of 9, 10 and 10 bits are filled to their highest value.
    const uint32_t largest = 3 | 0x1FFu << 3 | 0x3FFu << 12 | 0x3FFu << 22;
    size_t at = 0;
    // Finds the key's word by its contents rather than by a computed offset. If it is missing, the
    // loop ends at size - 3, and the ASSERT below fails before anything is written.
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
    // The seed is fixed, but the distributions and the order in which constructor arguments are
    // drawn may differ between compilers, so results are compared with the record's own decoders
    // and not with pinned numbers.
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    for (bool broken : {true, false}) {
        SCOPED_TRACE(broken);
        QuaternionCurve curve;
        // Keys lie 4.1 hundredths apart, so truncation gives a mix of deltas of 4 and 5. The start
        // at -2 seconds is shifted to 0.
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
        // Read as one flat run of floats, four to a key, to match the indexing in the loop below.
        ASSERT_TRUE(record.GetSlopes().Decode(slopes.data(), 1, sizeof(float), 0, -1));
        ASSERT_EQ(slopes.size(), (broken ? 8u : 4u) * count);

        QuaternionCurve back;
        ASSERT_TRUE(record.ToQuaternionCurve(back));
        ASSERT_EQ(back.curve.GetKeyCount(), int(count));
        uint32_t sum = 0;
        // Out-slopes follow all the in-slopes: with 1543 keys they start at 6172. Unbroken
        // tangents store no second half, so the offset is 0 and the in-slopes are read again.
        const size_t outFirst = broken ? 4 * size_t(count) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            sum += deltas[i];
            const KeyframeQuat& key = back.curve.GetKey(int(i));
            // The sum is scaled in double and rounded to float once; scaling in float could change
            // the last bit, which the memcmp would catch.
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
    // -1 is the earliest time and so the base. 2.2e7 seconds comes to about 2.2e9 hundredths,
    // which fits an unsigned 32-bit number but not a signed one, while 5e7 seconds goes past both.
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
        // NaN fails both comparisons below and so keeps this 0.
        uint32_t want = 0;
        // As a float this constant rounds up to 2^32, so any value that fails the test is small
        // enough to convert to uint32_t.
        if (hundredths >= 4294967295.0f)
            want = 0xFFFFFFFFu;
        else if (hundredths > 0.0f)
            want = uint32_t(hundredths);
        // Unsigned subtraction wraps when time runs backwards: 0.5 stores 150 and the NaN after it
        // 0, so that delta is 2^32 - 150. Adding the deltas up with the same wrap restores each
        // time.
        EXPECT_EQ(deltas[i], want - previous) << i;
        previous = want;
    }
}

namespace CompressedAnimationCurveTests {

// Where a written record's fields lie (path and vectors as the writer lays
// them out, each vector's bytes aligned to 4 after).
struct RecordLayout {
    // All four members are byte offsets into what Write returns. slopeBits is the place of the
    // slopes' bit width, not the width itself.
    size_t valueWords;
    size_t slopeRange;
    size_t slopeStart;
    size_t slopeBits;
};

// Rounds up to a multiple of 4 and leaves exact multiples alone: 14 becomes 16, 16 stays, 17
// becomes 20.
size_t Aligned(size_t at) { return (at + 3) & ~size_t(3); }

// Walks the record in field order, adding the bytes around each vector's data. With a 10-character
// path and 3 bytes of time data, the times begin at 16, their data ends at 27, which rounds to 28,
// and 4 more bytes make 32, so the value words start at 40. With two keys those words end at 48,
// which puts the slope range at 52 and the start at 56. A change to the order or shape of the
// fields must be followed here.
RecordLayout LayoutOf(const CompressedAnimationCurve& record)
{
    RecordLayout layout{};
    size_t at = Aligned(4 + record.GetPath().size());
    at = Aligned(at + 8 + record.GetTimes().GetData().size()) + 4;
    layout.valueWords = at + 8;
    at = Aligned(layout.valueWords + record.GetValues().GetData().size());
    layout.slopeRange = at + 4;
    layout.slopeStart = at + 8;
    layout.slopeBits = Aligned(at + 16 + record.GetSlopes().GetData().size());
    return layout;
}

// Bit for bit, or NaN both (the quiet NaN a damaged range gives may carry
// either sign).
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, 4) == 0 || (std::isnan(a) && std::isnan(b)); }

} // namespace CompressedAnimationCurveTests

// Every key comes back as the four vectors decode on their own, whichever
// way the unpacking takes: curves of every length around the blocks and the
// groups of keys, random rotations (every dropped component and sign),
// damaged value words (components past a unit vector), time deltas of wide
// and narrow widths, slopes stored in 1 to 6 bits (the widths the keys are
// rebuilt from together) and wider, with a range of 0, NaN, or so small
// or large that the slopes' reciprocal runs into the float's ends.
TEST_F(CompressedRotationCurve, EveryUnpackingPathGivesTheVectorsKeys)
{
    using namespace CompressedAnimationCurveTests;
    struct Case {
        // The lengths below lie around 8, 64 and 512 keys, so that whole groups, partial groups
        // and lone keys are met.
        uint32_t keys;
        bool broken;
        bool damagedWords;
        int slopeWidth;  // 0: as packed (6)
        float slopeRange;  // 1: as packed
        // A gap of 0.01 allows about one hundredth between keys and so very narrow deltas; 1e4
        // allows up to a million hundredths and needs wide ones.
        float maxGap;  // seconds between keys
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1, true, false, 0, 1, 0.1f},      {7, true, true, 0, 1, 0.1f},       {8, false, false, 0, 1, 0.1f},
        {9, true, false, 3, 1, 0.1f},      {63, true, true, 1, 1, 100.0f},    {64, false, true, 5, 1, 0.01f},
        {511, true, false, 0, 1, 3.0f},    {512, true, true, 2, 1, 0.1f},     {513, false, false, 4, 1, 0.1f},
        {1543, true, true, 0, 1, 0.05f},   {1543, false, true, 0, 1, 40.0f},  {2049, true, false, 9, 1, 0.1f},
        {1030, true, true, 6, 0.0f, 0.1f}, {1030, true, false, 6, nan, 0.1f}, {4099, true, true, 0, 1, 1e4f},
        {1030, true, false, 6, 1e-36f, 0.1f}, {1030, false, false, 4, 3e-33f, 0.1f}, {520, true, true, 6, 1e30f, 0.1f},
        {1030, true, false, 6, 1e-31f, 0.1f}, {1030, true, false, 2, 1e-33f, 0.1f},
    };
    // One engine serves all the cases in turn, so adding or resizing a case changes the random
    // data of those after it.
    std::mt19937 engine(11);
    // Four normal draws, once normalised, favour no direction, so each component can be the
    // largest one and have either sign.
    std::normal_distribution<float> normal;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> slope(-3.0f, 3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " keys, broken " << c.broken << ", damaged " << c.damagedWords
                                        << ", width " << c.slopeWidth << ", range " << c.slopeRange);
        QuaternionCurve curve;
        curve.path = "Body/Wheel";
        float time = -1.0f;
        for (uint32_t i = 0; i < c.keys; ++i) {
            const Quaternionf in(slope(engine), slope(engine), slope(engine), slope(engine));
            const Quaternionf out = c.broken ? Quaternionf(slope(engine), slope(engine), slope(engine), slope(engine)) : in;
            const Quaternionf value(normal(engine), normal(engine), normal(engine), normal(engine));
            curve.curve.GetKeys().push_back(KeyframeQuat{time, Normalize(value), in, out});
            time += c.maxGap * unit(engine);
        }
        CompressedAnimationCurve packed;
        packed.FromQuaternionCurve(curve);
        Bytes bytes = Write(packed);
        const RecordLayout layout = LayoutOf(packed);
        // Confirms that LayoutOf agrees with the writer before any byte is patched; a wrong offset
        // would otherwise damage some other field.
        ASSERT_EQ(std::memcmp(bytes.data() + layout.valueWords, packed.GetValues().GetData().data(), 4 * c.keys), 0);
        ASSERT_EQ(bytes[layout.slopeBits], 6);
        // Only keys 0, 3, 6 and so on are overwritten, so damaged and whole words sit side by side
        // in the same group.
        if (c.damagedWords)
            for (uint32_t i = 0; i < c.keys; i += 3) {
                const uint32_t word = uint32_t(engine());
                std::memcpy(bytes.data() + layout.valueWords + 4 * size_t(i), &word, 4);
            }
        if (c.slopeWidth != 0)
            bytes[layout.slopeBits] = uint8_t(c.slopeWidth);  // narrower: the stream's last bytes go unread
        // Replaces the range while the packed steps stay as they are. A range of 1 in the table
        // means no patch, and NaN differs from 1, so it is written.
        if (!(c.slopeRange == 1.0f))
            std::memcpy(bytes.data() + layout.slopeRange, &c.slopeRange, 4);
        // NaN fails this comparison, so that case keeps its packed start.
        if (std::fabs(c.slopeRange) < 1e-20f) {
            // Slopes near 0 themselves, so that their last bits show.
            const float start = 0.0f;
            std::memcpy(bytes.data() + layout.slopeStart, &start, 4);
        }
        const CompressedAnimationCurve record = Read(bytes);
        // For 2049 broken keys, 16392 slopes of 9 bits would need 18441 bytes, but the stream was
        // packed at 6 bits and holds 12294. The conversion must refuse and leave no keys.
        if (c.slopeWidth > 6) {
            // Wider slopes than the stream holds: a damaged record.
            QuaternionCurve back;
            ConsoleCapture console;
            EXPECT_FALSE(record.ToQuaternionCurve(back));
            EXPECT_EQ(back.curve.GetKeyCount(), 0);
            continue;
        }

        std::vector<uint32_t> deltas(c.keys);
        ASSERT_TRUE(record.GetTimes().DecodeUInt32(deltas.data()));
        std::vector<Quaternionf> values(c.keys);
        ASSERT_TRUE(record.GetValues().Decode(values.data()));
        std::vector<float> slopes(record.GetSlopes().GetItemCount());
        ASSERT_TRUE(record.GetSlopes().Decode(slopes.data(), 1, sizeof(float), 0, -1));

        // Starts with a key at 5 seconds, so the count below also shows that unpacking replaces
        // old keys and doesn't append to them.
        QuaternionCurve back = MakeCurve({{5.0f, Quaternionf()}});
        ASSERT_TRUE(record.ToQuaternionCurve(back));
        ASSERT_EQ(back.curve.GetKeyCount(), int(c.keys));
        // Wraps at 32 bits like the packed deltas, so the running sum gives the stored hundredths
        // back.
        uint32_t sum = 0;
        const size_t outFirst = c.broken ? 4 * size_t(c.keys) : 0;
        for (uint32_t i = 0; i < c.keys; ++i) {
            sum += deltas[i];
            const KeyframeQuat& key = back.curve.GetKey(int(i));
            // SameFloat is used because a NaN slope range makes NaN slopes, which a plain
            // comparison would never find equal.
            ASSERT_TRUE(SameFloat(key.time, float(double(sum) * 0.01))) << i;
            for (int f = 0; f < 4; ++f) {
                ASSERT_TRUE(SameFloat(key.value[f], values[i][f])) << i << " value " << f;
                ASSERT_TRUE(SameFloat(key.inSlope[f], slopes[4 * size_t(i) + f])) << i << " in " << f;
                ASSERT_TRUE(SameFloat(key.outSlope[f], slopes[outFirst + 4 * size_t(i) + f])) << i << " out " << f;
            }
        }
    }
}
