// Re-sorting the quads of a 500-tree billboard leaf when the camera moves to
// another sector around it, beside std::sort of 500 floats (the baseline).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/terrain/TreeBillboardBatchNode.h"
#include "Runtime/terrain/TreeDatabase.h"

namespace {

constexpr int kTrees = 500;

// Gives constant answers for a flat 1000 x 100 x 1000 terrain, so only the random tree positions
// shape the leaf.
class FlatTerrain : public ITerrainDataHost {
public:
    Vector3f GetHeightmapSize() const override { return {1000.0f, 100.0f, 1000.0f}; }
    float GetInterpolatedHeight(float, float) const override { return 0.0f; }
    Vector3f GetInterpolatedNormal(float, float) const override { return {0.0f, 1.0f, 0.0f}; }
    InstanceID GetHostInstanceID() const override { return 0; }
    const char* GetHostName() const override { return "bench"; }
    void NotifyUsers(int) override {}
};

// A fixed seed gives the same values on each run of one build, which keeps timings comparable.
// Values lie from 0 up to 1.
std::vector<float> RandomUnits(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> values(kTrees);
    for (float& v : values)
        v = unit(random);
    return values;
}

void BM_TreeLeafResortOnSectorChange500(benchmark::State& state)
{
    FlatTerrain host;
    TreeDatabase database(host);
    const std::vector<float> x = RandomUnits(3), z = RandomUnits(4);
    for (int i = 0; i < kTrees; ++i) {
        TreeInstance tree;
        tree.position = Vector3f(x[size_t(i)], 0.0f, z[size_t(i)]);
        database.GetInstances().push_back(tree);
    }
    // Built once outside the loop, so the timing covers the re-sort and not the construction of
    // the leaf.
    auto leaf = TreeBillboardBatchNode::Build(database, Vector3f(0, 0, 0), host.GetHeightmapSize(), kTrees);
    int sector = 0;
    for (auto _ : state) {
        // The first pass asks for sector 8, the next for 0, then 8 again, so no two passes in a
        // row ask for the same sector.
        sector = sector == 0 ? 8 : 0;  // from one corner to the opposite one
        // The order vector is created and destroyed inside the timed loop, so its cost is part of
        // the result.
        std::vector<int> order = leaf->SortedTreeOrder(sector);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_TreeLeafResortOnSectorChange500);

void BM_BaselineSort500Floats(benchmark::State& state)
{
    const std::vector<float> keys = RandomUnits(5);
    std::vector<float> work(keys.size());
    for (auto _ : state) {
        // Restores the unsorted keys before each sort; without this, every pass after the first
        // would sort already ordered data. The copy is timed too, but work already has its full
        // size and does not allocate.
        std::copy(keys.begin(), keys.end(), work.begin());
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_BaselineSort500Floats);

}  // namespace

BENCHMARK_MAIN();
