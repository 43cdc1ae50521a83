/*
 * Cuts obstacles out of the navigation mesh tile by tile, always starting from the baked data.
 * Obstacles register a record and keep its index; Update refreshes the records that changed, while
 * old boxes and those of removed obstacles collect in m_RestoreAreas. A tile touched by either is
 * put back as baked and then carved with every obstacle over it, since restoring wipes all earlier
 * cuts. The areas stay pending until an update finds a mesh.
 */
#include "Runtime/navigation/NavMeshCarving.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/NavMeshObstacle.h"
#include "Runtime/navigation/NavMeshSettings.h"
#include "Runtime/navigation/carving/CarveTile.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

// From corners to centre and half size: 0 to 4 on an axis becomes centre 2, half size 2.
AABB BoxOf(const Vector3f& min, const Vector3f& max) { return AABB((min + max) * 0.5f, (max - min) * 0.5f); }

// The tile's bounds grown by its walkable radius sideways and upward too.
AABB TileBox(const Navigation::TileHeader& h)
{
    const float r = h.walkableRadius;
    return BoxOf({h.bmin[0] - r, h.bmin[1], h.bmin[2] - r}, {h.bmax[0] + r, h.bmax[1] + r, h.bmax[2] + r});
}

// Carving order: x, z, y of the translation ascending; on a full tie the larger box first.
bool CarvesBefore(const NavMeshCarving::Record* a, const NavMeshCarving::Record* b)
{
    const Vector3f pa = a->matrix.GetPosition();
    const Vector3f pb = b->matrix.GetPosition();
    if (pa.x != pb.x)
        return pa.x < pb.x;
    if (pa.z != pb.z)
        return pa.z < pb.z;
    if (pa.y != pb.y)
        return pa.y < pb.y;
    return SqrMagnitude(a->halfExtents) > SqrMagnitude(b->halfExtents);
}

}  // namespace

// The index returned holds only until an Unregister moves the record; the obstacle's own registry
// index is kept current.
int NavMeshCarving::Register(NavMeshObstacle& obstacle)
{
    Record record;
    std::memset(record.matrix.GetPtr(), 0, sizeof(float) * 16);
    record.obstacle = &obstacle;
    m_Records.push_back(record);
    const int index = static_cast<int>(m_Records.size()) - 1;
    obstacle.SetRegistryIndex(index);
    return index;
}

void NavMeshCarving::Unregister(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Records.size())
        return;
    Record& record = m_Records[static_cast<size_t>(index)];
    // Saved before the slot is overwritten, as this box is the only trace of where the obstacle
    // had cut.
    m_RestoreAreas.push_back({record.worldMin, record.worldMax});
    NavMeshObstacle* obstacle = record.obstacle;
    record = m_Records.back();
    // The order matters when the removed record is itself the last: its obstacle first gets the
    // index again, and the final -1 then overrides it.
    record.obstacle->SetRegistryIndex(index);
    m_Records.pop_back();
    obstacle->SetRegistryIndex(-1);
}

// Takes the obstacle's present state into its record. The old box is lost here, so Update saves it
// as a restore area first.
void NavMeshCarving::Refresh(Record& record)
{
    NavMeshObstacle& obstacle = *record.obstacle;
    GameObject* gameObject = obstacle.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    record.halfExtents = obstacle.GetCarveHalfExtents();
    obstacle.TakeCarveSnapshot(record.halfExtents);
    record.carves = transform != nullptr && obstacle.CheckFiniteTransform();
    if (!record.carves) {
        record.worldMin = record.worldMax = Vector3f(0, 0, 0);
        return;
    }
    // The world box encloses the turned and scaled carve box. Half extents (1, 1, 1) moved to x =
    // 10 give 9 to 11 on x; a rotation can only widen the enclosing box beyond the turned shape.
    record.matrix = transform->GetLocalToWorldMatrix();
    const AABB box = AABB::TransformByCorners(AABB(Vector3f(0, 0, 0), record.halfExtents), record.matrix);
    record.worldMin = box.m_Center - box.m_Extent;
    record.worldMax = box.m_Center + box.m_Extent;
}

