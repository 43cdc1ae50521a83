/*
 * Times light culling, light probe interpolation and the building of the forward light block, the
 * first and last beside a baseline and the probes from two starting cells. Scene, Probes and
 * Forward each hold a static that is built on first use, calls StartOnce before creating objects
 * and is then shared by the benchmarks of its group. The ActiveLight records are filled by hand
 * from Light components, so the timed functions run without a scene cull before them. Output lists
 * are cleared rather than recreated in the timed loops and so keep their storage.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/ForwardLights.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/LightProbes.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "rendering/LightProbeFixture.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kRendererCount = 1000;
constexpr int kLightCount = 16;

void StartOnce()
{
    // The static's initialiser runs once however many scenes call this, so the three scenes can be
    // built in any order or alone.
    static const bool started = [] {
        StartSceneRuntime();
        return true;
    }();
    static_cast<void>(started);
}

// Gives the light its own game object. The type, range and mask are set before AddToManager is
// called.
Light* MakeLight(LightType type, const Vector3f& position, float range, uint32_t mask)
{
    GameObject* go = MakeGameObject("light", false);
    go->GetTransform()->SetPosition(position);
    auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
    light->SetType(type);
    light->SetRange(range);
    light->SetCullingMask(mask);
    light->AddToManager();
    return light;
}

// 16 spot and point lights of range 6 over a 40 x 40 area (some on other
// layers), and 1,000 unit boxes on a grid over it.
struct LightScene {
    ActiveLights lights;
    std::vector<LightCullRenderer> renderers;

    LightScene()
    {
        StartOnce();
        for (int i = 0; i < kLightCount; ++i) {
            // Lays the lights on a 4 x 4 grid 10 apart, x and z running from -15 to 15, at height
            // 2. Light 6 is column 2, row 1 and lands at x 5, z -5.
            const Vector3f position(static_cast<float>(i % 4) * 10.0f - 15.0f, 2.0f,
                                    static_cast<float>(i / 4) * 10.0f - 15.0f);
            // Even lights are points and odd ones spots. Lights 3, 7, 11 and 15 get mask 2, which
            // shares no bit with the renderers' layer mask 1, so four of the 16 can be rejected by
            // layer alone.
            Light* light = MakeLight(i % 2 == 0 ? kLightPoint : kLightSpot, position, 6.0f,
                                     i % 4 == 3 ? 2u : 0xFFFFFFFFu);
            ActiveLight record;
            record.light = light;
            record.type = light->GetType();
            record.cullingMask = light->GetCullingMask();
            // The edge of a spot's cone reaches range / cos(half angle), farther than its range: a
            // half angle of 60 degrees would double it. The box is a cube of that half size around
            // the light, so it holds the cone in whatever direction it points.
            const float r = light->GetRange() * (record.type == kLightSpot ? light->GetInvCosHalfSpotAngle() : 1.0f);
            record.worldBounds = AABB(position, Vector3f(r, r, r));
            lights.lights.push_back(record);
        }
        // All 16 records are counted in this one group, the spots included, so the count agrees
        // with the length of the list.
        lights.counts[ActiveLights::kOnScreenPoint] = kLightCount;
        for (int i = 0; i < kRendererCount; ++i) {
            LightCullRenderer r;
            // 40 columns 1 apart and 25 rows 1.6 apart, with x from -20 to 19 and z from -20 to
            // 18.4. Renderer 85 is column 5, row 2: x -15, z -16.8.
            const Vector3f position(static_cast<float>(i % 40) - 20.0f, 0.0f, static_cast<float>(i / 40) * 1.6f - 20.0f);
            r.worldMatrix.MakeTranslation(position);
            r.localBounds = AABB(Vector3f(), Vector3f(0.5f, 0.5f, 0.5f));
            // The matrix only translates, so the world box is the local box moved; a rotation or
            // scale would need it computed anew.
            r.worldBounds = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
            r.rendererType = kRendererMesh;
            r.layerMask = 1u;
            renderers.push_back(r);
        }
    }
};

LightScene& Scene()
{
    static LightScene scene;
    return scene;
}

void BM_CullLightsForRenderer1000x16(benchmark::State& state)
{
    LightScene& scene = Scene();
    LabeledArray<int> indices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    // Room for every pair, 16,000 indices, so the list cannot grow inside the timed loop.
    indices.reserve(kRendererCount * kLightCount);
    for (auto _ : state) {
        indices.clear();
        for (const LightCullRenderer& renderer : scene.renderers)
            CullLightsForRenderer(scene.lights, renderer, indices);
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_CullLightsForRenderer1000x16);

// Baseline: the exact spot and sphere tests on every pair, without the layer
// and box rejections.
void BM_BaselineExactLightTests1000x16(benchmark::State& state)
{
    LightScene& scene = Scene();
    LabeledArray<int> indices{LabelAllocator<int>(MemoryLabel::TempAlloc)};
    indices.reserve(kRendererCount * kLightCount);
    for (auto _ : state) {
        indices.clear();
        for (const LightCullRenderer& renderer : scene.renderers)
            for (int i = 0; i < kLightCount; ++i) {
                const ActiveLight& record = scene.lights.lights[static_cast<size_t>(i)];
                // A true result is taken as the light reaching the renderer, despite the word
                // Culled in the names.
                const bool lit = record.type == kLightSpot ? IsSpotLightCulledForRenderer(*record.light, renderer)
                                                           : IsPointLightCulledForRenderer(*record.light, renderer);
                if (lit)
                    indices.push_back(i);
            }
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_BaselineExactLightTests1000x16);

// Light probes: a far point looked up from its remembered outer cell, and the
// walk to it from cell 0.
LightProbes& Probes()
{
    // The object is created once and the pointer kept for the whole run, so both probe benchmarks
    // read the same probes.
    static LightProbes* probes = [] {
        StartOnce();
        auto* p = static_cast<LightProbes*>(
            Object::CreateByClassID(ClassIDs::LightProbes, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        LightProbeFixture().Apply(*p);
        return p;
    }();
    return *probes;
}

void InterpolateFrom(benchmark::State& state, int start)
{
    const LightProbes& probes = Probes();
    float sh[27], weights[4], t = 0.0f;
    for (auto _ : state) {
        // Set again for each iteration, so a cell written back by Interpolate cannot shorten the
        // next walk.
        int cell = start;
        probes.Interpolate(Vector3f(10.0f, 10.0f, 10.0f), nullptr, sh, cell, weights, t);
        benchmark::DoNotOptimize(sh);
    }
}

// Cell 4 is tied to the numbering in LightProbeFixture: it must stay the outer cell that holds the
// point (10, 10, 10), or this would time a walk as well.
void BM_LightProbesInterpolateRememberedCell(benchmark::State& state) { InterpolateFrom(state, 4); }
BENCHMARK(BM_LightProbesInterpolateRememberedCell);

void BM_LightProbesInterpolateFromCellZero(benchmark::State& state) { InterpolateFrom(state, 0); }
BENCHMARK(BM_LightProbesInterpolateFromCellZero);

// Forward assignment of 8 lights against sorting their importances alone.
struct ForwardScene {
    // Only the light, type and mask of each record are filled here; the bounds and the group
    // counts keep their defaults, so this scene does not suit CullLightsForRenderer.
    ActiveLights lights;
    std::vector<int> indices;
    VisibleNode node;

    ForwardScene()
    {
        StartOnce();
        for (int i = 0; i < 8; ++i) {
            Light* light = MakeLight(kLightPoint, Vector3f(static_cast<float>(i), 1.0f, 0.0f), 10.0f, 0xFFFFFFFFu);
            // Intensities rise from 1.0 to 1.7 with the index, so sorting by falling importance
            // has to reverse the list.
            light->SetIntensity(1.0f + 0.1f * static_cast<float>(i));
            ActiveLight record;
            record.light = light;
            record.type = kLightPoint;
            record.cullingMask = 0xFFFFFFFFu;
            lights.lights.push_back(record);
            indices.push_back(i);
        }
        node.transformInfo.worldAABB = AABB(Vector3f(), Vector3f(0.5f, 0.5f, 0.5f));
        node.transformInfo.localAABB = node.transformInfo.worldAABB;
    }
};

ForwardScene& Forward()
{
    static ForwardScene scene;
    return scene;
}

void BM_BuildForwardLightsBlock8(benchmark::State& state)
{
    ForwardScene& scene = Forward();
    ForwardLightsInput input;
    input.pixelLightLimit = 2;
    input.ambient = ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f);
    LabeledArray<uint8_t> buffer{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    buffer.reserve(4096);
    for (auto _ : state) {
        buffer.clear();
        BuildForwardLightsBlock(scene.indices.data(), 8, scene.lights, scene.node, input, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_BuildForwardLightsBlock8);

// Baseline: sorting the 8 importances alone.
void BM_BaselineSortImportances8(benchmark::State& state)
{
    ForwardScene& scene = Forward();
    LightImportance sorted[8];
    for (auto _ : state) {
        // Refilled each time because the sort is in place; otherwise later iterations would sort
        // an ordered array. Reading the eight intensities is therefore part of the measured time.
        for (int i = 0; i < 8; ++i)
            sorted[i] = {i, scene.lights.lights[static_cast<size_t>(i)].light->GetIntensity()};
        std::sort(sorted, sorted + 8,
                  [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(BM_BaselineSortImportances8);

}  // namespace

BENCHMARK_MAIN();
