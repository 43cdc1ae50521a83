#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

class NxActor;

// Events of a contact report: the actors started touching this step, stopped
// touching, or touch. A pair of actor groups asks for some of them through the
// scene's actor group pair flags.
enum NxContactPairFlag : uint32_t { NxNotifyOnStartTouch = 2, NxNotifyOnEndTouch = 4, NxNotifyOnTouch = 8 };

// One actor pair's report. The stream (read with NxContactStreamIterator)
// holds the touching shape pairs with their patches and points; the sums are
// the forces the step's contacts put on actor 0 (impulses over the step).
struct NxContactPair {
    NxActor* actors[2] = {nullptr, nullptr};
    const uint32_t* stream = nullptr;
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
    bool isDeletedActor[2] = {false, false};
};

// Set on a scene, it receives the step's contact events between actors whose
// groups report them, from inside fetchResults. The scene does not own it:
// whoever sets it clears the scene's slot before deleting it.
class NxUserContactReport {
public:
    virtual void onContactNotify(NxContactPair& pair, uint32_t events) = 0;
    virtual ~NxUserContactReport() = default;
};
