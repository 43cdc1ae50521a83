/*
 * Times two uses of a SplatDatabase, rebuilding its base map and reading single alphamap samples,
 * each beside a loop that does similar arithmetic on raw bytes. The database, its four layer
 * textures and its alphamap live in one SplatScene, built on first use and shared by three of the
 * benchmarks. The image-blending baseline makes its own arrays instead. All pixels are noise from
 * fixed seeds, so the input is the same on each run.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/terrain/SplatDatabase.h"
#include "scene/GameObjectTestSupport.h"
#include "terrain/TerrainHostStub.h"

// The splat database's base map of 512 x 512 from four layers over a 512 x 512
// alphamap, against a plain loop blending four 512 x 512 byte images with
// their weights; and the four one-sample weight reads a car makes a frame
// (one per wheel) against four direct texel reads of the alphamap.
namespace {

constexpr int kSize = 512;

// Advances the caller's seed, with unsigned wrap-around as the modulus, and returns the top byte,
// since the low bits of such a generator repeat quickly. Seed 7 becomes 1,025,555,898 and yields
// 61.
uint8_t Noise(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return uint8_t(seed >> 24);
}

// A readable ARGB32 texture of noise, with mip maps.
Texture2D* NoiseTexture(int size, uint32_t seed)
{
    Texture2D* texture = CreateTexture2DObject(4, MemoryLabel::BaseObject);
    texture->InitTexture(size, size, TextureFormat::ARGB32, kTextureOptionMipMaps, 1);
    uint8_t* pixels = texture->GetWritableImageData();
    // The seed is this function's own copy, so a texture depends only on its size and starting
    // seed. The bytes are written directly; no smaller level is averaged from a larger one here.
    for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        pixels[i] = Noise(seed);
    return texture;
}

struct SplatScene {
    SplatScene()
    {
        StartSceneRuntime();
        splats.SetAlphamapResolution(kSize);
        splats.SetBaseMapResolution(kSize);
        splats.GetSplatPrototypes().resize(4);
        // Seeds 7 to 10 give each layer different pixels.
        for (int i = 0; i < 4; ++i) {
            // A 512 texture tiled 4 times: a base-map pixel a texel of mip 2.
            splats.GetSplatPrototypes()[size_t(i)].texture = PPtr<Texture2D>(NoiseTexture(kSize, 7u + uint32_t(i)));
            splats.GetSplatPrototypes()[size_t(i)].tileSize = Vector2f(25.0f, 25.0f);
        }
        alphamap = NoiseTexture(kSize, 99u);
        splats.GetAlphaTextures() = {PPtr<Texture2D>(alphamap)};
    }
    // Must stay declared above splats: members are built in declaration order, and splats takes
    // host in its initialiser.
    TerrainHostStub host;
    SplatDatabase splats{host};
    Texture2D* alphamap = nullptr;
};

SplatScene& Scene()
{
    static SplatScene scene;
    return scene;
}

void BM_RecalculateBasemap512FourLayers(benchmark::State& state)
{
    SplatScene& scene = Scene();
    for (auto _ : state) {
        scene.splats.RecalculateBasemap(false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecalculateBasemap512FourLayers)->Unit(benchmark::kMillisecond);

void BM_BaselineBlendFour512Images(benchmark::State& state)
{
    uint32_t seed = 5;
    std::vector<uint8_t> images[4];
    for (std::vector<uint8_t>& image : images) {
        image.resize(size_t(kSize) * kSize * 4);
        for (uint8_t& b : image)
            b = Noise(seed);
    }
    std::vector<uint8_t> weights(size_t(kSize) * kSize * 4);
    for (uint8_t& b : weights)
        b = Noise(seed);
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        for (size_t p = 0; p < size_t(kSize) * kSize; ++p)
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                // Channel i of the weight pixel scales image i. The weights are not normalised, so
                // the sum can reach 4 * 255 * 255 = 260,100; shifting by 10 gives 254, which still
                // fits a byte.
                for (int i = 0; i < 4; ++i)
                    sum += uint32_t(images[i][p * 4 + size_t(c)]) * weights[p * 4 + size_t(i)];
                out[p * 4 + size_t(c)] = uint8_t(sum >> 10);
            }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineBlendFour512Images)->Unit(benchmark::kMillisecond);

// Four wheels at fixed spots of the terrain.
constexpr int kWheels[4][2] = {{100, 200}, {103, 200}, {100, 206}, {103, 206}};

void BM_FourOneSampleAlphamapReads(benchmark::State& state)
{
    SplatScene& scene = Scene();
    float weights[4][4];
    for (auto _ : state) {
        // Each call asks for a 1 x 1 block, whose four layer weights fill one row of the array.
        for (int w = 0; w < 4; ++w)
            scene.splats.GetAlphamaps(kWheels[w][0], kWheels[w][1], 1, 1, weights[w]);
        benchmark::DoNotOptimize(weights);
    }
}
BENCHMARK(BM_FourOneSampleAlphamapReads);

void BM_BaselineFourDirectTexelReads(benchmark::State& state)
{
    SplatScene& scene = Scene();
    float weights[4][4];
    for (auto _ : state) {
        const uint8_t* pixels = scene.alphamap->GetImageData();
        const int width = scene.alphamap->GetDataWidth();
        for (int w = 0; w < 4; ++w) {
            // Rows are y, columns x, four bytes a texel: wheel 0 at (100, 200) starts at (200 *
            // 512 + 100) * 4 = 410,000.
            const uint8_t* p = pixels + (size_t(kWheels[w][1]) * size_t(width) + size_t(kWheels[w][0])) * 4;
            // ARGB32 keeps alpha in byte 0, so layers 0 to 2 come from red, green and blue and
            // layer 3 from alpha. A byte of 255 becomes 1.0.
            weights[w][0] = float(p[1]) / 255.0f;
            weights[w][1] = float(p[2]) / 255.0f;
            weights[w][2] = float(p[3]) / 255.0f;
            weights[w][3] = float(p[0]) / 255.0f;
        }
        benchmark::DoNotOptimize(weights);
    }
}
BENCHMARK(BM_BaselineFourDirectTexelReads);

}  // namespace

BENCHMARK_MAIN();
