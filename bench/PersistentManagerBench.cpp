#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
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

// Per-frame integration of loading-thread reads under a time budget: how far a
// frame runs past its budget, measured against the cost of one awakening, beside
// a plain loop that awakens objects until the same budget is spent.

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kObjects = 4000;
constexpr double kBudgetSeconds = 0.002;

// Nanoseconds each awakening spins for.
int64_t g_AwakeNanoseconds = 0;
// When the awakenings of the current frame began.
std::vector<Clock::time_point> g_AwakeStarts;

Clock::duration Budget()
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBudgetSeconds));
}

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
    void OnAwake(int32_t) override
    {
        g_AwakeStarts.push_back(Clock::now());
        Spin(g_AwakeNanoseconds);
    }
};

void DeclareBenchAssetClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::TextAsset, ClassIDs::NamedObject, "TextAsset", sizeof(BenchAsset),
                           &ProduceObject<BenchAsset>, false);
}

std::string FilePath() { return "/tmp/orvane-pmgr-bench-" + std::to_string(getpid()) + ".assets"; }

// Writes kObjects assets (locals 1..kObjects) once per process.
void WriteBenchFile()
{
    PathNamePersistentManager writing;
    SetPersistentManagerInstance(&writing);
    const std::string path = FilePath();
    std::vector<Object*> made;
    ObjectFileWriter writer;
    for (int local = 1; local <= kObjects; ++local) {
        const InstanceID id = writing.InstanceIDForPathAndLocalID(path.c_str(), local);
        Object* asset = Object::CreateByClassID(ClassIDs::TextAsset, id, MemoryLabel::BaseObject,
                                                ObjectCreationMode::Register);
        made.push_back(asset);
        writer.AddObject(local, *asset);
    }
    writing.Lock();
    writing.PushActiveFile(writing.FileIndexForPath(path.c_str(), true));
    writer.WriteToFile(path.c_str());
    writing.PopActiveFile();
    writing.Unlock();
    for (Object* asset : made)
        DestroyObjectAndFree(asset);
    SetPersistentManagerInstance(nullptr);
}

// A fresh manager with every asset of the file read into integration records
// and a loading thread waiting for their integration.
class LoadedBatch {
public:
    LoadedBatch()
    {
        SetPersistentManagerInstance(&m_Manager);
        const std::string path = FilePath();
        for (int local = 1; local <= kObjects; ++local)
            m_IDs.push_back(m_Manager.InstanceIDForPathAndLocalID(path.c_str(), local));
        m_Manager.ReadObjectsThreaded(m_IDs.data(), kObjects, nullptr);
        m_Loader = std::thread([this] { m_Manager.AllowIntegrationAndWait(); });
        while (!m_Manager.IsIntegrationAllowed())
            std::this_thread::yield();
    }
    ~LoadedBatch()
    {
        m_Manager.IntegrateAllAndAwake();
        m_Loader.join();
        for (InstanceID id : m_IDs)
            if (Object* object = Object::FindInstanceID(id))
                DestroyObjectAndFree(object);
        SetPersistentManagerInstance(nullptr);
    }
    PersistentManager& Manager() { return m_Manager; }

private:
    PathNamePersistentManager m_Manager;
    std::vector<InstanceID> m_IDs;
    std::thread m_Loader;
};

// Awakenings of the frame that began after its budget was spent, counting the
// budget from the first awakening (the integration's own clock starts no later).
int AwakesBegunLate()
{
    if (g_AwakeStarts.empty())
        return 0;
    const Clock::time_point deadline = g_AwakeStarts.front() + Budget();
    return static_cast<int>(std::count_if(g_AwakeStarts.begin(), g_AwakeStarts.end(),
                                          [deadline](Clock::time_point at) { return at > deadline; }));
}

