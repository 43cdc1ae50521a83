#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxUserTriggerReport.h"

// One of the step's trigger events (a shape entering, staying in or leaving a trigger), kept until the physics manager dispatches the
// step's reports.
struct TriggerRecord {};

// The main scene's receiver of trigger events (a shape entering, staying in or leaving a trigger): it gathers them into the physics
// manager's list, which the manager dispatches after the step.
class TriggerMessage : public NxUserTriggerReport {
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& records) : m_Records(records) {}

    std::vector<TriggerRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<TriggerRecord>& m_Records;
};
