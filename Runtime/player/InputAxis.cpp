/*
 * Evaluates one input axis per frame from the state of the InputManager passed to Update, and
 * serializes its settings. Update picks the calculation by type: joystick and mouse values are
 * computed afresh, while the button path moves on from the previous value and is the one that
 * depends on frame time. Inversion is applied around these calculations, so they work with the
 * value as if it were not inverted. One Transfer template serves writing, reading and the type
 * tree, which keeps the three layouts the same.
 */
#include "Runtime/player/InputAxis.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"

namespace {

constexpr int32_t kInputAxisVersion = 3;
// Meta flag of the button names, sensitivity and type.
constexpr int32_t kFlaggedFieldMeta = 0x800;

// The joystick value v past the dead zone, rescaled so that the edge of the
// zone is 0 and full deflection is 1. A zone of 1 or more leaves nothing to
// rescale: only full deflection is outside it and reads as +-1.
float ApplyDeadZone(float v, float dead)
{
    if (v > 1.0f)
        return 1.0f;
    if (v < -1.0f)
        return -1.0f;
    // The edge itself is let through, and the rescaling below turns it into 0, so the value does
    // not jump there.
    if (-dead < v && v < dead)
        return 0.0f;
    // Prevents a division by zero: at this point v lies within -1 and 1 but outside the zone, so
    // dead is exactly 1 and v is +-1.
    if (dead >= 1.0f)
        return v > 0.0f ? 1.0f : -1.0f;
    // With a dead zone of 0.19, an input of 0.595 gives 0.405 / 0.81 = 0.5.
    if (v > 0.0f)
        return (v - dead) / (1.0f - dead);
    return -((-v - dead) / (1.0f - dead));
}

// A button field: stored by code, serialized by key name.
template <class TransferT>
void TransferButton(TransferT& transfer, int32_t& code, const char* name)
{
    CoreString keyName;
    // When reading, the name stays empty here and is filled by the transfer; the code is then
    // looked up from it. The other transfers go from code to name.
    if constexpr (!std::is_same_v<TransferT, BinaryReadTransfer>)
        keyName = KeyCodeToName(code);
    transfer.Transfer(keyName, name, kFlaggedFieldMeta);
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        code = KeyNameToCode(keyName);
}

}  // namespace

InputAxis::InputAxis() = default;

InputAxis::InputAxis(std::string_view name) : m_Name(name) {}

void InputAxis::MakeKeyAxis(int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative)
{
    positiveButton = positive;
    negativeButton = negative;
    altPositiveButton = altPositive;
    altNegativeButton = altNegative;
    type = kKeyOrButton;
    // At 3 units per second the value takes a third of a second from 0 to 1, and as long to fall
    // back after release.
    gravity = 3.0f;
    sensitivity = 3.0f;
    snap = true;
}

void InputAxis::MakeButton(int32_t positive, int32_t altPositive)
{
    positiveButton = positive;
    negativeButton = 0;
    altPositiveButton = altPositive;
    altNegativeButton = 0;
    type = kKeyOrButton;
    // At 1000 units per second a frame of one millisecond or more takes the value all the way to 1
    // or back to 0, so the button acts as a switch.
    gravity = 1000.0f;
    sensitivity = 1000.0f;
    snap = false;
}

void InputAxis::MakeMouseAxis(int32_t axisIndex)
{
    type = kMouseMovement;
    axis = axisIndex;
    dead = 0.0f;
    sensitivity = 0.1f;
}

void InputAxis::MakeJoystickAxis(int32_t axisIndex)
{
    type = kJoystickAxis;
    axis = axisIndex;
    sensitivity = 1.0f;
    gravity = 0.0f;
    dead = 0.19f;
    snap = false;
    invert = false;
}

void InputAxis::ResetValues()
{
    m_Value = 0.0f;
    m_RawValue = 0.0f;
}

