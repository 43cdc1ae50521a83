#pragma once

#include "Runtime/physics/2d/AnchoredJoint2D.h"

// Holds the two anchors at a distance (ClassID 232): exactly that distance
// (a rigid rod), or with "max distance only" at most that distance (a rope:
// the bodies may come closer). Built as a Box2D distance joint without
// stiffness; the rope's lower limit is the library's linear slop.
//
// Serialized after the AnchoredJoint2D fields: "m_Distance" (float),
// "m_MaxDistanceOnly" (bool, alignment).
class DistanceJoint2D : public AnchoredJoint2D {
public:
    static constexpr float kMinDistance = 0.005f;

    DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode);

    // The anchors' check, then the distance into [0.005, 1000000].
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create() override;

    // The setters store the value; it takes effect when the joint is next built.
    void SetDistance(float distance) { m_Distance = distance; }
    void SetMaxDistanceOnly(bool maxOnly) { m_MaxDistanceOnly = maxOnly; }
    float GetDistance() const { return m_Distance; }
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;
};

// Register callback: ("DistanceJoint2D", 232, base AnchoredJoint2D).
void DeclareDistanceJoint2DClass();
