/*
 * Simulates a wheel as a ray with a spring, an axle and a tyre. In each step suspend casts the
 * ray, stores the contact and pushes with the spring; roll then reads that contact back, applies
 * the tyre's impulses and updates the axle speed. m_Rolling links the two: suspend sets it only
 * when a dynamic, non-kinematic actor stands on ground, and roll does nothing without it. In the
 * other cases of an awake actor, turnAxle advances the axle by its torques alone. All pushes go
 * through ContactPair, which reads the bodies' velocities afresh on each call, so the order of the
 * impulses matters.
 */
#include "Platform/PhysicsKit/NxWheelShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/KitExactRay.h"
#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxScene.h"

using namespace bullet_convert;

namespace {

// Force of a tyre function at a slip of 0 or more: a cubic that leaves the
// origin at three times the chord's slope and meets the extremum flat, then a
// smooth step on to the asymptote, flat beyond. Never below 0.
float TireForce(const NxTireFunctionDesc& function, float slip)
{
    // The strict comparisons keep both divisions from a zero divisor: with extremumSlip 0 no slip
    // enters the first branch, and with equal slips none enters the second.
    float value;
    if (slip < function.extremumSlip) {
        // At half the extremum slip, rest is 0.5 and the value is 1 − 0.125 = 0.875 of the
        // extremum.
        const float rest = 1.0f - slip / function.extremumSlip;
        value = function.extremumValue * (1.0f - rest * rest * rest);
    } else if (slip < function.asymptoteSlip) {
        // t runs from 0 at the extremum to 1 at the asymptote; at t = 0.5 the smooth step is also
        // 0.5, halfway between the two values.
        const float t = (slip - function.extremumSlip) / (function.asymptoteSlip - function.extremumSlip);
        value = function.extremumValue + (function.asymptoteValue - function.extremumValue) * t * t * (3.0f - 2.0f * t);
    } else {
        value = function.asymptoteValue;
    }
    return std::max(0.0f, value * function.stiffnessFactor);
}

// Zero counts as positive, which does no harm where it is used: the impulse it multiplies is then
// zero too.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

// The nearest shape along the ray that a wheel stands on: not of the wheel's
// own actor, not a trigger or a wheel, and in a group that collides with the wheel's.
class GroundRay final : public btCollisionWorld::RayResultCallback {
public:
    GroundRay(const NxScene& scene, const btCollisionObject& own, uint16_t group, const btVector3& from,
              const btVector3& dir, float reach)
        : m_Scene(scene), m_Own(own), m_Group(group), m_Exact(from, dir, reach), m_Reach(reach)
    {
        // Bullet's default ray test against convex shapes misses their surface by millimetres.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Drops the wheel's own body before any shape test, since the ray starts at the wheel's
        // origin and could strike the actor's other shapes.
        return proxy->m_clientObject != &m_Own && RayResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const auto* actor = static_cast<const NxActor*>(result.m_collisionObject->getUserPointer());
        // Without shape info the body's first child is meant.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        NxShape* shape = actor != nullptr ? actor->shapeForChild(child) : nullptr;
        // Returning the current closest fraction leaves the search as it was, so a refused shape
        // does not hide the ground behind it.
        if (shape == nullptr || shape->isTrigger() || shape->getType() == NxShapeType::Wheel ||
            !m_Scene.getGroupCollisionFlag(m_Group, shape->getGroup()))
            return m_closestHitFraction;
        btScalar fraction = result.m_hitFraction;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Boxes, spheres and capsules are struck exactly: Bullet's test drifts with the shape's size.
        if (KitExactRay::answersFor(*shape)) {
            KitExactRay::Hit exact;
            if (!m_Exact.hitShape(*shape, shape->bulletWorldTransform(), exact))
                return m_closestHitFraction;
            // Turns a distance back into Bullet's 0 to 1 fraction: 0.35 along a reach of 0.7
            // becomes 0.5.
            fraction = m_Reach > 0.0 ? static_cast<btScalar>(exact.distance / m_Reach) : 0.0f;
            normal = exact.normal;
            // Bullet compared its own fraction with the closest so far, not the exact one, so the
            // comparison is made again here.
            if (fraction >= m_closestHitFraction)
                return m_closestHitFraction;
        }
        m_closestHitFraction = fraction;
        // hasHit() tests this pointer, so suspend sees no ground unless it is set.
        m_collisionObject = result.m_collisionObject;
        m_Shape = shape;
        m_Normal = normal;
        return m_closestHitFraction;
    }

