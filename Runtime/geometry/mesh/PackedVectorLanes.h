#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "Runtime/geometry/mesh/CodecLanes.h"

// The lane routines of the packed vectors' decoders: the quaternion words and
// the chunks of four narrow floats, N items at a time in the lanes of
// registers. Inline, so that a decoder that rebuilds whole records from
// several vectors (a compressed rotation curve's keys) keeps every field in
// registers until it stores the record; the vectors' own decoders use the
// same routines, and both give the same floats bit for bit.

ORVANE_LANES_EXACT_BEGIN
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace PackedVectorLanes {

using Row = CodecLanes<4>::F;

// The transpose of four rows of four.
[[gnu::always_inline]] inline void Transpose(Row (&c)[4])
{
    const Row t0 = __builtin_shufflevector(c[0], c[1], 0, 4, 1, 5);
    const Row t1 = __builtin_shufflevector(c[2], c[3], 0, 4, 1, 5);
    const Row t2 = __builtin_shufflevector(c[0], c[1], 2, 6, 3, 7);
    const Row t3 = __builtin_shufflevector(c[2], c[3], 2, 6, 3, 7);
    c[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    c[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    c[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    c[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// 1 / h for the halves h = (2^b - 1) / 2 of the stored fields' widths, split
// into `high`, its first 13 significant bits (whose product with any u - h, a
// half-integer of at most 11 significant bits, is exact) and `low`, the rest
// rounded to a float: (u - h) x high + (u - h) x low, rounded once, gives
// (u - h) / h, as every stored value of both widths does (which the decoder's
// tests compare value by value), without a division.
struct HalfReciprocal {
    float high;
    float low;
};

constexpr HalfReciprocal HalfReciprocalOf(float half)
{
    const double reciprocal = 1.0 / double(half);
    const float high = std::bit_cast<float>(std::bit_cast<uint32_t>(float(reciprocal)) & ~uint32_t(0x7FF));
    return {high, float(reciprocal - double(high))};
}

// N quaternion words decoded up to the root, one a lane: the three stored
// fields, each u / ((2^b - 1) / 2) - 1 worked out as (u - h) / h with
// h = (2^b - 1) / 2 (in single precision every value of both widths exactly
// as the item-by-item table gives it; the quotient through HalfReciprocal),
// the radicand of the dropped component
// (never below 0), its sign bit and the dropped component as a mask a case.
template <int N>
struct DecodedQuaternions {
    typename CodecLanes<N>::F fields[3];
    typename CodecLanes<N>::F radicand;
    typename CodecLanes<N>::I sign;
    typename CodecLanes<N>::I is[4];
};

// Called from code built for wider registers than the templates, the lane
// functions take and give their vectors by reference: the registers a vector
// would be passed in differ between the two.
template <int N>
[[gnu::always_inline]] inline void DecodeQuaternionWords(const uint8_t* words, DecodedQuaternions<N>& lanes)
{
    using F = typename CodecLanes<N>::F;
    using I = typename CodecLanes<N>::I;
    using U = typename CodecLanes<N>::U;
    U bits;
    std::memcpy(&bits, words, sizeof(bits));
    const U dropped = bits & 3u;
    #pragma GCC unroll 4
    for (uint32_t c = 0; c < 4; ++c)
        lanes.is[c] = I(dropped == c);
    const I firstNine = lanes.is[0] | lanes.is[3];
    const U nineMask = U{} + 0x1FFu;
    const U tenMask = U{} + 0x3FFu;
    // The three fields: the first at bit 3; the second at 12 after a 9-bit
    // first, else 13; the third at 23 when dropped is 2, else 22.
    const U stored[3] = {
        (bits >> 3) & (firstNine ? nineMask : tenMask),
        (firstNine ? bits >> 12 : bits >> 13) & (lanes.is[1] ? nineMask : tenMask),
        (lanes.is[2] ? bits >> 23 : bits >> 22) & (lanes.is[2] ? nineMask : tenMask),
    };
    const I nine[3] = {firstNine, lanes.is[1], lanes.is[2]};
    #pragma GCC unroll 4
    for (int f = 0; f < 3; ++f) {
        constexpr HalfReciprocal kNine = HalfReciprocalOf(255.5f);
        constexpr HalfReciprocal kTen = HalfReciprocalOf(511.5f);
        const F halves = nine[f] ? F{} + 255.5f : F{} + 511.5f;
        const F high = nine[f] ? F{} + kNine.high : F{} + kTen.high;
        const F low = nine[f] ? F{} + kNine.low : F{} + kTen.low;
        const F above = __builtin_convertvector(I(stored[f]), F) - halves;
        lanes.fields[f] = above * high + above * low;
    }
    const F sum = lanes.fields[0] * lanes.fields[0] + lanes.fields[1] * lanes.fields[1] +
                  lanes.fields[2] * lanes.fields[2];
    const F rest = 1.0f - sum;
    lanes.radicand = rest > 0.0f ? rest : F{};  // NaN included
    lanes.sign = I((bits & 4u) << 29);
}

// The x, y, z and w lanes of the quaternions: the fields and the signed
// root (of the radicand) in index order around the dropped component.
template <int N>
[[gnu::always_inline]] inline void QuaternionComponents(const DecodedQuaternions<N>& lanes,
                                                        const typename CodecLanes<N>::F& root,
                                                        typename CodecLanes<N>::F (&c)[4])
{
    using F = typename CodecLanes<N>::F;
    using I = typename CodecLanes<N>::I;
    const F last = F(I(root) ^ lanes.sign);
    const F* f = lanes.fields;
    const I* is = lanes.is;
    c[0] = is[0] ? last : f[0];
    c[1] = is[0] ? f[0] : (is[1] ? last : f[1]);
    c[2] = (is[0] | is[1]) ? f[1] : (is[2] ? last : f[2]);
    c[3] = is[3] ? last : f[2];
}

// Chunks of four floats of `width` bits (at most 6, so that a chunk's bits
// and the 7 it may start past its first byte fit in a 32-bit lane), one item
// a lane, N / 4 chunks to a register: each lane's item masked out where it
// stands in its chunk's word and brought down by an exact product with a
// power of 2, then start + stored / step as the item-by-item formula gives
// it (with the split reciprocal when it is exact for the width, which gives
// the same floats without a division).
constexpr int kMaxQuadLaneWidth = 6;

// stored / step without a division: 1 / step (worked out in double) split
// into `high`, its first 24 - width significant bits (so that its product
// with any stored value is exact), and `low`, the rest rounded to a float;
// stored x high + stored x low, rounded once, is then the quotient but for
// quotients very near a point halfway between two floats. `exact` tells
// whether it gives the division's float for every stored value of the width,
// which are all compared (a division is only dropped where that holds).
struct SplitReciprocal {
    float high = 0.0f;
    float low = 0.0f;
    bool exact = false;
};

SplitReciprocal SplitReciprocalOf(float step, int width);

// The per-lane masks and powers of 2 of chunks of `width` bits.
template <int N>
struct QuadLaneConstants {
    typename CodecLanes<N>::U masks;
    typename CodecLanes<N>::F downs;
};

template <int N>
[[gnu::always_inline]] inline void MakeQuadLaneConstants(int width, QuadLaneConstants<N>& constants)
{
    const uint32_t mask = uint32_t((uint64_t(1) << width) - 1);
#pragma GCC unroll 8
    for (int lane = 0; lane < N; ++lane) {
        constants.masks[lane] = mask << (width * (lane % 4));
        constants.downs[lane] = 1.0f / float(1u << (width * (lane % 4)));
    }
}

// The floats of the chunks whose words (each chunk's bits from bit 0) are in
// `bits`, the word of chunk k repeated in lanes 4k to 4k + 3.
template <int N, bool kSplit>
[[gnu::always_inline]] inline void QuadLaneValues(const typename CodecLanes<N>::U& bits,
                                                  const QuadLaneConstants<N>& constants, float start, float step,
                                                  float high, float low, typename CodecLanes<N>::F& values)
{
    using F = typename CodecLanes<N>::F;
    using I = typename CodecLanes<N>::I;
    const F stored = __builtin_convertvector(I(bits & constants.masks), F) * constants.downs;
    values = start + (kSplit ? stored * high + stored * low : stored / step);
}

} // namespace PackedVectorLanes

#pragma GCC diagnostic pop
ORVANE_LANES_EXACT_END
