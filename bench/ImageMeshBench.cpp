// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <vector>

#include "Scripts/EngineApi/CanvasUI/graphics/ImageMesh.h"

// A tiled image capped at about 100 × 100 tiles beside a plain loop writing
// the same number of quads into a list of the same kind: both reuse their
// list, so neither allocates after the first run.

namespace {

using namespace OrvaneEngine;
using namespace OrvaneEngine::CanvasUI;

ImageMeshInput CappedTiles()
{
    ImageMeshInput input;
    input.sprite.present = true;
    input.sprite.size = {1.0f, 1.0f};
    input.sprite.outerUV = {0.0f, 0.0f, 1.0f, 1.0f};
    input.sprite.innerUV = {0.0f, 0.0f, 1.0f, 1.0f};
    input.rect = {0.0f, 0.0f, 10000.0f, 10000.0f};
    input.settings.set_drawMode(ImageDrawMode::Tiled);
    return input;
}

void BM_CappedTiledImage(benchmark::State& state)
{
    const ImageMeshInput input = CappedTiles();
    ImageMesh::VertexList list;
    ImageMesh::Append(input, list);
    for (auto _ : state) {
        list.clear();
        ImageMesh::Append(input, list);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CappedTiledImage);

// The same grid of quads, each corner written straight from its indices.
void BM_BaselineFillSameVertices(benchmark::State& state)
{
    ImageMesh::VertexList reference;
    ImageMesh::Append(CappedTiles(), reference);
    const size_t quads = reference.size() / 4;
    const size_t columns = 100;
    const float tile = 100.0f;
    std::vector<UIVertex> list;
    list.reserve(reference.size());
    UIVertex templ = UIVertex::defaultVertex;
    for (auto _ : state) {
        list.clear();
        for (size_t q = 0; q < quads; ++q) {
            const float x = tile * static_cast<float>(q % columns);
            const float y = tile * static_cast<float>(q / columns);
            const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& c : corners) {
                templ.position = Vector3(x + tile * c[0], y + tile * c[1], 0.0f);
                templ.uv0 = Vector2(c[0], c[1]);
                list.push_back(templ);
            }
        }
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineFillSameVertices);

}  // namespace

BENCHMARK_MAIN();
