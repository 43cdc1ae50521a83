/*
 * Exercises the vertex block: how channels are laid out in streams, how a resize carries or
 * converts their contents, and how the block is stored and read back. Most tests fill a block with
 * a byte pattern or chosen values, change or serialize it, then look at each vertex through its
 * channel pointer and stride. Bit n of a channel mask stands for channel n, so 0x09 selects
 * position and the first uv. Sixteen bytes past the reported data size belong to the block too and
 * are expected to be zero. One test also compares the two paths of TransformVertices on the same
 * source channels.
 */
#include "Runtime/geometry/mesh/VertexData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/HalfConversionTables.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/geometry/mesh/TransformVertices.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "tests/core/memory/LogCapture.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

// Sets up the allocation manager for each test and offers the serialization and fill helpers.
// Write and Read are inverses, so a test can alter the bytes between them.
class VertexDataTest : public testing::Test {
protected:
    // Runs ahead of each test body, before the TempAlloc arrays used by Write and some tests are
    // created.
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }

    static Bytes Write(VertexData& data)
    {
        Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCursor().Begin(writer);
        data.TransferWrite(transfer);
        // The cursor is completed before the bytes are handed back, and a write failure is
        // reported here rather than as a puzzling mismatch in a later Read.
        EXPECT_TRUE(transfer.GetCursor().Complete());
        return bytes;
    }
    static void Read(VertexData& data, const Bytes& bytes)
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCursor().Begin(reader, 0, bytes.size());
        data.TransferRead(transfer);
        transfer.GetCursor().End();
    }
    // Fills every byte of the block with its position (mod 251).
    static void Fill(VertexData& data)
    {
        // Because 251 is prime, the pattern does not fall into step with strides such as 40 or 60,
        // so bytes taken from a wrong vertex tend to differ.
        for (uint32_t i = 0; i < data.GetDataSize(); ++i)
            data.GetDataPtr()[i] = uint8_t(i % 251);
    }
};

} // namespace

TEST_F(VertexDataTest, LayoutsPlaceChannelsInChannelOrderWithStreamsOn16Bytes)
{
    VertexData data;
    data.UpdateStreams(0x3F, 10, kDefaultStreamLayout, kFullChannelFormats);
    // Position 12, normal 12, colour 4, two uvs of 8 each and tangent 16 add up to 60.
    EXPECT_EQ(data.GetStream(0).stride, 60);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    const uint8_t offsets[6] = {0, 12, 24, 28, 36, 44};
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(data.GetChannel(c).offset, offsets[c]) << c;
    EXPECT_EQ(data.GetTotalStride(), 60u);
    EXPECT_EQ(data.GetDataSize(), 600u);

    // Position, normal and tangent share stream 0 (12 + 12 + 16 = 40) and the rest go to stream 1
    // (4 + 8 + 8 = 20). Offsets restart at 0 in each stream.
    data.UpdateStreams(0x3F, 10, kSkinnedStreamLayout, kFullChannelFormats);
    EXPECT_EQ(data.GetStream(0).stride, 40);
    EXPECT_EQ(data.GetChannel(kChannelVertex).offset, 0);
    EXPECT_EQ(data.GetChannel(kChannelNormal).offset, 12);
    EXPECT_EQ(data.GetChannel(kChannelTangent).offset, 24);
    EXPECT_EQ(data.GetStream(1).offset, 400u);
    EXPECT_EQ(data.GetStream(1).stride, 20);
    EXPECT_EQ(data.GetChannel(kChannelColor).offset, 0);
    EXPECT_EQ(data.GetChannel(kChannelUV).offset, 4);
    EXPECT_EQ(data.GetChannel(kChannelUV2).offset, 12);
    EXPECT_EQ(data.GetDataSize(), 600u);

    // Three vertices end stream 0 at 120, which is rounded up to 128 for stream 1. The end of the
    // last stream is not rounded: 128 + 3 x 20 = 188.
    data.UpdateStreams(0x3F, 3, kSkinnedStreamLayout, kFullChannelFormats);
    EXPECT_EQ(data.GetStream(1).offset, 128u);
    EXPECT_EQ(data.GetDataSize(), 188u);

    // A channel no stream takes stays absent with a zero descriptor.
    data.UpdateStreams(0x3F, 3, {0x01, 0, 0, 0}, kFullChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), 0x01u);
    EXPECT_EQ(data.GetChannel(kChannelNormal), ChannelInfo());
}

