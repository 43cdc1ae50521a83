/*
 * Validates revolute descriptors and builds the Bullet constraint for one. The joint keeps a whole
 * descriptor in m_Desc, while loadCommon and saveCommon treat the part that belongs to NxJoint;
 * makeConstraint works from m_Desc alone, so m_Desc has to be current before a constraint is made.
 */
#include "Platform/PhysicsKit/NxRevoluteJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/NxScene.h"

namespace {

constexpr float kRevoluteLimitRange = 6.28318530717959f;

bool IsValidRevoluteLimit(const NxJointLimitDesc& limit)
{
    return std::isfinite(limit.value) && std::isfinite(limit.restitution) && std::isfinite(limit.hardness) &&
           limit.value >= -kRevoluteLimitRange && limit.value <= kRevoluteLimitRange && limit.restitution >= 0.0f && limit.restitution <= 1.0f;
}

}  // namespace

bool NxRevoluteJointDesc::isValid() const
{
    if (!NxJointDesc::isValid() || !IsValidRevoluteLimit(limit.low) || !IsValidRevoluteLimit(limit.high))
        return false;
    // Equal angles pass and hold the joint at that single angle.
    if (limit.low.value > limit.high.value)
        return false;
    // The target speed only has to be a number. The force test refuses NaN, since NaN fails the
    // comparison, but lets infinity through; spring and damper must be finite as well.
    return !std::isnan(motor.velTarget) && motor.maxForce >= 0.0f && spring.spring >= 0.0f && spring.damper >= 0.0f &&
           std::isfinite(spring.spring) && std::isfinite(spring.damper) && std::isfinite(spring.targetValue);
}

NxRevoluteJoint::NxRevoluteJoint(NxScene& scene, const NxRevoluteJointDesc& desc) : NxJoint(scene)
{
    m_Desc = desc;
    loadCommon(desc);
}

void NxRevoluteJoint::saveToDesc(NxRevoluteJointDesc& desc) const
{
    desc = m_Desc;
    saveCommon(desc);
}

void NxRevoluteJoint::loadFromDesc(const NxRevoluteJointDesc& desc)
{
    // A refused descriptor leaves m_Desc and the running joint as they were.
    if (!desc.isValid()) {
        getScene()->reportError(NxErrorInvalidParameter,
                                "NxRevoluteJoint::loadFromDesc: the descriptor is invalid", __FILE__, __LINE__);
        return;
    }
    m_Desc = desc;
    loadCommon(desc);
}

std::unique_ptr<btTypedConstraint> NxRevoluteJoint::makeConstraint()
{
    std::unique_ptr<btGeneric6DofSpring2Constraint> hinge = makeSixAxis();
    // Axes 0 to 2 are linear and 3 to 5 angular; equal bounds lock an axis. Axis 3, the twist, is
    // left out here.
    for (int index : {0, 1, 2, 4, 5})
        hinge->setLimit(index, 0.0f, 0.0f);
    if ((m_Desc.flags & NxRevoluteLimitEnabled) != 0) {
        hinge->setLimit(3, m_Desc.limit.low.value, m_Desc.limit.high.value);
        // The axis has one bounce value for both stops, so the larger counts: 0.2 and 0.5 give
        // 0.5.
        hinge->setBounce(3, std::max(m_Desc.limit.low.restitution, m_Desc.limit.high.restitution));
    }
    if ((m_Desc.flags & NxRevoluteMotorEnabled) != 0) {
        hinge->enableMotor(3, true);
        hinge->setTargetVelocity(3, m_Desc.motor.velTarget);
        hinge->setMaxMotorForce(3, m_Desc.motor.maxForce);
    }
    if ((m_Desc.flags & NxRevoluteSpringEnabled) != 0) {
        hinge->enableSpring(3, true);
        hinge->setStiffness(3, m_Desc.spring.spring);
        hinge->setDamping(3, m_Desc.spring.damper);
        hinge->setEquilibriumPoint(3, m_Desc.spring.targetValue);
    }
    return hinge;
}

void NxRevoluteJoint::refreshFrames()
{
    // The cast holds because makeConstraint builds no other type; a constraint must already exist.
    static_cast<btGeneric6DofSpring2Constraint*>(constraint())->setFrames(frameInBody(0), frameInBody(1));
}
