/*
 * Times two steps of shadow rendering, culling a point light's casters and sorting a cascade's
 * parts, each beside a simpler loop over the same data. ShadowScene feeds the first pair and
 * SortScene the second, and both are built before timing starts. In the culling benchmark
 * CullShadowCasters fills index lists, which CollectShadowCasterParts then turns into casters and
 * parts. The sort baseline takes its keys from the real key build, so both sorts see the same
 * values.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/SceneNode.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "rendering/RendererTestSupport.h"

namespace {

constexpr int kRendererCount = 5000;

class BoundsOnlyRenderer : public BaseRenderer {
public:
    BoundsOnlyRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Draw(int, const ChannelAssigns&) override {}
    void RefreshTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(); }
};

// Boxes on a 50 x 100 grid in front of a camera at the origin looking down -z.
struct ShadowScene {
    // One renderer is shared by all the nodes; the boxes differ only in their bounds.
    BoundsOnlyRenderer renderer;
    std::vector<SceneNode> nodes = std::vector<SceneNode>(kRendererCount);
    std::vector<AABB> bounds = std::vector<AABB>(kRendererCount);
    CullResults results;
    ShadowCullData view;
    ShadowCasterLight light;

    ShadowScene()
    {
        for (int i = 0; i < kRendererCount; ++i) {
            nodes[size_t(i)].renderer = &renderer;
            // Column is i % 50 and row is i / 50 in whole numbers: i = 51 lands at x = -48, z =
            // -4. The rows reach back to z = -200.
            bounds[size_t(i)] = AABB(Vector3f(float(i % 50) * 2.0f - 50.0f, 0.0f, -float(i / 50) * 2.0f - 2.0f),
                                     Vector3f(0.5f, 0.5f, 0.5f));
        }
        // The results hold raw pointers into this scene's vectors, so those must not be resized,
        // and a copied scene would still point at the first one's data.
        results.renderers[kDynamicRenderers] = {nodes.data(), bounds.data(), kRendererCount};
        view.farClip = 300.0f;
        view.shadowDistance = 150.0f;
        view.projFar = 300.0f;
        view.worldToClip.MakePerspective(60.0f, 1.0f, 0.3f, 300.0f);
        view.cullWorldToClip = view.worldToClip;
        ExtractFrustumPlanes(view.worldToClip, view.shadowPlanes);
        // Overwrites the sixth plane that ExtractFrustumPlanes has just written, so it must come
        // after that call. Its 150 matches shadowDistance, half of the projection's far distance.
        view.shadowPlanes[5] = Plane({0, 0, 1}, 150.0f);
        light.type = kLightPoint;
        light.lightToWorld.MakeIdentity();
        // With a range of 30 around z = -60, the nearest rows (z = -2) and the farthest (z = -200)
        // are out of the light's reach, so the cull has boxes both to keep and to reject.
        light.lightToWorld.Translate(Vector3f(0.0f, 2.0f, -60.0f));
        light.range = 30.0f;
    }
};

// A point light's casters among 5,000 renderers: caster planes, the
// candidate test and the light's range, then the collection of their parts.
void BM_CullShadowCastersPoint5000(benchmark::State& state)
{
    ShadowScene scene;
    VisibleIndexList out[kRendererListCount];
    ShadowCasters casters;
    ShadowCasterParts parts;
    for (auto _ : state) {
        CullShadowCasters(scene.light, scene.view, scene.results, false, out);
        // The lists live outside the loop and are emptied here, so every pass collects from
        // nothing.
        casters.clear();
        parts.clear();
        MinMaxAABB casterBounds;
        CollectShadowCasterParts(false, scene.view, scene.results, out, casterBounds, casters, parts);
        benchmark::DoNotOptimize(out[kDynamicRenderers].count);
        benchmark::DoNotOptimize(casters.data());
    }
}
BENCHMARK(BM_CullShadowCastersPoint5000);

// The light's exact test alone on every renderer.
void BM_BaselinePointLightSphereLoop5000(benchmark::State& state)
{
    ShadowScene scene;
    // Sized for every renderer, so the count++ store below stays in range even if all of them
    // pass.
    std::vector<int> out(kRendererCount);
    const Vector3f position = scene.light.lightToWorld.GetPosition();
    for (auto _ : state) {
        int count = 0;
        for (int i = 0; i < kRendererCount; ++i)
            if (IntersectAABBSphere(scene.bounds[size_t(i)], position, scene.light.range))
                out[size_t(count++)] = i;
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BaselinePointLightSphereLoop5000);


// SortScene halves this to get its casters, so it has to stay even.
constexpr int kPartCount = 2000;

// 1,000 casters of two parts each, spread in depth, for the cascade sort.
struct SortScene {
    BoundsOnlyRenderer renderer;
    std::vector<SceneNode> nodes = std::vector<SceneNode>(kPartCount / 2);
    std::vector<AABB> bounds = std::vector<AABB>(kPartCount / 2);
    ShadowCasters casters;
    ShadowCasterParts parts;
    Matrix4x4f worldToClip;

    SortScene()
    {
        worldToClip.MakePerspective(60.0f, 1.0f, 0.3f, 300.0f);
        for (int i = 0; i < kPartCount / 2; ++i) {
            nodes[size_t(i)].renderer = &renderer;
            // Steps through 1,000 distinct depths out of order, from z = -1 to z = -250.75, all
            // nearer than the far plane at 300: i = 1 gives 919 * 0.25 + 1, so z = -230.75.
            bounds[size_t(i)] = AABB(Vector3f(0.0f, 0.0f, -float((i * 7919) % 1000) * 0.25f - 1.0f), Vector3f(1, 1, 1));
            // Caster i covers parts 2i up to but not including 2i + 2, so caster 3 has parts 6 and
            // 7. The two pushes below must stay in step with that range.
            casters.push_back(ShadowCasterData{&nodes[size_t(i)], &bounds[size_t(i)], 2 * i, 2 * i + 2, 1u});
            parts.push_back(ShadowCasterPartData{0, nullptr, 0, nullptr});
            parts.push_back(ShadowCasterPartData{1, nullptr, 0, nullptr});
        }
    }
};

// The key build and sort of one cascade's 2,000 parts.
void BM_ShadowCasterSortRecords2000(benchmark::State& state)
{
    SortScene scene;
    ShadowCasterSortRecords records;
    for (auto _ : state) {
        BuildShadowCasterSortRecords(0, scene.casters, scene.parts, scene.worldToClip, records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ShadowCasterSortRecords2000);

// std::sort of the same 64-bit keys, copied fresh each pass.
void BM_BaselineSortKeys2000(benchmark::State& state)
{
    SortScene scene;
    ShadowCasterSortRecords records;
    BuildShadowCasterSortRecords(0, scene.casters, scene.parts, scene.worldToClip, records);
    std::vector<uint64_t> keys;
    // Scatters the keys, which come back from the build in sorted order. 7919 shares no factor
    // with 2,000, so with that many records each key is taken once: i = 1 reads record 1919.
    for (size_t i = 0; i < records.size(); ++i)
        keys.push_back(records[(i * 7919) % records.size()].key);
    std::vector<uint64_t> work(keys.size());
    for (auto _ : state) {
        // Without this copy, every pass after the first would sort keys that are already in order.
        // The copy is timed along with the sort.
        std::copy(keys.begin(), keys.end(), work.begin());
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_BaselineSortKeys2000);

}  // namespace

BENCHMARK_MAIN();
