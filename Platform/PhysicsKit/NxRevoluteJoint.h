#pragma once

#include "Platform/PhysicsKit/NxJoint.h"
#include "Platform/PhysicsKit/NxRevoluteJointDesc.h"

// The revolute joint over Bullet's six-degree spring constraint: everything
// is locked but the twist about the axis, which carries the limits, motor and
// spring. Projection is kept in the descriptor only.
class NxRevoluteJoint final : public NxJoint {
public:
    NxRevoluteJoint(NxScene& scene, const NxRevoluteJointDesc& desc);

    NxRevoluteJoint* isRevoluteJoint() override { return this; }
    void saveToDesc(NxRevoluteJointDesc& desc) const;
    // A valid descriptor replaces the joint's; an invalid one is refused (error 1).
    void loadFromDesc(const NxRevoluteJointDesc& desc);

private:
    std::unique_ptr<btTypedConstraint> makeConstraint() override;
    void refreshFrames() override;

    NxRevoluteJointDesc m_Desc;
};
