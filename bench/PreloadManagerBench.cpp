#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/PreloadData.h"
#include "Runtime/player/PreloadLevelOperation.h"
#include "Runtime/player/PreloadManager.h"

// Main-thread frame times while the loading thread preloads 20,000 assets:
// each frame's preload step integrates for at most 10 ms, so no frame should
// take much more than 10 ms plus one awakening. Beside it, a plain loop that
// spends 10 ms frames on the same awakenings.
//
// And the stop of the preload manager (the player's exit) while the loading
// thread waits for the integration of a small preload, beside the stop of a
// thread that has nothing to do: both should take about the stop's own 10 ms
// pause between its looks, the waiting thread being woken, not left to
// sleep out its 0.1 s poll period.

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAssets = 20000;
constexpr int kSmallPreloadAssets = 10;
constexpr double kBudgetSeconds = 0.010;
constexpr int64_t kAwakeNanoseconds = 20000;

void Spin(int64_t nanoseconds)
{
    const auto until = Clock::now() + std::chrono::nanoseconds(nanoseconds);
    while (Clock::now() < until) {
    }
}

// A stored asset whose awakening costs a fixed time.
class BenchAsset : public Object {
public:
    BenchAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassID GetClassID() const override { return ClassIDs::TextAsset; }
    int32_t value = 0;
    void TransferWrite(BinaryWriteTransfer& transfer) override { transfer.Transfer(value, "m_Value"); }
    void TransferRead(BinaryReadTransfer& transfer) override { transfer.Transfer(value, "m_Value"); }
    void OnAwake(int32_t) override { Spin(kAwakeNanoseconds); }
};

std::string FilePath() { return "/tmp/orvane-preload-bench-" + std::to_string(getpid()) + ".assets"; }
std::string SmallFilePath() { return "/tmp/orvane-preload-bench-small-" + std::to_string(getpid()) + ".assets"; }

// Local 1: a PreloadData listing locals 2..assets+1, the assets.
void WriteBenchFile(const std::string& path, int assets)
{
    PathNamePersistentManager writing;
    SetPersistentManagerInstance(&writing);
    std::vector<Object*> made;
    auto* list = static_cast<PreloadData*>(Object::CreateByClassID(
        ClassIDs::PreloadData, writing.InstanceIDForPathAndLocalID(path.c_str(), 1), MemoryLabel::BaseObject,
        ObjectCreationMode::Register));
    made.push_back(list);
    ObjectFileWriter writer;
    writer.AddObject(1, *list);
    for (int local = 2; local <= assets + 1; ++local) {
        const InstanceID id = writing.InstanceIDForPathAndLocalID(path.c_str(), local);
        list->GetAssets().push_back(PPtr<Object>(id));
        Object* asset =
            Object::CreateByClassID(ClassIDs::TextAsset, id, MemoryLabel::BaseObject, ObjectCreationMode::Register);
        made.push_back(asset);
        writer.AddObject(local, *asset);
    }
    writing.Lock();
    writing.PushActiveFile(writing.FileIndexForPath(path.c_str(), true));
    writer.WriteToFile(path.c_str());
    writing.PopActiveFile();
    writing.Unlock();
    for (Object* object : made)
        DestroyObjectAndFree(object);
    SetPersistentManagerInstance(nullptr);
}

void StartOnce()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        SetMainThreadID();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        Object::DeclareBaseClass(ClassIDs::NamedObject);
        Object::AddClassRecord(ClassIDs::TextAsset, ClassIDs::NamedObject, "TextAsset", sizeof(BenchAsset),
                               &ProduceObject<BenchAsset>, false);
        RegisterAllClasses();
        WriteBenchFile(FilePath(), kAssets);
        WriteBenchFile(SmallFilePath(), kSmallPreloadAssets);
        return true;
    }();
    (void)started;
}

struct FrameStats {
    double worst = 0.0;
    double total = 0.0;
    int64_t frames = 0;
    int64_t overBound = 0;

    static double Bound() { return kBudgetSeconds + static_cast<double>(kAwakeNanoseconds) * 1e-9; }
    void Add(double seconds)
    {
        worst = std::max(worst, seconds);
        overBound += seconds > Bound() ? 1 : 0;
        total += seconds;
        ++frames;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["worst_frame_ms"] = worst * 1e3;
        state.counters["mean_frame_ms"] = frames == 0 ? 0.0 : total / static_cast<double>(frames) * 1e3;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["bound_ms"] = Bound() * 1e3;
        // Frames past the bound (on a loaded machine, preemption counts too).
        state.counters["frames_over_bound"] = static_cast<double>(overBound);
    }
};

