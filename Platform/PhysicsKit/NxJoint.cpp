/*
 * Turns a joint descriptor into a Bullet constraint and keeps the two in step. loadCommon stores
 * the descriptor and calls rebuild, which gets the constraint from the derived kind's
 * makeConstraint and hands it to the scene; frameInBody supplies the joint frames relative to
 * Bullet's bodies. followMassFrames belongs before a simulation step and checkBreak after it. Once
 * a joint has broken or lost an actor, loadCommon still stores new values but no longer rebuilds.
 */
#include "Platform/PhysicsKit/NxJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxScene.h"

using namespace bullet_convert;

namespace {

float JointDot(const NxVec3& a, const NxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The tolerance is on the squared length, so lengths from about 0.9995 to 1.0005 pass.
bool IsUnitAxis(const NxVec3& v) { return v.isFinite() && std::fabs(JointDot(v, v) - 1.0f) < 1e-3f; }

bool IsDynamicActor(const NxActor* actor) { return actor != nullptr && actor->isDynamic(); }

}  // namespace

bool NxJointDesc::isValid() const
{
    // Two null actors are equal as well, so a joint from world to world fails here.
    if (actor[0] == actor[1] || (!IsDynamicActor(actor[0]) && !IsDynamicActor(actor[1])))
        return false;
    for (int side = 0; side < 2; ++side) {
        if (!IsUnitAxis(localAxis[side]) || !IsUnitAxis(localNormal[side]) || !localAnchor[side].isFinite())
            return false;
        // frameInBody uses the cross product of axis and normal as its third direction without
        // normalising it, so the two must be perpendicular.
        if (std::fabs(JointDot(localAxis[side], localNormal[side])) > 1e-3f)
            return false;
    }
    // An infinite limit passes and, like kNoLimit, makes the joint unbreakable in that respect.
    return !std::isnan(maxForce) && !std::isnan(maxTorque) && maxForce > 0.0f && maxTorque > 0.0f &&
           std::isfinite(solverExtrapolationFactor);
}

NxJoint::~NxJoint() { removeConstraint(); }

void NxJoint::getActors(NxActor** actor0, NxActor** actor1) const
{
    if (actor0 != nullptr)
        *actor0 = m_Common.actor[0];
    if (actor1 != nullptr)
        *actor1 = m_Common.actor[1];
}

void NxJoint::loadCommon(const NxJointDesc& desc)
{
    m_Common = desc;
    userData = desc.userData;
    // Recorded before rebuild, because frameInBody reads these poses while the constraint is made.
    for (int side = 0; side < 2; ++side)
        m_MassFrames[side] = desc.actor[side] != nullptr ? desc.actor[side]->getCMassLocalPose() : NxMat34{};
    if (m_State != NxJointStateBroken)
        rebuild();
}

// Each kind saves into its own kind of descriptor, so the kinds agree.
void NxJoint::saveCommon(NxJointDesc& desc) const
{
    desc = m_Common;
    // userData is a public member that may have changed since the load, so the live value replaces
    // the stored one.
    desc.userData = userData;
}

void NxJoint::rebuild()
{
    removeConstraint();
    m_Constraint = makeConstraint();
    if (m_Constraint == nullptr) {
        m_State = NxJointStateUnbound;
        return;
    }
    // A joint that cannot break needs no reaction forces.
    const bool breakable = m_Common.maxForce < NxJointDesc::kNoLimit || m_Common.maxTorque < NxJointDesc::kNoLimit;
    if (breakable) {
        // Bullet keeps a pointer to m_Feedback and writes the reactions there; checkBreak reads
        // them after the step.
        m_Constraint->setJointFeedback(&m_Feedback);
        m_Constraint->enableFeedback(true);
    }
    m_Scene->addConstraint(*m_Constraint, (m_Common.jointFlags & NxJointCollisionEnabled) == 0);
    for (NxActor* actor : m_Common.actor)
        if (IsDynamicActor(actor))
            actor->wakeUp();
    m_State = NxJointStateSimulating;
}

void NxJoint::removeConstraint()
{
    // The constraint must be out of the scene before reset destroys it. Calling this again does
    // nothing, so rebuild, breaking and the destructor can all use it.
    if (m_Constraint != nullptr && m_Scene != nullptr)
        m_Scene->removeConstraint(*m_Constraint);
    m_Constraint.reset();
}

btRigidBody& NxJoint::bodyOf(int side) const
{
    NxActor* actor = m_Common.actor[side];
    return actor != nullptr ? actor->bullet() : m_Scene->worldBody();
}

btTransform NxJoint::frameInBody(int side) const
{
    const NxVec3& axis = m_Common.localAxis[side];
    const NxVec3& normal = m_Common.localNormal[side];
    // The matrix constructor takes its values row by row, so x, y and z become the columns: the
    // frame's first direction maps to the joint axis, its second to the normal.
    const btVector3 x = ToBullet(axis), y = ToBullet(normal), z = x.cross(y);
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, ToBullet(m_Common.localAnchor[side]));
    const NxActor* actor = m_Common.actor[side];
    if (actor == nullptr)
        return frame;
    // Bullet places a body's origin at its centre of mass, the descriptor uses the actor's frame.
    // With the centre of mass at (0.5, 0, 0), unrotated, an anchor at (2, 0, 0) becomes (1.5, 0,
    // 0).
    return ToBullet(m_MassFrames[side]).inverse() * frame;
}

