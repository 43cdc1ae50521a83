// orvane-test: game-scripts
// A frame of the reflection scene at 480 x 320 through the OpenGL ES 3.0
// device on Mesa's software rasteriser (the behaviours, the surface
// reflection's render after them into its half-size texture, then the main
// camera's render, waited for), beside the same frame with the reflection
// switched off (the floor keeps the texture it last had). The counter
// "scriptObjects" is the script objects a frame leaves on the heap (0: the
// hidden camera and its texture are made once).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <memory>

#include "FrontEnd/ReflectionMesaScene.h"
#include "Runtime/core/logging/LogAssert.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

int SwallowConsole(int, const char*, va_list) { return 0; }

// The one scene of the program, both benchmarks' (the engine's scene and its
// main camera are the process's); null without a context.
ReflectionMesaScene::Scene* SharedScene()
{
    static std::unique_ptr<ReflectionMesaScene::Scene> scene = [] {
        SetConsoleLogHook(&SwallowConsole);
        auto made = std::make_unique<ReflectionMesaScene::Scene>(kWidth, kHeight);
        if (!made->Start())
            return std::unique_ptr<ReflectionMesaScene::Scene>();
        // The reflection's camera and texture are made in the second frame.
        for (int i = 0; i < 3; ++i)
            made->Frame();
        return made;
    }();
    return scene.get();
}

void RunFrames(benchmark::State& state, bool reflect)
{
    ReflectionMesaScene::Scene* scene = SharedScene();
    if (scene == nullptr) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    scene->reflection->set_enabled(reflect);
    scene->Frame();
    const ScriptHeap& heap = ScriptRuntime::Get().Heap();
    const size_t objects = heap.ObjectCount();
    int64_t frames = 0;
    for (auto _ : state) {
        scene->Frame();
        ++frames;
    }
    state.counters["scriptObjects"] =
        static_cast<double>(heap.ObjectCount() - objects) / static_cast<double>(frames > 0 ? frames : 1);
}

void BM_FrameWithSurfaceReflection(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FrameWithSurfaceReflection)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutSurfaceReflection(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameWithoutSurfaceReflection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
