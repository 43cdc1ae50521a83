/*
 * Bakes three small navigation levels once, then for each input loads a new mesh from one of them,
 * cuts hulls out of a tile and puts the rebuilt tile back. Input that the carver or the tile
 * builder refuses ends the run quietly. A baked level that fails to load or has no tiles, a
 * rebuilt tile that fails validation, or one the mesh won't take back aborts. The seed writers
 * produce the same byte layout that the entry point parses, so the two must change together.
 */
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/navigation/carving/CarveTile.h"
#include "Runtime/navigation/carving/TileCarver.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileDataCheck.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Tools/DataBuilder/NavMeshBuilder.h"
#include "fuzz/FuzzSupport.h"

// Each input carves hulls out of one baked tile: byte 0 picks the level
// (plain, height mesh, off-mesh connections) and byte 1 its tile; then each
// hull is a byte b giving 1 + b % 12 planes, then that many planes of four floats,
// relative to the tile centre. The carved tile must pass the tile validator
// and go into the mesh under the tile's reference. With ORVANE_FUZZ_SEEDS
// set, a few inputs over the baked levels are written there first.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

struct Level {
    std::vector<uint8_t> blob;
};

const std::vector<Level>& Levels()
{
    // Baking happens on the first call only; later inputs share the blobs, which are never
    // modified.
    static const std::vector<Level> levels = [] {
        NavMeshGeometry geometry;
        geometry.AddFloor(0, 0, 19.2f, 9.6f, 0);
        const float wallMin[3] = {4.0f, 0, 0};
        const float wallMax[3] = {4.6f, 2.5f, 6.5f};
        geometry.AddBox(wallMin, wallMax);
        geometry.AddFloor(6, 1, 8, 3, 0.2f, 3);
        NavMeshBakeSettings plain;
        NavMeshBakeSettings heightMesh;
        heightMesh.heightMesh = true;
        NavMeshBakeSettings linked;
        NavMeshBakeLink link;
        const float start[3] = {2, 0, 2};
        const float end[3] = {7, 0, 8};
        std::memcpy(link.start, start, sizeof(start));
        std::memcpy(link.end, end, sizeof(end));
        NavMeshBakeLink across = link;
        // Both links start at (2, 0, 2); this one ends at (14, 0, 8) instead of (7, 0, 8).
        across.end[0] = 14;
        linked.links = {link, across};
        return std::vector<Level>{{BakeNavMesh(geometry, plain).blob}, {BakeNavMesh(geometry, heightMesh).blob},
                                  {BakeNavMesh(geometry, linked).blob}};
    }();
    return levels;
}

// Appends the float's bytes in native order, which ReadFloat copies back the same way.
void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// A box hull lo..hi: six planes.
void PutBox(std::vector<uint8_t>& bytes, const float* lo, const float* hi)
{
    // The reader adds one to the count byte, so 5 stands for six planes.
    bytes.push_back(6 - 1);
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            for (int c = 0; c < 3; ++c)
                PutFloat(bytes, c == axis ? (side == 0 ? -1.0f : 1.0f) : 0.0f);
            // Points inside give a value of at most zero: with lo = -1 and hi = 1, x = 0 yields -1
            // on both x planes, and x = 2 yields 1 on the upper one.
            PutFloat(bytes, side == 0 ? lo[axis] : -hi[axis]);
        }
    }
}

std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const float lo[3] = {-1, -3, -1};
    const float hi[3] = {1, 3, 1};
    const float wideLo[3] = {-2, -3, -4.9f};
    const float wideHi[3] = {0.5f, 3, 4.9f};
    for (uint8_t level = 0; level < 3; ++level)
        for (uint8_t tile = 0; tile < 2; ++tile) {
            // Each box takes 1 + 6 * 16 = 97 bytes, so a seed is 2 + 2 * 97 = 196 bytes long.
            std::vector<uint8_t> seed = {level, tile};
            PutBox(seed, lo, hi);
            PutBox(seed, wideLo, wideHi);
            seeds.push_back(seed);
        }
    return seeds;
}

float ReadFloat(const uint8_t* data)
{
    // Copied rather than cast, because the one-byte plane counts leave the floats at unaligned
    // offsets; the first one starts at offset 3.
    float value;
    std::memcpy(&value, data, 4);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartFuzzObjectRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteFuzzSeeds(seeds, Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Navigation;
    SetConsoleLogHook(&SwallowConsole);
    if (size < 2)
        return 0;
    const Level& level = Levels()[data[0] % Levels().size()];
    // Loaded anew for each input, since the tile swap at the end changes the mesh.
    TileMesh mesh;
    // The blob comes from the baker, not from the input, so a failed load is a real error.
    if (Failed(LoadMeshSet(level.blob.data(), level.blob.size(), mesh)))
        std::abort();
    std::vector<const MeshTile*> tiles;
    // Slots can be empty, so only those with a header count towards the tile choice.
    for (int slot = 0; slot < mesh.GetSlotCount(); ++slot)
        if (mesh.GetTile(slot)->header != nullptr)
            tiles.push_back(mesh.GetTile(slot));
    if (tiles.empty())
        std::abort();
    const MeshTile& tile = *tiles[data[1] % tiles.size()];

    std::vector<CarveHull> hulls;
    size_t at = 2;
    while (at < size) {
        CarveHull hull;
        hull.planeCount = 1 + data[at++] % CarveHull::kMaxPlanes;
        // A float cut off by the end of the input reads as zero while the offset still advances.
        // With 9 bytes, the float at offset 3 is read, the one at 7 would need 11 bytes and
        // becomes 0, and the outer loop then stops.
        for (int k = 0; k < hull.planeCount; ++k)
            for (int c = 0; c < 4; ++c, at += 4)
                hull.planes[k][c] = at + 4 <= size ? ReadFloat(data + at) : 0.0f;
        hulls.push_back(hull);
    }

    // Load and BuildCarvedTileData must get this same centre, as the hull planes are used
    // unshifted, relative to it.
    Vector3f centre;
    for (int i = 0; i < 3; ++i)
        centre[i] = (tile.header->bmin[i] + tile.header->bmax[i]) * 0.5f;
    TileCarver carver(TileCarver::GridStep(*tile.header));
    // The polygon count must also fit the index bits of a tile reference: 1 << GetPolyBits()
    // polygons at most.
    if (!carver.Load(tile, centre) || !carver.CarveHulls(hulls) || carver.HasVertexOverflow() ||
        carver.GetPolygons().size() > (size_t(1) << mesh.GetPolyBits()))
        return 0;
    carver.Weld();
    std::optional<CarvedTileData> carved = BuildCarvedTileData(carver, tile, centre);
    if (!carved)
        return 0;
    if (!IsTileDataSound(carved->data, static_cast<size_t>(carved->size)))
        std::abort();
    // The reference has to be taken, and the carved data built, while the tile is still in the
    // mesh.
    const TileRef ref = mesh.GetTileRef(&tile);
    mesh.RemoveTile(ref, nullptr, nullptr);
    if (Failed(mesh.AddTile(carved->data, carved->size, true, ref, nullptr)))
        std::abort();
    return 0;
}