    NxShape* shape() const { return m_Shape; }
    const btVector3& normal() const { return m_Normal; }

private:
    const NxScene& m_Scene;
    const btCollisionObject& m_Own;
    uint16_t m_Group;
    KitExactRay m_Exact;
    double m_Reach;
    NxShape* m_Shape = nullptr;
    btVector3 m_Normal{0, 1, 0};
};

// The wheel's actor and the ground at one contact point, within a step.
class ContactPair {
public:
    ContactPair(btRigidBody& own, btRigidBody& ground, const btVector3& point)
        : m_Own(own), m_Ground(ground), m_Point(point)
    {
    }

    btVector3 relativeVelocity() const { return velocityOf(m_Own) - velocityOf(m_Ground); }
    // Inverse of the mass an impulse along `direction` at the point meets.
    float denominator(const btVector3& direction) const
    {
        float sum = m_Own.computeImpulseDenominator(m_Point, direction);
        // Static and kinematic ground counts as infinitely heavy and adds nothing to the inverse
        // mass.
        if (groundMoves())
            sum += m_Ground.computeImpulseDenominator(m_Point, direction);
        return sum;
    }
    // The impulse on the wheel's actor; a moving ground takes the opposite.
    void push(const btVector3& impulse) const
    {
        // Bullet takes the point of application relative to the centre of mass, so an off-centre
        // push also turns the body.
        m_Own.applyImpulse(impulse, m_Point - m_Own.getCenterOfMassPosition());
        if (!groundMoves())
            return;
        // A sleeping body would not be moved by the impulse, so it is woken first.
        m_Ground.activate();
        m_Ground.applyImpulse(-impulse, m_Point - m_Ground.getCenterOfMassPosition());
    }

private:
    btVector3 velocityOf(const btRigidBody& body) const
    {
        return body.getVelocityInLocalPoint(m_Point - body.getCenterOfMassPosition());
    }
    bool groundMoves() const { return !m_Ground.isStaticOrKinematicObject(); }

    btRigidBody& m_Own;
    btRigidBody& m_Ground;
    btVector3 m_Point;
};

// The impulse the tyre gives along `direction` against the slip there: the
// tyre function's force over the step, at most what cancels the slip.
void Grip(const ContactPair& pair, const btVector3& direction, const NxTireFunctionDesc& function, float dt)
{
    const float slip = pair.relativeVelocity().dot(direction);
    // With slip 2, inverse mass 0.01, tyre force 6000 and dt 1/60, the tyre offers 100 and
    // cancelling would take 200; 100 is applied and the slip falls to 1.
    const float impulse = std::min(TireForce(function, std::fabs(slip)) * dt, std::fabs(slip) / pair.denominator(direction));
    pair.push(direction * (-Sign(slip) * impulse));
}

// The axle during one step on the ground.
struct Axle {
    float speed;             // radians per second, the motor's turn included
    float radius;
    float inverseWheelMass;  // radius² ÷ the axle's inertia
    float brakeImpulse;      // the most the brake takes from the axle's angular momentum
};

// The longitudinal impulse on the actor and the axle's speed after it. When
// the brake can hold the wheel still while the tyre grips or slides, it does;
// else the brake gives all it has and the tyre closes the slip as far as its
// force allows.
float Roll(const ContactPair& pair, const btVector3& forward, const NxTireFunctionDesc& function, const Axle& axle,
           float dt)
{
    // inverseWheelMass is radius² ÷ inertia, so dividing by radius² leaves 1 ÷ inertia.
    const float inverseInertia = axle.inverseWheelMass / (axle.radius * axle.radius);
    const float body = pair.denominator(forward);
    const float speed = pair.relativeVelocity().dot(forward);
    // On a locked wheel the whole ground speed is slip, so this is the tyre's impulse if the axle
    // stood still.
    const float locked = -Sign(speed) * std::min(TireForce(function, std::fabs(speed)) * dt, std::fabs(speed) / body);
    // The angular impulse the brake must give for the axle to end at zero, against both its
    // present spin and the tyre's reaction.
    const float holding = locked * axle.radius - axle.speed / inverseInertia;
    if (axle.brakeImpulse > 0.0f && std::fabs(holding) <= axle.brakeImpulse) {
        pair.push(forward * locked);
        return 0.0f;
    }
    // The brake works in the direction that holding the wheel would need.
    const float fullBrake = axle.brakeImpulse > 0.0f ? std::copysign(axle.brakeImpulse, holding) : 0.0f;
    const float slip = speed - axle.speed * axle.radius;
    const float capacity = TireForce(function, std::fabs(slip)) * dt;
    // An impulse J changes the slip by J × (body + inverseWheelMass), as it moves the actor and
    // turns the axle at once; solving for zero slip after the brake gives this quotient. The clamp
    // then limits it to the tyre's force over the step.
    const float impulse = std::clamp((fullBrake * axle.radius * inverseInertia - slip) / (body + axle.inverseWheelMass),
                                     -capacity, capacity);
    // With less grip than the brake's, the brake stops the axle and no more.
    const float brake = std::clamp(impulse * axle.radius - axle.speed / inverseInertia, -axle.brakeImpulse,
                                   axle.brakeImpulse);
    pair.push(forward * impulse);
    // With radius 0.5, inverse inertia 4, no brake, axle speed 10 and an impulse of 2, the axle
    // ends at 10 − 2 × 0.5 × 4 = 6.
    return axle.speed + (brake - impulse * axle.radius) * inverseInertia;
}

}  // namespace