TEST_F(VertexDataTest, ResizeKeepsSurvivingVerticesAndZeroesNewOnes)
{
    for (const StreamLayout& layout : {kDefaultStreamLayout, kSkinnedStreamLayout}) {
        VertexData data;
        data.Resize(10, 0x3F, layout, kFullChannelFormats);
        Fill(data);
        // A second block of the same layout keeps the original bytes, since the resizes below
        // rewrite the first one.
        VertexData copy;
        copy.Resize(10, 0x3F, layout, kFullChannelFormats);
        std::memcpy(copy.GetDataPtr(), data.GetDataPtr(), data.GetDataSize());

        // Shrinking and growing back must not bring the old vertices 4 to 9 back. In the skinned
        // layout stream 1 also moves, from byte 400 to 160 and back, so its four kept vertices
        // have to move with it.
        data.Resize(4, 0x3F, layout, kFullChannelFormats);
        data.Resize(10, 0x3F, layout, kFullChannelFormats);
        for (int c = 0; c < kChannelCount; ++c) {
            // Colour is compared as 4 bytes and not by its dimension; the other channels hold
            // 32-bit floats, so a position is 3 x 4 = 12 bytes.
            const size_t size = c == kChannelColor ? 4 : kFullChannelFormats[c].dimension * 4;
            for (uint32_t v = 0; v < 10; ++v) {
                const uint8_t* got = data.ChannelPointer(c) + v * data.ChannelStride(c);
                const uint8_t* was = copy.ChannelPointer(c) + v * copy.ChannelStride(c);
                if (v < 4)
                    EXPECT_EQ(0, std::memcmp(got, was, size)) << c << " " << v;
                else
                    for (size_t b = 0; b < size; ++b)
                        ASSERT_EQ(got[b], 0) << c << " " << v;
            }
        }
        // The slack after the last stream is zero.
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(data.GetDataPtr()[data.GetDataSize() + b], 0);
    }
}

