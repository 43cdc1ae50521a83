// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <vector>

#include "MemcpyBaseline.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/Car/Skidmarks.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Rebuilding the skid-mark mesh of a full ring (1024 marks in strips of 64,
// so 1008 quads) beside a memcpy of the bytes the rebuild hands the mesh:
// positions, normals, tangents, colours and texture coordinates of four
// vertices a quad, and six indices.

namespace {

namespace OE = OrvaneEngine;

constexpr int kMarks = 1024;
// The first mark of a strip has no predecessor and so makes no quad: 16 strips of 63 quads give
// the 1008.
constexpr int kStrip = 64;

Racing::Skidmarks* FullRing()
{
    // Built on the first call and shared by both benchmarks, so the script bindings start only
    // once.
    static Racing::Skidmarks* marks = nullptr;
    if (marks != nullptr)
        return marks;
    StartScriptBindings(true, true);
    GameObject* go = CreateGameObjectWithTransform("Skid marks");
    go->AddComponentInternal(CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter));
    marks = static_cast<Racing::Skidmarks*>(
        Script<OE::GameObject>(go)->AddComponent(TypeOf<Racing::Skidmarks>()));
    marks->Start();
    int32_t last = -1;
    for (int i = 0; i < kMarks; ++i)
    {
        // Bends the trail so the quads differ: mark 100 lies 30 along and 9 to the side.
        const float along = static_cast<float>(i) * 0.3f;
        // AddSkidMart's return value links the next mark to this one, while -1 begins a new strip.
        last = marks->AddSkidMark({0.01f * along * along, 0.0f, along}, {0.0f, 1.0f, 0.0f}, 0.5f,
                                  i % kStrip == 0 ? -1 : last);
    }
    return marks;
}

size_t RebuildBytes(int32_t quads)
{
    // With sizes of 12, 16, 4 and 8 bytes for the four types, a vertex takes 52 bytes and a quad 4
    // * 52 + 24 = 232, so 1008 quads come to 233,856 bytes.
    const size_t perVertex = sizeof(OE::Vector3) * 2 + sizeof(OE::Vector4) + sizeof(OE::Color32) + sizeof(OE::Vector2);
    return static_cast<size_t>(quads) * (4 * perVertex + 6 * sizeof(int32_t));
}

void BM_SkidmarkMeshRebuild1024(benchmark::State& state)
{
    Racing::Skidmarks* marks = FullRing();
    const int32_t quads = marks->CountSegments();
    for (auto _ : state)
        marks->RebuildMesh();
    // Reports throughput over the same byte count that the memcpy baseline copies, which makes the
    // two rows comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RebuildBytes(quads)));
    state.counters["quads"] = quads;
}
BENCHMARK(BM_SkidmarkMeshRebuild1024);

void BM_MemcpySkidmarkVertexBytes(benchmark::State& state)
{
    const std::vector<uint8_t> source(RebuildBytes(FullRing()->CountSegments()), 1);
    RunMemcpyBaseline(state, source.data(), source.size());
}
BENCHMARK(BM_MemcpySkidmarkVertexBytes);

}  // namespace

BENCHMARK_MAIN();
