#pragma once

#include "Runtime/physics/2d/AnchoredJoint2D.h"
#include "Runtime/physics/2d/JointMotor2D.h"
#include "Runtime/physics/2d/JointTranslationLimits2D.h"

// Lets the connected body slide along an axis of the own body without
// turning relative to it (ClassID 234). The axis is at m_Angle degrees in
// the own body's frame; an optional motor (its speed converted by the
// degree factor, maximum force) and optional translation limits along the
// axis. Built as a Box2D prismatic joint. The relative angle held is the
// one at the first build, kept across rebuilds as the hinge's is.
//
// Serialized (type-tree version 2) after the AnchoredJoint2D fields:
// "m_Angle" (float), "m_UseMotor" (bool, alignment), "m_Motor"
// (JointMotor2D), "m_UseLimits" (bool, alignment), "m_TranslationLimits"
// (JointTranslationLimits2D).
class SliderJoint2D : public AnchoredJoint2D {
public:
    SliderJoint2D(MemoryLabel label, ObjectCreationMode mode);

    // The anchors' check, then the angle, the motor speed and the limits into
    // [-1000000, 1000000], the maximum force into [0, 1000000], and an upper
    // limit below the lower one raised to it.
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create() override;
    // Saves the joint's reference angle first, or with `forget` drops the saved one.
    void Destroy(bool forget) override;

    // The setters store the value; it takes effect when the joint is next built.
    void SetAngle(float degrees) { m_Angle = degrees; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    void SetMotor(const JointMotor2D& motor) { m_Motor = motor; }
    void SetUseLimits(bool use) { m_UseLimits = use; }
    void SetLimits(const JointTranslationLimits2D& limits) { m_TranslationLimits = limits; }
    float GetAngle() const { return m_Angle; }
    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    bool GetUseLimits() const { return m_UseLimits; }
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    float m_Angle = 0.0f;
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    bool m_HasSavedAngle = false;
    float m_SavedAngle = 0.0f;  // radians
};

// Register callback: ("SliderJoint2D", 234, base AnchoredJoint2D).
void DeclareSliderJoint2DClass();