TEST_F(VertexDataTest, CountOnlyResizeOfOneStreamKeepsTheContentsInPlace)
{
    VertexData data;
    data.Resize(8, 0x09, kDefaultStreamLayout, kFullChannelFormats);
    Fill(data);
    std::vector<uint8_t> before(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
    // With a single stream a vertex's place does not depend on the count: at stride 20 the block
    // shrinks from 160 to 120 bytes and those 120 stay as they were.
    data.Resize(6, 0x09, kDefaultStreamLayout, kFullChannelFormats);
    EXPECT_EQ(0, std::memcmp(data.GetDataPtr(), before.data(), data.GetDataSize()));
}

TEST_F(VertexDataTest, HalfFloatsConvertExactly)
{
    struct Case {
        uint16_t half;
        float value;
    };
    // The set covers both signs, negative zero, infinity, the largest finite half (65504) and two
    // subnormals: 0x0001 is 2^-24, and 0x0200 is 512 times that, or 2^-15.
    const Case cases[] = {{0x3C00, 1.0f},
                          {0x8000, -0.0f},
                          {0x7C00, std::numeric_limits<float>::infinity()},
                          {0x0001, std::ldexp(1.0f, -24)},
                          {0x0200, std::ldexp(1.0f, -15)},
                          {0xC000, -2.0f},
                          {0x7BFF, 65504.0f}};
    for (const Case& c : cases) {
        const float got = ConvertHalfToFloat(c.half);
        EXPECT_EQ(got, c.value) << std::hex << c.half;
        // The comparison above treats -0 and 0 as equal, so the sign is checked separately.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << std::hex << c.half;
    }
    // NaNs keep their mantissa, signalling ones included.
    for (uint16_t nan : {uint16_t(0x7E00), uint16_t(0x7C01), uint16_t(0xFD55)}) {
        const float value = ConvertHalfToFloat(nan);
        uint32_t bits;
        // A NaN is unequal even to itself, so the bits are compared. For 0x7C01 the mantissa 1
        // moves up 13 places, giving 0x7F802000.
        std::memcpy(&bits, &value, 4);
        EXPECT_EQ(bits, (uint32_t(nan & 0x8000) << 16) | 0x7F800000u | (uint32_t(nan & 0x3FF) << 13)) << nan;
    }
}

TEST_F(VertexDataTest, ConversionsToFloatFillMissingComponentsWithZero)
{
    // Byte x 4 normals and Float16 x 2 uv (the byte-normal table) to full floats.
    VertexData data;
    data.Resize(2, 0x0B, kDefaultStreamLayout, kByteNormalChannelFormats);
    // The fourth byte has no place in a normal of three floats and is dropped.
    const uint8_t bytes[2][4] = {{0, 255, 51, 7}, {128, 1, 254, 9}};
    // These are 1 and -2 for the first vertex, 0.5 and 0 for the second.
    const uint16_t halves[2][2] = {{0x3C00, 0xC000}, {0x3800, 0x0000}};
    for (int v = 0; v < 2; ++v) {
        std::memcpy(data.ChannelPointer(kChannelNormal) + v * data.ChannelStride(kChannelNormal), bytes[v], 4);
        std::memcpy(data.ChannelPointer(kChannelUV) + v * data.ChannelStride(kChannelUV), halves[v], 4);
    }
    ChannelFormatTable wide = kFullChannelFormats;
    // A third uv component has no source in the two stored halves, so it must come out as zero.
    wide[kChannelUV] = {kChannelFormatFloat, 3};
    // Count and mask stay the same; the change of formats alone makes the resize convert.
    data.Resize(2, 0x0B, kDefaultStreamLayout, wide);
    for (int v = 0; v < 2; ++v) {
        const float* n = reinterpret_cast<const float*>(data.ChannelPointer(kChannelNormal) +
                                                        v * data.ChannelStride(kChannelNormal));
        // A byte maps from 0..255 to -1..1: 0 gives -1, 255 gives 1 and 51 gives 0.2 x 2 - 1 =
        // -0.6.
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(n[k], bytes[v][k] / 255.0f * 2.0f - 1.0f);
        const float* uv = reinterpret_cast<const float*>(data.ChannelPointer(kChannelUV) +
                                                         v * data.ChannelStride(kChannelUV));
        EXPECT_EQ(uv[0], ConvertHalfToFloat(halves[v][0]));
        EXPECT_EQ(uv[1], ConvertHalfToFloat(halves[v][1]));
        EXPECT_EQ(uv[2], 0.0f);
    }
}

TEST_F(VertexDataTest, UnsupportedConversionLogsAndLeavesOnlyThatChannelZero)
{
    VertexData data;
    data.Resize(3, 0x03, kDefaultStreamLayout, kFullChannelFormats);
    Fill(data);
    std::vector<uint8_t> positions(data.GetDataPtr(), data.GetDataPtr() + 36);
    positions.resize(0);
    // Positions are gathered from the old stride of 24 (two channels of 12 bytes) now, because the
    // resize changes the block.
    for (int v = 0; v < 3; ++v)
        positions.insert(positions.end(), data.ChannelPointer(0) + v * 24, data.ChannelPointer(0) + v * 24 + 12);
    // Capture begins after the setup, just ahead of the conversion whose message is counted.
    LogCapture log;
    data.Resize(3, 0x03, kDefaultStreamLayout, kHalfChannelFormats); // Float -> Float16 normals
    // One entry for three vertices: the message comes once for the channel, not once per vertex.
    // This is an ASSERT because the next line reads entry 0.
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Unsupported conversion of vertex formats");
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(0, std::memcmp(data.ChannelPointer(0) + v * data.ChannelStride(0), &positions[v * 12], 12));
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(data.ChannelPointer(1)[v * data.ChannelStride(1) + b], 0);
    }
}

