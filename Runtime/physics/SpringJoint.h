#pragma once

#include "Runtime/physics/Joint.h"

// Pulls its body and the connected body (or the world) together with a
// damped spring while the distance between their anchors lies outside
// [minDistance, maxDistance] (ClassID 145): a kit distance joint with the
// maximum, the minimum and the spring switched on. The kit always gets the
// smaller of the two distances as its minimum.
//
// Serialized after the Component fields: "m_ConnectedBody", "m_Anchor",
// "m_AutoConfigureConnectedAnchor", alignment, "m_ConnectedAnchor",
// "m_Spring", "m_Damper", "m_MinDistance", "m_MaxDistance", then the joint's tail.
class SpringJoint : public Joint {
public:
    SpringJoint(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The joint's reset, then distances 0 and 0.5, spring 2, damper 0.2.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void SetEnableCollision(bool value) override;
    void Build() override;
    void RefreshFrames(int flags) override;

    // Each stores the value and updates a live kit joint.
    void SetSpring(float spring);
    float GetSpring() const { return m_Spring; }
    void SetDamper(float damper);
    float GetDamper() const { return m_Damper; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    // Stored only; the next build passes it on.
    void SetMinDistance(float distance) { m_MinDistance = distance; }
    float GetMinDistance() const { return m_MinDistance; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Spring = 0.0f;
    float m_Damper = 0.0f;
};

// Register callback: ("SpringJoint", 145, base Joint).
void DeclareSpringJointClass();
