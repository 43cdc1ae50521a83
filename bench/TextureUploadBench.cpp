// The engine side of texture uploads on the null device. A 1000 x 600 RGBA32
// texture with mip maps on a device with restricted non-power-of-two support
// builds a scaled and a padded mip chain of 1024 x 1024 before it is handed
// over; it is compared with a memcpy of its own bytes. A 1024 x 1024
// power-of-two texture goes straight from its readable copy: the row reports
// the heap allocations per upload after the first ("allocations per call")
// and fails when there is any (malloc calls on a fresh thread, where every
// operator new reaches malloc until the thread first frees a block). Reading
// a 4 MB texture through the read transfer is compared with a memcpy of the
// bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ImageLayout.h"

#include "MallocCounter.h"

namespace {

void StartRuntime()
{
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
}

Texture2D* MakeTexture(int width, int height, int32_t options)
{
    StartRuntime();
    auto* texture = static_cast<Texture2D*>(
        Object::CreateByClassID(ClassIDs::Texture2D, 0, MemoryLabel::Texture, ObjectCreationMode::Register));
    texture->InitTexture(width, height, TextureFormat::RGBA32, options);
    uint8_t* pixels = texture->GetWritableImageData();
    for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        pixels[i] = uint8_t(i * 31 + (i >> 12));
    return texture;
}

// Registered first: the CSV report takes its counter columns from the first run.
void BM_UploadPowerOfTwo1024(benchmark::State& state)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeTexture(1024, 1024, kTextureOptionMipMaps);
    texture->UploadTexture(false);
    constexpr int kCountedCalls = 16;
    uint64_t made = 0;
    std::thread counter([&] {
        const uint64_t before = t_MallocCalls;
        for (int i = 0; i < kCountedCalls; ++i)
            texture->UploadTexture(false);
        made = t_MallocCalls - before;
    });
    counter.join();
    for (auto _ : state)
        texture->UploadTexture(false);
    state.counters["allocations per call"] = static_cast<double>(made) / kCountedCalls;
    if (made != 0)
        state.SkipWithError("a power-of-two upload allocated");
    DestroyObjectAndFree(texture);
}
BENCHMARK(BM_UploadPowerOfTwo1024)->Unit(benchmark::kMicrosecond);

void BM_UploadRestricted1000x600(benchmark::State& state)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeTexture(1000, 600, kTextureOptionMipMaps);
    for (auto _ : state)
        texture->UploadTexture(false);
    DestroyObjectAndFree(texture);
}
BENCHMARK(BM_UploadRestricted1000x600)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTexture1000x600(benchmark::State& state)
{
    const size_t bytes = size_t(FullMipChainByteSize(1000, 600, TextureFormat::RGBA32));
    std::vector<uint8_t> source(bytes, 7);
    std::vector<uint8_t> destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyTexture1000x600)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTexture1024(benchmark::State& state)
{
    const size_t bytes = size_t(FullMipChainByteSize(1024, 1024, TextureFormat::RGBA32));
    std::vector<uint8_t> source(bytes, 7);
    std::vector<uint8_t> destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyTexture1024)->Unit(benchmark::kMicrosecond);

// 1024 x 1024 RGBA32 without mips: 4 MB of pixels.
void BM_ReadTexture4MB(benchmark::State& state)
{
    Texture2D* texture = MakeTexture(1024, 1024, 0);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(*texture, bytes, 0);
    Texture2D* copy = MakeTexture(1, 1, 0);
    for (auto _ : state)
        ReadObjectFromBytes(*copy, bytes, 0);
    DestroyObjectAndFree(copy);
    DestroyObjectAndFree(texture);
}
BENCHMARK(BM_ReadTexture4MB)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTexture4MB(benchmark::State& state)
{
    const size_t bytes = size_t(1024) * 1024 * 4;
    std::vector<uint8_t> source(bytes, 7);
    std::vector<uint8_t> destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyTexture4MB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
