// A terrain's level-of-detail choice for one still camera: UpdateLOD,
// EnforceNeighbourLevels and the render walk (the pass records submitted to
// the frame's list, then cleared) over a 513 x 513 heightmap (1,365 patches),
// beside a plain loop over 1,365 records doing the same distance test.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/terrain/QuadTreeNodeRenderer.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainRenderer.h"
#include "devices/RecordingGfxDevice.h"

namespace {

constexpr int kSide = 513;
constexpr int kLevels = 5;
// Level 0 has 1 << 5 = 32 patches a side and each further level half as many: 1,024 + 256 + 64 +
// 16 + 4 + 1 = 1,365. It must change together with kLevels, or the baseline stops at its count
// check.
constexpr int kPatches = 1365;
// 768 pixels high, 60 degrees, pixel error 5: h / (2 e tan(fov / 2)).
const float kDistanceFactor = 768.0f / (2.0f * 5.0f * std::tan(3.1415927f / 6.0f));
const Vector3f kEye(300.0f, 80.0f, 420.0f);
constexpr float kBasemapDistance = 1000.0f;

void Start()
{
    // Both benchmarks call Start, in whatever order a filter leaves them; the static makes the
    // registration run once.
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        CreateRendererScene();
        return true;
    }();
    (void)started;
}

// Rolling hills over 1,024 x 1,024 units, 100 high.
TerrainData* MakeTerrain()
{
    auto* data = static_cast<TerrainData*>(
        Object::CreateByClassID(ClassIDs::TerrainData, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    std::vector<int16_t> heights(size_t(kSide) * kSide);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            // The waves keep h between 0.05 and 0.95, so the scaled height stays inside the stored
            // range.
            const float h = 0.5f + 0.25f * std::sin(float(x) * 0.03f) + 0.2f * std::cos(float(y) * 0.05f);
            heights[size_t(x) * kSide + size_t(y)] = int16_t(h * Heightmap::kStoredFullHeight);
        }
    // 512 steps of 2 units give the 1,024-unit side. Samples are laid out with x as the slow
    // index, matching the loop above.
    data->GetHeightmap().SetData(kSide, kSide, kLevels, {2.0f, 100.0f, 2.0f}, std::move(heights));
    std::vector<int> refreshed;
    data->GetHeightmap().RefreshStalePatches(refreshed);
    data->GetSplatDatabase().GetSplatPrototypes().resize(1);
    return data;
}

void Frame(TerrainRenderer& renderer)
{
    // The order matters: levels are chosen first, then adjusted between neighbours, and only then
    // are the patches submitted.
    renderer.UpdateLOD(kEye, kDistanceFactor, 0, kBasemapDistance);
    renderer.EnforceNeighbourLevels();
    renderer.Render(nullptr, 0, true, nullptr);
}

void BM_TerrainLodStillCamera(benchmark::State& state)
{
    Start();
    RecordingGfxDevice device;
    TerrainData* data = MakeTerrain();
    IntermediateRendererList& list = CurrentRendererScene()->GetIntermediateRenderers();
    {
        // The inner block destroys the renderer before the terrain data it refers to is freed
        // below.
        TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
        // One drawn frame first: every drawn patch has its buffer filled.
        Frame(renderer);
        ChannelAssigns channels;
        for (int i = 0; i < list.Count(); ++i)
            list.GetRenderer(i)->Draw(0, channels);
        // Without this the warm-up frame's records would still be in the list and be counted in
        // the first timed frame.
        list.Clear(0);
        int drawn = 0, refills = 0;
        for (auto _ : state) {
            Frame(renderer);
            drawn = list.Count();
            // This scan of the patch flags is part of the timed work. A patch with both flags set
            // counts once.
            for (QuadTreeNode& patch : renderer.GetPatches())
                refills += (patch.flags & (QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices)) != 0;
            list.Clear(0);
        }
        state.counters["drawn"] = drawn;
        // A total over all iterations, unlike "drawn", which is the last frame's count. Zero means
        // that the still camera left no patch waiting for a refill.
        state.counters["refills"] = refills;
    }
    DestroyObjectAndFree(data);
}
BENCHMARK(BM_TerrainLodStillCamera)->Unit(benchmark::kMicrosecond);

// The distance test alone over a flat array of the same records.
void BM_BaselineDistanceTestOver1365Records(benchmark::State& state)
{
    Start();
    TerrainData* data = MakeTerrain();
    const Heightmap& heightmap = data->GetHeightmap();
    struct Record {
        AABB bounds;
        float error;
        int state;
    };
    // Bounds and errors are copied into one flat array up front, so the timed loop touches neither
    // the heightmap nor a tree.
    std::vector<Record> records;
    for (int level = 0; level <= kLevels; ++level)
        for (int y = 0; y < (1 << (kLevels - level)); ++y)
            for (int x = 0; x < (1 << (kLevels - level)); ++x)
                records.push_back({heightmap.GetPatchBounds(x, y, level), heightmap.GetPatchError(x, y, level), 0});
    if (records.size() != size_t(kPatches))
        state.SkipWithError("patch count");
    const float basemap2 = kBasemapDistance * kBasemapDistance;
    for (auto _ : state) {
        for (Record& record : records) {
            const float d2 = record.bounds.SqrDistanceToPoint(kEye);
            const float reach = kDistanceFactor * record.error;
            // Comparing squares avoids a root. An error of 1 unit gives a reach of about 133
            // units: a patch 200 units away gets 2 for the level test and 4 for lying within 1,000
            // units, so its state is 6.
            record.state = (d2 > reach * reach ? 2 : 1) | (d2 < basemap2 ? 4 : 0);
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    DestroyObjectAndFree(data);
}
BENCHMARK(BM_BaselineDistanceTestOver1365Records)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
