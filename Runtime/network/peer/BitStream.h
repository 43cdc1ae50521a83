#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Net {

// A growable buffer of bits, written at its end and read from a read offset.
// Bits fill each byte from its most significant bit. Typed numbers go most
// significant byte first. A read that asks for more bits than remain unread
// fails, leaves the read offset where it was and touches nothing outside the
// buffer.
class BitStream {
public:
    // The longest text WriteString and ReadString carry.
    static constexpr uint32_t kMaxStringLength = 4096;

    BitStream() = default;
    // A stream over a copy of the bytes, all of them unread.
    BitStream(const uint8_t* data, size_t byteCount);

    // Empties the stream (the buffer is kept).
    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }
    void ResetWritePointer() { m_BitsUsed = 0; }

    // Appends bitCount bits from the bytes. Right-aligned: whole bytes first,
    // then the low bitCount mod 8 bits of the next byte; otherwise its high bits.
    void WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned = true);
    void Write0() { WriteBool(false); }
    void Write1() { WriteBool(true); }
    void WriteBool(bool value) { WriteSmall(value ? 0x80 : 0, 1); }
    // count (at most 24) zero bits.
    void WriteZeroBits(uint32_t count)
    {
        Reserve(32);
        uint8_t* out = &m_Data[m_BitsUsed >> 3];
        out[0] = static_cast<uint8_t>(out[0] & (0xFF00u >> (m_BitsUsed & 7)));
        out[1] = out[2] = out[3] = 0;
        m_BitsUsed += count;
    }
    void WriteByte(uint8_t value) { WriteBits(&value, 8); }
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteU64(uint64_t value);
    void WriteFloat(float value);
    // The low bitCount (at most 32) bits of value, in the right-aligned form.
    void WriteBitsOf(uint32_t value, uint32_t bitCount);
    // Bytes as they are (byte aligned or not).
    void WriteBytes(const void* data, size_t byteCount);
    // A 16-bit length, then the characters; false (nothing written) for a text
    // longer than kMaxStringLength.
    bool WriteString(std::string_view text);
    // Pads the write position to the next whole byte with zero bits.
    void AlignWriteToByteBoundary();

    bool ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned = true);
    bool ReadBool(bool& value);
    bool ReadByte(uint8_t& value) { return ReadBits(&value, 8); }
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadFloat(float& value);
    bool ReadBitsOf(uint32_t& value, uint32_t bitCount);
    bool ReadBytes(void* output, size_t byteCount);
    // Fails, reading nothing, for a length over kMaxStringLength or past the end.
    bool ReadString(std::string& text);
    bool IgnoreBits(uint32_t bitCount);
    void AlignReadToByteBoundary();

    const uint8_t* GetData() const { return m_Data.data(); }
    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(uint32_t bitOffset) { m_ReadOffset = bitOffset < m_BitsUsed ? bitOffset : m_BitsUsed; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }

private:
    void Reserve(uint32_t extraBits)
    {
        if ((static_cast<size_t>(m_BitsUsed) + extraBits + 7) / 8 > m_Data.size())
            Grow(extraBits);
    }
    void Grow(uint32_t extraBits);
    // Up to 8 bits, given at the top of the byte (the rest of it zero).
    void WriteSmall(uint8_t topBits, uint32_t count)
    {
        Reserve(count + 8);
        const uint32_t shift = m_BitsUsed & 7;
        uint8_t* out = &m_Data[m_BitsUsed >> 3];
        out[0] = static_cast<uint8_t>((out[0] & (0xFF00u >> shift)) | (topBits >> shift));
        out[1] = static_cast<uint8_t>(topBits << (8 - shift));
        m_BitsUsed += count;
    }
    bool ReadReversed(uint8_t* output, size_t byteCount);
    void WriteReversed(const uint8_t* input, size_t byteCount);

    std::vector<uint8_t> m_Data;
    uint32_t m_BitsUsed = 0;
    uint32_t m_ReadOffset = 0;
};

}  // namespace Net
