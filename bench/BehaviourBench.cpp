/*
 * Times a behaviour manager pass and a delayed-call pass, with a plain loop beside each to show
 * what the bookkeeping adds. The benchmarks that touch the engine first start a shared scene
 * runtime, which then stays up for the whole process. Set-up and clean-up sit outside the timed
 * loops, so the figures cover the passes alone.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/player/TimeManager.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// The library may call a benchmark function several times while it settles the iteration count, so
// the static flag keeps the runtime and both managers from being made twice.
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    StartSceneRuntime();
    auto* time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
    SetManagerSlot(kTimeManagerSlot, time);
    // The clock stands at 100, so a delay of 5 falls due at 105, the first key in the baseline's
    // map.
    time->SetTime(100.0);
    SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
    started = true;
}

// A behaviour whose update counts; it lives in the BehaviourManager list.
class CountingBehaviour : public Behaviour {
public:
    CountingBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Reads executionOrder at the moment of the call, so the order has to be set before the
    // behaviour is added.
    void AddToManager() override { BehaviourManagerInstance().AddBehaviour(node, executionOrder); }
    void RemoveFromManager() override { BaseBehaviourManager::RemoveBehaviour(node); }
    void Update() override { ++updates; }

    int32_t executionOrder = 0;
    int64_t updates = 0;
    BehaviourListNode node{this};
};

constexpr int kBehaviourCount = 10000;

// 10k behaviours spread over range(0) execution orders, added in order.
std::vector<CountingBehaviour*> MakeBehaviours(int orders)
{
    std::vector<CountingBehaviour*> behaviours;
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        auto* behaviour = static_cast<CountingBehaviour*>(
            ProduceObject<CountingBehaviour>(MemoryLabel::BaseObject, ObjectCreationMode::Register));
        // With 10 orders the values run 0 to 9 and repeat, giving 1,000 behaviours per order,
        // interleaved as they are added. The argument must not be zero.
        behaviour->executionOrder = i % orders;
        behaviours.push_back(behaviour);
    }
    return behaviours;
}

void FreeBehaviours(std::vector<CountingBehaviour*>& behaviours)
{
    for (CountingBehaviour* behaviour : behaviours)
        Object::DeleteWithoutUnregister(behaviour);
    behaviours.clear();
}

// One BehaviourManager pass over 10k behaviours (per-behaviour time: see items).
void BM_BehaviourManagerPass10k(benchmark::State& state)
{
    StartOnce();
    std::vector<CountingBehaviour*> behaviours = MakeBehaviours(static_cast<int>(state.range(0)));
    for (CountingBehaviour* behaviour : behaviours)
        behaviour->AddToManager();
    for (auto _ : state)
        BehaviourManagerInstance().Update();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
    FreeBehaviours(behaviours);
}
BENCHMARK(BM_BehaviourManagerPass10k)->Arg(1)->Arg(10);

// Baseline: the same 10k virtual Update calls from a plain array of pointers.
void BM_BaselineVirtualCallLoop10k(benchmark::State& state)
{
    StartOnce();
    std::vector<CountingBehaviour*> counting = MakeBehaviours(1);
    std::vector<Behaviour*> behaviours(counting.begin(), counting.end());
    for (auto _ : state)
    {
        for (Behaviour* behaviour : behaviours)
        {
            // Hides the pointer's origin from the compiler, so it cannot work out the concrete
            // type and turn the virtual call into a direct or inlined one.
            benchmark::DoNotOptimize(behaviour);
            behaviour->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
    FreeBehaviours(counting);
}
BENCHMARK(BM_BaselineVirtualCallLoop10k);

void NoWork(Object*, void*) {}

// A delayed-call pass with range(0) calls scheduled, none of them due yet.
void BM_DelayedCallUpdateNothingDue(benchmark::State& state)
{
    StartOnce();
    DelayedCallManager& manager = DelayedCallManagerInstance();
    // Drops calls left in the shared manager, so that the pass sees range(0) of them.
    manager.ClearAll();
    for (int64_t i = 0; i < state.range(0); ++i)
        manager.ScheduleCall(&NoWork, 0, nullptr, nullptr, kDelayedCallUpdate, 5.0f + static_cast<float>(i), 0.0f);
    for (auto _ : state)
        manager.Update(kDelayedCallUpdate);
    manager.ClearAll();
}
BENCHMARK(BM_DelayedCallUpdateNothingDue)->Arg(1)->Arg(100)->Arg(10000);

// Baseline: the check a pass cannot do without, comparing the earliest due
// time of an ordered map with the clock.
void BM_BaselineEarliestTimeCheck(benchmark::State& state)
{
    std::multimap<float, int> times;
    for (int64_t i = 0; i < state.range(0); ++i)
        times.emplace(105.0f + static_cast<float>(i), 0);
    float now = 100.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(now);
        // The empty test must come first, since begin() of an empty map may not be dereferenced.
        // Here 105 <= 100 is false, so nothing is due.
        bool due = !times.empty() && times.begin()->first <= now;
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_BaselineEarliestTimeCheck)->Arg(1)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
