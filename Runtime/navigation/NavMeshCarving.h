#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"

class NavMesh;
class NavMeshObstacle;

namespace Navigation {
class TileMesh;
}

// The registry of carving obstacles (owned by the navigation manager). Each
// update takes the obstacles that changed past their threshold, restores the
// tiles under their old and new boxes and under boxes of obstacles that left
// (the restore areas) from the baked data, and carves every obstacle over
// such a tile back in, ordered by position (x, then z, then y; on a full tie
// the larger box first). A tile under a restore area with no obstacle left
// returns to its baked state. Main thread only.
class NavMeshCarving {
public:
    struct Record {
        NavMeshObstacle* obstacle = nullptr;
        Matrix4x4f matrix;           // local-to-world at the last carve
        Vector3f halfExtents{0, 0, 0};  // of the carve box, in local space
        Vector3f worldMin{0, 0, 0};
        Vector3f worldMax{0, 0, 0};
        bool carves = true;  // false while the obstacle's transform is not finite
    };
    struct Area {
        Vector3f min;
        Vector3f max;
    };

    NavMeshCarving() = default;
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    // Appends a zeroed record; the obstacle's registry index is its position.
    int Register(NavMeshObstacle& obstacle);
    // The record's world box becomes a restore area; the last record takes its place.
    void Unregister(int index);
    // Recarves the scene's mesh, the one NavMeshSettings names (nothing
    // without one): true when at least one tile was restored.
    bool Update();
    // The same over the given mesh asset (null: nothing).
    bool Update(NavMesh* navMesh);

    const std::vector<Record>& GetRecords() const { return m_Records; }
    const std::vector<Area>& GetRestoreAreas() const { return m_RestoreAreas; }

private:
    void Refresh(Record& record);
    static bool RestoreTile(const NavMesh& navMesh, Navigation::TileMesh& mesh, int slot);

    std::vector<Record> m_Records;
    std::vector<Area> m_RestoreAreas;
};
