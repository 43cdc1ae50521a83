// The key table of a legacy animation rebind: 1,024 distinct curve keys
// (bone paths with the three transform channels and float fields) added to
// a freshly created table, beside inserting the same keys into a reserved
// std::unordered_map. The table row fails when the table grew.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Runtime/animation/legacy/CurveKeyTable.h"
#include "Runtime/core/memory/AllocationManager.h"

namespace {

// Four keys per path, so this must stay a multiple of 4; 1024 keys need 256 paths.
constexpr int kKeyCount = 1024;

// Kept for the life of the process because the keys point into these strings. Sixteen bones share
// a chain: i = 17 gives "Root/Spine/Chain1/Bone17".
const std::vector<std::string>& Paths()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> made;
        for (int i = 0; i < kKeyCount / 4; ++i)
            made.push_back("Root/Spine/Chain" + std::to_string(i / 16) + "/Bone" + std::to_string(i));
        return made;
    }();
    return paths;
}

const std::vector<CurveKey>& Keys()
{
    static const std::vector<CurveKey> keys = [] {
        // Runs once, on the first call, before either benchmark builds its container.
        GetAllocationManager().ThreadInitialize();
        static const char* const kAttributes[4] = {"m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Level"};
        std::vector<CurveKey> made;
        // The four keys of a path follow one another and differ in attribute; the first three
        // carry class ID 4, the last 8.
        for (const std::string& path : Paths())
            for (int a = 0; a < 4; ++a)
                made.push_back(CurveKey{path.c_str(), a < 3 ? 4 : 8, kAttributes[a], nullptr, 0});
        return made;
    }();
    return keys;
}

// Hashes the text, not the pointers, to agree with KeyEqual. The script is left out, so keys
// differing only there collide but still compare unequal.
struct KeyHash {
    size_t operator()(const CurveKey& key) const
    {
        const size_t path = std::hash<std::string_view>()(key.path);
        const size_t attribute = std::hash<std::string_view>()(key.attribute);
        return path ^ (attribute * 31u) ^ static_cast<size_t>(key.classID);
    }
};

struct KeyEqual {
    bool operator()(const CurveKey& a, const CurveKey& b) const
    {
        // Compares the integers and pointers first, so the string comparisons run only when those
        // match.
        return a.classID == b.classID && a.script == b.script && std::strcmp(a.path, b.path) == 0 &&
               std::strcmp(a.attribute, b.attribute) == 0;
    }
};

void BM_RebindKeyTable1024(benchmark::State& state)
{
    const std::vector<CurveKey>& keys = Keys();
    CurveKeyTable table;
    for (auto _ : state) {
        // Starts the table afresh inside the timed loop, so its cost is part of the figure.
        table.Create();
        for (const CurveKey& key : keys)
            benchmark::DoNotOptimize(table.Add(key));
        benchmark::ClobberMemory();
    }
    // Checks the state left by the last pass: all keys distinct and present, and the bucket count
    // still the one for the reserved size.
    if (table.KeyCount() != kKeyCount || table.BucketCount() != 4 * CurveKeyTable::kReservedKeys)
        state.SkipWithError("the key table grew or lost keys");
    state.counters["buckets"] = static_cast<double>(table.BucketCount());
}
BENCHMARK(BM_RebindKeyTable1024);

void BM_BaselineUnorderedMapInsert1024(benchmark::State& state)
{
    const std::vector<CurveKey>& keys = Keys();
    for (auto _ : state) {
        // Built and destroyed in every iteration, so allocating and freeing the nodes is timed
        // too.
        std::unordered_map<CurveKey, int32_t, KeyHash, KeyEqual> map;
        map.reserve(kKeyCount);
        int32_t next = 0;
        // Each key gets its insertion index, 0 to 1023, as its value.
        for (const CurveKey& key : keys)
            benchmark::DoNotOptimize(map.emplace(key, next++).first->second);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineUnorderedMapInsert1024);

}  // namespace

BENCHMARK_MAIN();