NxWheelShape::NxWheelShape(NxActor& actor, const NxWheelShapeDesc& desc)
    : NxShape(actor, desc, std::make_unique<btEmptyShape>()), m_Radius(desc.radius),
      m_SuspensionTravel(desc.suspensionTravel), m_Suspension(desc.suspension),
      m_LongitudinalFunction(desc.longitudinalTireForceFunction), m_LateralFunction(desc.lateralTireForceFunction),
      m_InverseWheelMass(desc.inverseWheelMass), m_WheelFlags(desc.wheelFlags), m_MotorTorque(desc.motorTorque),
      m_BrakeTorque(desc.brakeTorque), m_SteerAngle(desc.steerAngle)
{
    // Registered last, when the members are set; the destructor takes the wheel out of the same
    // scene again.
    actor.getScene().addWheel(*this);
}

NxWheelShape::~NxWheelShape() { getActor().getScene().removeWheel(*this); }

bool NxWheelShape::refuse(const char* message) const
{
    // The file and line reported are this helper's, so the message has to name the setter. The
    // setters return after it and keep their old value.
    getActor().reportError(NxErrorInvalidParameter, message, __FILE__, __LINE__);
    return false;
}

// ---- settings -------------------------------------------------------------------

void NxWheelShape::setRadius(float radius)
{
    // Zero is refused too, because turnAxle and roll divide by the radius squared.
    if (!std::isfinite(radius) || radius <= 0.0f) {
        refuse("NxWheelShape::setRadius: the radius must be above zero");
        return;
    }
    m_Radius = radius;
}

void NxWheelShape::setSuspensionTravel(float travel)
{
    if (!std::isfinite(travel) || travel < 0.0f) {
        refuse("NxWheelShape::setSuspensionTravel: the travel must not be negative");
        return;
    }
    m_SuspensionTravel = travel;
}

void NxWheelShape::setSuspension(const NxSpringDesc& spring)
{
    if (!std::isfinite(spring.spring) || !std::isfinite(spring.damper) || !std::isfinite(spring.targetValue)) {
        refuse("NxWheelShape::setSuspension: the spring is not finite");
        return;
    }
    m_Suspension = spring;
}

void NxWheelShape::setLongitudinalTireForceFunction(const NxTireFunctionDesc& function)
{
    if (!function.isValid()) {
        refuse("NxWheelShape::setLongitudinalTireForceFunction: the function is not finite");
        return;
    }
    m_LongitudinalFunction = function;
}

