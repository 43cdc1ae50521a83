#pragma once

// Set on a scene, it receives the step's trigger events (a shape entering,
// staying in or leaving a trigger shape). The scene does not own it: whoever
// sets it clears the scene's slot before deleting it.
class NxUserTriggerReport {
public:
    virtual ~NxUserTriggerReport() = default;
};
