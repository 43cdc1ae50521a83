#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/Screenshot.h"
#include "Runtime/player/ScreenshotWriter.h"
#include "Runtime/textures/TextureFormat.h"

// A 2048 x 1536 frame captured to PNG. The capture on the main thread should
// cost about one read-back (baseline: a read-back into a new image, from cold
// caches; a warm memcpy of the frame for scale), with the PNG
// encoding on the writer thread (BM_WriteJobOnOneThread shows what it would
// have cost the frame).
namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 4;

// Reads back a fixed frame with some texture to it, as a copy from the back buffer.
class FrameDevice : public GfxDeviceNull {
public:
    FrameDevice() : m_Frame(kFrameBytes)
    {
        uint32_t seed = 12345;
        for (size_t i = 0; i < m_Frame.size(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            m_Frame[i] = static_cast<uint8_t>(((i / 4) % kWidth) / 8 + ((seed >> 24) & 7));
        }
    }
    bool CaptureScreenshot(int, int, int width, int height, uint8_t* destination) override
    {
        std::memcpy(destination, m_Frame.data(), static_cast<size_t>(width) * height * 4);
        return true;
    }

private:
    std::vector<uint8_t> m_Frame;
};

FrameDevice& Device()
{
    static FrameDevice* device = [] {
        GetAllocationManager().ThreadInitialize();
        SetMainThreadID();
        CreateScreenManager();
        GetHeadlessScreen().SetSurfaceSize(kWidth, kHeight);
        auto* made = new FrameDevice();
        SetCurrentGfxDevice(made);
        return made;
    }();
    return *device;
}

const std::string kPath = "/tmp/orvane-screenshot-bench.png";

void BM_MemcpyFrameBaseline(benchmark::State& state)
{
    std::vector<uint8_t> source(kFrameBytes, 7);
    std::vector<uint8_t> target(kFrameBytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), kFrameBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_MemcpyFrameBaseline)->Unit(benchmark::kMillisecond);

// Between captures the writer thread and the game run, so the frame and the
// capture memory are no longer in the caches: the timed runs below start
// with cold caches, as a capture does.
void EvictCaches()
{
    static std::vector<uint8_t> other(64u << 20);
    for (size_t i = 0; i < other.size(); i += 64)
        other[i] = static_cast<uint8_t>(other[i] + 1);
    benchmark::DoNotOptimize(other.data());
}

void BM_ReadbackIntoNewImage(benchmark::State& state)
{
    FrameDevice& device = Device();
    for (auto _ : state)
    {
        state.PauseTiming();
        EvictCaches();
        state.ResumeTiming();
        PixelImage image(kWidth, kHeight, TextureFormat::RGBA32);
        device.CaptureScreenshot(0, 0, kWidth, kHeight, image.GetData());
        benchmark::DoNotOptimize(image.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_ReadbackIntoNewImage)->Unit(benchmark::kMillisecond)->Iterations(100);

// The main thread's share in the steady state: read-back and hand-over,
// timed by hand around the capture alone (waiting for the previous file and
// evicting the caches are not part of it).
void BM_CaptureScreenshot(benchmark::State& state)
{
    Device();
    // The first capture starts the writer thread and has no earlier
    // capture's memory to read into; it is not timed.
    RequestScreenshot(kPath.c_str(), 1);
    CaptureScreenshotIfRequested();
    for (auto _ : state)
    {
        JoinScreenshotWriter();
        RequestScreenshot(kPath.c_str(), 1);
        EvictCaches();
        const auto start = std::chrono::steady_clock::now();
        CaptureScreenshotIfRequested();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    JoinScreenshotWriter();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_CaptureScreenshot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// What the writer thread does per file (conversion, PNG encoding, writing).
void BM_WriteJobOnOneThread(benchmark::State& state)
{
    FrameDevice& device = Device();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* job = ORVANE_NEW(ScreenshotJob, ScreenshotWriter::kScreenshotJobLabel)();
        job->path = kPath.c_str();
        job->image.Reinitialize(kWidth, kHeight, TextureFormat::RGBA32);
        device.CaptureScreenshot(0, 0, kWidth, kHeight, job->image.GetData());
        state.ResumeTiming();
        ScreenshotWriter::WriteJob(job);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_WriteJobOnOneThread)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
