#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// Converts 32-bit floats to 16-bit half floats through a base and a shift
// table indexed by the float's biased exponent. The tables are filled on the
// first conversion; one converter may be shared between threads. The
// mantissa is truncated; out-of-range magnitudes become infinity, values
// below the smallest subnormal become zero with their sign, and infinities
// and NaNs are kept.
class HalfConversionTables {
public:
    uint16_t ConvertFloatToHalf(float value);

private:
    void FillTables();

    uint16_t m_Base[256] = {};
    uint8_t m_Shift[256] = {};
    std::atomic<bool> m_Ready{false};
    std::once_flag m_FillOnce;
};
