#include "Runtime/core/math/HalfConversionTables.h"

#include <cstring>

void HalfConversionTables::FillTables()
{
    for (int biased = 0; biased < 256; ++biased) {
        const int e = biased - 127;
        if (e < -24) {
            // Too small even for a subnormal half: zero.
            m_Base[biased] = 0;
            m_Shift[biased] = 24;
        } else if (e < -14) {
            // Subnormal half: the implicit one lands inside the mantissa.
            m_Base[biased] = static_cast<uint16_t>(0x0400 >> (-e - 14));
            m_Shift[biased] = static_cast<uint8_t>(-e - 1);
        } else if (e <= 15) {
            m_Base[biased] = static_cast<uint16_t>((e + 15) << 10);
            m_Shift[biased] = 13;
        } else {
            // Too large: infinity. Infinities and NaNs keep their mantissa.
            m_Base[biased] = 0x7C00;
            m_Shift[biased] = biased < 255 ? 24 : 13;
        }
    }
}

uint16_t HalfConversionTables::ConvertFloatToHalf(float value)
{
    if (!m_Ready.load(std::memory_order_acquire)) {
        std::call_once(m_FillOnce, [this] {
            FillTables();
            m_Ready.store(true, std::memory_order_release);
        });
    }

    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t biased = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x007FFFFF;
    uint32_t half = m_Base[biased] | ((bits >> 16) & 0x8000) | (mantissa >> m_Shift[biased]);

    // A NaN whose payload sits only in the low mantissa bits would lose it
    // in the shift and turn into infinity; keep it a (quiet) NaN.
    if (biased == 255 && mantissa != 0 && (half & 0x03FF) == 0)
        half |= 0x0200;
    return static_cast<uint16_t>(half);
}
