#pragma once

#include "Platform/PhysicsKit/NxShape.h"
#include "Platform/PhysicsKit/NxWheelShapeDesc.h"

class btCollisionWorld;
class btVector3;

// A wheel on its actor. It has no solid of its own: no contact, no volume.
// Each step of an awake actor it looks for the ground with a ray from
// the shape's origin along its −y axis, suspensionTravel + radius long:
// - the suspension is compressed by x = travel + radius − the hit distance,
//   at most travel, and pushes the actor along the shape's +y axis, at the
//   contact, with max(0, spring × (x − targetValue × travel) + damper × dx/dt);
// - the tyre rolls along the shape's z axis turned by the steer angle about y,
//   laid onto the ground. Its slip velocities are the contact's speed forward
//   minus axle speed × radius (longitudinal) and its speed sideways
//   (lateral); each tyre function gives a force at |slip| that opposes the
//   slip, never more than cancels it within the step;
// - the axle (inertia = wheel mass × radius²) turns under the motor torque,
//   the brake torque (which stops it but never turns it back) and the
//   longitudinal tyre force × radius.
// A touched moving body takes the opposite pushes. Without ground the wheel
// pushes nothing and the axle turns under its torques alone.
class NxWheelShape final : public NxShape {
public:
    NxWheelShape(NxActor& actor, const NxWheelShapeDesc& desc);
    ~NxWheelShape() override;

    // Each setter refuses (error 1) a value that is not finite or out of its range.
    void setRadius(float radius);  // above 0
    float getRadius() const { return m_Radius; }
    void setSuspensionTravel(float travel);  // 0 or more
    float getSuspensionTravel() const { return m_SuspensionTravel; }
    void setSuspension(const NxSpringDesc& spring);
    NxSpringDesc getSuspension() const { return m_Suspension; }
    void setLongitudinalTireForceFunction(const NxTireFunctionDesc& function);
    NxTireFunctionDesc getLongitudinalTireForceFunction() const { return m_LongitudinalFunction; }
    void setLateralTireForceFunction(const NxTireFunctionDesc& function);
    NxTireFunctionDesc getLateralTireForceFunction() const { return m_LateralFunction; }
    void setInverseWheelMass(float inverseMass);  // above 0
    float getInverseWheelMass() const { return m_InverseWheelMass; }
    void setWheelFlags(uint32_t flags) { m_WheelFlags = flags; }
    uint32_t getWheelFlags() const { return m_WheelFlags; }
    void setMotorTorque(float torque);
    float getMotorTorque() const { return m_MotorTorque; }
    void setBrakeTorque(float torque);  // a negative torque brakes nothing
    float getBrakeTorque() const { return m_BrakeTorque; }
    void setSteerAngle(float angle);  // radians
    float getSteerAngle() const { return m_SteerAngle; }
    void setAxleSpeed(float speed);  // radians per second
    float getAxleSpeed() const { return m_AxleSpeed; }

    // The shape the wheel stood on after the last step, with the contact in
    // `data`; null, `data` untouched, when it touched nothing.
    NxShape* getContact(NxWheelContactData& data) const;

    float volume() const override { return 0.0f; }
    // A solid sphere of the wheel's radius, for an actor that has nothing else.
    NxVec3 inertiaForMass(float mass) const override;

    // Inside the kit, a step of `dt` seconds: first every wheel finds its
    // ground and pushes with its suspension, then every wheel rolls its tyre.
    void suspend(btCollisionWorld& world, float dt);
    void roll(float dt);
    // The contact goes when the shape it touched does.
    void forgetContact(const NxShape& shape);

private:
    bool refuse(const char* message) const;
    // Motor torque and brake over the step, without ground.
    void turnAxle(float dt);
    void recordSlips(const btVector3& velocity);

    float m_Radius;
    float m_SuspensionTravel;
    NxSpringDesc m_Suspension;
    NxTireFunctionDesc m_LongitudinalFunction;
    NxTireFunctionDesc m_LateralFunction;
    float m_InverseWheelMass;
    uint32_t m_WheelFlags;
    float m_MotorTorque;
    float m_BrakeTorque;
    float m_SteerAngle;
    float m_AxleSpeed = 0.0f;
    NxShape* m_ContactShape = nullptr;
    bool m_Rolling = false;  // on the ground of this step, with an actor that moves
    NxWheelContactData m_Contact;
};
