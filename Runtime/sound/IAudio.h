#pragma once

// The audio module as the rest of the engine calls it; registered with
// SetAudioInterface (Runtime/core/objects/EngineModules.h) and null while no
// audio module is present. Main thread.
class IAudio {
public:
    virtual ~IAudio() = default;
    // Once per fixed step, before the FixedUpdate behaviours.
    virtual void FixedUpdate() = 0;
    // Once per frame, after the LateUpdate behaviours.
    virtual void Update() = 0;
    // Once per frame before rendering, while the graphics device is valid.
    virtual void EndOfFrameUpdate() = 0;
};
