#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "MallocCounter.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/TouchEvent.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TouchTable.h"
#include "Runtime/player/TouchViewSets.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

constexpr int kTouches = 10;

// The engine classes initialised (the GUI input queue among the runtime's
// objects), an input manager in its slot and a 1136 x 640 screen.
void StartInput()
{
    static const bool started = [] {
        StartObjectRuntime();
        CallClassInitCallbacks();
        SetManagerSlot(kInputManagerSlot,
                       static_cast<InputManager*>(Object::CreateByClassID(
                           ClassIDs::InputManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register)));
        GetHeadlessScreen().SetSurfaceSize(1136, 640);
        InitInputTables();
        return true;
    }();
    (void)started;
}

// Ten fingers of one event, all in the given phase, shifted by offset points
// from where they were.
TouchEvent TenFingers(int32_t phase, float offset, float from)
{
    TouchEvent event;
    event.viewSize = Vector2f(1136, 640);
    for (int i = 0; i < kTouches; ++i) {
        PlatformTouch touch;
        touch.identity = reinterpret_cast<const void*>(uintptr_t(0x1000 + 16 * i));
        touch.phase = phase;
        touch.tapCount = 1;
        touch.timestamp = 1.0;
        touch.location = Vector2f(100.0f + 50.0f * float(i) + offset, 300.0f);
        touch.previousLocation = Vector2f(100.0f + 50.0f * float(i) + from, 300.0f);
        event.touches.push_back(touch);
        event.allTouches.push_back(touch.identity);
    }
    return event;
}

// One frame of ten held fingers that all move: their event into the touch
// table, then the frame start (settle, snapshot, mouse and a GUI drag), then
// the end of the frame's GUI events.
void BM_ProcessTouchEventsTenFingersAndFrameStart(benchmark::State& state)
{
    StartInput();
    static int mainView = 0;
    TouchTable& table = GetTouchTable();
    const TouchViewSets& views = GetTouchViewSets();
    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    TouchEvent moves[2] = {TenFingers(kTouchMoved, 4.0f, 0.0f), TenFingers(kTouchMoved, 0.0f, 4.0f)};
    TouchEvent began = TenFingers(kTouchBegan, 0.0f, 0.0f);
    table.ProcessTouchEvents(&mainView, began, views);
    SnapshotTouchesAtFrameStart();
    int frame = 0;
    auto runFrame = [&] {
        table.ProcessTouchEvents(&mainView, moves[frame & 1], views);
        SnapshotTouchesAtFrameStart();
        queue.Clear();
        ++frame;
    };
    for (int i = 0; i < 4; ++i)
        runFrame();
    const uint64_t before = t_MallocCalls;
    for (auto _ : state)
        runFrame();
    const uint64_t made = t_MallocCalls - before;
    state.counters["mallocs/frame"] = double(made) / double(state.iterations());
    benchmark::DoNotOptimize(GetTouchSnapshot().GetFrameTouchCount());
    if (made != 0)
        state.SkipWithError("the touch path allocated");
}
BENCHMARK(BM_ProcessTouchEventsTenFingersAndFrameStart);

// Baseline: the ten records copied out of the same event (id, location as
// position and raw position, the movement, tap count and phase), then the
// ten copied as one block into the frame's table.
void BM_BaselineCopyTenTouchRecords(benchmark::State& state)
{
    const TouchEvent moves[2] = {TenFingers(kTouchMoved, 4.0f, 0.0f), TenFingers(kTouchMoved, 0.0f, 4.0f)};
    static std::array<TouchRecord, kTouches> live;
    static std::array<TouchRecord, kTouches> frameTable;
    int frame = 0;
    for (auto _ : state) {
        const TouchEvent& event = moves[frame & 1];
        for (int i = 0; i < kTouches; ++i) {
            const PlatformTouch& touch = event.touches[size_t(i)];
            TouchRecord& record = live[size_t(i)];
            record.id = i;
            record.position = touch.location;
            record.rawPosition = touch.location;
            record.deltaPosition = touch.location - touch.previousLocation;
            record.tapCount = touch.tapCount;
            record.phase = touch.phase;
        }
        std::memcpy(frameTable.data(), live.data(), sizeof(live));
        benchmark::ClobberMemory();
        ++frame;
    }
    benchmark::DoNotOptimize(frameTable);
}
BENCHMARK(BM_BaselineCopyTenTouchRecords);

}  // namespace

BENCHMARK_MAIN();
