#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxUserNotify.h"
#include "Runtime/core/objects/InstanceID.h"

// One of the step's broken joints, kept until the physics manager dispatches
// the step's reports.
struct JointBreakRecord {
    float impulse;    // the impulse that broke the joint
    InstanceID joint; // the joint component
};

// The main scene's receiver of broken joints: it appends them to the physics
// manager's list, which the manager dispatches after the step. A kit joint's
// user data is its joint component, which must stop using the kit joint once
// it is reported broken: the kit releases it when the call returns.
class BrokenJointMessage : public NxUserNotify {
public:
    explicit BrokenJointMessage(std::vector<JointBreakRecord>& records) : m_Records(records) {}

    // Appends the record and answers true (the kit releases the joint).
    bool onJointBreak(float breakingImpulse, NxJoint& brokenJoint) override;
    void onWake(NxActor** actors, uint32_t count) override;
    void onSleep(NxActor** actors, uint32_t count) override;

    std::vector<JointBreakRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<JointBreakRecord>& m_Records;
};
