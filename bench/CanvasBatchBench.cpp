#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/canvas/CanvasBatch.h"
#include "geometry/mesh/MeshSceneTestSupport.h"

// Canvas batching beside plain loops over the same data: a canvas of 1,000
// quads in two materials, a tenth of them overlapping the one before, against
// copying their 4,000 vertices into one array; and the depth pass over
// 10,000 elements apart from each other against a pairwise test of every
// earlier element.

namespace {

void Start()
{
    static const bool started = (StartMeshSceneRuntime(), true);
    (void)started;
}

// Quads in rows of 40 cells of 20 units, each 10 units wide; every tenth
// covers half of the one before instead.
struct QuadCanvas {
    std::vector<UIVertex> vertices;
    std::vector<CanvasElement> elements;

    explicit QuadCanvas(int count) : vertices(size_t(count) * 4), elements(size_t(count))
    {
        for (int i = 0; i < count; ++i) {
            float x = float(20 * (i % 40)), y = float(20 * (i / 40));
            if (i % 10 == 9)
                x -= 15.0f;
            const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int c = 0; c < 4; ++c) {
                UIVertex& v = vertices[size_t(4 * i + c)];
                v.position = Vector3f(x + 10 * corners[c][0], y + 10 * corners[c][1], 0);
                v.normal = Vector3f(0, 0, -1);
                v.tangent = Vector4f(1, 0, 0, -1);
                v.color = ColorRGBA32(255, 255, 255, 255);
                v.uv0 = Vector2f(corners[c][0], corners[c][1]);
            }
            CanvasElement& e = elements[size_t(i)];
            e.material = 1 + i % 2;
            e.orderIndex = i;
            e.matrix.MakeIdentity();
            e.rect = Rectf(x, y, 10, 10);
            e.vertices = &vertices[size_t(4 * i)];
            e.vertexCount = 4;
        }
    }
};

void BM_CanvasBatch1000Quads(benchmark::State& state)
{
    Start();
    const QuadCanvas canvas(1000);
    CanvasBatches batches;
    for (auto _ : state) {
        BuildCanvasBatches(canvas.elements.data(), int(canvas.elements.size()), batches, 1.0f);
        benchmark::DoNotOptimize(batches[0].GetMesh());
    }
    state.counters["runs"] = double(batches[0].GetRunCount());
}
BENCHMARK(BM_CanvasBatch1000Quads);

void BM_BaselineCopy4000UIVertices(benchmark::State& state)
{
    const QuadCanvas canvas(1000);
    std::vector<UIVertex> out(canvas.vertices.size());
    for (auto _ : state) {
        for (size_t i = 0; i < canvas.vertices.size(); ++i)
            out[i] = canvas.vertices[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineCopy4000UIVertices);

// 10,000 elements in a 100 x 100 grid, none touching another.
std::vector<CanvasElement> ElementsApart()
{
    static const UIVertex quad[4] = {};
    std::vector<CanvasElement> elements(10000);
    for (int i = 0; i < 10000; ++i) {
        CanvasElement& e = elements[size_t(i)];
        e.material = 1 + i % 2;
        e.rect = Rectf(float(20 * (i % 100)), float(20 * (i / 100)), 10, 10);
        e.vertices = quad;
        e.vertexCount = 4;
    }
    return elements;
}

void BM_CanvasDepths10kApart(benchmark::State& state)
{
    const std::vector<CanvasElement> elements = ElementsApart();
    std::vector<int> depths(elements.size());
    for (auto _ : state) {
        ComputeCanvasDepths(elements.data(), int(elements.size()), depths.data());
        benchmark::DoNotOptimize(depths.data());
    }
}
BENCHMARK(BM_CanvasDepths10kApart);

// Every element tested against every earlier one.
void BM_BaselinePairwiseDepths10k(benchmark::State& state)
{
    const std::vector<CanvasElement> elements = ElementsApart();
    std::vector<int> depths(elements.size());
    for (auto _ : state) {
        for (size_t i = 0; i < elements.size(); ++i) {
            const Rectf& a = elements[i].rect;
            int depth = 0;
            for (size_t k = 0; k < i; ++k) {
                const Rectf& b = elements[k].rect;
                if (a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y)
                    continue;
                depth = std::max(depth, elements[k].material == elements[i].material ? depths[k] : depths[k] + 1);
            }
            depths[i] = depth;
        }
        benchmark::DoNotOptimize(depths.data());
    }
}
BENCHMARK(BM_BaselinePairwiseDepths10k);

}  // namespace

BENCHMARK_MAIN();
