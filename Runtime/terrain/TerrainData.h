#pragma once

#include <cstdint>
#include <set>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/terrain/DetailDatabase.h"
#include "Runtime/terrain/Heightmap.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/terrain/SplatDatabase.h"
#include "Runtime/terrain/TreeDatabase.h"

class GameObject;

// The flags of "OnTerrainChanged" the asset itself raises.
constexpr int kTerrainDataDestroyed = 256;

// The terrain asset (ClassID 156): the heightmap, the splat, tree and detail
// databases of a terrain, and the game objects using it, which hear of every
// change through "OnTerrainChanged". Terrains and terrain colliders share it.
//
// Serialized after the name: "m_SplatDatabase", "m_DetailDatabase" (holding
// the tree database's arrays) and "m_Heightmap", each with meta flag 1. A
// heightmap the reader refuses leaves the asset a flat terrain with one error
// naming it; bad detail patches are dropped with one error each.
//
// OnAwakeThreaded runs on the loading thread before the main thread sees the
// object; everything else runs on the main thread.
class TerrainData : public NamedObject, public ITerrainDataHost {
public:
    static constexpr int kAwakeThreaded = 2;

    TerrainData(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users kTerrainDataDestroyed while every member is intact.
    ~TerrainData() override;

    // Mode bit 2 (the threaded loader ran OnAwakeThreaded): only uploads the
    // base map prepared there; otherwise creates missing alphamaps and
    // recomputes the base map when dirty. Users hear FlushRenderers twice.
    void OnAwake(int32_t mode) override;
    // The base map without upload, and the detail atlas from its preload list.
    void OnAwakeThreaded() override;
    // Validates the trees.
    void CheckConsistency() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The users, by instance id (a null game object counts as id 0).
    bool HasUser(const GameObject* user) const;
    void AddUser(const GameObject* user);
    void RemoveUser(const GameObject* user);
    // Sends "OnTerrainChanged" with the flags to every user that resolves to
    // a game object, in instance-id order; the others are skipped and kept.
    void NotifyUsers(int flags) override;

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const SplatDatabase& GetSplatDatabase() const { return m_SplatDatabase; }
    const TreeDatabase& GetTreeDatabase() const { return m_TreeDatabase; }
    const DetailDatabase& GetDetailDatabase() const { return m_DetailDatabase; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // What the databases ask of their owner.
    Vector3f GetHeightmapSize() const override { return m_Heightmap.GetSize(); }
    float GetInterpolatedHeight(float x, float z) const override { return m_Heightmap.GetInterpolatedHeight(x, z); }
    Vector3f GetInterpolatedNormal(float x, float z) const override { return m_Heightmap.GetInterpolatedNormal(x, z); }
    InstanceID GetHostInstanceID() const override { return GetInstanceID(); }
    const char* GetHostName() const override { return GetName(); }

private:
    template <class TransferT>
    void TransferMembers(TransferT& transfer);

    // Destroyed in reverse: users, heightmap, details, trees, splats.
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<InstanceID> m_Users;
};

// Register callback: ("TerrainData", 156, base NamedObject, concrete).
void DeclareTerrainDataClass();
// The class's initialise and cleanup callbacks: install the terrain manager
// as the terrain interface, and destroy and clear it.
void InitializeTerrainDataClass();
void CleanupTerrainDataClass();
