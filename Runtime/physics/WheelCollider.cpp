/*
 * Keeps a wheel's settings in fields and mirrors them into a kit wheel shape. BuildShape fills a
 * descriptor from the fields and attaches it when a rigid body is found; after that each setter
 * stores its value, pushes the scaled or converted form to the shape and wakes the body. Transform
 * changes take the same route through OnTransformChanged, which poses the shape and rescales it if
 * needed. Data loading writes the fields directly, so OnAwake runs them through the setters again,
 * and an enabled flag read from data waits in m_LoadedEnabled until then.
 */
#include "Runtime/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxWheelShape.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scene/TransformTypes.h"

namespace {

constexpr int32_t kWheelEnabledMetaFlags = 0x101;
constexpr int32_t kWheelCenterChangedMask = 3;
constexpr float kWheelMinimumSize = 0.00001f;
constexpr float kWheelMinimumMass = 0.00001f;
// This is the inverse of kWheelMinimumMass (1 / 0.00001), so InverseMass does not jump at the
// limit.
constexpr float kWheelMaximumInverseMass = 100000.0f;
// How long a change keeps the body awake, seconds.
constexpr float kWheelWakeTime = 0.4f;
// The kit's frictionless material without friction, made with the main scene.
constexpr uint16_t kWheelMaterialIndex = 2;
constexpr float kWheelPi = 3.1415927f;
constexpr double kWheelTwoPi = 6.2831854820251465;

constexpr WheelFrictionCurve kWheelResetCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
constexpr JointSpring kWheelResetSpring{1.0f, 0.0f, 0.0f};

const char* const kWheelNeedsBody = "WheelCollider requires an attached Rigidbody to function.";

NxTireFunctionDesc ToKit(const WheelFrictionCurve& curve)
{
    NxTireFunctionDesc function;
    function.extremumSlip = curve.extremumSlip;
    function.extremumValue = curve.extremumValue;
    function.asymptoteSlip = curve.asymptoteSlip;
    function.asymptoteValue = curve.asymptoteValue;
    function.stiffnessFactor = curve.stiffnessFactor;
    return function;
}

NxSpringDesc ToKit(const JointSpring& spring) { return {spring.spring, spring.damper, spring.targetPosition}; }

// Reads the values out of a default-constructed kit descriptor, so no copy of them has to be kept
// here.
WheelFrictionCurve KitDefaultCurve()
{
    const NxTireFunctionDesc kit;
    return {kit.extremumSlip, kit.extremumValue, kit.asymptoteSlip, kit.asymptoteValue, kit.stiffnessFactor};
}

// A mass of 20 gives 0.05, while zero or a negative mass gives 100000 instead of a division by
// zero or a negative inverse. The limit is needed here too, because a mass read from data does not
// pass through the clamp in SetMass.
float InverseMass(float mass) { return mass < kWheelMinimumMass ? kWheelMaximumInverseMass : 1.0f / mass; }

}  // namespace

WheelCollider::WheelCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_ForwardFriction(KitDefaultCurve()), m_SidewaysFriction(KitDefaultCurve())
{
}

ClassID WheelCollider::GetClassID() const { return ClassIDs::WheelCollider; }

void WheelCollider::OnAwake(int32_t mode)
{
    // The pending flag is emptied once taken, because TransferWrite prefers it over GetEnabled and
    // would otherwise go on writing the loaded value.
    if (m_LoadedEnabled.has_value()) {
        const bool enabled = *m_LoadedEnabled;
        m_LoadedEnabled.reset();
        Collider::SetEnabled(enabled);
    }
    // Reading and Reset write the fields without telling the shape. Handing each field to its own
    // setter pushes it across; SetMass sees an equal value and leaves the field as it is.
    if (m_Shape != nullptr) {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Collider::OnAwake(mode);
}

void WheelCollider::SetEnabled(bool value)
{
    // An explicit choice beats a flag that was read but not yet applied; without this the next
    // OnAwake would bring the loaded value back.
    m_LoadedEnabled.reset();
    Collider::SetEnabled(value);
}

// ---- Serialization ----
// The wheel's stream leaves out the collider's material and trigger flag: the
// game object comes first, the enabled flag last.

template <class TransferT>
void WheelCollider::TransferFields(TransferT& transfer, bool& enabled)
{
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    transfer.Transfer(enabled, "m_Enabled", kWheelEnabledMetaFlags);
    transfer.AlignTo4();
}

void WheelCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    // Between a read and the next awake the loaded flag is the newer one, so writing in that
    // interval gives back what was read.
    bool enabled = m_LoadedEnabled.value_or(GetEnabled());
    TransferFields(transfer, enabled);
}

void WheelCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    bool enabled = m_LoadedEnabled.value_or(GetEnabled());
    TransferFields(transfer, enabled);
    // The flag is only parked here. OnAwake applies it through Collider::SetEnabled.
    m_LoadedEnabled = enabled;
}

void WheelCollider::TransferReferences(ReferenceRemapTransfer& transfer) { Component::TransferReferences(transfer); }

void WheelCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    bool enabled = GetEnabled();
    TransferFields(transfer, enabled);
}

// ---- Defaults ----

void WheelCollider::Reset()
{
    // Only fields change here, so a live shape keeps its old values until the setters or a build
    // hand the new ones over.
    Collider::Reset();
    m_Center = Vector3f();
    m_SuspensionSpring = kWheelResetSpring;
    m_ForwardFriction = kWheelResetCurve;
    m_SidewaysFriction = kWheelResetCurve;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

void WheelCollider::ScriptReset()
{
    Collider::ScriptReset();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    // The extent is half the box's size, so its y component serves as the radius: an extent of 0.4
    // gives radius 0.4 and travel 0.04. Spring and mass are not set here.
    if (gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds)) {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(bounds.m_Extent.y * 0.1f);
    } else {
        SetCenter(Vector3f());
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(kWheelResetCurve);
    SetSidewaysFriction(kWheelResetCurve);
}

// ---- Sizes ----

float WheelCollider::GetScaledRadius() const
{
    // Only the y scale counts. A radius of 0.5 under a y scale of -2 gives 1, and a zero scale
    // gives the minimum instead of 0.
    return std::max(std::fabs(m_Radius * GetLossyScale().y), kWheelMinimumSize);
}

float WheelCollider::GetScaledSuspensionDistance() const
{
    return std::max(std::fabs(m_SuspensionDistance * GetLossyScale().y), kWheelMinimumSize);
}

NxWheelShape* WheelCollider::GetWheelShape() const { return m_Shape != nullptr ? m_Shape->isWheel() : nullptr; }

void WheelCollider::WakeBody() const
{
    // Needs a shape: callers test for one first, since m_Shape is used without a check.
    NxActor& actor = m_Shape->getActor();
    if (actor.isDynamic())
        actor.wakeUp(kWheelWakeTime);
}

// ---- Settings ----

void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The centre is part of the shape's pose and not a wheel property, so it goes through the
    // transform path, which also wakes the body.
    if (m_Shape != nullptr)
        OnTransformChanged(kWheelCenterChangedMask);
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (NxWheelShape* wheel = GetWheelShape()) {
        // The kit gets the scaled radius while the field keeps the unscaled one, so a later scale
        // change can start from it again.
        wheel->setRadius(GetScaledRadius());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (NxWheelShape* wheel = GetWheelShape()) {
        wheel->setSuspensionTravel(GetScaledSuspensionDistance());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (NxWheelShape* wheel = GetWheelShape()) {
        wheel->setSuspension(ToKit(spring));
        WakeBody();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_ForwardFriction = curve;
    if (NxWheelShape* wheel = GetWheelShape()) {
        wheel->setLongitudinalTireForceFunction(ToKit(curve));
        WakeBody();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_SidewaysFriction = curve;
    if (NxWheelShape* wheel = GetWheelShape()) {
        wheel->setLateralTireForceFunction(ToKit(curve));
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    // A mass of 0 is stored as 0.00001 and reaches the kit as an inverse of about 100000.
    if (mass != m_Mass)
        m_Mass = std::max(mass, kWheelMinimumMass);
    if (NxWheelShape* wheel = GetWheelShape()) {
        wheel->setInverseWheelMass(InverseMass(m_Mass));
        WakeBody();
    }
}

void WheelCollider::SetMotorTorque(float torque)
{
    if (NxWheelShape* wheel = GetWheelShape()) {
        wheel->setMotorTorque(torque);
        WakeBody();
    }
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (NxWheelShape* wheel = GetWheelShape()) {
        wheel->setBrakeTorque(torque);
        WakeBody();
    }
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (NxWheelShape* wheel = GetWheelShape()) {
        // The kit works in radians: 90 degrees becomes 0.25 * 2 * pi, about 1.571. GetSteerAngle
        // undoes exactly this.
        wheel->setSteerAngle(degrees / 360.0f * 2.0f * kWheelPi);
        WakeBody();
    }
}

float WheelCollider::GetSteerAngle() const
{
    const NxWheelShape* wheel = GetWheelShape();
    return wheel != nullptr ? wheel->getSteerAngle() * 0.5f / kWheelPi * 360.0f : 0.0f;
}

float WheelCollider::GetRpm() const
{
    const NxWheelShape* wheel = GetWheelShape();
    // Turns radians per second into revolutions per minute: an axle speed of 10 gives 10 / 6.283 *
    // 60, about 95.5.
    return wheel != nullptr ? static_cast<float>(static_cast<double>(wheel->getAxleSpeed()) / kWheelTwoPi * 60.0)
                            : 0.0f;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    const NxWheelShape* wheel = GetWheelShape();
    NxWheelContactData contact;
    // A missing wheel and a wheel in the air both end as a null ground shape. The contact goes
    // into a local first, so the caller's hit is written only once a ground shape is known.
    const NxShape* ground = wheel != nullptr ? wheel->getContact(contact) : nullptr;
    if (ground == nullptr)
        return false;
    hit.point = FromNx(contact.contactPoint);
    hit.normal = FromNx(contact.contactNormal);
    hit.forwardDir = FromNx(contact.longitudinalDirection);
    hit.sidewaysDir = FromNx(contact.lateralDirection);
    hit.force = contact.contactForce;
    hit.forwardSlip = contact.longitudinalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    hit.collider = static_cast<Collider*>(ground->userData);
    return true;
}

// ---- Shape ----

void WheelCollider::FillDescriptor(NxWheelShapeDesc& desc) const
{
    desc.radius = GetScaledRadius();
    desc.suspensionTravel = GetScaledSuspensionDistance();
    desc.suspension = ToKit(m_SuspensionSpring);
    desc.longitudinalTireForceFunction = ToKit(m_ForwardFriction);
    desc.lateralTireForceFunction = ToKit(m_SidewaysFriction);
    desc.inverseWheelMass = InverseMass(m_Mass);
    desc.wheelFlags = NxWheelInputLateralSlipVelocity | NxWheelInputLongitudinalSlipVelocity;
    desc.motorTorque = 0.0f;
    desc.brakeTorque = 0.0f;
    desc.steerAngle = 0.0f;
    desc.materialIndex = kWheelMaterialIndex;
}

void WheelCollider::BuildShape(Rigidbody* ignore)
{
    // Releasing comes first, so a wheel that has lost its body also loses its old shape when the
    // check below returns early.
    ReleaseShape();
    NxWheelShapeDesc desc;
    FillDescriptor(desc);
    Collider::SetIsTrigger(false);
    // The body has to be looked for before attaching, with the same ignore argument that
    // AttachShape gets.
    if (FindBodyToAttach(ignore) == nullptr) {
        ErrorString(kWheelNeedsBody, GetInstanceID());
        return;
    }
    AttachShape(desc, false, ignore);
}

void WheelCollider::ApplyScale()
{
    NxWheelShape* wheel = GetWheelShape();
    if (wheel == nullptr)
        return;
    wheel->setRadius(GetScaledRadius());
    wheel->setSuspensionTravel(GetScaledSuspensionDistance());
    WakeBody();
}

bool WheelCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseWithCenter(collider, body, m_Center, result);
}

void WheelCollider::OnTransformChanged(int32_t mask)
{
    OnTransformChangedBase(mask);
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetAttachedRigidbody()) {
        Matrix4x4f pose;
        // When no local pose can be computed, the shape keeps its previous one.
        if (ComputeLocalPose(*GetGameObject().GetTransform(), *body->GetGameObject().GetTransform(), pose))
            m_Shape->setLocalPose(ToNxPose(pose));
    } else {
        // Without an attached body there is nothing to be relative to, so the pose comes from the
        // static path.
        SetStaticPose();
    }
    // Sizes depend on the lossy scale alone, so moves and rotations skip this. ApplyScale wakes
    // the body itself; the call below covers the changes that do not scale.
    if ((static_cast<uint32_t>(mask) & kScaleChanged) != 0)
        ApplyScale();
    WakeBody();
}

void WheelCollider::SetStaticPose() { SetStaticPoseWithCenter(m_Center); }

// ---- Class ----

void DeclareWheelColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::WheelCollider, ClassIDs::Collider, "WheelCollider", sizeof(WheelCollider),
                           &ProduceObject<WheelCollider>, false, ComponentCallbackTraitsOf<WheelCollider>());
}
