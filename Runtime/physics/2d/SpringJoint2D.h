#pragma once

#include "Runtime/physics/2d/AnchoredJoint2D.h"

// Pulls the two anchors towards a distance like a spring (ClassID 231) of
// that frequency (Hz) and damping ratio; a frequency of 0 holds them at
// exactly the distance (a rigid rod). Built as a Box2D distance joint whose
// stiffness and damping come from the frequency, the damping ratio and the
// bodies' masses when the joint is built; the spring never lets the anchors
// closer than the library's linear slop.
//
// Serialized after the AnchoredJoint2D fields: "m_Distance",
// "m_DampingRatio", "m_Frequency" (floats).
class SpringJoint2D : public AnchoredJoint2D {
public:
    SpringJoint2D(MemoryLabel label, ObjectCreationMode mode);

    // The anchors' check, then the distance into [0.005, 1000000], the
    // damping ratio into [0, 1] and the frequency into [0, 1000000].
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create() override;

    // The setters store the value; it takes effect when the joint is next built.
    void SetDistance(float distance) { m_Distance = distance; }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; }
    void SetFrequency(float frequency) { m_Frequency = frequency; }
    float GetDistance() const { return m_Distance; }
    float GetDampingRatio() const { return m_DampingRatio; }
    float GetFrequency() const { return m_Frequency; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;
};

// Register callback: ("SpringJoint2D", 231, base AnchoredJoint2D).
void DeclareSpringJoint2DClass();
