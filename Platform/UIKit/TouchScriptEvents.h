#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

struct InputScriptEvent;

// The input script's screen events (see InputScript.h for their keys): a
// finger on the touch screen and a capture of the frame into the frames
// folder.
struct TouchEventData {
    // "touch": the finger (0 to kLargestFinger), where it is in screen
    // pixels from the bottom-left corner, and whether it is still down.
    int finger = 0;
    double x = 0.0;
    double y = 0.0;
    bool down = true;
};

// The highest finger number a touch takes.
constexpr int kLargestFinger = 31;

// The keys of a "touch" beyond "frame" and "event"; false with `error`
// ("key \"k\": reason") when they are refused.
bool ReadTouchEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error);
// The keys of a "capture": "file", a plain file name (no folder part, not
// "." or ".."), stored in the event's captureFile.
bool ReadCaptureEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error);
