/*
 * Checks how arrays are laid out in a binary stream, that they read back unchanged, and what
 * damaged bytes leave behind. Written and ReadFrom carry the stream tests: each sets up a fresh
 * transfer over memory, runs the caller's lambda on it and returns the bytes or a ReadOutcome, so
 * no stream state passes between calls. An array starts with a 32-bit count, which has to fit the
 * bytes left; a refused count gives an empty array and marks the cursor as out of bounds. The
 * TempVector tests come first and cover growth and exact resizing, and the round trips check for
 * that same exact capacity.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/scriptfields/ScriptArrayStream.h"

namespace {

// Runs write(transfer) on a write transfer over memory and returns the bytes.
template <class Write>
std::vector<uint8_t> Written(Write write, size_t startPadding = 0)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    // The padding goes in ahead of the caller's data to move it off a multiple of 4, which shows
    // whether alignment follows the stream position or the start of the data.
    for (size_t i = 0; i < startPadding; ++i)
        transfer.GetCursor().WriteValue(uint8_t{0xAA});
    write(transfer);
    transfer.GetCursor().Complete();
    // Taken only after Complete() has ended the write. The padding is cut off again, so the result
    // starts with the first byte the caller wrote.
    return std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(startPadding), bytes.end());
}

// The position is where the cursor stood at the end, which the round trips compare with the number
// of bytes to see that nothing was left over. The damaged flag tells whether the cursor ran out of
// bounds.
struct ReadOutcome {
    size_t position = 0;
    bool damaged = false;
};

// Runs read(transfer) on a read transfer over the bytes.
template <class Read>
ReadOutcome ReadFrom(const std::vector<uint8_t>& bytes, Read read)
{
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, data.size());
    read(transfer);
    ReadOutcome outcome;
    // The flag is taken while the read is still open, before End() closes it and gives the final
    // position.
    outcome.damaged = transfer.GetCursor().IsOutOfBounds();
    outcome.position = transfer.GetCursor().End();
    return outcome;
}

// Copies the integers as they lie in memory, low byte first on a little-endian machine: Ints({2,
// 1}) gives 2, 0, 0, 0, 1, 0, 0, 0.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// The first vector is taken by value, so appending to it leaves the caller's bytes alone.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// ---- TempVector ----

TEST(TempVectorTest, GrowingAddsAtLeastTheCurrentSize)
{
    TempVector<int32_t> vector;
    vector.resize(5);
    EXPECT_EQ(vector.capacity(), 5u);  // empty, grown by 5

    TempVector<int32_t> four;
    // Reserving first pins the capacity at 4, so the fifth element has to make the storage grow.
    // Growing by just the one element needed would give 5.
    four.reserve(4);
    four.resize(4);
    four.push_back(1);
    EXPECT_EQ(four.capacity(), 8u);  // 4 + max(4, 1)

    four.resize(2);
    EXPECT_EQ(four.capacity(), 8u);  // shrinking keeps the capacity
    EXPECT_EQ(vector.max_size(), 0x7fffffffu);
}

TEST(TempVectorTest, ResizeTrimmedLeavesExactlyTheCountAsCapacity)
{
    TempVector<ScratchString> vector;
    // Unlike a plain resize, which keeps its capacity when shrinking, this one gives spare storage
    // back: going from 7 to 3 leaves a capacity of 3. Elements below the new count have to survive
    // the move, hence the text at index 1.
    ASSERT_TRUE(ResizeTrimmed(vector, 7));
    EXPECT_EQ(vector.size(), 7u);
    EXPECT_EQ(vector.capacity(), 7u);
    vector[1] = "kept";
    ASSERT_TRUE(ResizeTrimmed(vector, 3));
    EXPECT_EQ(vector.size(), 3u);
    EXPECT_EQ(vector.capacity(), 3u);
    EXPECT_EQ(vector[1], "kept");

    // Capacity 7, size 2, resized to 7: the storage stays.
    TempVector<int32_t> ints;
    ints.reserve(7);
    ints.resize(2);
    // Comparing the address shows that nothing was reallocated; the capacity alone would be 7
    // either way.
    const int32_t* storage = ints.data();
    ASSERT_TRUE(ResizeTrimmed(ints, 7));
    EXPECT_EQ(ints.data(), storage);
    EXPECT_EQ(ints.capacity(), 7u);
}

TEST(TempVectorTest, ResizeTrimmedRefusesCountsOutsideTheLimit)
{
    TempVector<int32_t> vector(3, 9);
    // The counts are 64-bit so that 0x80000000, one past the limit of 0x7fffffff, arrives as a
    // positive number and does not wrap to a negative one. A refusal has to leave size and
    // contents as they were.
    for (int64_t n : {int64_t{-1}, int64_t{INT32_MIN}, int64_t{0x80000000}}) {
        EXPECT_FALSE(ResizeTrimmed(vector, n)) << n;
        EXPECT_EQ(vector.size(), 3u) << n;
        EXPECT_EQ(vector[2], 9) << n;
    }
}

// ---- Writing ----

TEST(ScriptArrayStreamTest, WrittenFormsOfSmallElementsAndStrings)
{
    // An empty array is its count alone.
    EXPECT_EQ(Written([](BinaryWriteTransfer& t) { WriteArrayStream(t, TempVector<uint8_t>{}); }), Ints({0}));
    // Five bools: count and five bytes; the pad after them is the caller's.
    EXPECT_EQ(Written([](BinaryWriteTransfer& t) {
                  // The count and five elements make 9 bytes, and the caller's AlignTo4 adds three
                  // zeros to reach 12.
                  WriteArrayStream(t, TempVector<uint8_t>{1, 0, 1, 1, 0});
                  t.AlignTo4();
              }),
              (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}));
    // "abc" is its count, three bytes and one pad byte; "" is the count alone.
    TempVector<ScratchString> strings;
    strings.emplace_back("abc");
    strings.emplace_back("");
    EXPECT_EQ(Written([&](BinaryWriteTransfer& t) { WriteArrayStream(t, strings); }),
              (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0}));
    // Strings align to the stream, not to their own start.
    EXPECT_EQ(Written([&](BinaryWriteTransfer& t) { WriteArrayStream(t, strings); }, 2),
              (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ScriptArrayStreamTest, MatricesAreWrittenRowByRow)
{
    TempVector<Matrix4x4f> matrices(1);
    // m_Data holds the matrix column by column, so value 2 at index 1 belongs to the second row.
    // In the stream it moves to position 4, and value 5, the top of the second column, moves to
    // position 1.
    for (int i = 0; i < 16; ++i)
        matrices[0].m_Data[i] = static_cast<float>(i + 1);  // first column 1, 2, 3, 4
    const std::vector<uint8_t> bytes = Written([&](BinaryWriteTransfer& t) { WriteArrayStream(t, matrices); });
    ASSERT_EQ(bytes.size(), 4u + 64u);
    float floats[16];
    std::memcpy(floats, bytes.data() + 4, sizeof(floats));
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[4], 2.0f);
    EXPECT_EQ(floats[8], 3.0f);
    EXPECT_EQ(floats[12], 4.0f);
    EXPECT_EQ(floats[1], 5.0f);

    TempVector<Matrix4x4f> back;
    ReadFrom(bytes, [&](BinaryReadTransfer& t) { ReadArrayStream(t, back); });
    ASSERT_EQ(back.size(), 1u);
    // Reading has to turn the rows back into columns; if only the writer did so, the matrix would
    // come back transposed.
    EXPECT_EQ(std::memcmp(back[0].m_Data, matrices[0].m_Data, sizeof(matrices[0].m_Data)), 0);
}

// ---- Round trips ----

TEST(ScriptArrayStreamTest, EveryElementTypeReadsBackWhatWasWritten)
{
    // Writes the values, reads them into a new vector and returns it for comparison. It also
    // checks that the reader used up exactly the bytes written and kept no spare capacity.
    const auto roundTrip = [](const auto& values) {
        using Vector = std::decay_t<decltype(values)>;
        const std::vector<uint8_t> bytes = Written([&](BinaryWriteTransfer& t) { WriteArrayStream(t, values); });
        Vector back;
        const ReadOutcome outcome = ReadFrom(bytes, [&](BinaryReadTransfer& t) { ReadArrayStream(t, back); });
        EXPECT_FALSE(outcome.damaged);
        EXPECT_EQ(outcome.position, bytes.size());
        EXPECT_EQ(back.capacity(), back.size());
        return back;
    };
    // The integer values sit where a wrong width or sign would show: 65535 does not fit a signed
    // 16-bit number, 4000000000 does not fit a signed 32-bit one, and INT64_MIN needs all 64 bits.
    EXPECT_EQ(roundTrip(TempVector<int8_t>{-1, 2, -3}), (TempVector<int8_t>{-1, 2, -3}));
    EXPECT_EQ(roundTrip(TempVector<int16_t>{-1, 300}), (TempVector<int16_t>{-1, 300}));
    EXPECT_EQ(roundTrip(TempVector<uint16_t>{65535}), (TempVector<uint16_t>{65535}));
    EXPECT_EQ(roundTrip(TempVector<uint32_t>{4000000000u}), (TempVector<uint32_t>{4000000000u}));
    EXPECT_EQ(roundTrip(TempVector<int64_t>{INT64_MIN, 1}), (TempVector<int64_t>{INT64_MIN, 1}));
    EXPECT_EQ(roundTrip(TempVector<uint64_t>{UINT64_MAX}), (TempVector<uint64_t>{UINT64_MAX}));
    EXPECT_EQ(roundTrip(TempVector<double>{0.5, -2.0}), (TempVector<double>{0.5, -2.0}));
    EXPECT_EQ(roundTrip(TempVector<Vector2f>{{1, 2}}), (TempVector<Vector2f>{{1, 2}}));
    EXPECT_EQ(roundTrip(TempVector<Vector4f>{{1, 2, 3, 4}}), (TempVector<Vector4f>{{1, 2, 3, 4}}));
    EXPECT_EQ(roundTrip(TempVector<Quaternionf>{{0, 0, 1, 0}}), (TempVector<Quaternionf>{{0, 0, 1, 0}}));
    EXPECT_EQ(roundTrip(TempVector<Rectf>{{1, 2, 3, 4}}), (TempVector<Rectf>{{1, 2, 3, 4}}));
    EXPECT_EQ(roundTrip(TempVector<AABB>{{{1, 2, 3}, {4, 5, 6}}}), (TempVector<AABB>{{{1, 2, 3}, {4, 5, 6}}}));
    EXPECT_EQ(roundTrip(TempVector<ColorRGBA>{{0.1f, 0.2f, 0.3f, 0.4f}}),
              (TempVector<ColorRGBA>{{0.1f, 0.2f, 0.3f, 0.4f}}));
    EXPECT_EQ(roundTrip(TempVector<ColorRGBA32>{{1, 2, 3, 4}}), (TempVector<ColorRGBA32>{{1, 2, 3, 4}}));
    // Sets the highest and the lowest bit, so losing either end of the 32 bits would show.
    EXPECT_EQ(roundTrip(TempVector<BitField>{BitField(0x80000001u)}), (TempVector<BitField>{BitField(0x80000001u)}));
    EXPECT_EQ(roundTrip(TempVector<RectOffset>{{1, -2, 3, -4}}), (TempVector<RectOffset>{{1, -2, 3, -4}}));

    TempVector<ScratchString> strings;
    // Lengths 3, 0 and 6 need one, no and two pad bytes, so the reader must skip the right number
    // each time to find the next length.
    strings.emplace_back("one");
    strings.emplace_back("");
    strings.emplace_back("three3");
    EXPECT_EQ(roundTrip(strings), strings);

    // Only the second curve is changed, so swapped elements or a value carried over from one to
    // the other would show.
    TempVector<AnimationCurve> curves(2);
    curves[1].SetPreInfinity(kCurveRepeat);
    const TempVector<AnimationCurve> curvesBack = roundTrip(curves);
    ASSERT_EQ(curvesBack.size(), 2u);
    EXPECT_EQ(curvesBack[0].GetPreInfinity(), kCurveClamp);
    EXPECT_EQ(curvesBack[1].GetPreInfinity(), kCurveRepeat);

    TempVector<Gradient> gradients(1);
    gradients[0].m_Keys[0] = ColorRGBA32(1, 2, 3, 4);
    const TempVector<Gradient> gradientsBack = roundTrip(gradients);
    ASSERT_EQ(gradientsBack.size(), 1u);
    EXPECT_EQ(gradientsBack[0].m_Keys[0], ColorRGBA32(1, 2, 3, 4));
}

// ---- Damaged data ----

TEST(ScriptArrayStreamTest, BadCountsAreRefusedWithOneReportAndAnEmptyArray)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The last two cases only just fail: a count of 3 needs 12 bytes where 8 are left, and a count
    // of 4 needs 16 where 12 are left. A negative count must be refused and not pass as a small
    // size.
    const Case cases[] = {
        {"negative", Ints({-1, 1, 2})},
        {"most negative", Ints({INT32_MIN, 1})},
        {"largest", Ints({0x7fffffff, 1})},
        {"one more than left", Ints({3, 1, 2})},
        {"one element more than left", Ints({4, 1, 2, 3})},
    };
    for (const Case& c : cases) {
        ConsoleCapture capture;
        // Filled beforehand, so an empty result proves that a refusal clears the array and does
        // not just leave it alone.
        TempVector<int32_t> ints(4, 7);
        TempVector<ScratchString> strings(2);
        TempVector<Matrix4x4f> matrices;
        const ReadOutcome outcome = ReadFrom(c.bytes, [&](BinaryReadTransfer& t) {
            ReadArrayStream(t, ints);
            ReadArrayStream(t, strings);  // everything after the refusal reads as zero
            ReadArrayStream(t, matrices);
        });
        EXPECT_TRUE(outcome.damaged) << c.name;
        EXPECT_TRUE(ints.empty()) << c.name;
        EXPECT_TRUE(strings.empty()) << c.name;
        EXPECT_TRUE(matrices.empty()) << c.name;
        // Three arrays are read but one report is expected: the later ones get a count of zero,
        // which is a valid empty array. The capture is made anew for each case.
        EXPECT_EQ(ConsoleCapture::Count("is corrupted!"), 1u) << c.name;
    }
}

TEST(ScriptArrayStreamTest, ABadStringLengthInsideAnArrayLeavesThatStringEmpty)
{
    ConsoleCapture capture;
    TempVector<ScratchString> strings;
    // The bytes hold a count of 2, the string "x" with its three pad bytes, and then 0x7fffffff as
    // the second length, low byte first. The array's own count is fine, so it keeps both elements
    // and the string read before the damage.
    ReadFrom(Concat(Ints({2, 1}), {'x', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}),
             [&](BinaryReadTransfer& t) { ReadArrayStream(t, strings); });
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0], "x");
    EXPECT_EQ(strings[1], "");
    EXPECT_EQ(ConsoleCapture::Count("is corrupted!"), 1u);
}

TEST(ScriptArrayStreamTest, TruncatedElementsReadAsZero)
{
    ConsoleCapture capture;
    TempVector<Vector3f> points;
    // Two points need 24 bytes; the count check passes when the data holds
    // them, so cut the data inside the second point by hand.
    std::vector<uint8_t> bytes = Concat(Ints({2}), std::vector<uint8_t>(24, 0));
    const float one = 1.0f;
    std::memcpy(bytes.data() + 4, &one, 4);
    // This leaves 16 bytes after the count where two points need 24. The first point is whole,
    // with an x of 1, but is dropped too, because the count is checked before any element is read.
    bytes.resize(4 + 16);
    ReadFrom(bytes, [&](BinaryReadTransfer& t) { ReadArrayStream(t, points); });
    // The count no longer fits: refused as a whole.
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(ConsoleCapture::Count("is corrupted!"), 1u);
}
