#pragma once

#include "Scripts/EngineApi/CanvasUI/events/PhysicsRaycaster.h"

namespace OrvaneEngine::CanvasUI {

// Casts the pointer into the 2D physics scene through its camera; the hits
// keep the order the 2D query returns and carry their renderer's sorting
// layer and order.
class Physics2DRaycaster : public PhysicsRaycaster {
public:
    Physics2DRaycaster() : PhysicsRaycaster(kOperations) {}

private:
    ORVANE_SCRIPT_ACCESS;
    // CastRay: one record per 2D hit, in the order of the 2D query.
    static void CastPhysics2DRay(EventRaycasterBase* self, PointerEventInfo* pointer, HitList* hits);
    static const Operations kOperations;
};

}  // namespace OrvaneEngine::CanvasUI