// Replaces the tile in a slot with its baked form. False means that it was not replaced, and
// Update then does not carve it.
bool NavMeshCarving::RestoreTile(const NavMesh& navMesh, Navigation::TileMesh& mesh, int slot)
{
    uint32_t storedRef = 0;
    int32_t size = 0;
    const uint8_t* baked =
        Navigation::FindMeshSetTile(navMesh.GetMeshData(), navMesh.GetMeshDataSize(), mesh, slot, &storedRef, &size);
    if (baked == nullptr || size <= 0)
        return false;
    const Navigation::MeshTile* tile = mesh.GetTile(slot);
    if (tile->header != nullptr && Navigation::Failed(mesh.RemoveTile(mesh.GetTileRef(tile), nullptr, nullptr)))
        return false;
    // A copy, so the baked bytes stay unchanged for the next restore.
    auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, baked, static_cast<size_t>(size));
    // The slot's salt moved on with the removal: references into the old tile are stale.
    const Navigation::TileRef ref = mesh.EncodePolyId(tile->salt, static_cast<uint32_t>(slot), 0);
    // On success the mesh keeps the copy; on failure it still belongs to this method, which frees
    // it.
    if (Navigation::Failed(mesh.AddTile(copy, size, true, ref, nullptr))) {
        std::free(copy);
        return false;
    }
    return true;
}

bool NavMeshCarving::Update()
{
    NavMeshSettings* settings = NavMeshSettingsInstance();
    return Update(settings != nullptr ? settings->GetNavMesh() : nullptr);
}

bool NavMeshCarving::Update(NavMesh* navMesh)
{
    Navigation::TileMesh* mesh = navMesh != nullptr ? navMesh->GetNavMesh() : nullptr;
    // Leaves before any change is taken, so changed obstacles and restore areas wait for an update
    // that has a mesh.
    if (mesh == nullptr)
        return false;
    std::vector<size_t> changed;
    for (size_t i = 0; i < m_Records.size(); ++i) {
        Record& record = m_Records[i];
        if (!record.obstacle->HasCarveChange())
            continue;
        // An obstacle moving from x = 0 to x = 10 leaves its old box here and its new one in the
        // record, so tiles at both ends are rebuilt.
        m_RestoreAreas.push_back({record.worldMin, record.worldMax});
        Refresh(record);
        changed.push_back(i);
    }
    if (changed.empty() && m_RestoreAreas.empty())
        return false;

    bool restored = false;
    std::vector<const Record*> collected;
    std::vector<Navigation::CarveObstacle> obstacles;
    for (int slot = 0; slot < mesh->GetSlotCount(); ++slot) {
        const Navigation::MeshTile* tile = mesh->GetTile(slot);
        if (tile->header == nullptr)
            continue;
        const AABB tileBox = TileBox(*tile->header);
        const auto overlaps = [&](const Vector3f& min, const Vector3f& max) {
            return BoxOf(min, max).Overlaps(tileBox);
        };
        bool touched = false;
        for (size_t i : changed)
            touched = touched || (m_Records[i].carves && overlaps(m_Records[i].worldMin, m_Records[i].worldMax));
        for (size_t a = 0; a < m_RestoreAreas.size() && !touched; ++a)
            touched = overlaps(m_RestoreAreas[a].min, m_RestoreAreas[a].max);
        if (!touched)
            continue;
        // Gathers unchanged obstacles too, because their cuts vanish with the restore. The
        // pointers stay valid since m_Records does not change in this loop.
        collected.clear();
        for (const Record& record : m_Records)
            if (record.carves && overlaps(record.worldMin, record.worldMax))
                collected.push_back(&record);
        // Carving needs a fresh baked tile, so a tile that could not be restored is passed over.
        if (!RestoreTile(*navMesh, *mesh, slot))
            continue;
        restored = true;
        if (collected.empty())
            continue;
        // Records equal in position and size keep their order in m_Records.
        std::stable_sort(collected.begin(), collected.end(), &CarvesBefore);
        obstacles.clear();
        for (const Record* record : collected)
            obstacles.push_back({record->matrix, record->halfExtents, record->worldMin, record->worldMax});
        Navigation::CarveTile(*mesh->GetTile(slot), *mesh, obstacles);
    }
    // Cleared once all tiles have been visited, so areas that touched no tile go too.
    m_RestoreAreas.clear();
    return restored;
}
