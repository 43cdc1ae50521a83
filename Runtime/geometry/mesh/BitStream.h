#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The bit stream of the packed vectors: item i of width B occupies stream bits
// i x B to i x B + B - 1; stream bit k is bit (k mod 8) of byte (k div 8), and a
// value's bit 0 goes to the lowest bit of its slot. Widths run from 0 to 32.

// The mask of a width's values, computed in 64 bits so that width 32 keeps
// all bits.
inline uint32_t BitMask(int width) { return uint32_t((uint64_t(1) << width) - 1); }

// The bytes a stream of count items of the given width takes.
inline uint64_t BitStreamBytes(uint64_t count, int width) { return (count * uint64_t(width) + 7) / 8; }

// The writer stores whole words in the machine's byte order as the stream's.
static_assert(std::endian::native == std::endian::little);

// Appends values to a zero-filled byte array holding exactly the stream.
class BitWriter {
public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}

    // Whole 32-bit words are stored as they fill: up to 31 bits wait in the
    // accumulator, so a value of up to 32 bits always fits beside them.
    void Write(uint32_t value, int width)
    {
        m_Bits |= uint64_t(value & BitMask(width)) << m_Count;
        m_Count += width;
        if (m_Count >= 32) {
            const uint32_t word = uint32_t(m_Bits);
            std::memcpy(m_Data, &word, 4);
            m_Data += 4;
            m_Bits >>= 32;
            m_Count -= 32;
        }
    }
    // Whether no bits wait: the stream then goes on at Position(), where a
    // caller may store whole bytes itself and Advance() past them.
    bool IsWordAligned() const { return m_Count == 0; }
    uint8_t* Position() const { return m_Data; }
    void Advance(size_t bytes) { m_Data += bytes; }
    // Stores the bytes of the bits still waiting, the last one partial.
    void Flush()
    {
        for (; m_Count > 0; m_Count -= 8) {
            *m_Data++ = uint8_t(m_Bits);
            m_Bits >>= 8;
        }
        m_Bits = 0;
        m_Count = 0;
    }

private:
    uint8_t* m_Data;
    uint64_t m_Bits = 0;
    int m_Count = 0;
};

// Reads values from a stream, starting at any bit. The caller keeps reads
// within the stream's bytes.
class BitReader {
public:
    BitReader(const uint8_t* data, uint64_t firstBit) : m_Data(data + firstBit / 8)
    {
        const int skip = int(firstBit % 8);
        if (skip > 0) {
            m_Bits = uint64_t(*m_Data++) >> skip;
            m_Count = 8 - skip;
        }
    }

    uint32_t Read(int width)
    {
        while (m_Count < width) {
            m_Bits |= uint64_t(*m_Data++) << m_Count;
            m_Count += 8;
        }
        const uint32_t value = uint32_t(m_Bits) & BitMask(width);
        m_Bits >>= width;
        m_Count -= width;
        return value;
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Bits = 0;
    int m_Count = 0;
};

// The value of the given width (0 to 32) starting at a stream bit, from a
// stream of size bytes; a value reaching past the end reads the bits past it
// as 0. Reads at different bits do not depend on each other, unlike BitReader's.
inline uint32_t ReadBitsAt(const uint8_t* data, size_t size, uint64_t bit, int width)
{
    const size_t byte = size_t(bit / 8);
    uint64_t word = 0;
    if (byte + 8 <= size) {
        std::memcpy(&word, data + byte, 8);
    } else {
        for (size_t i = byte; i < size; ++i)
            word |= uint64_t(data[i]) << (8 * (i - byte));
    }
    return uint32_t(word >> (bit % 8)) & BitMask(width);
}
