/*
 * Checks distance joint descriptors and turns them into the settings of a KitDistanceConstraint.
 * The joint keeps its own copy of the descriptor, which makeConstraint reads whenever a constraint
 * is built.
 */
#include "Platform/PhysicsKit/NxDistanceJoint.h"

#include <cmath>

#include "Platform/PhysicsKit/KitDistanceConstraint.h"
#include "Platform/PhysicsKit/NxScene.h"

bool NxDistanceJointDesc::isValid() const
{
    if (!NxJointDesc::isValid())
        return false;
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < 0.0f)
        return false;
    // The order matters only while both limits are on: a minimum of 5 with the maximum left at 0
    // is valid if just the minimum is enabled.
    if ((flags & NxDistanceMinEnabled) != 0 && (flags & NxDistanceMaxEnabled) != 0 && minDistance > maxDistance)
        return false;
    return std::isfinite(spring.spring) && std::isfinite(spring.damper) && spring.spring >= 0.0f &&
           spring.damper >= 0.0f;
}

NxDistanceJoint::NxDistanceJoint(NxScene& scene, const NxDistanceJointDesc& desc) : NxJoint(scene)
{
    m_Desc = desc;
    loadCommon(desc);
}

void NxDistanceJoint::saveToDesc(NxDistanceJointDesc& desc) const
{
    // Copied before saveCommon, whose values would otherwise be overwritten.
    desc = m_Desc;
    saveCommon(desc);
}

void NxDistanceJoint::loadFromDesc(const NxDistanceJointDesc& desc)
{
    // A refused descriptor returns before m_Desc changes.
    if (!desc.isValid()) {
        getScene()->reportError(NxErrorInvalidParameter, "NxDistanceJoint::loadFromDesc: the descriptor is invalid",
                                __FILE__, __LINE__);
        return;
    }
    m_Desc = desc;
    loadCommon(desc);
}

std::unique_ptr<btTypedConstraint> NxDistanceJoint::makeConstraint()
{
    KitDistanceConstraint::Settings settings;
    // Both distances are passed even when disabled; the two use flags carry which of them count.
    settings.minimum = m_Desc.minDistance;
    settings.maximum = m_Desc.maxDistance;
    settings.useMinimum = (m_Desc.flags & NxDistanceMinEnabled) != 0;
    settings.useMaximum = (m_Desc.flags & NxDistanceMaxEnabled) != 0;
    settings.soft = (m_Desc.flags & NxDistanceSpringEnabled) != 0;
    settings.spring = m_Desc.spring.spring;
    settings.damper = m_Desc.spring.damper;
    return std::make_unique<KitDistanceConstraint>(bodyOf(0), bodyOf(1), anchorInBody(0), anchorInBody(1), settings);
}

void NxDistanceJoint::refreshFrames()
{
    // Hands over new anchors only and needs a live constraint; the distances and spring are set in
    // makeConstraint.
    static_cast<KitDistanceConstraint*>(constraint())->setPivots(anchorInBody(0), anchorInBody(1));
}
