#pragma once

#include <cstdint>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/utility/CoreString.h"

// One navigation layer: its name, the cost factor of walking on it, and
// which of the two may be edited (bit 0 the name, bit 1 the cost).
struct NavMeshLayerData {
    CoreString name;
    float cost = 1.0f;
    int32_t editType = 3;
};

// The project's 32 navigation layers (ClassID 126, manager slot 15). A layer
// index is the area of a polygon or connection in the tile data; bit n of an
// agent's walkable mask allows layer n; the costs reach an agent when it
// joins the crowd. Serialized after the manager fields: per layer "name"
// (aligned to 4), "cost", "editType". Main thread only.
class NavMeshLayers : public GlobalGameManager {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kBuiltinLayerCount = 3;

    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    void CheckConsistency() override;
    // "Default" (cost 1, cost editable), "Not Walkable" (1, fixed), "Jump"
    // (2, cost editable); user layers keep their names, cost 1, both editable.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    // Nodes "Built-in Layer 0..2" and "User Layer 0..28" of "NavMeshLayerData";
    // a field its editType does not let be edited carries 0x10, "editType" 0x11.
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The cost of layer 0..31; any other index logs "Index out of bounds" and gives 0.
    float GetLayerCost(int index) const;
    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetEditableLayer(int index) { return m_Layers[index]; }

private:
    template <class TransferT>
    void TransferLayers(TransferT& transfer);

    NavMeshLayerData m_Layers[kLayerCount];
};

// The manager in slot 15, or null.
NavMeshLayers* NavMeshLayersInstance();

// Register callback: ("NavMeshLayers", 126, base GlobalGameManager).
void DeclareNavMeshLayersClass();
