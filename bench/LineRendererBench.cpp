// A trail of 1,000 points drawn into a streaming buffer (strip built in view
// space, five-colour gradient, bounds refreshed) beside a plain copy of its
// points.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/geometry/lines/TrailRenderer.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "FixedStreamDevice.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kTrailPoints = 1000;

struct TrailScene {
    TrailScene()
    {
        StartSceneRuntime();
        SetCurrentGfxDevice(&device);
        // The slot has to be filled before the loop below, which sets the clock through
        // TimeManagerInstance.
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        GameObject* eye = MakeGameObject("camera", false);
        eye->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
        CurrentCameraRegistry()->SetCurrentCamera(camera);
        GameObject* go = MakeGameObject("trail", false);
        go->GetTransform()->Reset();
        trail = static_cast<TrailRenderer*>(AddComponentByName(*go, "TrailRenderer"));
        trail->Reset();
        // The clock below only reaches 9.99 seconds, so with this lifetime no point expires while
        // the trail is recorded or drawn.
        trail->SetTime(1.0e6f);
        // With no minimum distance, short steps are recorded too.
        trail->SetMinVertexDistance(0.0f);
        for (int i = 0; i < kTrailPoints; ++i) {
            // Each round sets the clock, moves the object and then processes the pending
            // renderers, so that the trail sees one new time and position per round; moving it
            // several times before processing would lose points.
            TimeManagerInstance().SetTime(0.01 * i);
            // The path swings between x -5 and 5 while climbing to y 19.98 and receding from z 20
            // to 29.99.
            go->GetTransform()->SetPosition(Vector3f(std::sin(0.05f * i) * 5.0f, 0.02f * i, 20.0f + 0.01f * i));
            Renderer::ProcessPendingRenderers();
        }
    }
    // The strip has two vertices per point: 2,000 vertices of 24 bytes.
    FixedStreamDevice device{size_t(kTrailPoints) * 2, 24};
    Camera* camera = nullptr;
    TrailRenderer* trail = nullptr;
};

TrailScene& Scene()
{
    static TrailScene scene;
    return scene;
}

void BM_TrailDraw1000Points(benchmark::State& state)
{
    TrailScene& scene = Scene();
    // A trail with fewer points would draw faster and falsify the rate, which is computed from
    // kTrailPoints.
    if (scene.trail->GetPointCount() != kTrailPoints) {
        state.SkipWithError("the trail did not record every point");
        return;
    }
    ChannelAssigns channels;
    for (auto _ : state)
        scene.trail->Draw(0, channels);
    state.SetItemsProcessed(state.iterations() * kTrailPoints);
}
BENCHMARK(BM_TrailDraw1000Points);

void BM_BaselineCopy1000TrailPoints(benchmark::State& state)
{
    std::vector<Vector3f> points(kTrailPoints, Vector3f(1.0f, 2.0f, 3.0f));
    std::vector<Vector3f> copy(kTrailPoints);
    for (auto _ : state) {
        std::memcpy(copy.data(), points.data(), points.size() * sizeof(Vector3f));
        benchmark::DoNotOptimize(copy.data());
        // Without this the compiler could drop the repeated copy of unchanged data.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTrailPoints);
}
BENCHMARK(BM_BaselineCopy1000TrailPoints);

} // namespace

BENCHMARK_MAIN();
