/*
 * Tests three bit-packed arrays: unsigned integers, floats quantised over their range, and
 * quaternions in 32-bit words. Values are encoded, then checked as raw bytes, through a serialised
 * round trip or by decoding them again. The later tests hold the packed code against slow models
 * written here, one bit or one field at a time, and repeat its float arithmetic in the same order
 * so that results can be compared with memcmp. That also tells 0 from -0, which operator== does
 * not. Random input comes from fixed seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/geometry/mesh/BitStream.h"
#include "Runtime/geometry/mesh/PackedBitVectorFloat.h"
#include "Runtime/geometry/mesh/PackedBitVectorInt.h"
#include "Runtime/geometry/mesh/PackedBitVectorQuat.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

class PackedBitVector : public testing::Test {
protected:
    // The byte arrays built by the helpers below use the TempAlloc label, so the thread's
    // allocation state is set up before a test body runs.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    template <class T>
    static Bytes Write(T& value)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        transfer.Transfer(value, "value");
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // one, so a failure is recorded here and the bytes are still returned.
        EXPECT_TRUE(transfer.GetCursor().Complete());
        return bytes;
    }

    template <class T>
    static void Read(T& value, const Bytes& bytes)
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        transfer.Transfer(value, "value");
        transfer.GetCursor().End();
    }

    // A record as a file might hold it: count, data bytes, width (int form).
    static PackedBitVectorInt StoredInt(uint32_t count, std::vector<uint8_t> data, uint8_t width)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        // Writes the low byte first, so 5 becomes 5, 0, 0, 0.
        auto put32 = [&](uint32_t v) {
            bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        };
        put32(count);
        put32(uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Pads to the alignment that follows the data: two data bytes end at offset 10, so two
        // zeros bring the width to offset 12.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        // The width is a single byte followed by alignment; writing it as 32 bits supplies the
        // three padding bytes as well.
        put32(width);
        PackedBitVectorInt vector;
        Read(vector, bytes);
        return vector;
    }
};

std::vector<uint32_t> DecodeInts(const PackedBitVectorInt& vector)
{
    // The output is sized from the stored count, because the decoder writes that many values and
    // cannot know the room it has.
    std::vector<uint32_t> out(vector.GetItemCount());
    EXPECT_TRUE(vector.DecodeUInt32(out.data()));
    return out;
}

} // namespace

TEST_F(PackedBitVector, IntegerWidthIsTheBitCountOfTheLargestValue)
{
    struct Case {
        std::vector<uint32_t> values;
        int width;
    };
    // The rows sit around changes of width: 255 still fits in 8 bits and 256 needs 9, while all
    // zeros need no bits and so no data.
    const Case cases[] = {
        {{0, 0, 0}, 0},
        {{1, 0}, 1},
        {{255, 3, 17}, 8},
        {{256, 3, 17}, 9},
        {{0x01000000u, 1}, 25},          // a float logarithm would say 24
        {{0x02000001u, 0x01FFFFFFu}, 26},
        {{0xFFFFFFFFu, 0, 12345}, 32},
    };
    for (const Case& c : cases) {
        PackedBitVectorInt vector;
        vector.EncodeUInt32(c.values.data(), c.values.size());
        EXPECT_EQ(vector.GetBitSize(), c.width);
        // The size is rounded up to whole bytes: three values of 9 bits are 27 bits, which take 4
        // bytes.
        EXPECT_EQ(vector.GetData().size(), (c.values.size() * c.width + 7) / 8);
        EXPECT_EQ(DecodeInts(vector), c.values);
    }

    const uint16_t indices[] = {1, 255, 7};
    PackedBitVectorInt narrow;
    narrow.EncodeUInt16(indices, 3);
    EXPECT_EQ(narrow.GetBitSize(), 8);
    // At width 8 each value fills one byte, so the data reads like the input.
    EXPECT_EQ(narrow.GetData(), (std::vector<uint8_t>{1, 255, 7}));
    uint16_t back[3] = {};
    ASSERT_TRUE(narrow.DecodeUInt16(back));
    EXPECT_EQ(std::vector<uint16_t>(back, back + 3), (std::vector<uint16_t>{1, 255, 7}));
}

TEST_F(PackedBitVector, ValuesStraddleBytesLeastSignificantBitFirst)
{
    const uint32_t values[] = {5, 2, 7};  // width 3: 101, 010, 111
    PackedBitVectorInt vector;
    vector.EncodeUInt32(values, 3);
    // 5 takes bits 0 to 2 and 2 takes bits 3 to 5. The 7 is split: its low two bits fill the top
    // of the first byte and its last bit starts the second.
    EXPECT_EQ(vector.GetData(), (std::vector<uint8_t>{0b11010101, 0b1}));
}

TEST_F(PackedBitVector, IntegerTransferIsCountDataAlignedThenWidthAligned)
{
    const uint32_t values[] = {3, 1, 2, 0, 3};
    PackedBitVectorInt vector;
    vector.EncodeUInt32(values, 5);
    const Bytes bytes = Write(vector);
    // Five items of width 2 are 10 bits, so two bytes: 3, 1, 2, 0 fill the first from the low end
    // and the last 3 opens the second. Two zeros align the data, and the width 2 is followed by
    // three more.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              (std::vector<uint8_t>{5, 0, 0, 0, 2, 0, 0, 0, 0b00100111, 0b11, 0, 0, 2, 0, 0, 0}));
    PackedBitVectorInt copy;
    Read(copy, bytes);
    EXPECT_EQ(DecodeInts(copy), std::vector<uint32_t>(values, values + 5));

    // The same Transfer call that writes a value can also declare its layout; names, types and
    // order are checked because stored data is matched against them.
    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(vector, "m_Triangles");
    EXPECT_EQ(tree.m_Type, "PackedBitVector");
    const char* names[] = {"m_NumItems", "m_Data", "m_BitSize"};
    const char* types[] = {"unsigned int", "vector", "UInt8"};
    ASSERT_EQ(tree.m_Children.size(), 3u);
    int i = 0;
    for (const TypeTree& child : tree.m_Children) {
        EXPECT_EQ(child.m_Name, names[i]);
        EXPECT_EQ(child.m_Type, types[i]);
        // The count is 4 bytes long and needs no alignment flag; the data and the one-byte width
        // after it carry one.
        EXPECT_EQ((child.m_MetaFlag & kMetaAlignAfter) != 0, i > 0);
        ++i;
    }
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Data.Array.data")->m_Type, "UInt8");
}

TEST_F(PackedBitVector, FloatTransferPutsRangeAndStartBeforeTheData)
{
    const float values[] = {-1.0f, 3.0f};
    PackedBitVectorFloat vector;
    vector.Encode(values, 1, sizeof(float), 2, 8, false);
    const Bytes bytes = Write(vector);
    // Count at 0, range at 4, start at 8, data size at 12, two data bytes at 16 padded to 20, then
    // the width padded to 24.
    ASSERT_EQ(bytes.size(), 4u + 4u + 4u + 4u + 4u + 4u);
    float range = 0.0f;
    float start = 0.0f;
    // The byte array promises no float alignment, so the fields are copied out rather than read
    // through a cast pointer.
    std::memcpy(&range, bytes.data() + 4, 4);
    std::memcpy(&start, bytes.data() + 8, 4);
    EXPECT_EQ(range, 4.0f);
    EXPECT_EQ(start, -1.0f);
    // The ends of the range take the ends of the code: -1 is stored as 0 and 3 as 255, the largest
    // 8-bit value.
    EXPECT_EQ(bytes[16], 0);
    EXPECT_EQ(bytes[17], 255);
    EXPECT_EQ(bytes[20], 8);

    TypeTree tree;
    TypeTreeTransfer declare(tree, 0, nullptr, 0);
    declare.Transfer(vector, "m_Vertices");
    const char* names[] = {"m_NumItems", "m_Range", "m_Start", "m_Data", "m_BitSize"};
    ASSERT_EQ(tree.m_Children.size(), 5u);
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(child.m_Name, names[i++]);

    // A quaternion is packed in 32 bits, so its record needs neither a range nor a width, just the
    // count and the data.
    PackedBitVectorQuat quats;
    TypeTree quatTree;
    TypeTreeTransfer declareQuat(quatTree, 0, nullptr, 0);
    declareQuat.Transfer(quats, "m_Values");
    ASSERT_EQ(quatTree.m_Children.size(), 2u);
    EXPECT_EQ(quatTree.m_Children.back().m_Name, "m_Data");
}

TEST_F(PackedBitVector, FloatEdgeCases)
{
    PackedBitVectorFloat empty;
    // With no chunks the null pointer is not read. The bounds keep their starting values,
    // +infinity for the start and -infinity for the end, whose difference is the range of
    // -infinity. The width stays at 10 although range growth is asked for.
    empty.Encode(nullptr, 2, 8, 0, 10, true);
    EXPECT_EQ(empty.GetItemCount(), 0u);
    EXPECT_EQ(empty.GetRange(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(empty.GetStart(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(empty.GetBitSize(), 10);
    EXPECT_TRUE(empty.GetData().empty());

    const float same[] = {2.5f, 2.5f, 2.5f};
    PackedBitVectorFloat flat;
    // Equal values leave a range of 0, which has no finite reciprocal and no logarithm to grow the
    // width by. The width must stay as given and the decode must return the start.
    flat.Encode(same, 3, 12, 1, 8, true);
    EXPECT_EQ(flat.GetRange(), 0.0f);
    EXPECT_EQ(flat.GetBitSize(), 8);
    float out[3] = {};
    // A chunk count of -1 decodes all chunks from the first item on.
    ASSERT_TRUE(flat.Decode(out, 3, 12, 0, -1));
    EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>(same, same + 3));

    // Start and end as one pass over the floats in order finds them: the first
    // of 0 and -0 met, NaN passed over, whatever place of a chunk they hold.
    struct Bounds {
        std::vector<float> values;
        float start;
        float end;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Bounds bounds[] = {
        {{1.0f, 0.0f, 2.0f, 3.0f, -0.0f, 4.0f, 5.0f, 6.0f}, 0.0f, 6.0f},
        {{1.0f, -0.0f, 2.0f, 3.0f, 0.0f, 4.0f, 5.0f, 6.0f}, -0.0f, 6.0f},
        {{-1.0f, -2.0f, -0.0f, -3.0f, -4.0f, -5.0f, -6.0f, 0.0f}, -6.0f, -0.0f},
        {{nan, 1.0f, 2.0f, 3.0f, 4.0f, nan, 6.0f, 7.0f}, 1.0f, 7.0f},
    };
    for (const Bounds& b : bounds) {
        PackedBitVectorFloat vector;
        // Two tightly packed chunks of four, so an early and a late value fall in different chunks
        // and the order between chunks matters too.
        vector.Encode(b.values.data(), 4, 4 * sizeof(float), 2, 6, false);
        // EXPECT_EQ takes 0 and -0 as equal, so the sign of the start is compared on its own.
        EXPECT_EQ(std::signbit(vector.GetStart()), std::signbit(b.start));
        EXPECT_EQ(vector.GetStart(), b.start);
        // The values are small integers, so adding the range back to the start gives the end
        // without rounding.
        EXPECT_EQ(vector.GetStart() + vector.GetRange(), b.end);
    }

    // Width 0 (levels without a table entry) decodes to the start, not 0 / 0.
    const float spread[] = {1.0f, 4.0f};
    PackedBitVectorFloat zeroWidth;
    zeroWidth.Encode(spread, 1, 4, 2, 0, false);
    EXPECT_TRUE(zeroWidth.GetData().empty());
    ASSERT_TRUE(zeroWidth.Decode(out, 1, 4, 0, -1));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
}

TEST_F(PackedBitVector, RangeGrowthFollowsTheSpanAndStaysWithinOneToThirtyTwoBits)
{
    struct Case {
        float span;
        int width;
        int grown;
    };
    // Growth adds the base-2 logarithm of the span, rounded up: a span of 3 adds 2 to width 8, and
    // a span of 0.5 takes 1 from width 10. The results of the last two rows are held to 1 and 32.
    const Case cases[] = {
        {1.0f, 10, 10}, {2.0f, 10, 11}, {0.5f, 10, 9}, {3.0f, 8, 10},
        {1.0f / 4096.0f, 8, 1},   // would fall to -4
        {1.0e9f, 16, 32},         // would rise to 46
    };
    for (const Case& c : cases) {
        const float values[] = {-0.25f, -0.25f + c.span};
        PackedBitVectorFloat vector;
        vector.Encode(values, 2, 8, 1, c.width, true);
        EXPECT_EQ(vector.GetBitSize(), c.grown) << c.span;
        float out[2] = {};
        ASSERT_TRUE(vector.Decode(out, 2, 8, 0, 1));
        EXPECT_EQ(out[0], values[0]);
        // Both inputs are ends of the range, stored as 0 and as the largest code, so they come
        // back nearly exactly even at width 1. The tolerance covers rounding alone.
        EXPECT_NEAR(out[1], values[1], c.span * 1e-6f);
    }
}

TEST_F(PackedBitVector, FloatsEncodeAndDecodeChunksInPlace)
{
    // Interleaved vertices of 5 floats: encode the middle two of each.
    const float vertices[] = {9, 0.0f, 1.0f, 9, 9, 9, 0.5f, 0.25f, 9, 9, 9, 0.75f, 1.0f, 9, 9};
    PackedBitVectorFloat vector;
    // The pointer starts at the second float and the stride is in bytes. The nines around the
    // encoded pair must not reach the bounds, or the range would be 9 rather than 1.
    vector.Encode(vertices + 1, 2, 5 * sizeof(float), 3, 8, false);
    EXPECT_EQ(vector.GetItemCount(), 6u);
    EXPECT_EQ(vector.GetStart(), 0.0f);
    EXPECT_EQ(vector.GetRange(), 1.0f);

    float out[15] = {};
    // The first item counts floats, not chunks: starting at 2 skips the first pair, so the second
    // vertex's pair lands in the output's first chunk.
    ASSERT_TRUE(vector.Decode(out + 1, 2, 5 * sizeof(float), 2, 2));
    // The error may reach one step of the 8-bit code, which is 1 / 255 of the range.
    EXPECT_NEAR(out[1], 0.5f, 1.0f / 255);
    EXPECT_NEAR(out[2], 0.25f, 1.0f / 255);
    EXPECT_NEAR(out[6], 0.75f, 1.0f / 255);
    EXPECT_EQ(out[7], 1.0f);
    EXPECT_EQ(out[11], 0.0f);  // only two chunks written
    // Three chunks of two from item 2 would need items 2 to 7, and the vector holds six.
    EXPECT_FALSE(vector.Decode(out, 2, 8, 2, 3));  // past the last item
}

// Decoding many items at once (through a table of the width's values) gives
// the same floats as decoding a few (value by value), at every width, in runs
// and in chunks, up to the stream's last byte.
TEST_F(PackedBitVector, LongAndShortDecodesAgreeBitForBit)
{
    std::vector<float> values(3001);
    // The wave runs from about -2 to 4, a range of about 6, which the tolerance at the end of the
    // loop relies on.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(float(i) * 0.37f) * 3.0f + 1.0f;
    for (int width : {1, 3, 6, 7, 10, 11, 16, 24, 32}) {
        SCOPED_TRACE(width);
        PackedBitVectorFloat vector;
        vector.Encode(values.data(), 1, sizeof(float), uint32_t(values.size()), width, false);
        std::vector<float> whole(values.size());
        ASSERT_TRUE(vector.Decode(whole.data(), 1, sizeof(float), 0, -1));
        // Chunks of one float with a gap of one float between them; the filler shows whether a gap
        // is written.
        std::vector<float> pairs(2 * values.size(), -7.0f);
        ASSERT_TRUE(vector.Decode(pairs.data(), 1, 2 * sizeof(float), 0, -1));
        // Starting at 2999 covers the last two of the 3001 items, where a read wider than an item
        // could run past the end of the data.
        for (uint32_t first : {0u, 1u, 999u, 2999u}) {
            float few[2] = {};
            ASSERT_TRUE(vector.Decode(few, 1, sizeof(float), first, 2));
            for (uint32_t i = 0; i < 2; ++i) {
                EXPECT_EQ(std::memcmp(&few[i], &whole[first + i], 4), 0) << first + i;
                EXPECT_EQ(std::memcmp(&pairs[2 * (first + i)], &whole[first + i], 4), 0) << first + i;
            }
        }
        EXPECT_EQ(pairs[1], -7.0f);
        EXPECT_NEAR(whole.back(), values.back(), std::max(6.0f / float(BitMask(width)), 1e-5f));  // one step of the range
    }
}

TEST_F(PackedBitVector, QuaternionsDropTheLargestComponent)
{
    const Quaternionf quats[] = {{0, 0, 0, -1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, -0.9f, 0.3f, 0.3f}};
    PackedBitVectorQuat vector;
    vector.Encode(quats, 3);
    ASSERT_EQ(vector.GetData().size(), 12u);
    // The low three bits of each word hold the index of the dropped component and, as 4, its sign:
    // w is 3 and negative, giving 7. Words are 4 bytes long, so bytes 0, 4 and 8 are their low
    // bytes.
    EXPECT_EQ(vector.GetData()[0] & 7, 7);  // w, negative
    EXPECT_EQ(vector.GetData()[4] & 7, 0);  // x first among equals
    EXPECT_EQ(vector.GetData()[8] & 7, 5);  // y, negative

    Quaternionf out[3];
    ASSERT_TRUE(vector.Decode(out));
    // The sign flag brings the dropped component back with its own sign, so -1 in w stays -1 and
    // the same quaternion returns, not merely the same rotation. The tolerance exceeds the
    // coarsest step, 2 / 511 for a 9-bit field.
    for (int i = 0; i < 3; ++i) {
        const Quaternionf expected = i == 2 ? Normalize(quats[2]) : quats[i];
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(out[i][c], expected[c], 0.01f) << i << " " << c;
    }
}

TEST_F(PackedBitVector, RecordsThatCannotBeDecodedWriteNothing)
{
    struct Case {
        uint32_t count;
        std::vector<uint8_t> data;
        uint8_t width;
        bool decodable;
    };
    // The 33-bit row has 40 bits of data, enough for its item, so the width alone must rule it
    // out. Two items of 32 bits fill 8 bytes exactly and still decode.
    const Case cases[] = {
        {3, {0xFF, 0x0F}, 4, true},
        {3, {0xFF}, 4, false},                 // 12 bits in 8
        {1, {1, 2, 3, 4, 5}, 33, false},       // wider than 32
        {2, std::vector<uint8_t>(8, 0xFF), 32, true},
        {1000000, {}, 0, true},                // zero width takes no bytes
    };
    for (const Case& c : cases) {
        const PackedBitVectorInt vector = StoredInt(c.count, c.data, c.width);
        // The stored count is kept even for a record that cannot be decoded, so callers must look
        // at the decode result and not at the count alone.
        ASSERT_EQ(vector.GetItemCount(), c.count);
        EXPECT_EQ(vector.IsDecodable(), c.decodable);
        // The filler shows that a refused decode leaves the output untouched rather than partly
        // written.
        std::vector<uint32_t> out(c.count, 77);
        EXPECT_EQ(vector.DecodeUInt32(out.data()), c.decodable);
        if (!c.decodable) {
            EXPECT_EQ(out, std::vector<uint32_t>(c.count, 77u));
        }
    }
    EXPECT_EQ(DecodeInts(StoredInt(2, std::vector<uint8_t>(8, 0xFF), 32)),
              (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));

    PackedBitVectorQuat shortQuats;
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // The record claims two quaternions, which need 8 bytes, but carries 4. Four data bytes are
    // already aligned, so no padding follows.
    bytes.insert(bytes.end(), {2, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4});
    Read(shortQuats, bytes);
    Quaternionf out[2];
    EXPECT_FALSE(shortQuats.Decode(out));
}

namespace {

// The stream as its definition reads, one bit at a time: bit k of item i is
// stream bit i x width + k.
std::vector<uint8_t> BitByBit(const std::vector<uint32_t>& items, int width)
{
    std::vector<uint8_t> bytes((items.size() * size_t(width) + 7) / 8, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        for (int k = 0; k < width; ++k) {
            // At width 9, bit 0 of item 1 is stream bit 9, which is bit 1 of byte 1.
            const size_t bit = i * size_t(width) + size_t(k);
            if ((uint64_t(items[i]) >> k) & 1)
                bytes[bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    return bytes;
}

// The reverse of BitByBit for a single item, which must lie within the stream. Width 0 reads no
// byte and gives 0, so it works on empty data.
uint32_t ItemBitByBit(const std::vector<uint8_t>& bytes, size_t index, int width)
{
    uint32_t value = 0;
    for (int k = 0; k < width; ++k) {
        const size_t bit = index * size_t(width) + size_t(k);
        value |= uint32_t((bytes[bit / 8] >> (bit % 8)) & 1) << k;
    }
    return value;
}

} // namespace

// Every width from 0 to 32, against the stream's definition: integers and
// quantised floats store the same bits, and decode (whole, in chunks of one to
// five floats a stride apart, from any first item) to the same values.
TEST_F(PackedBitVector, EveryWidthFollowsTheBitStreamDefinition)
{
    // The standard fixes this engine's output but not the distribution's, so the floats may differ
    // between libraries; the expected bits are therefore worked out from the values drawn.
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> spread(-3.0f, 5.0f);
    for (int width = 0; width <= 32; ++width) {
        SCOPED_TRACE(width);
        const uint32_t mask = BitMask(width);
        // 517 leaves a remainder of 5 when divided by 8, so the stream ends inside a byte at each
        // width that is not a multiple of 8.
        std::vector<uint32_t> ints(517);
        for (uint32_t& value : ints)
            value = uint32_t(engine()) & mask;
        // The encoder takes its width from the largest value; one item with all bits set makes
        // that exactly the width under test.
        ints[3] = mask;
        PackedBitVectorInt packedInts;
        packedInts.EncodeUInt32(ints.data(), ints.size());
        EXPECT_EQ(packedInts.GetData(), BitByBit(ints, width));
        EXPECT_EQ(DecodeInts(packedInts), ints);
        // From item 510, seven items end exactly at the last one, 516.
        for (uint32_t first : {0u, 5u, 510u}) {
            std::vector<uint32_t> part(7, 0xDEADu);
            ASSERT_TRUE(packedInts.DecodeUInt32(part.data(), first, 7));
            EXPECT_EQ(part, std::vector<uint32_t>(ints.begin() + first, ints.begin() + first + 7));
        }
        // Items 511 to 517 would be one too many. The range is checked before anything is written,
        // so a null output is allowed here.
        EXPECT_FALSE(packedInts.DecodeUInt32(nullptr, 511, 7));  // past the last item

        std::vector<float> floats(4 * 263);
        for (float& value : floats)
            value = spread(engine);
        PackedBitVectorFloat packed;
        packed.Encode(floats.data(), 1, sizeof(float), uint32_t(floats.size()), width, false);
        const float start = packed.GetStart();
        // The reciprocal is taken first and multiplied afterwards, as in the encoder; dividing by
        // the range directly could round differently and change a stored code.
        const float scale = 1.0f / packed.GetRange();
        std::vector<uint32_t> stored(floats.size());
        for (size_t i = 0; i < floats.size(); ++i) {
            float t = (floats[i] - start) * scale;
            // Written so that a NaN, which fails the comparison, would go to 0.
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            // Above 24 bits the mask as a float rounds up: at width 32 it becomes 2^32, so t = 1
            // would overflow a 32-bit integer. The product is taken in 64 bits and held to the
            // mask.
            stored[i] = uint32_t(std::min<uint64_t>(uint64_t(float(mask) * t), mask));
        }
        ASSERT_EQ(packed.GetData(), BitByBit(stored, width));
        // The same floats as chunks a stride apart, in one run and in two.
        for (uint32_t items : {2u, 4u}) {
            SCOPED_TRACE(items);
            const uint32_t chunks = uint32_t(floats.size()) / items;
            // The gaps hold 99, far outside the drawn values, so reading one by mistake would
            // change the range and all the codes.
            std::vector<float> spaced(size_t(chunks) * (items + 3), 99.0f);
            for (uint32_t chunk = 0; chunk < chunks; ++chunk)
                std::copy_n(floats.data() + chunk * items, items, spaced.data() + chunk * (items + 3));
            const size_t stride = (items + 3) * sizeof(float);
            // With four items the 263 chunks split into 131 and 132, with two the 526 split
            // evenly, so runs of unequal and of equal length are both covered. An odd count also
            // lets the second run begin inside a byte at some widths.
            const PackedBitVectorFloat::Chunks halves[] = {
                {spaced.data(), items, stride, chunks / 2},
                {spaced.data() + (chunks / 2) * (items + 3), items, stride, chunks - chunks / 2},
            };
            PackedBitVectorFloat inChunks;
            inChunks.Encode(spaced.data(), items, stride, chunks, width, false);
            PackedBitVectorFloat inRuns;
            inRuns.Encode(halves, width, false);
            for (const PackedBitVectorFloat* other : {&inChunks, &inRuns}) {
                EXPECT_EQ(other->GetData(), packed.GetData());
                EXPECT_EQ(other->GetStart(), packed.GetStart());
                EXPECT_EQ(other->GetRange(), packed.GetRange());
                EXPECT_EQ(other->GetItemCount(), packed.GetItemCount());
            }
        }

        // Decoding divides the code by this product; the grouping matters because the results are
        // compared bit for bit.
        const float step = scale * float(mask);
        auto expected = [&](size_t item) {
            // At width 0 the step is 0 and the formula would give 0 / 0, so the start is expected
            // instead.
            return mask == 0 ? start : start + float(ItemBitByBit(packed.GetData(), item, width)) / step;
        };
        for (uint32_t items = 1; items <= 5; ++items) {
            SCOPED_TRACE(items);
            const uint32_t stride = items + 2;
            for (uint32_t first : {0u, 1u, 7u}) {
                // As many whole chunks as fit after the first item. With five items from item 7
                // that is 1045 / 5 = 209, which ends on the very last float.
                const uint32_t chunks = (uint32_t(floats.size()) - first) / items;
                std::vector<float> out(size_t(chunks) * stride, -9.0f);
                ASSERT_TRUE(packed.Decode(out.data(), items, stride * sizeof(float), first, int(chunks)));
                for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
                    for (uint32_t i = 0; i < stride; ++i) {
                        const float value = out[size_t(chunk) * stride + i];
                        // The two floats after each chunk must keep their filler, so a decoder
                        // that stores more than the chunk's items is caught.
                        const float want = i < items ? expected(first + chunk * items + i) : -9.0f;
                        ASSERT_EQ(std::memcmp(&value, &want, 4), 0) << chunk << " " << i;
                    }
                }
            }
        }
    }
}

// Every 32-bit pattern's fields decode as the format gives them: the stored
// components u / ((2^b - 1) / 2) - 1 in index order, the dropped one from the
// unit length (never below 0 under the root), signed by the flag.
TEST_F(PackedBitVector, QuaternionItemsDecodeFieldByField)
{
    std::mt19937 engine(5);
    std::vector<uint32_t> words(4099);
    for (uint32_t& word : words)
        word = uint32_t(engine());
    words[0] = 3u | 255u << 3 | 511u << 12 | 511u << 22;  // index 3, sign 0, 255 / 511 / 511: the identity
    // Every stored value in every field, for each dropped component and sign
    // (the fields above bit 3 take u's bits; a 9-bit field drops u's top bit).
    for (uint32_t flag = 0; flag < 8; ++flag) {
        for (uint32_t u = 0; u < 1024; ++u) {
            // The 9-bit field belongs to the component after the dropped one, wrapping round,
            // while fields are stored in index order. Dropping x (0) leaves y, z, w with y first;
            // dropping w (3) leaves x, y, z with x first; dropping y (1) makes z the second field;
            // dropping z (2) makes w the third.
            const uint32_t nineFirst = (flag & 3) == 0 || (flag & 3) == 3 ? 1 : 0;
            const uint32_t firstWidth = nineFirst ? 9 : 10;
            const uint32_t secondWidth = (flag & 3) == 1 ? 9 : 10;
            uint32_t word = flag | (u & BitMask(int(firstWidth))) << 3;
            word |= (u & BitMask(int(secondWidth))) << (3 + firstWidth);
            // The third field counts down while the others count up, so the fields differ. When it
            // is the 9-bit one it starts at bit 23, and its tenth bit is shifted out of the word.
            word |= (1023u - u) << (3 + firstWidth + secondWidth);
            words.push_back(word);
        }
    }
    std::vector<uint8_t> data(words.size() * 4);
    std::memcpy(data.data(), words.data(), data.size());
    PackedBitVectorQuat vector;
    // Encoding could not produce all these patterns, so the record is built by hand: count, data
    // size, data. The size is a multiple of 4 and needs no padding. The numbers are copied as they
    // lie in memory, which relies on a little-endian host.
    const Bytes stored = [&] {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        const uint32_t count = uint32_t(words.size());
        const uint32_t size = uint32_t(data.size());
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&count), reinterpret_cast<const uint8_t*>(&count) + 4);
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&size), reinterpret_cast<const uint8_t*>(&size) + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }();
    Read(vector, stored);
    std::vector<Quaternionf> out(words.size());
    ASSERT_TRUE(vector.Decode(out.data()));
    // A run of eight, one of four and single items (the decoder's paths),
    // from an item on, as the whole decode gives them.
    Quaternionf part[15];
    // Fifteen items split into 8, 4 and 3 single ones; starting at item 1 puts them at other
    // places in their groups than the whole decode does.
    ASSERT_TRUE(vector.Decode(part, sizeof(Quaternionf), 1, 15));
    EXPECT_EQ(std::memcmp(part, &out[1], sizeof(part)), 0);
    for (size_t i = 0; i < words.size(); ++i) {
        uint32_t bits = words[i];
        const int dropped = int(bits & 3);
        const bool negative = (bits & 4) != 0;
        bits >>= 3;
        Quaternionf q;
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) {
            if (c == dropped)
                continue;
            // The same rule as above: with w dropped, x has 9 bits and y and z have 10.
            const int b = c == (dropped + 1) % 4 ? 9 : 10;
            const uint32_t u = bits & BitMask(b);
            bits >>= b;
            // Computed in double and rounded to float once, so the result is the float nearest to
            // the exact quotient less 1 that double gives.
            q[c] = float(double(u) / (double(BitMask(b)) * 0.5) - 1.0);
            sum += q[c] * q[c];
        }
        // Arbitrary words need not describe a unit quaternion: three fields of 0 decode to -1 each
        // and sum to 3, and without the floor the root would be NaN.
        const float last = std::sqrt(std::max(0.0f, 1.0f - sum));
        q[dropped] = negative ? -last : last;
        ASSERT_EQ(std::memcmp(&out[i], &q, sizeof(q)), 0) << i;
    }
    // Zero has no exact code: half of 511 is 255.5, so the stored 255 decodes to about -0.002, and
    // 511 of 1023 to about -0.001.
    EXPECT_NEAR(out[0].x, 0.0f, 0.002f);
    EXPECT_NEAR(out[0].w, 1.0f, 0.002f);
}

// Quaternions pack field by field as the format gives them, whatever their
// components: ties of the largest magnitude go to the lowest index, NaN and
// components past 1 are held to the range's ends.
TEST_F(PackedBitVector, QuaternionsPackFieldByField)
{
    std::mt19937 engine(9);
    std::uniform_real_distribution<float> component(-1.2f, 1.2f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The special cases cover equal magnitudes, negative zeros, and NaN both in the first place
    // and in a later one.
    std::vector<Quaternionf> quats = {{0, 0, 0, 1},       {0, 0, 0, -1},      {0.5f, -0.5f, 0.5f, -0.5f},
                                      {-0.0f, 0, -0.0f, 0}, {nan, 0.5f, 0, 0}, {0.1f, nan, 0.9f, -0.9f},
                                      {0.3f, 0.3f, -0.3f, 0.3f}};
    // Groups of eight, of four and single items (the encoder's paths), and
    // the special cases above again in a group of four and single items.
    while (quats.size() < 1007)
        quats.emplace_back(component(engine), component(engine), component(engine), component(engine));
    PackedBitVectorQuat vector;
    vector.Encode(quats.data(), quats.size());
    ASSERT_EQ(vector.GetData().size(), 4 * quats.size());
    PackedBitVectorQuat few;
    few.Encode(quats.data(), 7);
    // The seven special cases encoded alone take the shorter paths and must give the same 28 bytes
    // as at the front of the long run.
    EXPECT_TRUE(std::equal(few.GetData().begin(), few.GetData().end(), vector.GetData().begin()));
    for (size_t i = 0; i < quats.size(); ++i) {
        const Quaternionf& q = quats[i];
        int dropped = 0;
        for (int c = 1; c < 4; ++c) {
            // Strictly greater keeps the lowest index on a tie. Comparisons with NaN are false, so
            // a NaN in x stays the dropped component, while a later NaN is never chosen.
            if (std::fabs(q[c]) > std::fabs(q[dropped]))
                dropped = c;
        }
        // -0 is not below 0, so a dropped negative zero sets no sign bit.
        uint32_t word = uint32_t(dropped) | (q[dropped] < 0.0f ? 4u : 0u);
        int shift = 3;
        for (int c = 0; c < 4; ++c) {
            if (c == dropped)
                continue;
            const int bits = c == (dropped + 1) % 4 ? 9 : 10;
            // Maps -1 to 1 onto 0 to 1. A component of 0 becomes 0.5, which a 9-bit field stores
            // as 255 after 255.5 is cut off, and a 10-bit one as 511.
            float t = (q[c] + 1.0f) * 0.5f;
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            word |= uint32_t(float(BitMask(bits)) * t) << shift;
            shift += bits;
        }
        uint32_t stored = 0;
        std::memcpy(&stored, vector.GetData().data() + 4 * i, 4);
        ASSERT_EQ(stored, word) << i;
    }
}

// Long runs of narrow quads decode as start + stored / step bit for bit, also
// for ranges whose reciprocal, split in two floats, would miss one stored
// value's quotient (the first two), where the decoder keeps dividing.
TEST_F(PackedBitVector, NarrowQuadsDecodeAsTheFormulaForEveryRange)
{
    std::mt19937 engine(21);
    for (float range : {0x1.de20eep+0f, 0x1.7373fep+2f, 1.0f, 3.0f, 1e-30f}) {
        SCOPED_TRACE(range);
        std::uniform_real_distribution<float> spread(0.0f, range);
        std::vector<float> values(4 * 301);
        for (float& value : values)
            value = spread(engine);
        // Pinning the two ends makes the packed range exactly the one listed; the drawn values
        // alone would come out slightly narrower and miss the special ranges.
        values[0] = 0.0f;
        values[1] = range;
        for (int width : {3, 6}) {
            SCOPED_TRACE(width);
            PackedBitVectorFloat packed;
            packed.Encode(values.data(), 4, 4 * sizeof(float), 301, width, false);
            // Fatal, since the comparisons below would no longer test the intended range.
            ASSERT_EQ(packed.GetRange(), range);
            const float step = (1.0f / packed.GetRange()) * float(BitMask(width));
            std::vector<float> out(7 * 300, -9.0f);
            // Starting at item 4 skips the first quad: at width 3 that is bit 12, in the middle of
            // a byte, and at width 6 it is bit 24, on a byte boundary.
            ASSERT_TRUE(packed.Decode(out.data(), 4, 7 * sizeof(float), 4, 300));
            for (uint32_t chunk = 0; chunk < 300; ++chunk) {
                for (uint32_t i = 0; i < 4; ++i) {
                    const uint32_t item = 4 + 4 * chunk + i;
                    const float want = packed.GetStart() + float(ItemBitByBit(packed.GetData(), item, width)) / step;
                    ASSERT_EQ(std::memcmp(&out[7 * chunk + i], &want, 4), 0) << chunk << " " << i;
                }
            }
        }
    }
}

// Quad pairs decode as two Decode calls would, at every width, in either
// order of the two runs and up to the stream's last chunk; a pair past the
// items writes nothing.
TEST_F(PackedBitVector, QuadPairsDecodeAsTwoRunsWould)
{
    std::mt19937 engine(23);
    std::uniform_real_distribution<float> spread(-2.0f, 2.0f);
    // Two blocks of 203 quads one after the other, so item 4 * 203 = 812 opens the second block.
    std::vector<float> values(8 * 203);
    for (float& value : values)
        value = spread(engine);
    for (int width : {0, 2, 5, 6, 7, 9}) {
        SCOPED_TRACE(width);
        PackedBitVectorFloat packed;
        packed.Encode(values.data(), 4, 4 * sizeof(float), 2 * 203, width, false);
        const uint32_t half = 4 * 203;
        // The rows take the two blocks in order, swapped, both from their third quad on, and the
        // first block twice. 203 and 201 are odd, so a quad pair is left over after pairs of
        // chunks.
        for (const auto& [first, second, chunks] : {std::tuple{0u, half, 203u}, std::tuple{half, 0u, 203u},
                                                    std::tuple{8u, half + 8, 201u}, std::tuple{0u, 0u, 203u}}) {
            // Eight floats are written per chunk and three are left as a gap. The whole arrays are
            // compared below, so the gaps must keep their filler too.
            const size_t stride = 11;  // floats
            std::vector<float> paired(stride * chunks, -9.0f);
            std::vector<float> twice(stride * chunks, -9.0f);
            ASSERT_TRUE(packed.DecodeQuadPairs(paired.data(), stride * sizeof(float), first, second, chunks));
            ASSERT_TRUE(packed.Decode(twice.data(), 4, stride * sizeof(float), first, int(chunks)));
            // The second run goes four floats into the same chunks, next to the first run's quad.
            ASSERT_TRUE(packed.Decode(twice.data() + 4, 4, stride * sizeof(float), second, int(chunks)));
            ASSERT_EQ(std::memcmp(paired.data(), twice.data(), paired.size() * sizeof(float)), 0) << first << " " << second;
        }
        std::vector<float> untouched(16, -9.0f);
        // The second run starts at the last quad, so its second chunk lies past the items. The
        // first run would fit, yet its quads must not be written either.
        EXPECT_FALSE(packed.DecodeQuadPairs(untouched.data(), 8 * sizeof(float), 0, 2 * half - 4, 2));
        EXPECT_EQ(untouched, std::vector<float>(16, -9.0f));
    }
}

// Two runs of the same shape (bounded together in one pass) give the start,
// range and data of the same floats in one run: NaN skipped, the order of 0
// and -0 kept, the bounds found in any chunk, the last odd one included.
TEST_F(PackedBitVector, RunsOfOneShapeBoundAsOneRun)
{
    std::mt19937 engine(29);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An odd number of chunks, so one is left over when they are taken two at a time.
    const uint32_t chunks = 37;
    // Variant 0 uses plain random values, 1 zeros of both signs, 2 NaN chunks, and 3 puts the
    // extremes in the last chunks.
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        // Chunks of four, 7 floats apart, each run in an array of its own.
        std::vector<float> one(7 * chunks, 5.0f);
        // The filler 5 lies above all the encoded values, so bounds that took in a gap would give
        // a larger range.
        std::vector<float> two(7 * chunks, 5.0f);
        std::vector<float> together;
        for (std::vector<float>* run : {&one, &two}) {
            for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
                for (uint32_t i = 0; i < 4; ++i) {
                    float value = spread(engine);
                    // The first float of each run is -0, so the start must be -0 although +0
                    // follows.
                    if (variant == 1)
                        value = (chunk + i) % 3 == 0 ? -0.0f : 0.0f;
                    // Chunk 0 is among those made NaN, so the bounds cannot simply begin with the
                    // first value found.
                    if (variant == 2 && chunk % 5 == 0)
                        value = nan;
                    (*run)[7 * chunk + i] = value;
                }
            }
        }
        if (variant == 3) {
            two[7 * (chunks - 1) + 2] = -4.0f;  // the smallest in the second run's last chunk
            one[7 * (chunks - 1) + 3] = 4.0f;   // the largest in the first run's last chunk
        }
        // All of the first run comes before the second, which is the order in which Encode must
        // store the runs and settle ties between 0 and -0.
        for (const std::vector<float>* run : {&one, &two}) {
            for (uint32_t chunk = 0; chunk < chunks; ++chunk)
                together.insert(together.end(), run->begin() + 7 * chunk, run->begin() + 7 * chunk + 4);
        }
        const PackedBitVectorFloat::Chunks runs[] = {{one.data(), 4, 7 * sizeof(float), chunks},
                                                     {two.data(), 4, 7 * sizeof(float), chunks}};
        PackedBitVectorFloat paired;
        paired.Encode(runs, 6, false);
        PackedBitVectorFloat single;
        single.Encode(together.data(), 1, sizeof(float), uint32_t(together.size()), 6, false);
        // Copied into arrays because memcmp needs addresses and the getters' results may be
        // temporaries.
        const float starts[] = {paired.GetStart(), single.GetStart()};
        const float ranges[] = {paired.GetRange(), single.GetRange()};
        EXPECT_EQ(std::memcmp(&starts[0], &starts[1], 4), 0) << starts[0];
        EXPECT_EQ(std::memcmp(&ranges[0], &ranges[1], 4), 0) << ranges[0];
        EXPECT_EQ(paired.GetData(), single.GetData());
    }
}
