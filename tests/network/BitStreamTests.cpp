// The network bit stream: byte order of typed numbers, bit order inside a
// byte, the right-aligned partial write, strings, and reads past the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/SystemAddress.h"

namespace {

std::vector<uint8_t> Bytes(const Net::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStreamTests, TypedNumbersGoMostSignificantByteFirst)
{
    Net::BitStream stream;
    stream.WriteI32(-2);
    stream.WriteU32(0x01020304u);
    stream.WriteU16(0x0A0B);
    stream.WriteU64(0x1122334455667788ull);
    stream.WriteFloat(1.0f);
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 0x0A, 0x0B, 0x11, 0x22, 0x33,
                                           0x44, 0x55, 0x66, 0x77, 0x88, 0x3F, 0x80, 0, 0};
    EXPECT_EQ(Bytes(stream), expected);

    int32_t i = 0;
    uint32_t u = 0;
    uint16_t s = 0;
    uint64_t l = 0;
    float f = 0;
    ASSERT_TRUE(stream.ReadI32(i) && stream.ReadU32(u) && stream.ReadU16(s) && stream.ReadU64(l) && stream.ReadFloat(f));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(s, 0x0A0B);
    EXPECT_EQ(l, 0x1122334455667788ull);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStreamTests, BitsFillAByteFromItsTopAndNumbersFollowUnaligned)
{
    Net::BitStream stream;
    stream.Write1();
    stream.Write0();
    stream.Write1();
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u);
    stream.WriteU16(0xFFFF);
    // 101 then sixteen ones: 1011 1111 | 1111 1111 | 111x xxxx
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0xBF, 0xFF, 0xE0}));
    bool a = false, b = true, c = false;
    uint16_t value = 0;
    ASSERT_TRUE(stream.ReadBool(a) && stream.ReadBool(b) && stream.ReadBool(c) && stream.ReadU16(value));
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    EXPECT_EQ(value, 0xFFFF);
}

TEST(BitStreamTests, RightAlignedWritePutsWholeLowBytesFirstThenTheLowRemainingBits)
{
    Net::BitStream stream;
    stream.WriteBitsOf(0x2ABCDu, 20);  // bytes CD, AB, then the low 4 bits of 0x02
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0xCD, 0xAB, 0x20}));
    uint32_t value = 0;
    ASSERT_TRUE(stream.ReadBitsOf(value, 20));
    EXPECT_EQ(value, 0x2ABCDu);
}

TEST(BitStreamTests, AReadPastTheEndFailsAndLeavesTheOffsetAndOutput)
{
    const uint8_t data[3] = {1, 2, 3};
    Net::BitStream stream(data, sizeof data);
    uint32_t value = 77;
    EXPECT_FALSE(stream.ReadU32(value));
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    uint16_t first = 0;
    ASSERT_TRUE(stream.ReadU16(first));
    uint8_t bytes[2] = {9, 9};
    EXPECT_FALSE(stream.ReadBytes(bytes, 2));
    EXPECT_EQ(bytes[0], 9);
    EXPECT_FALSE(stream.IgnoreBits(9));
    uint32_t bits = 0;
    EXPECT_TRUE(stream.ReadBitsOf(bits, 8));
    bool bit = false;
    EXPECT_FALSE(stream.ReadBool(bit));
}

TEST(BitStreamTests, StringsRoundTripAndOverlongOnesAreRefused)
{
    Net::BitStream stream;
    stream.Write1();
    EXPECT_TRUE(stream.WriteString("hello"));
    EXPECT_TRUE(stream.WriteString(std::string(Net::BitStream::kMaxStringLength, 'x')));
    EXPECT_FALSE(stream.WriteString(std::string(Net::BitStream::kMaxStringLength + 1, 'x')));
    bool bit = false;
    std::string text, longText;
    ASSERT_TRUE(stream.ReadBool(bit) && stream.ReadString(text) && stream.ReadString(longText));
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(longText.size(), Net::BitStream::kMaxStringLength);

    // A length over the cap, or over what remains, reads nothing.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0x10, 0x01, 'a'}, std::vector<uint8_t>{0x00, 0x05, 'a', 'b'}}) {
        Net::BitStream bad(bytes.data(), bytes.size());
        std::string out = "unchanged";
        EXPECT_FALSE(bad.ReadString(out));
        EXPECT_EQ(out, "unchanged");
        EXPECT_EQ(bad.GetReadOffset(), 0u);
    }
}

TEST(BitStreamTests, AddressesPrintDottedAndTheRelayFormComplementsTheAddress)
{
    Net::SystemAddress address;
    ASSERT_TRUE(Net::SystemAddress::FromText("192.168.1.2", 10746, address));
    EXPECT_EQ(address.ToString(), "192.168.1.2:10746");
    EXPECT_EQ(address.ToString(false), "192.168.1.2");
    EXPECT_FALSE(Net::SystemAddress::FromText("localhost", 1, address));
    ASSERT_TRUE(Net::SystemAddress::FromText("192.168.1.2", 10746, address));

    Net::BitStream stream;
    Net::WriteRelayAddress(stream, address);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x3F, 0x57, 0xFE, 0xFD, 0x29, 0xFA}));
    Net::SystemAddress read;
    ASSERT_TRUE(Net::ReadRelayAddress(stream, read));
    EXPECT_EQ(read, address);
    EXPECT_FALSE(Net::ReadRelayAddress(stream, read));

    EXPECT_TRUE(Net::kUnassignedSystemAddress.IsUnassigned());
    const Net::Guid guid = Net::Guid::Random();
    EXPECT_FALSE(guid.IsUnassigned());
    EXPECT_EQ(guid.ToString(), std::to_string(guid.value));
    EXPECT_NE(guid, Net::Guid::Random());
}

}  // namespace
