#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/core/utility/CoreString.h"

class InputManager;

// One named input axis of the project: a pair of button sets driving a value
// towards +1 and -1 (type 0), the mouse or scroll movement (type 1), or a
// joystick axis with a dead zone (type 2). Several axes may share a name and
// are then queried together by the input manager.
//
// The settings are plain fields; value and raw value are the result of the
// last Update. Serialized as "InputAxis" (version 3) with the buttons spelled
// as key names, negative before positive; value and raw value are not stored.
class InputAxis {
public:
    enum Type : int32_t { kKeyOrButton = 0, kMouseMovement = 1, kJoystickAxis = 2 };

    // Empty names, no buttons, type 0, dead 0.001, sensitivity 0.1, the rest 0/false.
    InputAxis();
    explicit InputAxis(std::string_view name);
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;
    virtual ~InputAxis() = default;

    // ---- Presets applied to a new axis ----

    // Four buttons, type 0, gravity 3, sensitivity 3, snap on.
    void MakeKeyAxis(int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative);
    // Positive and alternative positive button (negatives 0), type 0, gravity
    // 1000, sensitivity 1000, snap off.
    void MakeButton(int32_t positive, int32_t altPositive);
    // Type 1 on the given movement axis, dead 0, sensitivity 0.1.
    void MakeMouseAxis(int32_t axisIndex);
    // Type 2 on the given joystick axis, sensitivity 1, gravity 0, dead 0.19,
    // snap and invert off.
    void MakeJoystickAxis(int32_t axisIndex);

    // Evaluates the axis for one frame of deltaTime seconds (scaled game time)
    // from the manager's key, mouse and joystick state.
    virtual void Update(float deltaTime, const InputManager& input);

    // The value of the last update.
    float GetValue() const { return m_Value; }
    // The unsmoothed input: the raw value for type 0 (-1, 0 or +1), the value otherwise.
    float GetValueRaw() const { return type == kKeyOrButton ? m_RawValue : m_Value; }
    // Value and raw value back to 0.
    void ResetValues();

    template <class TransferT>
    void Transfer(TransferT& transfer);
    static const char* GetTypeString() { return "InputAxis"; }

    CoreString m_Name;
    CoreString descriptiveName;
    CoreString descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    // Type 2: 0 merges all joysticks, 1..11 is one joystick.
    int32_t joyNum = 0;
    int32_t type = kKeyOrButton;
    // Type 1: 0 horizontal mouse, 1 vertical mouse, 3 horizontal scroll, other
    // values vertical scroll. Type 2: joystick axis 0..19.
    int32_t axis = 0;
    // Type 0: units per second back towards 0 with no button pressed.
    float gravity = 0.0f;
    // Type 2: dead zone.
    float dead = 0.001f;
    // Type 0: units per second towards +-1; types 1 and 2: scale of the input.
    float sensitivity = 0.1f;
    // Type 0: pressing the opposite direction first jumps the value to 0.
    bool snap = false;
    // Negates value and raw value.
    bool invert = false;

private:
    void UpdateJoystickAxis(const InputManager& input);
    void UpdateMouseMovement(const InputManager& input);
    void UpdateButtons(float deltaTime, const InputManager& input);
    // With no button pressed: the value moves towards 0 by gravity * deltaTime
    // and stops there.
    void ApplyGravity(float deltaTime);

    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
};
