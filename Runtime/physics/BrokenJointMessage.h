#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxUserNotify.h"

// One of the step's broken joints, kept until the physics manager dispatches the
// step's reports.
struct JointBreakRecord {};

// The main scene's receiver of broken joints: it gathers them into the physics
// manager's list, which the manager dispatches after the step.
class BrokenJointMessage : public NxUserNotify {
public:
    explicit BrokenJointMessage(std::vector<JointBreakRecord>& records) : m_Records(records) {}

    std::vector<JointBreakRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<JointBreakRecord>& m_Records;
};
