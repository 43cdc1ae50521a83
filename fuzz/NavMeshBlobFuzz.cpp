/*
 * Runs untrusted navigation mesh blobs through a NavMesh object and aborts when the failure log
 * and the resulting mesh disagree. A console log hook counts creation failures in g_Failures,
 * which the entry point resets just before Create and reads just after it. If a mesh exists, it is
 * queried, its first occupied tile is removed and put back, and the same queries run again over
 * the restored tile. Query results go unchecked, so those steps can only expose crashes and memory
 * errors.
 */
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Tools/DataBuilder/NavMeshBuilder.h"
#include "fuzz/FuzzSupport.h"

// Each input is a navigation mesh set blob, as it may arrive inside a
// downloaded bundle. A NavMesh asset builds its runtime mesh from it; a
// refusal must be one "Creating NavMesh failed" and no mesh. A mesh that
// builds is queried: nearest polygons over every tile, paths and straight
// paths between them, moves along the surface, heights, a dynamic
// connection, and a tile removed and restored from the blob. With
// ORVANE_FUZZ_SEEDS set, blobs the data builder bakes are written there first.

namespace {

int g_Failures = 0;

int CountFailures(int, const char* format, va_list args)
{
    // Longer messages are cut to 1023 characters, so the phrase counts only if it lies within that
    // part.
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    if (std::strstr(text, "Creating NavMesh failed") != nullptr)
        ++g_Failures;
    return 0;
}

std::vector<std::vector<uint8_t>> BlobSeeds()
{
    NavMeshGeometry level;
    level.AddFloor(0, 0, 19.2f, 9.6f, 0);
    const float wallMin[3] = {4.0f, 0, 0};
    const float wallMax[3] = {4.6f, 2.5f, 6.5f};
    level.AddBox(wallMin, wallMax);
    level.AddFloor(6, 1, 8, 3, 0.2f, 3);
    NavMeshBakeSettings plain;
    NavMeshBakeSettings heightMesh;
    heightMesh.heightMesh = true;
    NavMeshBakeSettings linked;
    NavMeshBakeLink link;
    // The link starts at x = 2 and ends at x = 12, on opposite sides of the wall spanning x = 4 to
    // 4.6.
    const float start[3] = {2, 0, 2};
    const float end[3] = {12, 0, 8};
    std::memcpy(link.start, start, sizeof(start));
    std::memcpy(link.end, end, sizeof(end));
    linked.links = {link};
    NavMeshGeometry small;
    small.AddFloor(0, 0, 4, 4, 0);
    NavMeshBakeSettings oneTile;
    oneTile.tileCells = 32;
    return {BakeNavMesh(level, plain).blob, BakeNavMesh(level, heightMesh).blob, BakeNavMesh(level, linked).blob,
            BakeNavMesh(small, oneTile).blob};
}

void QueryTiles(Navigation::TileMesh& mesh, Navigation::MeshQuery& query)
{
    using namespace Navigation;
    QueryFilter filter;
    filter.SetAreaCost(3, 2.5f);
    const float extents[3] = {2, 4, 2};
    // Parallel arrays: the point for refs[i] is the three floats starting at points[i * 3], so
    // both must grow together.
    std::vector<PolyRef> refs;
    std::vector<float> points;
    for (int slot = 0; slot < mesh.GetSlotCount() && slot < 16; ++slot) {
        const MeshTile* tile = mesh.GetTile(slot);
        if (tile->header == nullptr)
            continue;
        const float* bmin = tile->header->bmin;
        const float* bmax = tile->header->bmax;
        for (float t : {0.1f, 0.5f, 0.9f}) {
            // Samples run along a diagonal: a tile spanning 0 to 10 in x and z gives about (1, 9),
            // (5, 5) and (9, 1), at mid height.
            const float p[3] = {bmin[0] + (bmax[0] - bmin[0]) * t, (bmin[1] + bmax[1]) * 0.5f,
                                bmin[2] + (bmax[2] - bmin[2]) * (1 - t)};
            PolyRef ref = 0;
            float nearest[3];
            // Success can still come with a zero reference, so both are tested before the polygon
            // is kept.
            if (Succeeded(query.FindNearestPoly(p, extents, filter, &ref, nearest)) && ref != 0) {
                refs.push_back(ref);
                points.insert(points.end(), nearest, nearest + 3);
                float height = 0;
                query.GetPolyHeight(ref, nearest, &height);
            }
        }
    }
    // Pairs each polygon with its mirror from the end: four refs give 0-3, 1-2 and 2-1, while
    // three give 0-2 and 1-1, a path from a polygon to itself. Writing i + 1 < size keeps an empty
    // list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < refs.size(); ++i) {
        constexpr int kMax = 64;
        PolyRef path[kMax];
        int count = 0;
        const float* a = &points[i * 3];
        const float* b = &points[(refs.size() - 1 - i) * 3];
        query.FindPath(refs[i], refs[refs.size() - 1 - i], a, b, filter, path, &count, kMax);
        float corners[kMax * 3];
        uint8_t flags[kMax];
        PolyRef cornerRefs[kMax];
        int corner = 0;
        // Runs whatever FindPath returned, so a failed or partial path is also tried as a
        // corridor.
        query.FindStraightPath(a, b, path, count, corners, flags, cornerRefs, &corner, kMax);
        float moved[3];
        PolyRef visited[16];
        int nvisited = 0;
        query.MoveAlongSurface(refs[i], a, b, filter, moved, visited, &nvisited, 16);
    }
    // The connection joins the first two samples, so points must hold at least six floats.
    if (refs.size() >= 2) {
        const PolyRef connection = mesh.AddDynamicConnection(&points[0], &points[3], 1, false, 2);
        if (connection != 0) {
            PolyRef path[32];
            int count = 0;
            query.FindPath(refs[0], refs[1], &points[0], &points[3], filter, path, &count, 32);
            mesh.RemoveDynamicConnection(connection);
        }
    }
}