btVector3 NxJoint::anchorInBody(int side) const { return frameInBody(side).getOrigin(); }

void NxJoint::followMassFrames()
{
    if (m_Constraint == nullptr)
        return;
    bool moved = false;
    for (int side = 0; side < 2; ++side) {
        const NxActor* actor = m_Common.actor[side];
        if (actor == nullptr || actor->getCMassLocalPose() == m_MassFrames[side])
            continue;
        m_MassFrames[side] = actor->getCMassLocalPose();
        moved = true;
    }
    // Both sides are updated first, so the derived kind refreshes once, with a matching pair of
    // frames.
    if (moved)
        refreshFrames();
}

void NxJoint::detachActor(const NxActor& actor)
{
    if (m_Common.actor[0] != &actor && m_Common.actor[1] != &actor)
        return;
    removeConstraint();
    for (NxActor*& slot : m_Common.actor)
        if (slot == &actor)
            slot = nullptr;
    // A cleared slot would otherwise read as the world; the broken state keeps loadCommon from
    // building a constraint again.
    m_State = NxJointStateBroken;
}

bool NxJoint::checkBreak(float dt)
{
    // Feedback is enabled in rebuild for breakable joints only, so the others leave here.
    if (m_Constraint == nullptr || !m_Constraint->needsFeedback())
        return false;
    // The reaction on the side of a real body; the torque is taken about the anchor.
    const int side = m_Common.actor[0] != nullptr ? 0 : 1;
    const btVector3& force = side == 0 ? m_Feedback.m_appliedForceBodyA : m_Feedback.m_appliedForceBodyB;
    const btVector3& torque = side == 0 ? m_Feedback.m_appliedTorqueBodyA : m_Feedback.m_appliedTorqueBodyB;
    const btRigidBody& body = bodyOf(side);
    // From the body's centre of mass to the anchor, in world axes.
    const btVector3 lever = body.getWorldTransform() * anchorInBody(side) - body.getWorldTransform().getOrigin();
    const float forceSize = force.length();
    // Removes the part of the torque that comes from the force acting at the anchor. A force of 10
    // along y with a lever of 2 along x accounts for 20 about z, so a reported 20 leaves 0.
    const float torqueSize = (torque - lever.cross(force)).length();
    // Written with negated comparisons so that a NaN reaction does not break the joint.
    if (!(forceSize > m_Common.maxForce) && !(torqueSize > m_Common.maxTorque))
        return false;
    removeConstraint();
    m_State = NxJointStateBroken;
    m_BreakingImpulse = forceSize * dt;
    return true;
}

std::unique_ptr<btGeneric6DofSpring2Constraint> NxJoint::makeSixAxis() const
{
    auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyOf(0), bodyOf(1), frameInBody(0),
                                                                       frameInBody(1), RO_XYZ);
    // Bullet treats a lower limit above the upper one as a free degree.
    for (int index = 0; index < 6; ++index)
        constraint->setLimit(index, 1.0f, -1.0f);
    return constraint;
}

void NxJoint::applySoftLimit(btGeneric6DofSpring2Constraint& constraint, int index,
                             const NxJointLimitSoftDesc& limit) const
{
    constraint.setBounce(index, limit.restitution);
    // Without a spring the limit stays hard and takes only the restitution.
    if (limit.spring <= 0.0f)
        return;
    // The spring and damping as an implicit soft stop over the scene's step.
    float step = 0.0f;
    uint32_t iterations = 0;
    int method = 0;
    m_Scene->getTiming(step, iterations, method);
    const float k = limit.spring, c = std::max(limit.damping, 0.0f);
    // With step 0.02, spring 1000 and damping 5, step * k is 20, so ERP is 20 / 25 = 0.8 and CFM
    // is 1 / 25 = 0.04. More damping lowers both.
    constraint.setParam(BT_CONSTRAINT_STOP_ERP, step * k / (step * k + c), index);
    constraint.setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / (step * k + c), index);
}