TEST_F(VertexDataTest, EqualFormatsOfDifferentDimensionCopyTheSmallerSize)
{
    ChannelFormatTable three = kFullChannelFormats;
    ChannelFormatTable two = kFullChannelFormats;
    two[kChannelNormal] = {kChannelFormatFloat, 2};
    VertexData source;
    source.Resize(2, 0x03, kDefaultStreamLayout, three);
    Fill(source);
    VertexData narrow;
    narrow.Resize(2, 0x03, kDefaultStreamLayout, two);
    // Mask 0x02 copies normals alone, from stride 24 to stride 20. Each side passes its own
    // streams and channels, so the layouts need not agree.
    VertexData::CopyChannels(2, 0x02, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                             narrow.GetStreams(), narrow.GetChannels(), narrow.GetDataPtr());
    VertexData wide;
    wide.Resize(2, 0x03, kDefaultStreamLayout, three);
    // A nonzero fill makes both outcomes visible: the third float must be cleared by the copy, and
    // the positions must still read 0xEE.
    std::memset(wide.GetDataPtr(), 0xEE, wide.GetDataSize());
    VertexData::CopyChannels(2, 0x02, narrow.GetStreams(), narrow.GetChannels(), narrow.GetDataPtr(),
                             wide.GetStreams(), wide.GetChannels(), wide.GetDataPtr());
    for (int v = 0; v < 2; ++v) {
        const uint8_t* from = source.ChannelPointer(1) + v * source.ChannelStride(1);
        const uint8_t* to = wide.ChannelPointer(1) + v * wide.ChannelStride(1);
        // Two of the three floats, 8 bytes, survive the trip through the narrow block; the last 4
        // bytes are cleared.
        EXPECT_EQ(0, std::memcmp(from, to, 8));
        for (int b = 8; b < 12; ++b)
            EXPECT_EQ(to[b], 0);
        // The neighbouring position bytes were not touched.
        EXPECT_EQ(wide.ChannelPointer(0)[v * wide.ChannelStride(0)], 0xEE);
    }
}

TEST_F(VertexDataTest, SerializedFormRoundTripsAndRebuildsTheLayout)
{
    VertexData data;
    // Mask 0x2B leaves out colour and the second uv, so absent channels are stored as well. Stream
    // 0 ends at 5 x 40 = 200 and stream 1 starts at 208, making 248 data bytes with the gap
    // included.
    data.Resize(5, 0x2B, kSkinnedStreamLayout, kFullChannelFormats);
    Fill(data);
    const Bytes bytes = Write(data);
    // 4 + 4 + (4 + 6 x 4) + (4 + 4 x 12) + 4 + dataSize
    EXPECT_EQ(bytes.size(), 92u + data.GetDataSize());
    VertexData copy;
    Read(copy, bytes);
    EXPECT_EQ(copy.GetDataSize(), data.GetDataSize());
    EXPECT_EQ(copy.GetChannelMask(), data.GetChannelMask());
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(copy.GetChannel(c), data.GetChannel(c));
    for (int s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(copy.GetStream(s), data.GetStream(s));
    // Compares the gap between the streams too, as Fill wrote to it and the whole block is stored.
    EXPECT_EQ(0, std::memcmp(copy.GetDataPtr(), data.GetDataPtr(), data.GetDataSize()));
}

TEST_F(VertexDataTest, DataWithoutStreamsGetsOneFullFloatStream)
{
    // currentChannels 0x09, 2 vertices, no channel or stream vectors, 40 bytes.
    Bytes bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // The two zeros are the lengths of the empty channel and stream vectors, and 40 is the byte
    // count: 2 vertices of 12 + 8 bytes.
    const uint32_t words[] = {0x09, 2, 0, 0, 40};
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(words), reinterpret_cast<const uint8_t*>(words + 5));
    for (int i = 0; i < 40; ++i)
        bytes.push_back(uint8_t(i));
    VertexData data;
    Read(data, bytes);
    EXPECT_EQ(data.GetChannelMask(), 0x09u);
    EXPECT_EQ(data.GetStream(0).stride, 20);
    // The uv lies in stream 0 right after the 12-byte position, as two floats.
    EXPECT_EQ(data.GetChannel(kChannelUV), (ChannelInfo{0, 12, kChannelFormatFloat, 2}));
    EXPECT_EQ(data.GetDataPtr()[39], 39);
}

