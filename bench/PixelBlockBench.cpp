// Reading a 256 x 256 RGBA32 texture as colours (the pixel block read behind
// GetPixels) beside a plain loop turning the same bytes into floats.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

// Times two passes over the same pixel pattern. MakeTexture starts the engine on its first call
// and returns a newly filled texture on every call. Each benchmark reads that texture in its timed
// loop into a buffer allocated beforehand and destroys it afterwards, so set-up and teardown stay
// outside the timing.
constexpr int kSide = 256;

Texture2D* MakeTexture()
{
    // The library may call a benchmark function several times, so start-up sits in a static that
    // is initialised once. The device is static too because its address is still in use after the
    // lambda returns.
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        static GfxDeviceNull device;
        SetCurrentGfxDevice(&device);
        return true;
    }();
    (void)started;
    auto* texture = static_cast<Texture2D*>(
        Object::CreateByClassID(ClassIDs::Texture2D, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    texture->InitTexture(kSide, kSide, TextureFormat::RGBA32, 0);
    uint8_t* pixels = texture->GetWritableImageData();
    // Cut to a byte, i * 31 alone repeats every 256 bytes; the shifted term varies it every 4096,
    // so byte 0 holds 0 and byte 4096 holds 1.
    for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        pixels[i] = uint8_t(i * 31 + (i >> 12));
    return texture;
}

void BM_GetPixels256RGBA32(benchmark::State& state)
{
    Texture2D* texture = MakeTexture();
    std::vector<ColorRGBA> colours(kSide * kSide);
    for (auto _ : state) {
        texture->GetPixelBlock(0, 0, kSide, kSide, 0, colours.data(), 0);
        benchmark::ClobberMemory();
    }
    DestroyObjectAndFree(texture);
}
BENCHMARK(BM_GetPixels256RGBA32)->Unit(benchmark::kMicrosecond);

void BM_BytesToFloats256(benchmark::State& state)
{
    Texture2D* texture = MakeTexture();
    const uint8_t* bytes = texture->GetImageData();
    // One float for each byte: 256 * 256 * 4 = 262144.
    std::vector<float> floats(kSide * kSide * 4);
    for (auto _ : state) {
        for (size_t i = 0; i < floats.size(); ++i)
            floats[i] = static_cast<float>(bytes[i]) * (1.0f / 255.0f);
        benchmark::ClobberMemory();
    }
    DestroyObjectAndFree(texture);
}
BENCHMARK(BM_BytesToFloats256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
