#include "Runtime/network/PlayerSlotBits.h"

void PlayerSlotBits::Set(size_t index, bool value)
{
    uint64_t* word = &m_Inline;
    size_t bit = index;
    if (index >= kInlineBits) {
        word = &m_More[(index - kInlineBits) / 64];
        bit = (index - kInlineBits) % 64;
    }
    if (value)
        *word |= uint64_t{1} << bit;
    else
        *word &= ~(uint64_t{1} << bit);
}

void PlayerSlotBits::Resize(size_t size, bool value)
{
    const size_t words = size > kInlineBits ? (size - kInlineBits + 63) / 64 : 0;
    if (m_More.size() < words)
        m_More.resize(words, 0);
    // Bits beyond the size stay clear, so that growing again starts from clear bits.
    for (size_t i = size; i < m_Size; ++i)
        Set(i, false);
    const size_t old = m_Size;
    m_Size = size;
    for (size_t i = old; i < size; ++i)
        Set(i, value);
    m_More.resize(words);
}

void PlayerSlotBits::Clear()
{
    m_Inline = 0;
    m_More.clear();
    m_Size = 0;
}
