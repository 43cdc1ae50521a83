#pragma once

#include "Platform/PhysicsKit/NxDistanceJointDesc.h"
#include "Platform/PhysicsKit/NxJoint.h"

// The distance joint: one constraint row along the line between the two
// anchors (KitDistanceConstraint).
class NxDistanceJoint final : public NxJoint {
public:
    NxDistanceJoint(NxScene& scene, const NxDistanceJointDesc& desc);

    NxDistanceJoint* isDistanceJoint() override { return this; }
    void saveToDesc(NxDistanceJointDesc& desc) const;
    // A valid descriptor replaces the joint's; an invalid one is refused (error 1).
    void loadFromDesc(const NxDistanceJointDesc& desc);

private:
    std::unique_ptr<btTypedConstraint> makeConstraint() override;
    void refreshFrames() override;

    NxDistanceJointDesc m_Desc;
};
