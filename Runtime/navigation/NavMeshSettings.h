#pragma once

#include <cstdint>

#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/objects/PPtr.h"

class NavMesh;

namespace Navigation {
class TileMesh;
}

// The scene's navigation (ClassID 196, manager slot 21): names the scene's
// NavMesh, which waking builds and loads into the navigation manager's
// crowd; destruction unloads the crowd. Also the edits of baked off-mesh
// connections that off-mesh links make. Serialized after the manager fields:
// "m_NavMesh". Main thread only.
class NavMeshSettings : public LevelGameManager {
public:
    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshSettings() override;

    ClassID GetClassID() const override;
    // Builds the named mesh and loads it; without one, navigation is unloaded.
    void OnAwake(int32_t mode) override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    NavMesh* GetNavMesh() const;
    void SetNavMesh(NavMesh* navMesh);
    Navigation::TileMesh* GetRuntimeNavMesh() const;

    // True when the reference names a baked off-mesh connection of the
    // runtime mesh, whose user id then becomes id.
    bool SetOffMeshConnectionUserId(uint32_t ref, uint32_t id);
    // The connection's cost override (-1 for a negative cost); the mesh
    // version moves on. Nothing without a runtime mesh or for a reference
    // that names no off-mesh connection, as for the activation.
    void SetOffMeshConnectionCost(uint32_t ref, float cost);
    // The connection polygon's flags: 1 << area when active, 0 when not.
    void SetOffMeshConnectionActive(uint32_t ref, bool active);

private:
    PPtr<NavMesh> m_NavMesh;
};

// The manager in slot 21, or null.
NavMeshSettings* NavMeshSettingsInstance();
// The runtime mesh of the scene's settings, or null.
Navigation::TileMesh* SceneRuntimeNavMesh();

// Register callback: ("NavMeshSettings", 196, base LevelGameManager).
void DeclareNavMeshSettingsClass();