void InputAxis::Update(float deltaTime, const InputManager& input)
{
    // The stored value of an inverted axis is negated; undo that first.
    if (invert)
        m_Value = -m_Value;
    switch (type)
    {
    case kJoystickAxis: UpdateJoystickAxis(input); break;
    case kMouseMovement: UpdateMouseMovement(input); break;
    case kKeyOrButton: UpdateButtons(deltaTime, input); break;
    default: break;
    }
    // Negated again for the callers. A stored -0.5 is worked on as 0.5 above, so a held positive
    // button raises it to, say, 0.6, and -0.6 is stored.
    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

void InputAxis::UpdateJoystickAxis(const InputManager& input)
{
    m_RawValue = input.GetJoystickAxis(joyNum, axis);
    // Sensitivity is applied before the dead zone and so changes its effective size: a raw 0.1 is
    // inside a zone of 0.19, but with sensitivity 2 it becomes 0.2 and passes.
    m_Value = ApplyDeadZone(sensitivity * m_RawValue, dead);
}

void InputAxis::UpdateMouseMovement(const InputManager& input)
{
    float source = 0.0f;
    switch (axis)
    {
    case 0: source = input.GetMouseDelta().x; break;
    case 1: source = input.GetMouseDelta().y; break;
    case 3: source = input.GetScrollDelta().x; break;
    default: source = input.GetScrollDelta().y; break;
    }
    m_RawValue = source;
    // Neither scaled by frame time nor clamped: the delta already covers one frame, and a fast
    // movement can exceed +-1.
    m_Value = sensitivity * source;
}

void InputAxis::UpdateButtons(float deltaTime, const InputManager& input)
{
    // GetKey also reports keys pressed and released within this frame, so a very short tap still
    // moves the axis.
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    m_RawValue = 0.0f;
    // Opposite directions cancel out: the raw value is 0, but the smoothed value stays where it
    // is, without gravity.
    if (positive && negative)
        return;
    if (positive)
    {
        // The snap uses up this frame: a value of -0.6 becomes 0 now and starts rising on the next
        // update.
        if (snap && m_Value < 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value += sensitivity * deltaTime;
            // While the value is still on the wrong side, gravity speeds up the reversal. With
            // both rates at 3 and a frame of 0.1 seconds, -0.9 goes to -0.6 and then to -0.3.
            if (m_Value < 0.0f)
                m_Value += gravity * deltaTime;
        }
        m_Value = std::min(m_Value, 1.0f);
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        if (snap && m_Value > 0.0f)
            m_Value = 0.0f;
        else
        {
            m_Value -= sensitivity * deltaTime;
            if (m_Value > 0.0f)
                m_Value -= gravity * deltaTime;
        }
        m_Value = std::max(m_Value, -1.0f);
        m_RawValue = -1.0f;
    }
    else
        ApplyGravity(deltaTime);
}

void InputAxis::ApplyGravity(float deltaTime)
{
    // Zero gravity keeps the value after the buttons are released.
    if (gravity == 0.0f)
        return;
    // The step is cut off at 0 so that the value cannot swing past it: 0.02 with a step of 0.05
    // ends at 0.
    const float step = gravity * deltaTime;
    if (m_Value > 0.0f)
        m_Value = std::max(m_Value - step, 0.0f);
    else if (m_Value < 0.0f)
        m_Value = std::min(m_Value + step, 0.0f);
}

// The order of the calls is the stored layout, so moving, adding or retyping a field makes
// existing data unreadable.
template <class TransferT>
void InputAxis::Transfer(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kInputAxisVersion);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, negativeButton, "negativeButton");
    TransferButton(transfer, positiveButton, "positiveButton");
    TransferButton(transfer, altNegativeButton, "altNegativeButton");
    TransferButton(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kFlaggedFieldMeta);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    // The two bools take 2 bytes; the padding brings the integers that follow back to a multiple
    // of 4.
    transfer.AlignTo4();
    transfer.Transfer(type, "type", kFlaggedFieldMeta);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

// The template body is visible in this source file alone, so callers elsewhere link against these
// instantiations. Another transfer type needs its own line here.
template void InputAxis::Transfer(BinaryWriteTransfer&);
template void InputAxis::Transfer(BinaryReadTransfer&);
template void InputAxis::Transfer(TypeTreeTransfer&);
