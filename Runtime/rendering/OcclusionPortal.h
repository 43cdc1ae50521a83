#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scene/Component.h"

// A portal of the baked occlusion data (ClassID 41, base Component) that can
// be opened and closed at run time. The renderer scene gives it the index of
// its portal when it takes the level's occlusion data; until then the index
// is -1 and the portal does nothing. A portal without a game object or on an
// inactive one never blocks the view.
//
// Serialized after the Component fields: "m_Open" (bool, aligned to 4),
// "m_Center", "m_Size" (Vector3f).
class OcclusionPortal : public Component {
public:
    static constexpr const char* kTypeName = "OcclusionPortal";

    OcclusionPortal(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Tells the renderer scene whether its gate is open.
    void OnAwake(int32_t mode) override;
    // Opens the gate: a deactivated portal never blocks the view.
    void Deactivate(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // True without a game object, on an inactive one, or when set open.
    bool IsEffectivelyOpen() const;
    bool GetOpen() const { return m_Open; }
    // Stores the flag and tells the renderer scene.
    void SetOpen(bool open);
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    Vector3f m_Center;
    Vector3f m_Size = Vector3f(1.0f, 1.0f, 1.0f);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void UpdateGate(bool open) const;

    bool m_Open = true;
    int m_PortalIndex = -1;
};

// Register callback: ("OcclusionPortal", 41, base Component).
void DeclareOcclusionPortalClass();