// The first tile goes and comes back from the blob under its reference.
void RestoreFirstTile(Navigation::TileMesh& mesh, const uint8_t* blob, size_t size)
{
    using namespace Navigation;
    for (int slot = 0; slot < mesh.GetSlotCount(); ++slot) {
        const MeshTile* tile = mesh.GetTile(slot);
        if (tile->header == nullptr)
            continue;
        uint32_t ref = 0;
        int32_t dataSize = 0;
        // Looked up while the tile is still in place, because the reference from the blob must
        // match the live one before anything is removed.
        const uint8_t* data = FindMeshSetTile(blob, size, mesh, slot, &ref, &dataSize);
        if (data == nullptr || ref != mesh.GetTileRef(tile))
            return;
        mesh.RemoveTile(ref, nullptr, nullptr);
        // AddTile takes the copy over on success, as the true argument asks; after a failure it
        // still belongs here and is freed.
        auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(dataSize)));
        std::memcpy(copy, data, static_cast<size_t>(dataSize));
        if (Failed(mesh.AddTile(copy, dataSize, true, ref, nullptr)))
            std::free(copy);
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&CountFailures);
    StartFuzzObjectRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteFuzzSeeds(seeds, BlobSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzObjectRuntime();
    SetConsoleLogHook(&CountFailures);
    // An allocation exactly as long as the bytes, so a read past them is caught.
    std::vector<uint8_t> blob(data, data + size);
    auto* navMesh = static_cast<NavMesh*>(
        Object::CreateByClassID(ClassIDs::NavMesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    navMesh->SetMeshData(blob.data(), blob.size());
    // Cleared after SetMeshData, so only failures logged during Create count.
    g_Failures = 0;
    navMesh->Create();
    // No failure passes with or without a mesh, one failure passes only without a mesh, and two or
    // more always abort.
    if (g_Failures > 1 || (g_Failures == 1 && navMesh->GetNavMesh() != nullptr))
        std::abort();
    if (navMesh->GetNavMesh() != nullptr) {
        QueryTiles(*navMesh->GetNavMesh(), *navMesh->GetNavMeshQuery());
        RestoreFirstTile(*navMesh->GetNavMesh(), navMesh->GetMeshData(), navMesh->GetMeshDataSize());
        QueryTiles(*navMesh->GetNavMesh(), *navMesh->GetNavMeshQuery());
    }
    DestroyObjectAndFree(navMesh);
    return 0;
}
