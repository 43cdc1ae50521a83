/*
 * Hands the scene's navigation mesh to the navigation manager and forwards edits of off-mesh
 * connections to the runtime tile mesh. Waking creates the mesh asset's runtime data and then
 * loads it, while destruction unloads it through the same manager. The connection setters look the
 * tile mesh up afresh on each call, so they hold no pointer that a reload could leave behind. The
 * free functions at the end let other code reach the same mesh through the manager slot.
 */
#include "Runtime/navigation/NavMeshSettings.h"

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/NavMeshManager.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// The connection of a baked off-mesh polygon (not a dynamic one), or null.
const Navigation::OffMeshConnection* BakedConnection(const Navigation::TileMesh& mesh, uint32_t ref)
{
    const Navigation::MeshTile* tile = nullptr;
    const Navigation::Poly* poly = nullptr;
    // The lookup has to succeed before the type test, since it is what fills in tile and poly.
    if (!mesh.GetTileAndPolyByRef(ref, &tile, &poly) || poly->GetType() != Navigation::kPolyTypeOffMesh)
        return nullptr;
    // Polygons made at run time are numbered from the header's count on. In a tile with a
    // polyCount of 20, index 19 can be a baked connection while index 20 is a dynamic one and
    // gives null.
    if (mesh.DecodePoly(ref) >= static_cast<uint32_t>(tile->header->polyCount))
        return nullptr;
    return mesh.GetOffMeshConnectionByRef(ref);
}

}  // namespace

NavMeshSettings::NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

NavMeshSettings::~NavMeshSettings()
{
    // The manager may already be gone at teardown, hence the null test.
    if (NavMeshManager* manager = NavMeshManager::Instance())
        manager->UnloadNavMesh();
}

ClassID NavMeshSettings::GetClassID() const { return ClassIDs::NavMeshSettings; }

void NavMeshSettings::OnAwake(int32_t mode)
{
    LevelGameManager::OnAwake(mode);
    NavMeshManager* manager = NavMeshManager::Instance();
    if (manager == nullptr)
        return;
    if (NavMesh* navMesh = GetNavMesh()) {
        // Create comes first, because the two getters on the next line hand its results to the
        // manager.
        navMesh->Create();
        manager->LoadNavMesh(navMesh->GetNavMesh(), navMesh->GetHeightMeshQuery());
        return;
    }
    // Without a mesh the old one is dropped first, and the manager then still goes through its
    // load step, with nulls.
    manager->UnloadNavMesh();
    manager->LoadNavMesh(nullptr, nullptr);
}

void NavMeshSettings::Reset() {}

void NavMeshSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    // The four transfers visit the same field under the same name, after the base's fields. A
    // field added to one of them belongs in the others at the same place, or the data read and the
    // type tree stop matching what was written.
    LevelGameManager::TransferWrite(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

void NavMeshSettings::TransferRead(BinaryReadTransfer& transfer)
{
    LevelGameManager::TransferRead(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

void NavMeshSettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    LevelGameManager::TransferReferences(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

void NavMeshSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    LevelGameManager::TransferTypeTree(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

NavMesh* NavMeshSettings::GetNavMesh() const { return m_NavMesh.Resolve(); }

void NavMeshSettings::SetNavMesh(NavMesh* navMesh) { m_NavMesh = PPtr<NavMesh>(navMesh); }

Navigation::TileMesh* NavMeshSettings::GetRuntimeNavMesh() const
{
    NavMesh* navMesh = GetNavMesh();
    return navMesh != nullptr ? navMesh->GetNavMesh() : nullptr;
}

bool NavMeshSettings::SetOffMeshConnectionUserId(uint32_t ref, uint32_t id)
{
    Navigation::TileMesh* mesh = GetRuntimeNavMesh();
    // Stricter than the cost and activation setters, which also accept dynamic connections.
    // OffMeshLink relies on this result to tell whether its stored reference still names a baked
    // connection.
    if (mesh == nullptr || BakedConnection(*mesh, ref) == nullptr)
        return false;
    return mesh->SetConnectionUserId(ref, id);
}

void NavMeshSettings::SetOffMeshConnectionCost(uint32_t ref, float cost)
{
    Navigation::TileMesh* mesh = GetRuntimeNavMesh();
    if (mesh == nullptr || mesh->GetOffMeshConnectionByRef(ref) == nullptr)
        return;
    // Any negative cost is stored as exactly -1, so -0.5 becomes -1, while 0 stays a real cost of
    // 0.
    mesh->SetConnectionCost(ref, cost < 0.0f ? -1.0f : cost);
}

void NavMeshSettings::SetOffMeshConnectionActive(uint32_t ref, bool active)
{
    Navigation::TileMesh* mesh = GetRuntimeNavMesh();
    const Navigation::MeshTile* tile = nullptr;
    const Navigation::Poly* poly = nullptr;
    // The polygon lookup stands last so that poly is set whenever the function gets past this
    // test.
    if (mesh == nullptr || mesh->GetOffMeshConnectionByRef(ref) == nullptr ||
        !mesh->GetTileAndPolyByRef(ref, &tile, &poly))
        return;
    // A connection of area 3 gets flags 8 when active. Inactive it keeps its place in the mesh but
    // carries no area bit.
    mesh->SetPolyFlags(ref, active ? 1u << poly->GetArea() : 0u);
}

NavMeshSettings* NavMeshSettingsInstance()
{
    // The cast is unchecked, so the slot must hold a NavMeshSettings or nothing; null passes
    // through as null.
    return static_cast<NavMeshSettings*>(ManagerFromSlot(kNavMeshSettingsSlot));
}

Navigation::TileMesh* SceneRuntimeNavMesh()
{
    NavMeshSettings* settings = NavMeshSettingsInstance();
    return settings != nullptr ? settings->GetRuntimeNavMesh() : nullptr;
}

void DeclareNavMeshSettingsClass()
{
    Object::DeclareBaseClass(ClassIDs::LevelGameManager);
    Object::AddClassRecord(ClassIDs::NavMeshSettings, ClassIDs::LevelGameManager, "NavMeshSettings",
                           sizeof(NavMeshSettings), &ProduceObject<NavMeshSettings>, false);
}
