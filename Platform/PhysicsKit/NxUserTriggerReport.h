#pragma once

#include <cstdint>

class NxShape;

// The status a trigger event carries: the other shape entered the trigger
// shape this step, left it, or stays in it (the trigger shape's own flag bits
// of the same values choose which of them it reports).
enum NxTriggerFlag : uint32_t { NxTriggerOnEnter = 1, NxTriggerOnLeave = 2, NxTriggerOnStay = 4 };

// Set on a scene, it receives the step's trigger events (a shape entering,
// staying in or leaving a trigger shape), from inside fetchResults. The scene
// does not own it: whoever sets it clears the scene's slot before deleting it.
class NxUserTriggerReport {
public:
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status) = 0;
    virtual ~NxUserTriggerReport() = default;
};
