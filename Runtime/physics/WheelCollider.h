#pragma once

#include <optional>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/JointSpring.h"
#include "Runtime/physics/WheelFrictionCurve.h"

class NxWheelShape;
struct NxWheelShapeDesc;

// Where a wheel touches the ground, as the last physics step left it.
struct WheelHit {
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;   // the tyre's rolling direction along the ground
    Vector3f sidewaysDir;  // its lateral direction
    float force = 0.0f;    // the suspension's push, newtons
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;  // the collider of the touched shape
};

// A wheel on the nearest rigid body up the hierarchy (ClassID 146): a
// suspension of `suspensionDistance` travel along the transform's −y axis
// from the centre, with a spring, a tyre of `radius` with a forward and a
// sideways friction curve, and an axle of `mass`. The kit's wheel shape does
// the simulation; this component owns the settings and hands every change to
// it, waking the body. Motor torque, brake torque and steer angle live only in
// the shape and start at 0 with every new shape. Without a body the wheel
// logs an error and has no shape; the settings are still stored. A wheel is
// never a trigger and takes no physic material.
//
// Radius and travel reach the kit scaled by |lossy scale y|, at least 0.00001.
// Serialized after the game object: "m_Center", "m_Radius",
// "m_SuspensionDistance", "m_SuspensionSpring", "m_Mass", "m_ForwardFriction",
// "m_SidewaysFriction", "m_Enabled", alignment.
class WheelCollider : public Collider {
public:
    // The centre is cleared and both curves are the kit's default tyre; the
    // rest comes from reset or data.
    WheelCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // An enabled flag read from data takes effect first; a live shape then
    // takes every stored setting again.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Centre zero, spring (1, 0, 0), both curves (1, 20000, 2, 10000, 1),
    // radius 1, travel 0.1, mass 1 (written directly).
    void Reset() override;
    // Fits the wheel to the local bounds (c, e) of the game object's renderer:
    // centre c, radius e.y, travel e.y × 0.1; the reset values without them.
    // Both curves become the reset curve. All through the setters.
    void ScriptReset() override;

    void SetEnabled(bool value) override;
    bool AcceptsMaterial() const override { return false; }
    // Builds the wheel shape on the body, or logs that there is none.
    void BuildShape(Rigidbody* ignore) override;
    void ApplyScale() override;
    bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const override;
    void OnTransformChanged(int32_t mask) override;
    void SetStaticPose() override;
    NxCCDSkeleton* MakeCCDSkeleton(float) override { return nullptr; }

    // Each stores the value and, with a shape, hands it on and wakes the body.
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetSuspensionDistance(float distance);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionSpring(const JointSpring& spring);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    // Stored as at least 0.00001; the kit takes its inverse.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }

    // Only a live shape takes these; without one they do nothing.
    void SetMotorTorque(float torque);
    void SetBrakeTorque(float torque);
    void SetSteerAngle(float degrees);
    // Degrees; 0 without a shape.
    float GetSteerAngle() const;
    // Axle revolutions per minute; 0 without a shape.
    float GetRpm() const;
    // The last step's ground contact into `hit`; false, `hit` untouched, in the air or without a shape.
    bool GetGroundHit(WheelHit& hit) const;

    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;
    NxWheelShape* GetWheelShape() const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer, bool& enabled);
    void FillDescriptor(NxWheelShapeDesc& desc) const;
    void WakeBody() const;

    Vector3f m_Center;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 0.0f;
    float m_SuspensionDistance = 0.0f;
    float m_Mass = 0.0f;
    // An enabled flag read from data, applied at the next awake.
    std::optional<bool> m_LoadedEnabled;
};

// Register callback: ("WheelCollider", 146, base Collider).
void DeclareWheelColliderClass();
