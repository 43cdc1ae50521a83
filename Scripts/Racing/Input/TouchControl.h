#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine {
class GUITexture;
}

namespace Racing {

// The base of every on-screen driving control: what a control publishes for
// the driving controllers. Pressed, Toggled, WheelAngle, WheelValue and
// WheelDirection are overridable script properties: their accessors
// (get_Pressed, set_Pressed, ...) are virtual script methods whose own bodies
// read and write the stored values. Code that reads or writes a control goes
// through Pressed(), SetPressed(), ..., which run the control's class's
// accessor (an override when a subclass has one); a null control raises
// "System"."NullReferenceException".
class TouchControl : public OrvaneEngine::ScriptBehaviour {
    ORVANE_SCRIPT_ACCESS;

public:
    // Draw released controls with releasedAlpha.
    bool dimWhenReleased = true;
    float releasedAlpha = 0.25f;

    // ---- The overridable properties, through the control's class ----
    bool Pressed();
    void SetPressed(bool value);
    bool Toggled();
    void SetToggled(bool value);
    // Degrees, positive clockwise.
    float WheelAngle();
    void SetWheelAngle(float value);
    // Steering in [-1, 1].
    float WheelValue();
    void SetWheelValue(float value);
    // The sign of WheelValue: 1, -1 or 0.
    int32_t WheelDirection();
    void SetWheelDirection(int32_t value);

    // The texture's colour with its own RGB and alpha 1, or releasedAlpha when
    // dimWhenReleased and not pressed.
    void ApplyAlpha(OrvaneEngine::GUITexture* texture, bool pressed);

    // ---- The accessors' own bodies (the stored values) ----
    bool get_Pressed();
    void set_Pressed(bool value);
    bool get_Toggled();
    void set_Toggled(bool value);
    float get_WheelAngle();
    void set_WheelAngle(float value);
    float get_WheelValue();
    void set_WheelValue(float value);
    int32_t get_WheelDirection();
    void set_WheelDirection(int32_t value);

private:
    bool m_Pressed = false;
    bool m_Toggled = false;
    float m_WheelAngle = 0.0f;
    float m_WheelValue = 0.0f;
    int32_t m_WheelDirection = 0;
};

}  // namespace Racing
