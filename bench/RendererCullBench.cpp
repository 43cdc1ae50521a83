/*
 * Measures two steps of renderer handling, each beside a simpler baseline: culling 10,000 boxes
 * against six planes, and adding 10,000 renderers to the scene. The culling pair shares GridBox
 * and SetFrustumPlanes, so both sides test identical boxes; one reads bounds from a packed array,
 * the other through a virtual call on separate objects. Only the scene refresh starts the renderer
 * runtime, and it pauses the clock around its preparation and clean-up.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/core/math/Intersection.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/CullScene.h"
#include "rendering/RendererTestSupport.h"

namespace {

constexpr int kNodeCount = 10000;

// A drawable that answers its bounds.
class BoundsOnlyRenderer : public BaseRenderer {
public:
    BoundsOnlyRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Draw(int, const ChannelAssigns&) override {}
    void RefreshTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(); }
};

// Boxes on a 100 x 100 grid, half of them inside the frustum below.
AABB GridBox(int i)
{
    // Box 1234 is column 34, row 12, so its centre is (-64, 0, -49).
    return AABB(Vector3f(static_cast<float>(i % 100) * 4.0f - 200.0f, 0.0f, -static_cast<float>(i / 100) * 4.0f - 1.0f),
                Vector3f(1, 1, 1));
}

// Fills six entries, each with its normal pointing inwards. Along x the limits are -100 and 100:
// with half-extents of 1, columns 25 to 75 pass, 51 of each row's 100, or 5,100 boxes in all.
void SetFrustumPlanes(Plane* planes)
{
    planes[0] = Plane({1, 0, 0}, 100);
    planes[1] = Plane({-1, 0, 0}, 100);
    planes[2] = Plane({0, 1, 0}, 100);
    planes[3] = Plane({0, -1, 0}, 100);
    planes[4] = Plane({0, 0, -1}, 0.5f);
    planes[5] = Plane({0, 0, 1}, 1000);
}

// The scene's dynamic list culled by six planes, then the node test.
void BM_CullRendererLists10k(benchmark::State& state)
{
    BoundsOnlyRenderer renderer;
    std::vector<SceneNode> nodes(kNodeCount);
    std::vector<AABB> bounds(kNodeCount);
    for (int i = 0; i < kNodeCount; ++i) {
        // One renderer stands behind all the nodes, as the bounds are supplied in their own array.
        nodes[static_cast<size_t>(i)].renderer = &renderer;
        bounds[static_cast<size_t>(i)] = GridBox(i);
    }
    CullResults results;
    SetFrustumPlanes(results.parameters.cullingPlanes);
    // The list holds raw pointers into both vectors, so neither may be resized while the results
    // are in use.
    results.renderers[kDynamicRenderers] = {nodes.data(), bounds.data(), kNodeCount};
    results.Prepare();
    for (auto _ : state) {
        CullRendererLists(results, results.visible);
        benchmark::DoNotOptimize(results.visible[kDynamicRenderers].count);
    }
}
BENCHMARK(BM_CullRendererLists10k);

// Baseline: the same boxes behind a virtual call on each renderer object
// (allocated one by one, as components are), then the plane test.
class BoxedRenderer {
public:
    explicit BoxedRenderer(const AABB& box) : m_Box(box) {}
    virtual ~BoxedRenderer() = default;
    virtual void GetWorldAABB(AABB& out) const { out = m_Box; }

private:
    AABB m_Box;
    // Spreads the boxes out in memory, so the loop cannot read several of them from one cache
    // line.
    char m_RestOfTheComponent[360] = {};
};

void BM_BaselineVirtualBoundsLoop10k(benchmark::State& state)
{
    std::vector<std::unique_ptr<BoxedRenderer>> renderers;
    std::vector<std::unique_ptr<char[]>> spacers;
    for (int i = 0; i < kNodeCount; ++i) {
        renderers.push_back(std::make_unique<BoxedRenderer>(GridBox(i)));
        // Kept alive between the renderers' allocations, so that these are less likely to lie back
        // to back.
        spacers.push_back(std::make_unique<char[]>(64));
    }
    Plane planes[6];
    SetFrustumPlanes(planes);
    std::vector<int> visible(kNodeCount);
    for (auto _ : state) {
        int count = 0;
        for (int i = 0; i < kNodeCount; ++i) {
            AABB box;
            renderers[static_cast<size_t>(i)]->GetWorldAABB(box);
            // Survivors are packed at the front: box 25 is the first to pass and goes into slot 0.
            // The vector has room for all the boxes, so count cannot run past it.
            if (IntersectAABBPlanes(box, planes, 6))
                visible[static_cast<size_t>(count++)] = i;
        }
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_BaselineVirtualBoundsLoop10k);

// 10,000 pending renderers join the scene in one refresh.
void BM_UpdateAllRenderers10k(benchmark::State& state)
{
    // The function can be entered more than once, but the runtime must be started a single time.
    static bool started = false;
    if (!started) {
        StartRendererRuntime();
        started = true;
    }
    std::vector<RendererObject> objects;
    for (int i = 0; i < kNodeCount; ++i)
        objects.push_back(MakeRendererObject("R", false));
    for (auto _ : state) {
        state.PauseTiming();
        for (RendererObject& made : objects) {
            // Switching off and then on gives each renderer the same change of state, whatever it
            // was in before.
            made.renderer->SetEnabled(false);
            made.renderer->SetEnabled(true);
        }
        state.ResumeTiming();
        UpdateAllRenderers();
        benchmark::DoNotOptimize(CurrentRendererScene()->GetNodeCount());
        state.PauseTiming();
        // Takes the renderers out again off the clock, so the next iteration adds all 10,000
        // afresh.
        for (RendererObject& made : objects)
            made.renderer->SetEnabled(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateAllRenderers10k);

// Baseline: appending the same renderers' bounds to a vector.
void BM_BaselineAppendBounds10k(benchmark::State& state)
{
    std::vector<AABB> source(kNodeCount);
    for (int i = 0; i < kNodeCount; ++i)
        source[static_cast<size_t>(i)] = GridBox(i);
    for (auto _ : state) {
        // Starts empty with no reserve, so the repeated growth, and freeing the vector, count
        // towards the time.
        std::vector<AABB> bounds;
        for (const AABB& box : source)
            bounds.push_back(box);
        benchmark::DoNotOptimize(bounds.data());
    }
}
BENCHMARK(BM_BaselineAppendBounds10k);

}  // namespace

BENCHMARK_MAIN();