TEST_F(VertexDataTest, StoredBytesShortOfTheLayoutAreZeroFilledWithOneError)
{
    VertexData data;
    data.Resize(4, 0x01, kDefaultStreamLayout, kFullChannelFormats);
    Fill(data);
    Bytes bytes = Write(data);
    // Claim 12 bytes instead of 48 and cut the rest.
    const size_t sizeAt = bytes.size() - 48 - 4;
    const uint32_t shortSize = 12;
    std::memcpy(&bytes[sizeAt], &shortSize, 4);
    bytes.resize(sizeAt + 4 + 12);
    LogCapture log;
    VertexData copy;
    Read(copy, bytes);
    EXPECT_EQ(LogCapture::Entries().size(), 1u);
    // The block keeps the size its layout needs, not the stored one. An ASSERT guards the loop
    // below, which indexes up to byte 63.
    ASSERT_EQ(copy.GetDataSize(), 48u);
    EXPECT_EQ(0, std::memcmp(copy.GetDataPtr(), data.GetDataPtr(), 12));
    // Covers the missing 36 bytes and the 16 bytes of slack behind them.
    for (uint32_t b = 12; b < 48 + 16; ++b)
        ASSERT_EQ(copy.GetDataPtr()[b], 0) << b;
}

TEST_F(VertexDataTest, TransformedVerticesMatchBetweenKernelAndGenericLoopUnlessScaled)
{
    VertexData data;
    data.Resize(3, 0x3F, kDefaultStreamLayout, kFullChannelFormats);
    // Most channels vary with v, so a path that stepped through the source wrongly would give
    // different output.
    for (uint32_t v = 0; v < 3; ++v) {
        data.Vector3Channel(kChannelVertex)[v] = Vector3f(float(v), 1.0f, -2.0f);
        data.Vector3Channel(kChannelNormal)[v] = Vector3f(0.0f, 0.0f, 1.0f);
        data.ColorChannel()[v] = ColorRGBA32(1, 2, 3, uint8_t(v));
        data.Vector2Channel(kChannelUV)[v] = Vector2f(0.5f, float(v));
        data.Vector2Channel(kChannelUV2)[v] = Vector2f(float(v), 0.25f);
        data.Vector4Channel(kChannelTangent)[v] = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    }
    // Each run writes three interleaved vertices of 60 bytes into a fresh buffer. The flag picks
    // the path: false for the kernel, true for the generic loop.
    auto run = [&](const Matrix4x4f& m, bool multiStream) {
        std::vector<uint8_t> out(3 * 60);
        TransformVertices(data.Vector3Channel(0), data.Vector3Channel(1), data.ColorChannel(),
                          data.Vector2Channel(3), data.Vector2Channel(4), data.Vector4Channel(5), out.data(), m, 3,
                          multiStream);
        return out;
    };
    Matrix4x4f move;
    move.MakeTranslation(Vector3f(1, 2, 3));
    // Compares all 180 output bytes, so colours, uvs and tangents must agree as well as positions
    // and normals.
    EXPECT_EQ(run(move, false), run(move, true));
    const std::vector<uint8_t> out = run(move, false);
    Vector3f position;
    // Byte 60 is the start of vertex 1, whose position (1, 1, -2) moved by (1, 2, 3) is (2, 3, 1).
    std::memcpy(&position, out.data() + 60, 12);
    EXPECT_EQ(position, Vector3f(2, 3, 1));

    Matrix4x4f scale;
    scale.MakeScale(Vector3f(2, 2, 2));
    Vector3f kernelNormal, genericNormal;
    // The normal follows the 12-byte position. The vector returned by run lives until the end of
    // the statement, so its data can be copied from directly.
    std::memcpy(&kernelNormal, run(scale, false).data() + 12, 12);
    std::memcpy(&genericNormal, run(scale, true).data() + 12, 12);
    // The paths differ under scale: the kernel lets the normal grow with the matrix, while the
    // generic loop returns it at unit length. Code that needs unit normals from the kernel cannot
    // pass a scaled matrix.
    EXPECT_EQ(kernelNormal, Vector3f(0, 0, 2));
    EXPECT_EQ(genericNormal, Vector3f(0, 0, 1));
}

