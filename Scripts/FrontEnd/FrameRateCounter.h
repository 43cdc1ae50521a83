#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A frames-per-second read-out on the GUI text of its object: every
// updateInterval seconds of real time it shows the frames counted over the
// last interval divided by the interval, truncated, through format. A late
// refresh catches up one interval a frame.
class FrameRateCounter : public OrvaneEngine::ScriptBehaviour {
public:
    // One item: the frames a second.
    static constexpr const char* kDefaultFormat = "{0} FPS";

    float updateInterval = 0.5f;
    int32_t frameCount = 0;
    float nextUpdateTime = 0.0f;
    int32_t framesPerSecond = 0;
    ScriptString* format = ScriptString::NewUtf8(kDefaultFormat);

    void Start();
    // One frame at the engine's real time since startup.
    void Update();
    // One frame at that real time. Without a GUI text, or with a format the
    // composite formatter refuses, the refresh raises naming the object
    // (after the count has started over).
    void Tick(float now);

    // frames / seconds truncated toward zero; a quotient outside the int
    // range saturates and one that is not a number gives 0.
    static int32_t Rate(int32_t frames, float seconds);
};

}  // namespace FrontEnd
