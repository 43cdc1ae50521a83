// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/Racing/UI/RacePauseOverlay.h"
#include "geometry/mesh/MeshSceneTestSupport.h"

// The pause overlay's triangle and vertex count over a scene of game objects
// in chains of ten, each object with a mesh filter on one shared quad mesh:
// - the overlay's count (every mesh filter of an active object once) at
//   1000 and 2000 objects, to show it grows linearly;
// - beside a plain walk of the same mesh filters through the script API
//   (every filter of the scene, its mesh's triangles and vertex count).

namespace {

namespace OE = OrvaneEngine;

constexpr int kChainLength = 10;

OE::Mesh* QuadMesh()
{
    static OE::Mesh* mesh = nullptr;
    if (mesh == nullptr) {
        mesh = OE::Mesh::New();
        auto* points = Array<OE::Vector3>::New(4);
        (*points)[0] = {0, 0, 0};
        (*points)[1] = {1, 0, 0};
        (*points)[2] = {1, 1, 0};
        (*points)[3] = {0, 1, 0};
        mesh->set_vertices(points);
        auto* indices = Array<int32_t>::New(6);
        const int32_t quad[] = {0, 1, 2, 0, 2, 3};
        for (uintptr_t i = 0; i < 6; ++i)
            (*indices)[i] = quad[i];
        mesh->set_triangles(indices);
    }
    return mesh;
}

// `count` objects in chains under count / 10 roots, and the overlay on an
// object of its own; all destroyed with the scene.
struct MeshScene {
    explicit MeshScene(int count)
    {
        static bool started = false;
        if (!started) {
            StartScriptBindings(true, true);
            started = true;
        }
        OE::Mesh* mesh = QuadMesh();
        for (int made = 0; made < count; made += kChainLength) {
            OE::GameObject* parent = nullptr;
            for (int i = 0; i < kChainLength && made + i < count; ++i) {
                OE::GameObject* go = RaceTests::NewObject("Part", parent);
                static_cast<OE::MeshFilter*>(go->AddComponent(TypeOf<OE::MeshFilter>()))->set_sharedMesh(mesh);
                if (parent == nullptr)
                    roots.push_back(go);
                parent = go;
            }
        }
        OE::GameObject* host = RaceTests::NewObject("Overlay");
        roots.push_back(host);
        overlay = RaceTests::Add<Racing::RacePauseOverlay>(host);
    }
    ~MeshScene()
    {
        for (OE::GameObject* go : roots)
            OE::Object::DestroyImmediate(go);
    }

    std::vector<OE::GameObject*> roots;
    Racing::RacePauseOverlay* overlay = nullptr;
};

void CountWithTheOverlay(benchmark::State& state, int count)
{
    MeshScene scene(count);
    for (auto _ : state) {
        scene.overlay->CountMeshes();
        benchmark::DoNotOptimize(scene.overlay->triangleCount);
    }
    if (scene.overlay->triangleCount != 2 * count || scene.overlay->vertexCount != 4 * count)
        state.SkipWithError("wrong counts");
}

void BM_OverlayMeshCount1000(benchmark::State& state) { CountWithTheOverlay(state, 1000); }
BENCHMARK(BM_OverlayMeshCount1000)->Unit(benchmark::kMicrosecond);

void BM_OverlayMeshCount2000(benchmark::State& state) { CountWithTheOverlay(state, 2000); }
BENCHMARK(BM_OverlayMeshCount2000)->Unit(benchmark::kMicrosecond);

void PlainWalk(benchmark::State& state, int count)
{
    MeshScene scene(count);
    for (auto _ : state) {
        int32_t triangles = 0;
        int32_t vertices = 0;
        Array<OE::MeshFilter*>* filters = OE::Object::FindObjectsOfType<OE::MeshFilter>();
        for (int32_t i = 0; i < filters->Count(); ++i) {
            OE::Mesh* mesh = (*filters)[i]->get_sharedMesh();
            triangles += static_cast<int32_t>(mesh->get_triangles()->Count() / 3);
            vertices += mesh->get_vertexCount();
        }
        benchmark::DoNotOptimize(triangles);
        benchmark::DoNotOptimize(vertices);
    }
}

void BM_BaselinePlainMeshWalk1000(benchmark::State& state) { PlainWalk(state, 1000); }
BENCHMARK(BM_BaselinePlainMeshWalk1000)->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
