#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/ScriptEvent.h"

namespace OrvaneEngine::CanvasUI {

// Which channels of the colour a tween moves.
enum class ColorTweenChannels : int32_t {
    All = 0,
    ColorOnly = 1,  // alpha stays the start alpha
    AlphaOnly = 2,  // red, green and blue stay the start values
};

// The event a colour tween hands each produced colour to; every invocation
// reuses one argument array.
class ColorTweenChangeEvent : public ScriptEvent<Color> {};

// One colour animation, copied by value into the coroutine that plays it.
// The zero value has no event, both colours (0, 0, 0, 0), All, duration 0 and
// scaled time.
struct ColorTweenParams {
    Color get_startColor() const { return startColor; }
    void set_startColor(Color value) { startColor = value; }
    Color get_endColor() const { return endColor; }
    void set_endColor(Color value) { endColor = value; }
    ColorTweenChannels get_channels() const { return channels; }
    void set_channels(ColorTweenChannels value) { channels = value; }
    float get_duration() const { return duration; }
    void set_duration(float value) { duration = value; }
    bool get_useUnscaledTime() const { return useUnscaledTime; }
    void set_useUnscaledTime(bool value) { useUnscaledTime = value; }

    // Hands the colour at the fraction (clamped to 0..1) to the event;
    // nothing without one.
    void SetValue(float fraction) const;
    bool HasTarget() const { return changeEvent != nullptr; }
    // Makes the event on first use; the handler becomes a run-time listener.
    void AddChangeHandler(EventAction<Color>* handler);
    bool GetUseUnscaledTime() const { return useUnscaledTime; }
    float GetDuration() const { return duration; }

    // The colour at the fraction (clamped to 0..1) with the channels kept.
    Color ColorAt(float fraction) const;

    ColorTweenChangeEvent* changeEvent = nullptr;
    Color startColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color endColor{0.0f, 0.0f, 0.0f, 0.0f};
    ColorTweenChannels channels = ColorTweenChannels::All;
    float duration = 0.0f;
    bool useUnscaledTime = false;
};

}  // namespace OrvaneEngine::CanvasUI
