#pragma once

#include "Runtime/physics/Joint.h"

// Holds its body to the connected body (or the world) in their current
// relative pose (ClassID 138): a kit six-axis joint with every motion locked.
//
// Serialized after the Component fields: "m_ConnectedBody", "m_BreakForce",
// "m_BreakTorque", "m_EnableCollision" (no anchor or axis).
class FixedJoint : public Joint {
public:
    FixedJoint(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void SetEnableCollision(bool value) override;
    void Build() override;
    void RefreshFrames(int flags) override;
};

// Register callback: ("FixedJoint", 138, base Joint).
void DeclareFixedJointClass();
