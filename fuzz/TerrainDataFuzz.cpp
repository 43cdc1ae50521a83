#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/terrain/TerrainData.h"
#include "Tools/DataBuilder/TerrainBuilder.h"
#include "fuzz/FuzzSupport.h"

// Each input is a terrain data asset's object data. The asset is read,
// checked for consistency, awakened as the threaded loader does (base map
// computed, then uploaded), and asked for heights, normals and one-texel
// alphamap blocks across and beyond its surface. With ORVANE_FUZZ_SEEDS set,
// assets the data builder describes are written into that folder first.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

TerrainData* CreateTerrain()
{
    return static_cast<TerrainData*>(
        Object::CreateByClassID(ClassIDs::TerrainData, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

std::vector<uint8_t> Written(const TerrainDescription& description, const char* name)
{
    TerrainData* terrain = CreateTerrain();
    terrain->Reset();
    terrain->SetName(name);
    std::vector<uint8_t> seed;
    if (DescribeTerrainData(*terrain, description)) {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*terrain, bytes, 0);
        seed.assign(bytes.begin(), bytes.end());
    }
    DestroyObjectAndFree(terrain);
    return seed;
}

std::vector<std::vector<uint8_t>> TerrainSeeds()
{
    TerrainDescription flat;
    flat.levels = 0;
    TerrainDescription bare = HillsTerrainDescription();
    bare.splats.clear();
    bare.trees.clear();
    return {
        Written(flat, "flat"),
        Written(HillsTerrainDescription(), "hills"),
        Written(bare, "bare"),
    };
}

void Query(const TerrainData& terrain)
{
    const Heightmap& heightmap = terrain.GetHeightmap();
    const SplatDatabase& splats = terrain.GetSplatDatabase();
    std::vector<float> weights(splats.GetSplatPrototypes().size());
    const int resolution = splats.GetAlphamapResolution();
    const float positions[] = {-0.5f, 0.0f, 0.3f, 0.999f, 1.0f, 2.0f};
    for (float u : positions)
        for (float v : positions) {
            (void)heightmap.GetInterpolatedHeight(u, v);
            (void)heightmap.GetInterpolatedNormal(u, v);
            (void)heightmap.GetHeight(int(u * float(heightmap.GetWidth())), int(v * float(heightmap.GetHeightSamples())));
            if (!weights.empty())
                splats.GetAlphamaps(int(std::max(0.0f, u) * float(resolution)),
                                    int(std::max(0.0f, v) * float(resolution)), 1, 1, weights.data());
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartFuzzObjectRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteFuzzSeeds(seeds, TerrainSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzObjectRuntime();
    // An allocation exactly as long as the bytes, so a read past them is caught.
    LabeledArray<uint8_t> bytes(data, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    TerrainData* terrain = CreateTerrain();
    ReadObjectFromBytes(*terrain, bytes, 0);
    terrain->CheckConsistency();
    terrain->OnAwakeThreaded();
    terrain->OnAwake(TerrainData::kAwakeThreaded);
    Query(*terrain);
    DestroyObjectAndFree(terrain);
    return 0;
}
