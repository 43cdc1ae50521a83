// View ids: the widths of their compact forms, round trips, reads that fail
// cleanly, the text form and the owner table.
#include <gtest/gtest.h>

#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/NetworkViewIDAllocator.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"

namespace {

NetworkViewID Scene(uint32_t prefix, uint32_t id) { return NetworkViewID(prefix, id, NetworkViewID::kScene); }
// Allocated ids are built with level prefix 0; the tests give a prefix to scene ids only.
NetworkViewID Allocated(uint32_t id) { return NetworkViewID(0, id, NetworkViewID::kAllocated); }

// Writes each id between a leading bit and a trailing marker, then reads all three back.
TEST(NetworkViewIDTests, EveryFormTakesItsWidthAndRoundTrips)
{
    struct Case {
        NetworkViewID id;
        uint32_t bits;
    };
    // The values sit on both sides of each limit. Prefix 15 and id 1023 are the largest numbers of
    // 4 and 10 bits and still fit 16 bits in all, while id 1024 or prefix 16 takes 32. For
    // allocated ids the short form ends at 16383 (14 bits) and the long one at 536870911 (29
    // bits).
    const Case cases[] = {
        {Scene(15, 1023), 16}, {Scene(0, 1024), 32}, {Scene(16, 5), 32},      {Scene(32767, 16383), 32},
        {Allocated(0), 16},    {Allocated(16383), 16}, {Allocated(16384), 32}, {Allocated(536870911), 32},
    };
    for (const Case& c : cases) {
        Net::BitStream stream;
        stream.Write1();  // an odd start: the form must not assume byte alignment
        ASSERT_TRUE(c.id.Write(stream)) << c.id.ToString();
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1 + c.bits) << c.id.ToString();
        // The marker only reads back correctly if Read consumed exactly as many bits as Write
        // produced.
        stream.WriteU16(0xBEEF);
        bool first = false;
        // Starts with values that match no case, so equality afterwards means that Read replaced
        // all three parts.
        NetworkViewID read(9, 9, 9);
        uint16_t after = 0;
        ASSERT_TRUE(stream.ReadBool(first) && read.Read(stream) && stream.ReadU16(after));
        EXPECT_EQ(read, c.id) << c.id.ToString();
        EXPECT_EQ(after, 0xBEEF);
    }
}

