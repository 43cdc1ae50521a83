#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxUserContactReport.h"

// One of the step's contact events between bodies, kept until the physics manager dispatches the
// step's reports.
struct ContactRecord {};

// The main scene's receiver of contact events between bodies: it gathers them into the physics
// manager's list, which the manager dispatches after the step.
class ContactMessage : public NxUserContactReport {
public:
    explicit ContactMessage(std::vector<ContactRecord>& records) : m_Records(records) {}

    std::vector<ContactRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<ContactRecord>& m_Records;
};
