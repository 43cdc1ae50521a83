#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"

// A GUI pass of 1,000 controls asking for their ids, repeated as GUI code is
// for every event, beside a scan of a plain array of 1,000 (hint, id)
// entries that compares each hint and reads its id.

namespace {

constexpr int kControls = 1000;
constexpr int kFocusKeyboard = 1;

std::vector<int> Hints()
{
    std::vector<int> hints(kControls);
    for (int i = 0; i < kControls; ++i)
        hints[size_t(i)] = 0x1000 + i % 7;  // a few kinds of control, interleaved
    return hints;
}

void BM_GetControlIDPass1000(benchmark::State& state)
{
    const std::vector<int> hints = Hints();
    GUIState gui;
    gui.currentEvent->type = GUIInputEvent::kRepaint;
    OwnerGUIState owner;
    gui.StartGUICall(owner);
    for (int hint : hints)
        gui.GetControlID(hint, kFocusKeyboard);
    gui.EndGUICall();
    for (auto _ : state) {
        gui.StartGUICall(owner);
        for (int hint : hints)
            benchmark::DoNotOptimize(gui.GetControlID(hint, kFocusKeyboard));
        gui.EndGUICall();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GetControlIDPass1000);

struct PlainEntry {
    int32_t hint;
    uint32_t id;
    bool focusable;
};

void BM_ScanPlainArray1000(benchmark::State& state)
{
    const std::vector<int> hints = Hints();
    std::vector<PlainEntry> entries(kControls);
    for (int i = 0; i < kControls; ++i)
        entries[size_t(i)] = {hints[size_t(i)], uint32_t(i + 1), true};
    for (auto _ : state) {
        for (size_t i = 0; i < entries.size(); ++i)
            benchmark::DoNotOptimize(entries[i].hint == hints[i] ? int(entries[i].id) : -1);
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_ScanPlainArray1000);

}  // namespace

BENCHMARK_MAIN();
