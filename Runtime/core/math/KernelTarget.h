#pragma once

// Shared building blocks of the batch matrix kernels.
//
// Every kernel body is an always-inlined template compiled twice: once for the
// baseline instruction set and once for processors with fused multiply-add and
// 256-bit vectors. Both copies compute exactly the same values (std::fma is
// rounded once either way); the second one merely lets the compiler emit the
// hardware instruction and wider vectors. The public entry points pick a copy
// with CpuHasFusedMultiplyAdd().
//
// The arithmetic follows a fixed accumulation order, so nothing here may be
// contracted into multiply-adds by the compiler on its own (C++ allows it by
// default, and the second copy has the instruction to do it with). Include
// this header last in a kernel file: the setting applies to what follows.

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_KERNEL_FMA_TARGET [[gnu::target("avx2,fma")]]
inline bool CpuHasFusedMultiplyAdd()
{
    // Asked once; the explicit init makes the answer right even when the
    // first kernel call comes from another module's static initialiser.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return supported;
}
#else
// Other targets either have fused multiply-add in their baseline or gain
// nothing from a second copy; both copies are then the same code.
#define ORVANE_KERNEL_FMA_TARGET
inline bool CpuHasFusedMultiplyAdd() { return true; }
#endif

#define ORVANE_KERNEL_INLINE [[gnu::always_inline]] inline

namespace KernelMath {

// Vertex streams are read and written one float at a time: the compiler then
// keeps the values in vector registers instead of bouncing whole records
// through the stack, which costs more than the arithmetic.
ORVANE_KERNEL_INLINE void LoadFloats(const uint8_t* source, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(&out[i], source + sizeof(float) * i, sizeof(float));
}

ORVANE_KERNEL_INLINE void StoreFloats(const float* values, uint8_t* destination, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(destination + sizeof(float) * i, &values[i], sizeof(float));
}

// Rows 0..3 of M·p with the translation added first: ((c3 + c0·x) + c1·y) + c2·z,
// the first step fused, the other two products rounded before their additions.
ORVANE_KERNEL_INLINE void PointFused(const float* m, const float* p, float* out)
{
    for (int i = 0; i < 4; ++i) {
        float r = std::fma(m[i], p[0], m[12 + i]);
        const float y = m[4 + i] * p[1];
        r = r + y;
        const float z = m[8 + i] * p[2];
        out[i] = r + z;
    }
}

// Rows 0..3 of M·p with the translation added last: ((c0·x + c1·y) + c2·z) + c3,
// both inner additions fused.
ORVANE_KERNEL_INLINE void PointSkinned(const float* m, const float* p, float* out)
{
    for (int i = 0; i < 4; ++i) {
        float r = m[i] * p[0];
        r = std::fma(m[4 + i], p[1], r);
        r = std::fma(m[8 + i], p[2], r);
        out[i] = r + m[12 + i];
    }
}

// Rows 0..3 of the upper 3x4 times d: (c0·x + c1·y) + c2·z, both additions fused.
ORVANE_KERNEL_INLINE void Direction(const float* m, const float* d, float* out)
{
    for (int i = 0; i < 4; ++i) {
        float r = m[i] * d[0];
        r = std::fma(m[4 + i], d[1], r);
        out[i] = std::fma(m[8 + i], d[2], r);
    }
}

// out = a·b, each column accumulated left to right with fused additions.
// `out` may be `a` or `b`.
ORVANE_KERNEL_INLINE void Product(const float* a, const float* b, float* out)
{
    float r[16];
    for (int j = 0; j < 4; ++j) {
        const float* bj = b + 4 * j;
        for (int i = 0; i < 4; ++i) {
            float s = a[i] * bj[0];
            s = std::fma(a[4 + i], bj[1], s);
            s = std::fma(a[8 + i], bj[2], s);
            r[4 * j + i] = std::fma(a[12 + i], bj[3], s);
        }
    }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

} // namespace KernelMath
