// Packing 64 textures of 64 x 64 ARGB32 pixels into one atlas (layout, the
// target's storage and the copy of every texture into its place) beside
// copying the same pixels row by row into a buffer of the atlas's size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr int kCount = 64;
constexpr int kSide = 64;
// 64 textures in a square grid are 8 per side, and 8 * 64 = 512 pixels. The baseline is built on
// this size, so the two rows compare equal work only while PackTextures arrives at it too.
constexpr int kAtlasSide = 512;

Texture2D* MakeTexture(int index)
{
    // The initialiser of a function static runs once, so the first texture made starts the runtime
    // and later calls skip it. The device is static as well because the current-device pointer
    // outlives the lambda.
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        static GfxDeviceNull device;
        SetCurrentGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 2048;
        return true;
    }();
    (void)started;
    auto* texture = static_cast<Texture2D*>(
        Object::CreateByClassID(ClassIDs::Texture2D, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    // A negative index leaves the texture without an image; that is the atlas, whose storage comes
    // from PackTextures.
    if (index >= 0) {
        texture->InitTexture(kSide, kSide, TextureFormat::ARGB32, 0);
        // The fill byte is index * 3, at most 63 * 3 = 189, so it never wraps and each source has
        // its own value.
        std::memset(texture->GetWritableImageData(), index * 3, size_t(texture->GetCompleteImageSize()));
    }
    return texture;
}

struct Sources {
    Sources()
    {
        for (int i = 0; i < kCount; ++i)
            textures.push_back(MakeTexture(i));
    }
    ~Sources()
    {
        for (Texture2D* texture : textures)
            DestroyObjectAndFree(texture);
    }
    std::vector<Texture2D*> textures;
};

void BM_PackAtlas64Textures(benchmark::State& state)
{
    Sources sources;
    Texture2D* atlas = MakeTexture(-1);
    std::vector<Rectf> rects(kCount);
    for (auto _ : state) {
        Texture2D::PackTextures(*atlas, 2048, kCount, sources.textures.data(), rects.data(), 0, false, false);
        benchmark::ClobberMemory();
    }
    // Checked once after the timed loop, so the test adds nothing to the measurement. Another
    // width marks the run as failed instead of reporting a time for a different layout.
    if (atlas->GetDataWidth() != kAtlasSide)
        state.SkipWithError("unexpected atlas size");
    DestroyObjectAndFree(atlas);
}
BENCHMARK(BM_PackAtlas64Textures)->Unit(benchmark::kMicrosecond);

void BM_BaselineCopyPixels64Textures(benchmark::State& state)
{
    Sources sources;
    constexpr size_t kRowBytes = kSide * 4;
    for (auto _ : state) {
        // Made anew in each iteration, so the baseline also pays for allocating and zeroing 512 *
        // 512 * 4 = 1,048,576 bytes.
        std::vector<uint8_t> atlas(size_t(kAtlasSide) * kAtlasSide * 4);
        for (int i = 0; i < kCount; ++i) {
            const uint8_t* in = sources.textures[size_t(i)]->GetImageData();
            // Byte offset of the tile's top-left pixel in an 8 x 8 grid. Texture 10 lies in tile
            // row 1, column 2: (1 * 64 * 512 + 2 * 64) * 4 = 131,584.
            uint8_t* out = atlas.data() + (size_t(i / 8) * kSide * kAtlasSide + size_t(i % 8) * kSide) * 4;
            for (int row = 0; row < kSide; ++row)
                std::memcpy(out + size_t(row) * kAtlasSide * 4, in + size_t(row) * kRowBytes, kRowBytes);
        }
        benchmark::DoNotOptimize(atlas.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineCopyPixels64Textures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