// One iteration is one frame of budgeted integration. Counters: the worst and
// mean overrun of the budget in wall time (includes preemption on a loaded
// machine), the worst overrun in awakenings, and the most awakenings a frame
// began after its budget was spent (the bound is 1).
void BM_BudgetedIntegration(benchmark::State& state)
{
    g_AwakeNanoseconds = state.range(0) * 1000;
    std::unique_ptr<LoadedBatch> batch = std::make_unique<LoadedBatch>();
    double worstOverrun = 0.0;
    double totalOverrun = 0.0;
    int64_t frames = 0;
    int worstLateAwakes = 0;
    for (auto _ : state) {
        if (!batch->Manager().HasObjectsToIntegrate()) {
            state.PauseTiming();
            batch.reset();
            batch = std::make_unique<LoadedBatch>();
            state.ResumeTiming();
        }
        g_AwakeStarts.clear();
        const auto start = Clock::now();
        batch->Manager().IntegrateLoadedObjects(static_cast<float>(kBudgetSeconds));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        worstLateAwakes = std::max(worstLateAwakes, AwakesBegunLate());
        // The last frame of a batch may end early for lack of objects.
        if (batch->Manager().HasObjectsToIntegrate()) {
            const double overrun = std::max(0.0, elapsed - kBudgetSeconds);
            worstOverrun = std::max(worstOverrun, overrun);
            totalOverrun += overrun;
            ++frames;
        }
    }
    batch.reset();
    const double awakeSeconds = static_cast<double>(g_AwakeNanoseconds) * 1e-9;
    state.counters["awake_us"] = awakeSeconds * 1e6;
    state.counters["worst_overrun_us"] = worstOverrun * 1e6;
    state.counters["mean_overrun_us"] = frames == 0 ? 0.0 : totalOverrun / static_cast<double>(frames) * 1e6;
    state.counters["worst_overrun_in_awakes"] = awakeSeconds == 0.0 ? 0.0 : worstOverrun / awakeSeconds;
    state.counters["awakes_begun_late"] = worstLateAwakes;
}
BENCHMARK(BM_BudgetedIntegration)->Arg(0)->Arg(20)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

// Baseline: the same budget spent on a plain loop of the same awakenings.
void BM_PlainBudgetedLoop(benchmark::State& state)
{
    g_AwakeNanoseconds = state.range(0) * 1000;
    double worstOverrun = 0.0;
    double totalOverrun = 0.0;
    int64_t frames = 0;
    int worstLateAwakes = 0;
    for (auto _ : state) {
        g_AwakeStarts.clear();
        const auto start = Clock::now();
        double elapsed = 0.0;
        do {
            g_AwakeStarts.push_back(Clock::now());
            Spin(g_AwakeNanoseconds);
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed <= kBudgetSeconds);
        worstLateAwakes = std::max(worstLateAwakes, AwakesBegunLate());
        const double overrun = elapsed - kBudgetSeconds;
        worstOverrun = std::max(worstOverrun, overrun);
        totalOverrun += overrun;
        ++frames;
    }
    const double awakeSeconds = static_cast<double>(g_AwakeNanoseconds) * 1e-9;
    state.counters["awake_us"] = awakeSeconds * 1e6;
    state.counters["worst_overrun_us"] = worstOverrun * 1e6;
    state.counters["mean_overrun_us"] = frames == 0 ? 0.0 : totalOverrun / static_cast<double>(frames) * 1e6;
    state.counters["worst_overrun_in_awakes"] = awakeSeconds == 0.0 ? 0.0 : worstOverrun / awakeSeconds;
    state.counters["awakes_begun_late"] = worstLateAwakes;
}
BENCHMARK(BM_PlainBudgetedLoop)->Arg(0)->Arg(20)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    GetAllocationManager().ThreadInitialize();
    SetMainThreadID();
    RunRuntimeInitCallbacks();
    RegisterClassList();
    DeclareBenchAssetClass();
    RegisterAllClasses();
    WriteBenchFile();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(FilePath().c_str());
    return 0;
}
