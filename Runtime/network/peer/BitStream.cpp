/*
 * Stores and fetches bit runs at arbitrary bit positions in a byte vector. Nearly all typed calls
 * here end in WriteBits or ReadBits, which copy whole bytes when aligned and otherwise split each
 * byte across two. m_BitsUsed marks the end of the content, m_ReadOffset the next unread bit, and
 * the vector's size is only capacity. Reads check the remaining bits before they move the offset,
 * so a reader must ask for the same widths in the same order as the writer.
 */
#include "Runtime/network/peer/BitStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Net {

BitStream::BitStream(const uint8_t* data, size_t byteCount)
    : m_Data(data, data + byteCount), m_BitsUsed(static_cast<uint32_t>(byteCount * 8))
{
}

void BitStream::Reset()
{
    // Old bytes stay in the buffer, so writers must overwrite or mask what they find there.
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::Grow(uint32_t extraBits)
{
    // Rounds up to whole bytes, then at least doubles to keep repeated appends cheap: 60 bits used
    // plus 32 need 12 bytes, but an 8-byte buffer grows to 16.
    const size_t bytes = (static_cast<size_t>(m_BitsUsed) + extraBits + 7) / 8;
    m_Data.resize(std::max(bytes, m_Data.size() * 2));
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned)
{
    if (bitCount == 0)
        return;
    Reserve(bitCount);
    if ((m_BitsUsed & 7) == 0 && (bitCount & 7) == 0) {
        std::memcpy(&m_Data[m_BitsUsed >> 3], input, bitCount >> 3);
        m_BitsUsed += bitCount;
        return;
    }
    while (bitCount > 0) {
        uint8_t byte = *input++;
        const uint32_t take = std::min<uint32_t>(bitCount, 8);
        // The bits to write now sit at the top of the byte.
        if (take < 8 && rightAligned)
            byte = static_cast<uint8_t>(byte << (8 - take));
        // Keeps the bits already in the byte and spills the rest into the next. With 6 bits used,
        // writing 101 puts 10 at the end of this byte and 1 at the top of the next. The next byte
        // is touched only on a spill, since it may lie outside the reserved room.
        const uint32_t shift = m_BitsUsed & 7;
        uint8_t* out = &m_Data[m_BitsUsed >> 3];
        if (shift == 0) {
            *out = byte;
        } else {
            *out = static_cast<uint8_t>((*out & (0xFF00u >> shift)) | (byte >> shift));
            if (take > 8 - shift)
                out[1] = static_cast<uint8_t>(byte << (8 - shift));
        }
        m_BitsUsed += take;
        bitCount -= take;
    }
    // Bits past the end stay zero, so that a byte-wise copy of the used bytes is stable.
    const uint32_t tail = m_BitsUsed & 7;
    if (tail != 0)
        m_Data[m_BitsUsed >> 3] &= static_cast<uint8_t>(0xFF00u >> tail);
}

void BitStream::WriteReversed(const uint8_t* input, size_t byteCount)
{
    // Room for 8 bytes, the widest number written. On a little-endian host 0x1234 lies in memory
    // as 34 12 and goes out as 12 34.
    uint8_t reversed[8];
    for (size_t i = 0; i < byteCount; ++i)
        reversed[i] = input[byteCount - 1 - i];
    WriteBits(reversed, static_cast<uint32_t>(byteCount * 8));
}

void BitStream::WriteU16(uint16_t value) { WriteReversed(reinterpret_cast<const uint8_t*>(&value), 2); }
void BitStream::WriteU32(uint32_t value) { WriteReversed(reinterpret_cast<const uint8_t*>(&value), 4); }
void BitStream::WriteU64(uint64_t value) { WriteReversed(reinterpret_cast<const uint8_t*>(&value), 8); }
void BitStream::WriteFloat(float value) { WriteU32(std::bit_cast<uint32_t>(value)); }

void BitStream::WriteBitsOf(uint32_t value, uint32_t bitCount)
{
    // The lowest byte goes first, unlike the typed numbers: 0x2AB in 10 bits is sent as AB, then
    // the two bits 10.
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    WriteBits(bytes, std::min<uint32_t>(bitCount, 32), true);
}

void BitStream::WriteBytes(const void* data, size_t byteCount)
{
    WriteBits(static_cast<const uint8_t*>(data), static_cast<uint32_t>(byteCount * 8));
}

bool BitStream::WriteString(std::string_view text)
{
    if (text.size() > kMaxStringLength)
        return false;
    WriteU16(static_cast<uint16_t>(text.size()));
    WriteBytes(text.data(), text.size());
    return true;
}

void BitStream::AlignWriteToByteBoundary()
{
    // The outer mask turns 8 into 0 for an aligned position; 13 bits used give a pad of 3. The
    // skipped bits are already zero because writers clear the tail of their last byte.
    const uint32_t pad = (8 - (m_BitsUsed & 7)) & 7;
    if (pad == 0)
        return;
    Reserve(pad);
    m_BitsUsed += pad;
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    if ((m_ReadOffset & 7) == 0 && (bitCount & 7) == 0) {
        std::memcpy(output, &m_Data[m_ReadOffset >> 3], bitCount >> 3);
        m_ReadOffset += bitCount;
        return true;
    }
    while (bitCount > 0) {
        const uint32_t take = std::min<uint32_t>(bitCount, 8);
        const uint32_t shift = m_ReadOffset & 7;
        const uint8_t* in = &m_Data[m_ReadOffset >> 3];
        uint8_t byte = static_cast<uint8_t>(in[0] << shift);
        // The second byte is read only when the run crosses into it, as it may lie past the
        // buffer.
        if (shift != 0 && take > 8 - shift)
            byte |= static_cast<uint8_t>(in[1] >> (8 - shift));
        // Drops the bits that belong to the next read; a take of 3 keeps the mask 0xE0.
        byte &= static_cast<uint8_t>(0xFF00u >> take);
        if (take < 8 && rightAligned)
            byte = static_cast<uint8_t>(byte >> (8 - take));
        *output++ = byte;
        m_ReadOffset += take;
        bitCount -= take;
    }
    return true;
}

bool BitStream::ReadBool(bool& value)
{
    uint8_t bit = 0;
    if (!ReadBits(&bit, 1, false))
        return false;
    // Left-aligned, the bit arrives as 0x80 or 0, hence the test against zero.
    value = bit != 0;
    return true;
}

bool BitStream::ReadReversed(uint8_t* output, size_t byteCount)
{
    uint8_t bytes[8];
    if (!ReadBits(bytes, static_cast<uint32_t>(byteCount * 8)))
        return false;
    for (size_t i = 0; i < byteCount; ++i)
        output[i] = bytes[byteCount - 1 - i];
    return true;
}

bool BitStream::ReadU16(uint16_t& value) { return ReadReversed(reinterpret_cast<uint8_t*>(&value), 2); }
bool BitStream::ReadU32(uint32_t& value) { return ReadReversed(reinterpret_cast<uint8_t*>(&value), 4); }
bool BitStream::ReadU64(uint64_t& value) { return ReadReversed(reinterpret_cast<uint8_t*>(&value), 8); }

bool BitStream::ReadI32(int32_t& value)
{
    uint32_t bits = 0;
    if (!ReadU32(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool BitStream::ReadFloat(float& value)
{
    uint32_t bits = 0;
    if (!ReadU32(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool BitStream::ReadBitsOf(uint32_t& value, uint32_t bitCount)
{
    uint8_t bytes[4] = {};
    // More than 32 bits is refused here, whereas WriteBitsOf clamps. The zeroed array supplies the
    // high bytes a short read does not fill.
    if (bitCount > 32 || !ReadBits(bytes, bitCount, true))
        return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool BitStream::ReadBytes(void* output, size_t byteCount)
{
    // Dividing the unread bits, rather than multiplying byteCount, keeps a huge count from
    // wrapping past the check; 20 unread bits allow 2 bytes.
    if (byteCount > GetNumberOfUnreadBits() / 8)
        return false;
    return ReadBits(static_cast<uint8_t*>(output), static_cast<uint32_t>(byteCount * 8));
}

bool BitStream::ReadString(std::string& text)
{
    const uint32_t start = m_ReadOffset;
    uint16_t length = 0;
    if (!ReadU16(length))
        return false;
    if (length > kMaxStringLength || length > GetNumberOfUnreadBits() / 8) {
        // The length has already been consumed, so the offset is put back to leave the stream as
        // it was.
        m_ReadOffset = start;
        return false;
    }
    text.resize(length);
    return ReadBytes(text.data(), length);
}

bool BitStream::IgnoreBits(uint32_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bitCount;
    return true;
}

void BitStream::AlignReadToByteBoundary()
{
    // Clamped to the end, which need not be a whole byte: with 13 bits used, offset 10 moves to
    // 13, not 16.
    m_ReadOffset = std::min(m_BitsUsed, (m_ReadOffset + 7) & ~7u);
}

}  // namespace Net