TEST_F(VertexDataTest, StoredChannelsThatWouldMisalignOthersAreDropped)
{
    // One Byte normal before a float uv would put the uv at byte 13.
    VertexData data;
    ChannelFormatTable odd = kFullChannelFormats;
    odd[kChannelNormal] = {kChannelFormatByte, 1};
    // Resize itself accepts this layout; the channel is dropped when the stored form is read.
    data.Resize(2, 0x0B, kDefaultStreamLayout, odd);
    EXPECT_EQ(data.GetChannel(kChannelUV).offset, 13);
    VertexData copy;
    Read(copy, Write(data));
    // Mask 0x0B loses the normal's bit 0x02, and the uv moves back to byte 12, right behind the
    // position.
    EXPECT_EQ(copy.GetChannelMask(), 0x09u);
    EXPECT_EQ(copy.GetChannel(kChannelUV).offset, 12);
}

// A one-stream block cleared to no vertices and filled again stays where it
// is, its slack zero each time; growing a few vertices at a time moves it
// only now and then.
TEST_F(VertexDataTest, AOneStreamBlockKeepsItsRoomAcrossClearsAndGrowsAhead)
{
    VertexData data;
    data.Resize(100, 0x3F, kDefaultStreamLayout, kFullChannelFormats);
    const uint8_t* block = data.GetDataPtr();
    // No count here exceeds the first 100, so the block has no reason to move.
    for (uint32_t count : {0u, 100u, 37u, 0u, 100u}) {
        // Filling at the old size leaves nonzero bytes where the slack will fall next. Going from
        // 100 vertices to 37, the slack starts at 37 x 60 = 2220, inside the filled part, and has
        // to be cleared.
        Fill(data);
        data.Resize(count, 0x3F, kDefaultStreamLayout, kFullChannelFormats);
        EXPECT_EQ(data.GetDataPtr(), block) << count;
        for (int b = 0; b < 16; ++b)
            ASSERT_EQ(data.GetDataPtr()[data.GetDataSize() + b], 0) << count;
    }
    int moves = 0;
    for (uint32_t count = 101; count <= 400; ++count) {
        // The old pointer is compared but not read through, as the block may have moved.
        const uint8_t* before = data.GetDataPtr();
        data.Resize(count, 0x3F, kDefaultStreamLayout, kFullChannelFormats);
        moves += data.GetDataPtr() != before ? 1 : 0;
    }
    // Growing by half each time from room for 100 vertices takes four moves to pass 400: 150, 225,
    // 337, 506. Growing to the exact size could move the block at each of the 300 steps.
    EXPECT_LE(moves, 4);
}
