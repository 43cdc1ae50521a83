#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxControllerDesc.h"

class NxController;
class NxShape;

// What the receiver of a hit asks the controller to do; the kit acts on none.
enum NxControllerAction : int { NxActionNone = 0, NxActionPush = 1 };

// A shape a controller's move touched: where, the normal there, and the
// direction and length of the whole move.
struct NxControllerShapeHit {
    NxController* controller = nullptr;
    NxShape* shape = nullptr;
    NxExtendedVec3 worldPos;
    NxVec3 worldNormal;
    uint32_t id = 0;
    NxVec3 dir;
    float length = 0.0f;
};

// Another controller a controller's move touched.
struct NxControllersHit {
    NxController* controller = nullptr;
    NxController* other = nullptr;
};

// Told, at the end of each move, of every shape and controller the move
// touched (each once, in the order they were met).
class NxUserControllerHitReport {
public:
    virtual NxControllerAction onShapeHit(const NxControllerShapeHit& hit) = 0;
    virtual NxControllerAction onControllerHit(const NxControllersHit& hit) = 0;
    virtual ~NxUserControllerHitReport() = default;
};
