#pragma once

#include <vector>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/Collider.h"

class Heightmap;
class NxShape;
class TerrainData;

// The physics surface of a terrain (ClassID 154, derived from Collider): a
// kit height field shape built from the terrain data's heightmap, standing
// axis-aligned at the game object's world position whatever the transform's
// rotation and scale, and, when asked, one static upright capsule actor per
// tree whose prototype prefab carries a capsule collider. It takes no
// physic material of its own; the heightmap's default material rides in the
// samples.
//
// While a shape exists the collider is in its heightmap's collider list, and
// is rebuilt whenever the heightmap's kit field is. Serialized after the
// Collider fields: alignment, "m_TerrainData", "m_CreateTreeColliders".
// Main thread only.
class TerrainCollider : public Collider {
public:
    static constexpr const char* kTreeColliderError =
        "Could not create tree colliders. Maybe there are more Trees then PhysX can handle?";

    TerrainCollider(MemoryLabel label, ObjectCreationMode mode);
    // Leaves the heightmap's list and releases the tree actors first.
    ~TerrainCollider() override;

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    bool AcceptsMaterial() const override { return false; }
    // The height field, then the tree capsules (with m_CreateTreeColliders).
    // Without terrain data or a kit height field: nothing, and no message.
    void BuildShape(Rigidbody* ignore) override;
    // The height field ignores the transform's scale.
    void ApplyScale() override {}
    // The shape, every tree actor, and the heightmap's list.
    void ReleaseShape() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    // The base handling, then the shape posed again.
    void OnTransformChanged(int32_t mask) override;
    // Identity rotation at the game object's world position.
    void SetStaticPose() override;
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }

    // A different asset is stored and, on an active and enabled collider, the
    // shape built for it.
    void SetTerrainData(PPtr<TerrainData> data);
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetCreateTreeColliders(bool value) { m_CreateTreeColliders = value; }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    // "OnTerrainChanged": only kTerrainDataDestroyed acts, releasing everything.
    void OnTerrainChanged(int flags);

    const std::vector<NxShape*>& GetTreeShapes() const { return m_TreeShapes; }
    const Vector3f& GetInverseTerrainSize() const { return m_InverseTerrainSize; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void CreateTreeColliders(TerrainData& data);
    void ReleaseTreeActors();
    void LeaveHeightmapList();
    // The actor group the collider base gives static actors from the message mask.
    uint16_t StaticActorGroup() const;

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    Heightmap* m_LinkedHeightmap = nullptr;
    std::vector<NxShape*> m_TreeShapes;
    Vector3f m_InverseTerrainSize{1.0f, 1.0f, 1.0f};
};

// Register callback: ("TerrainCollider", 154, base Collider, concrete).
void DeclareTerrainColliderClass();
// Initialise callback: the "OnTerrainChanged" handler.
void InitializeTerrainColliderClass();