void NxWheelShape::setLateralTireForceFunction(const NxTireFunctionDesc& function)
{
    if (!function.isValid()) {
        refuse("NxWheelShape::setLateralTireForceFunction: the function is not finite");
        return;
    }
    m_LateralFunction = function;
}

void NxWheelShape::setInverseWheelMass(float inverseMass)
{
    // Roll divides by the inverse inertia made from this value, so zero cannot be let in.
    if (!std::isfinite(inverseMass) || inverseMass <= 0.0f) {
        refuse("NxWheelShape::setInverseWheelMass: the inverse mass must be above zero");
        return;
    }
    m_InverseWheelMass = inverseMass;
}

void NxWheelShape::setMotorTorque(float torque)
{
    if (!std::isfinite(torque)) {
        refuse("NxWheelShape::setMotorTorque: the torque is not finite");
        return;
    }
    m_MotorTorque = torque;
}

void NxWheelShape::setBrakeTorque(float torque)
{
    // A negative torque is stored as given; turnAxle and roll raise it to zero when they use it.
    if (!std::isfinite(torque)) {
        refuse("NxWheelShape::setBrakeTorque: the torque is not finite");
        return;
    }
    m_BrakeTorque = torque;
}

void NxWheelShape::setSteerAngle(float angle)
{
    if (!std::isfinite(angle)) {
        refuse("NxWheelShape::setSteerAngle: the angle is not finite");
        return;
    }
    m_SteerAngle = angle;
}

void NxWheelShape::setAxleSpeed(float speed)
{
    if (!std::isfinite(speed)) {
        refuse("NxWheelShape::setAxleSpeed: the speed is not finite");
        return;
    }
    m_AxleSpeed = speed;
}

NxShape* NxWheelShape::getContact(NxWheelContactData& data) const
{
    // m_Contact keeps its last values after the wheel leaves the ground, so only m_ContactShape
    // tells whether they hold.
    if (m_ContactShape != nullptr)
        data = m_Contact;
    return m_ContactShape;
}

NxVec3 NxWheelShape::inertiaForMass(float mass) const
{
    const float inertia = 0.4f * mass * m_Radius * m_Radius;
    return {inertia, inertia, inertia};
}

void NxWheelShape::forgetContact(const NxShape& shape)
{
    // Keeps getContact from handing out a pointer to a shape that is gone.
    if (m_ContactShape == &shape)
        m_ContactShape = nullptr;
}

// ---- the step ---------------------------------------------------------------------

void NxWheelShape::turnAxle(float dt)
{
    const float inverseInertia = m_InverseWheelMass / (m_Radius * m_Radius);
    m_AxleSpeed += m_MotorTorque * inverseInertia * dt;
    // The motor acts first and the brake then takes from the size of the speed, stopping at zero.
    // With inverse inertia 0.2 and dt 0.02, a motor torque of 100 adds 0.4 to an axle at rest and
    // a brake torque of 200 can take 0.8, so the axle stays still.
    const float braked = std::max(0.0f, std::fabs(m_AxleSpeed) - std::max(0.0f, m_BrakeTorque) * inverseInertia * dt);
    m_AxleSpeed = std::copysign(braked, m_AxleSpeed);
}

