#pragma once

#include "Platform/PhysicsKit/NxD6JointDesc.h"
#include "Platform/PhysicsKit/NxJoint.h"

class btGeneric6DofSpring2Constraint;

// The six-axis joint over Bullet's six-degree spring constraint: locked
// motions are fixed, limited ones keep within their (soft) limits, drives
// become springs (position) and motors (velocity). Projection and gear ratio
// are kept in the descriptor only.
class NxD6Joint final : public NxJoint {
public:
    NxD6Joint(NxScene& scene, const NxD6JointDesc& desc);

    NxD6Joint* isD6Joint() override { return this; }
    void saveToDesc(NxD6JointDesc& desc) const;
    // A valid descriptor replaces the joint's; an invalid one is refused (error 1).
    void loadFromDesc(const NxD6JointDesc& desc);
    void setDriveOrientation(const NxQuat& orientation);
    void setDrivePosition(const NxVec3& position);

private:
    std::unique_ptr<btTypedConstraint> makeConstraint() override;
    void refreshFrames() override;
    void applyDrives(btGeneric6DofSpring2Constraint& constraint) const;

    NxD6JointDesc m_Desc;
};
