/*
 * Measures SpriteOutlineGenerator::Generate against the cheapest possible visit to the same alpha
 * values, a count of the pixels above the tolerance. Both read one RGBA image, built on first use
 * and fetched before the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/rendering/SpriteOutlineGenerator.h"

// Tracing the outline of a 256 × 256 sprite (a disc with a round hole and a
// notch) beside one alpha-threshold pass over the same pixels.

namespace {

constexpr int kSize = 256;
constexpr uint8_t kTolerance = 0;

const std::vector<uint8_t>& Image()
{
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int dx = x - 128, dy = y - 128;
                const int d2 = dx * dx + dy * dy;
                const bool notch = dy > -8 && dy < 8 && dx > 80;
                // Strict limits keep the disc within 19 to 237 on both axes, clear of the image
                // border. The notch cuts columns from 209 outwards in rows 121 to 135, so it opens
                // the outer rim without reaching the hole.
                if (d2 < 110 * 110 && d2 > 40 * 40 && !notch)
                    rgba[(size_t(y) * kSize + x) * 4 + 3] = 255;
            }
        return rgba;
    }();
    return image;
}

void BM_AlphaThresholdPass256(benchmark::State& state)
{
    const std::vector<uint8_t>& rgba = Image();
    for (auto _ : state) {
        int solid = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            solid += rgba[i] > kTolerance ? 1 : 0;
        benchmark::DoNotOptimize(solid);
    }
}
BENCHMARK(BM_AlphaThresholdPass256);

void BM_SpriteOutline256(benchmark::State& state)
{
    const std::vector<uint8_t>& rgba = Image();
    SpriteOutlineGenerator generator;
    for (auto _ : state) {
        generator.Generate(rgba.data(), kSize, kSize, kTolerance, 1, 0, kSpriteOutlineRefine, -1.0f, 0.0f);
        benchmark::DoNotOptimize(generator.GetPathCount());
    }
}
BENCHMARK(BM_SpriteOutline256);

} // namespace

BENCHMARK_MAIN();
