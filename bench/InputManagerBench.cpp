#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// The engine classes initialised, an input manager with the default axes and
// a clock at 60 frames per second.
InputManager& Input()
{
    static InputManager* input = [] {
        StartObjectRuntime();
        CallClassInitCallbacks();
        auto* manager = static_cast<InputManager*>(Object::CreateByClassID(
            ClassIDs::InputManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        SetManagerSlot(kInputManagerSlot, manager);
        auto* clock = static_cast<TimeManager*>(
            Object::CreateByClassID(ClassIDs::TimeManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        SetManagerSlot(kTimeManagerSlot, clock);
        clock->SetTime(1.0);
        clock->SetTime(1.0 + 1.0 / 60.0);
        return manager;
    }();
    return *input;
}

// Key state query: one bit of the held and went-down sets.
void BM_GetKey(benchmark::State& state)
{
    InputManager& input = Input();
    input.SetKeyState(KeyNameToCode("space"), true);
    int32_t code = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(input.GetKey(code));
        code = code == 569 ? 1 : code + 1;
    }
}
BENCHMARK(BM_GetKey);

// Baseline: a read from a plain bool array of the same size.
void BM_BaselineBoolArrayRead(benchmark::State& state)
{
    static std::array<bool, kKeyCodeCount> keys{};
    keys[32] = true;
    int32_t code = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(keys[code]);
        code = code == 569 ? 1 : code + 1;
    }
}
BENCHMARK(BM_BaselineBoolArrayRead);

// Axis query over the 18 default axes ("Cancel" is the last one).
void BM_GetAxis(benchmark::State& state)
{
    InputManager& input = Input();
    for (auto _ : state)
        benchmark::DoNotOptimize(input.GetAxis("Cancel"));
}
BENCHMARK(BM_GetAxis);

// Baseline: the same scan over 18 plain (name, value) pairs.
void BM_BaselineNameScan(benchmark::State& state)
{
    struct Entry {
        std::string_view name;
        float value;
    };
    static const Entry entries[] = {
        {"Horizontal", 0}, {"Vertical", 0}, {"Fire1", 0},      {"Fire2", 0},  {"Fire3", 0},
        {"Jump", 0},       {"Mouse X", 0},  {"Mouse Y", 0},    {"Mouse ScrollWheel", 0},
        {"Horizontal", 0}, {"Vertical", 0}, {"Fire1", 0},      {"Fire2", 0},  {"Fire3", 0},
        {"Jump", 0},       {"Submit", 0},   {"Submit", 0},     {"Cancel", 0.5f},
    };
    std::string_view name = "Cancel";
    benchmark::DoNotOptimize(name);
    for (auto _ : state)
    {
        float best = 0.0f;
        for (const Entry& entry : entries)
            if (entry.name.size() == name.size() && std::memcmp(entry.name.data(), name.data(), name.size()) == 0 &&
                std::fabs(entry.value) > std::fabs(best))
                best = entry.value;
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_BaselineNameScan);

// One frame's evaluation of the 18 default axes.
void BM_ProcessInput(benchmark::State& state)
{
    InputManager& input = Input();
    input.SetKeyState(KeyNameToCode("right"), true);
    input.SetJoystickAxis(1, 0, 0.5f);
    for (auto _ : state)
    {
        input.ProcessInput();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProcessInput);

// Baseline: a scalar loop moving 18 values towards their targets.
void BM_BaselineScalarAxisLoop(benchmark::State& state)
{
    static float values[18] = {};
    static float targets[18] = {};
    targets[0] = 1.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < 18; ++i)
            values[i] = std::fmin(values[i] + 0.05f * targets[i], 1.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineScalarAxisLoop);

// Name lookup in the name-to-code table.
void BM_KeyNameToCode(benchmark::State& state)
{
    Input();
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyNameToCode("joystick 7 button 12"));
}
BENCHMARK(BM_KeyNameToCode);

// Baseline: comparing the same name against one fixed string.
void BM_BaselineStringCompare(benchmark::State& state)
{
    std::string_view a = "joystick 7 button 12";
    std::string_view b = "joystick 7 button 12";
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_BaselineStringCompare);

}  // namespace

BENCHMARK_MAIN();
