#pragma once

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scene/Component.h"

// A box the occlusion bake computes visibility for (ClassID 192, base
// Component, version 2); nothing at run time.
//
// Serialized after the Component fields: "m_Size", "m_Center" (Vector3f),
// "m_IsViewVolume" (bool, aligned to 4).
class OcclusionArea : public Component {
public:
    OcclusionArea(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Size (1, 1, 1), centre 0, a view volume.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    Vector3f m_Size;
    Vector3f m_Center;
    bool m_IsViewVolume = false;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
};

// Register callback: ("OcclusionArea", 192, base Component).
void DeclareOcclusionAreaClass();