// One iteration is one whole background preload; the frames are the preload
// steps the main thread runs until it completes.
void BM_FramesDuringBackgroundPreload(benchmark::State& state)
{
    StartOnce();
    FrameStats stats;
    for (auto _ : state) {
        PathNamePersistentManager manager;
        SetPersistentManagerInstance(&manager);
        const std::string path = FilePath();
        PreloadLevelOperation* operation = CreateLoadLevelOperation("", path.c_str(), -1, 0, false);
        while (!operation->IsDone() || PreloadManagerInstance().IsLoadingOrQueued()) {
            const auto start = Clock::now();
            PreloadManagerInstance().UpdatePerFrame();
            stats.Add(std::chrono::duration<double>(Clock::now() - start).count());
        }
        PreloadManagerInstance().UpdatePerFrame();  // completion
        operation->DropReference();

        state.PauseTiming();
        DestroyPreloadManager();
        for (int local = 1; local <= kAssets + 1; ++local)
            if (Object* object = Object::FindInstanceID(manager.InstanceIDForPathAndLocalID(path.c_str(), local)))
                DestroyObjectAndFree(object);
        SetPersistentManagerInstance(nullptr);
        state.ResumeTiming();
    }
    stats.Report(state);
}
BENCHMARK(BM_FramesDuringBackgroundPreload)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Baseline: the same awakenings in a plain loop, cut into 10 ms frames.
void BM_PlainFramedAwakeLoop(benchmark::State& state)
{
    FrameStats stats;
    const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBudgetSeconds));
    for (auto _ : state) {
        int remaining = kAssets;
        while (remaining > 0) {
            const auto start = Clock::now();
            do {
                Spin(kAwakeNanoseconds);
                --remaining;
            } while (remaining > 0 && Clock::now() - start <= budget);
            stats.Add(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    stats.Report(state);
}
BENCHMARK(BM_PlainFramedAwakeLoop)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// One iteration: a small preload is started, then the manager is stopped
// (timed) once the loading thread waits for the preload's integration, or
// once the preload has been completed and the thread waits for work.
void StopPreloadManager(benchmark::State& state, bool whileWaitingForIntegration)
{
    StartOnce();
    const std::string path = SmallFilePath();
    for (auto _ : state) {
        state.PauseTiming();
        PathNamePersistentManager manager;
        SetPersistentManagerInstance(&manager);
        PreloadLevelOperation* operation = CreateLoadLevelOperation("", path.c_str(), -1, 0, false);
        PreloadManagerInstance().UpdatePerFrame();  // starts the thread
        if (whileWaitingForIntegration) {
            while (!manager.IsIntegrationAllowed() && !operation->IsDone())
                std::this_thread::yield();
        } else {
            while (!operation->IsDone() || PreloadManagerInstance().IsLoadingOrQueued())
                PreloadManagerInstance().UpdatePerFrame();
            PreloadManagerInstance().UpdatePerFrame();  // completion
        }
        state.ResumeTiming();

        DestroyPreloadManager();

        state.PauseTiming();
        if (!operation->IsDone())
            state.SkipWithError("the stop left the preload unfinished");
        operation->DropReference();
        for (int local = 1; local <= kSmallPreloadAssets + 1; ++local)
            if (Object* object = Object::FindInstanceID(manager.InstanceIDForPathAndLocalID(path.c_str(), local)))
                DestroyObjectAndFree(object);
        SetPersistentManagerInstance(nullptr);
        state.ResumeTiming();
    }
}

void BM_StopWhileTheLoadingThreadWaitsForIntegration(benchmark::State& state)
{
    StopPreloadManager(state, true);
}
BENCHMARK(BM_StopWhileTheLoadingThreadWaitsForIntegration)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StopAnIdleLoadingThread(benchmark::State& state)
{
    StopPreloadManager(state, false);
}
BENCHMARK(BM_StopAnIdleLoadingThread)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(FilePath().c_str());
    std::remove(SmallFilePath().c_str());
    return 0;
}
