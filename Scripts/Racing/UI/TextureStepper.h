#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Steps the renderer's own material through an eight-frame strip: while
// stepping, every stepInterval seconds (the first step after one second) the
// main texture's x offset grows by an eighth. Main thread only.
class TextureStepper : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kFrameWidth = 0.125f;
    static constexpr float kFirstStep = 1.0f;

    // ---- Settings ----
    bool stepping = false;
    float stepInterval = 1.0f;

    // ---- State (not serialized) ----
    float timer = kFirstStep;
    float offsetX = 0.0f;

    // Runs the timer down by the frame time; true when a step is due (the
    // timer then restarts at stepInterval and the offset has grown).
    bool Advance(float deltaTime);

    void Update();
};

}  // namespace Racing
