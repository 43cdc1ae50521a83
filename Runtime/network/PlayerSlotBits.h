#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A bit per player slot, sized as the slots it has seen. The first 64 bits
// live in the object itself (a session seldom has more players), so a pass
// over many network views reads them without touching further memory.
class PlayerSlotBits {
public:
    size_t Size() const { return m_Size; }
    // The bit of a slot below Size().
    bool Test(size_t index) const
    {
        if (index < kInlineBits)
            return (m_Inline >> index & 1u) != 0;
        const size_t beyond = index - kInlineBits;
        return (m_More[beyond / 64] >> (beyond % 64) & 1u) != 0;
    }
    // Sets the bit of a slot below Size().
    void Set(size_t index, bool value);
    // Grows to size slots, the new ones set to value, or drops the slots from size on.
    void Resize(size_t size, bool value);
    void Clear();

private:
    static constexpr size_t kInlineBits = 64;

    uint64_t m_Inline = 0;
    size_t m_Size = 0;
    std::vector<uint64_t> m_More;
};
