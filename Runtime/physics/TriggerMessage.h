#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/NxUserTriggerReport.h"

class Collider;

// One of the step's trigger events, kept until the physics manager dispatches
// the step's reports.
struct TriggerRecord {
    int32_t status;              // 1 entered, 2 left, 4 staying
    Collider* triggerCollider;   // the collider owning the trigger shape
    Collider* otherCollider;     // the collider owning the other shape
};

// The main scene's receiver of trigger events (a shape entering, staying in or
// leaving a trigger): it appends them to the physics manager's list, which the
// manager dispatches after the step.
class TriggerMessage : public NxUserTriggerReport {
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& records) : m_Records(records) {}

    void onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status) override;

    std::vector<TriggerRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<TriggerRecord>& m_Records;
};