TEST(NetworkViewIDTests, IdsTheFormCannotHoldAreRefusedWithoutWriting)
{
    // Each id is one past what the long form holds: 2^14 for a scene id, 2^15 for a prefix and
    // 2^29 for an allocated id.
    for (const NetworkViewID& id : {Scene(0, 16384), Scene(32768, 1), Allocated(536870912)}) {
        Net::BitStream stream;
        EXPECT_FALSE(id.Write(stream));
        // The range is checked before the first bit goes out, so a refused id leaves no partial
        // form in the stream.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewIDTests, ShortStreamsAndTheWideFormFailWithTheZeroId)
{
    Net::BitStream fifteen;
    // A leading 0 bit selects the 16-bit form, and 15 bits are one too few for it. The id starts
    // out nonzero to show that a failed read clears it.
    fifteen.WriteBitsOf(0, 15);
    NetworkViewID id(1, 2, 1);
    EXPECT_FALSE(id.Read(fifteen));
    EXPECT_EQ(id, NetworkViewID());

    // A long form with 29 bits left after its two flag bits.
    Net::BitStream cut;
    cut.Write1();
    cut.Write0();
    cut.WriteBitsOf(0, 29);
    id = Scene(1, 1);
    EXPECT_FALSE(id.Read(cut));
    EXPECT_EQ(id, NetworkViewID());

    // The 64-bit form is refused and leaves the stream where it was.
    Net::BitStream wide;
    wide.Write1();
    wide.Write1();
    // With the two flag bits this makes 2 + 30 + 32 = 64 bits, so the read fails because of the
    // form and not because the stream is short.
    wide.WriteBitsOf(0, 30);
    wide.WriteU32(0x12345678u);
    id = Scene(1, 1);
    EXPECT_FALSE(id.Read(wide));
    EXPECT_EQ(id, NetworkViewID());
    EXPECT_EQ(wide.GetReadOffset(), 0u);
}

TEST(NetworkViewIDTests, EqualityTextAndSetters)
{
    // The prefix and the number are equal and only the type differs, which is enough to make two
    // ids distinct.
    EXPECT_NE(NetworkViewID(0, 5, 0), NetworkViewID(0, 5, 1));
    EXPECT_EQ(Scene(3, 7).ToString(), "SceneID: 7 Level Prefix: 3");
    EXPECT_EQ(Allocated(42).ToString(), "AllocatedID: 42");
    NetworkViewID id;
    EXPECT_TRUE(id.IsUnassigned());
    // Setting a scene id also sets the type, since the result equals an id built as a scene id.
    id.SetSceneID(12);
    id.SetLevelPrefix(4);
    EXPECT_EQ(id, Scene(4, 12));
}

TEST(NetworkViewIDTests, StoredAsIdThenTypeWithoutTheLevelPrefix)
{
    NetworkViewID written = Scene(9, 300);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.GetCursor().Begin(writer);
    write.Transfer(written, "m_ViewID");
    write.GetCursor().Complete();
    // Two little-endian 32-bit values: 300 is 0x012C, stored as 2C 01 00 00, then the type 1. The
    // prefix 9 appears nowhere, so the loaded id has prefix 0.
    const uint8_t expected[8] = {0x2C, 0x01, 0, 0, 1, 0, 0, 0};
    // The size has to be settled first, because the comparison below reads as many expected bytes
    // as were written.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected));

    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(0);
    read.GetCursor().Begin(reader, 0, bytes.size());
    NetworkViewID loaded;
    read.Transfer(loaded, "m_ViewID");
    EXPECT_EQ(loaded, Scene(0, 300));
}

TEST(NetworkViewIDTests, OwnersOnTheServerAndOnAClient)
{
    NetworkViewIDAllocator server;
    server.Clear(50, 100, 0, 0);
    // AllocateBatch returns the index of the batch. With 50 ids to a batch, player 0 gets 0 to 49
    // and player 7 gets 50 to 99, so allocated id 75 belongs to 7 and id 100, in batch 2, has no
    // owner.
    EXPECT_EQ(server.AllocateBatch(0), 0);
    EXPECT_EQ(server.AllocateBatch(7), 1);
    // Scene ids do not go through the batches: number 75 belongs to 0 here, although allocated id
    // 75 is player 7's.
    EXPECT_EQ(server.FindOwner(Scene(0, 75)), 0);
    EXPECT_EQ(server.FindOwner(Allocated(75)), 7);
    EXPECT_EQ(server.FindOwner(Allocated(100)), -1);

    NetworkViewIDAllocator client;
    client.Clear(50, 100, 3, 7);
    // Batch 1 becomes the range that starts at 50 and holds 50 ids. The client counts ids in it as
    // its own, player 7; id 10 lies outside and is put down to player 3, as scene ids are.
    client.FeedAvailableBatch(1);
    ASSERT_EQ(client.GetAvailableRanges().size(), 1u);
    EXPECT_EQ(client.GetAvailableRanges()[0], std::make_pair(50u, 50u));
    EXPECT_EQ(client.FindOwner(Scene(2, 75)), 3);
    EXPECT_EQ(client.FindOwner(Allocated(75)), 7);
    EXPECT_EQ(client.FindOwner(Allocated(10)), 3);

    NetworkViewIDAllocator unbatched;
    // With a batch size of 0 ids cannot be divided into batches, and the one batch handed to
    // player 5 covers even id 1000.
    unbatched.Clear(0, 0, 0, 0);
    unbatched.AllocateBatch(5);
    EXPECT_EQ(unbatched.FindOwner(Allocated(1000)), 5);
}

}  // namespace