void NxWheelShape::suspend(btCollisionWorld& world, float dt)
{
    // Cleared before any return, so roll cannot act on the contact of an earlier step.
    m_Rolling = false;
    NxActor& actor = getActor();
    // A sleeping actor keeps its last contact and axle speed.
    if (actor.isSleeping())
        return;
    const btTransform pose = ToBullet(getGlobalPose());
    const btVector3 up = pose.getBasis().getColumn(1).normalized();
    const btVector3 from = pose.getOrigin();
    const float reach = m_SuspensionTravel + m_Radius;
    GroundRay ray(actor.getScene(), actor.bullet(), getGroup(), from, -up, reach);
    world.rayTest(from, from - up * reach, ray);
    if (!ray.hasHit()) {
        m_ContactShape = nullptr;
        turnAxle(dt);
        return;
    }

    // The ray was cast over exactly this length, so the fraction scales back to the hit point.
    const btVector3 point = from - up * (reach * ray.m_closestHitFraction);
    btVector3 normal = ray.normal().normalized();
    // The normal is kept on the wheel's side, since the lateral direction is a cross product with
    // it and would otherwise flip.
    if (normal.dot(up) < 0.0f)
        normal = -normal;
    // The steering turn is applied in the shape's own frame, before the pose, so it is about the
    // shape's y axis and not the world's.
    const btVector3 heading = pose.getBasis() * btMatrix3x3(btQuaternion(btVector3(0, 1, 0), m_SteerAngle)).getColumn(2);
    btVector3 forward = heading - normal * normal.dot(heading);
    // A heading that runs along the normal leaves nothing to normalise, so it is used as it is.
    forward = forward.length2() > 1e-12f ? forward.normalized() : heading;

    const ContactPair pair(actor.bullet(), ray.shape()->getActor().bullet(), point);
    // With travel 0.3 and radius 0.4 the reach is 0.7; a hit at fraction 0.8 gives 0.7 × 0.2 =
    // 0.14. Ground nearer than the radius counts as full travel.
    const float compression = std::clamp(reach * (1.0f - ray.m_closestHitFraction), 0.0f, m_SuspensionTravel);
    // Moving down towards the ground is negative along up, so the sign is turned to make
    // compressing positive.
    const float compressionRate = -pair.relativeVelocity().dot(up);
    // A force, not an impulse. Where the spring is extended past its target or the damper resists
    // rebound the sum can be negative, and the limit keeps the wheel from pulling the actor down.
    const float push =
        std::max(0.0f, m_Suspension.spring * (compression - m_Suspension.targetValue * m_SuspensionTravel) +
                           m_Suspension.damper * compressionRate);

    m_ContactShape = ray.shape();
    m_Contact.contactPoint = FromBullet(point);
    m_Contact.contactNormal = FromBullet(normal);
    m_Contact.longitudinalDirection = FromBullet(forward);
    m_Contact.lateralDirection = FromBullet(normal.cross(forward).normalized());
    m_Contact.contactForce = push;
    // Needs the two directions stored just above.
    recordSlips(pair.relativeVelocity());
    // Such an actor cannot be pushed, but its contact is still reported and its axle turns freely.
    if (!actor.isDynamic() || actor.readBodyFlag(NxBodyKinematic)) {
        turnAxle(dt);
        return;
    }
    pair.push(up * (push * dt));
    m_Rolling = true;
}

void NxWheelShape::recordSlips(const btVector3& velocity)
{
    // At a forward speed of 10, an axle speed of 25 and a radius of 0.5 give 10 − 12.5 = −2.5:
    // negative when the wheel spins faster than it travels.
    m_Contact.longitudinalSlip = velocity.dot(ToBullet(m_Contact.longitudinalDirection)) - m_AxleSpeed * m_Radius;
    m_Contact.lateralSlip = velocity.dot(ToBullet(m_Contact.lateralDirection));
}

void NxWheelShape::roll(float dt)
{
    if (!m_Rolling)
        return;
    const ContactPair pair(getActor().bullet(), m_ContactShape->getActor().bullet(), ToBullet(m_Contact.contactPoint));
    // Measured again because suspension impulses have changed the velocities since suspend
    // recorded them.
    recordSlips(pair.relativeVelocity());
    const float inverseInertia = m_InverseWheelMass / (m_Radius * m_Radius);
    // The motor's turn is added up front, while the brake goes in only as a limit, so that Roll
    // can decide how much of it is needed.
    const Axle axle{m_AxleSpeed + m_MotorTorque * inverseInertia * dt, m_Radius, m_InverseWheelMass,
                    std::max(0.0f, m_BrakeTorque) * dt};
    m_AxleSpeed = Roll(pair, ToBullet(m_Contact.longitudinalDirection), m_LongitudinalFunction, axle, dt);
    // Comes after Roll's push and reads the velocity again, so it cancels the sideways slip that
    // remains then. The two directions are limited separately, each by its own tyre function.
    Grip(pair, ToBullet(m_Contact.lateralDirection), m_LateralFunction, dt);
}
