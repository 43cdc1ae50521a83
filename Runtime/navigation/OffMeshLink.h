#pragma once

#include <cstdint>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Behaviour.h"

class Transform;

// Joins two points of the navigation mesh that no walkable surface joins
// (ClassID 191, base Behaviour, class version 2), given by two transforms.
// A link either controls a connection baked into the mesh ("m_DtPolyRef")
// or keeps a dynamic connection between its transforms' positions, rebuilt
// when they move (with "m_AutoUpdatePositions"), after loads and after the
// mesh changes. Serialized after the Behaviour fields: "m_NavMeshLayer",
// "m_Start", "m_End", "m_DtPolyRef", "m_CostOverride" (aligned to 4 after
// it), "m_BiDirectional", "m_Activated", "m_AutoUpdatePositions". Main
// thread only.
class OffMeshLink : public Behaviour {
public:
    static constexpr int32_t kClassVersion = 2;
    static constexpr uint32_t kNotWalkableLayer = 1;

    OffMeshLink(MemoryLabel label, ObjectCreationMode mode);
    // Removes the dynamic connection and leaves the manager.
    ~OffMeshLink() override;

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    void Reset() override;
    void ScriptReset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The manager's per-frame step: rebuilds when asked to, or when an
    // auto-updating link's ends moved by the connection radius or more.
    void Update() override;
    // The connection is gone with the mesh: forgets it without touching the mesh.
    void ForgetConnection() { m_Connection = 0; }
    // Forgets it and rebuilds at the next update.
    void MarkForRecreation();
    // Switches the baked connection off and makes the dynamic one afresh
    // (nothing on an inactive game object).
    void Rebuild();

    uint32_t GetConnection() const { return m_Connection; }
    bool NeedsUpdate() const { return m_NeedsUpdate; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    uint32_t m_NavMeshLayer = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_DtPolyRef = 0;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
    bool m_AutoUpdatePositions = false;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void Register();
    void Unregister();
    void RemoveConnection();
    void CreateConnection();
    bool EndpointsMoved() const;
    void SetBakedActive(bool active) const;

    uint32_t m_Connection = 0;
    int m_ManagerIndex = -1;
    bool m_NeedsUpdate = false;
};

// Register callback: ("OffMeshLink", 191, base Behaviour).
void DeclareOffMeshLinkClass();
