/*
 * Blends gradient values from the four corners of the lattice cell around the point. Each
 * coordinate loses its sign and is split into a cell index and a fraction. The indices, hashed
 * through the permutation, choose a gradient for each corner, and the eased fractions weight the
 * corners along x first, then along y.
 */
#include "Runtime/geometry/mesh/PerlinNoise2D.h"

#include <cmath>
#include <cstdint>

namespace {

// The reference permutation of 0 … 255.
constexpr uint8_t kNoisePermutation[256] = {
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225,
    140, 36, 103, 30, 69, 142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148,
    247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32,
    57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175,
    74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122,
    60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54,
    65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169,
    200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64,
    52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212,
    207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213,
    119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9,
    129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104,
    218, 246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241,
    81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157,
    184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93,
    222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180,
};

// The permutation twice in a row, so P[i + 1] and P[P[i] + j] need no wrapping.
struct DoubledPermutation {
    int32_t p[512];
    constexpr DoubledPermutation() : p()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kNoisePermutation[i & 255];
    }
};
constexpr DoubledPermutation kNoiseTable;

float NoiseFade(float t)
{
    // The slope and curvature are 0 at t = 0 and t = 1, so adjoining cells meet smoothly. t = 0.5
    // gives 0.125 * 4 = 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float NoiseLerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The gradient of hash h (its low 4 bits) dotted with (a, b).
float NoiseGradient(int32_t hash, float a, float b)
{
    const int32_t h = hash & 15;
    float first = h < 8 ? a : b;
    if (h & 1)
        first = -first;
    // For hashes 4 to 11, 13 and 15 the second term is 0 and one coordinate decides alone: hash 5
    // gives -a, while hash 14 gives b - a.
    float second = h < 4 ? b : (h == 12 || h == 14 ? a : 0.0f);
    if (h & 2)
        second = -second;
    return first + second;
}

// The lattice cell (low 8 bits of the integer part) and the fraction in [0, 1].
void SplitNoiseCoordinate(float value, int32_t& cell, float& fraction)
{
    const float whole = std::floor(value);
    // Reduced while still a float, because a large finite value would not fit in int32_t. 300.25
    // gives cell 44 and fraction 0.25.
    cell = static_cast<int32_t>(std::fmod(whole, 256.0f));
    fraction = value - whole;
    if (fraction > 1.0f)
        fraction = 1.0f;
}

}  // namespace

float PerlinNoise2D(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    int32_t X, Y;
    float fx, fy;
    SplitNoiseCoordinate(std::fabs(x), X, fx);
    SplitNoiseCoordinate(std::fabs(y), Y, fy);
    const float u = NoiseFade(fx);
    const float v = NoiseFade(fy);
    const int32_t* P = kNoiseTable.p;
    // X and Y are at most 255, so A + 1 and B + 1 reach at most 511, the last entry. At X = 255,
    // P[X + 1] reads P[256], equal to P[0], which closes the 256-unit period.
    const int32_t A = P[X] + Y;
    const int32_t B = P[X + 1] + Y;
    const float bottom = NoiseLerp(u, NoiseGradient(P[P[A]], fx, fy), NoiseGradient(P[P[B]], fx - 1.0f, fy));
    const float top =
        NoiseLerp(u, NoiseGradient(P[P[A + 1]], fx, fy - 1.0f), NoiseGradient(P[P[B + 1]], fx - 1.0f, fy - 1.0f));
    return NoiseLerp(v, bottom, top);
}
