#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxUserControllerHitReport.h"
#include "Runtime/core/math/Vector3f.h"

class Collider;

// One shape a character controller's move touched, waiting for delivery.
struct ControllerHit {
    Collider* collider = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

// The kit's hit report of every character controller: the shapes a move
// touches are kept, for controllers whose game object will handle
// "OnControllerColliderHit", until the move takes them. Touched controllers
// are not recorded. One process-wide instance (ControllerHitReportInstance);
// main thread only.
class ControllerHitReport final : public NxUserControllerHitReport {
public:
    NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override;
    NxControllerAction onControllerHit(const NxControllersHit& hit) override;

    // Hands over every pending hit, leaving none.
    void TakeHits(std::vector<ControllerHit>& hits);
    bool HasHits() const { return !m_Hits.empty(); }

private:
    std::vector<ControllerHit> m_Hits;
};

ControllerHitReport& ControllerHitReportInstance();
