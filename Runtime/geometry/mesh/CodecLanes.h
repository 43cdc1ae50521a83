#pragma once

#include <cstdint>

// Lanes of the compiler's vector types, for the packed vectors' codecs: one
// body of code serves 128-bit registers (N = 4) on every processor and
// 256-bit ones (N = 8) in functions built for processors that have them,
// chosen at run time with CpuHasAvx2(). Comparisons give a lane all ones or
// zero, and `mask ? a : b` picks lane by lane.
template <int N>
struct CodecLanes {
    typedef float F __attribute__((vector_size(4 * N)));
    typedef int32_t I __attribute__((vector_size(4 * N)));
    typedef uint32_t U __attribute__((vector_size(4 * N)));
};

// Lane code spells out every product and sum as the item-by-item formulas
// round them: none may become a fused multiply-add. The code between
// ORVANE_LANES_EXACT_BEGIN and ORVANE_LANES_EXACT_END (after a file's
// includes, and at its end) is kept from fusing any.
#if defined(__clang__)
#define ORVANE_LANES_EXACT_BEGIN _Pragma("clang fp contract(off)")
#define ORVANE_LANES_EXACT_END _Pragma("clang fp contract(on)")
#else
#define ORVANE_LANES_EXACT_BEGIN _Pragma("GCC push_options") _Pragma("GCC optimize(\"fp-contract=off\")")
#define ORVANE_LANES_EXACT_END _Pragma("GCC pop_options")
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_WIDE_LANES 1
#define ORVANE_WIDE_LANES_TARGET [[gnu::target("avx2")]]
// Asked once; the explicit init makes the answer right even when the first
// call comes from another module's static initialiser.
inline bool CpuHasAvx2()
{
    static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return supported;
}
#endif
