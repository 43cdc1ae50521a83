/*
 * Lets callers read and write a control's properties through its script class, so that a
 * subclass's accessors take effect, and keeps the default stored values. A call such as SetPressed
 * picks a slot, asks the shared dispatcher whether the class still uses the base accessor, and
 * then either calls that accessor directly or invokes the override by reflection. ApplyAlpha
 * stands apart from this and handles the dimming of the control's texture.
 */
#include "Scripts/Racing/Input/TouchControl.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUITexture.h"
#include "Scripts/Racing/AI/InterfaceDispatch.h"

namespace Racing {

namespace {

// The values index kPropertyNames, so both lists must keep the same order: kGetWheelAngle is 4 and
// selects "get_WheelAngle". A name left out at the end would compile and leave a null entry.
enum PropertySlot {
    kGetPressed,
    kSetPressed,
    kGetToggled,
    kSetToggled,
    kGetWheelAngle,
    kSetWheelAngle,
    kGetWheelValue,
    kSetWheelValue,
    kGetWheelDirection,
    kSetWheelDirection,
    kPropertySlotCount
};
constexpr const char* kPropertyNames[kPropertySlotCount] = {
    "get_Pressed",    "set_Pressed",    "get_Toggled",        "set_Toggled",        "get_WheelAngle",
    "set_WheelAngle", "get_WheelValue", "set_WheelValue", "get_WheelDirection", "set_WheelDirection"};

// One dispatcher serves all properties. It is built on first use, which avoids depending on the
// initialisation order of other static objects.
InterfaceDispatch& Dispatch()
{
    static InterfaceDispatch dispatch("touch control", kPropertyNames, kPropertySlotCount);
    return dispatch;
}

// The property through the control's class: the stored value directly when
// the class keeps the base's accessor, else the overriding accessor.
template <class T>
T GetProperty(TouchControl* control, PropertySlot slot, T (TouchControl::*own)())
{
    ScriptClass* base = ScriptClassOf<TouchControl*>();
    if (Dispatch().RunsDeclared(base, control, slot))
        return (control->*own)();
    return InterfaceDispatch::ValueOf<T>(Dispatch().Call(base, control, slot, nullptr));
}

// The setter counterpart of GetProperty. T is given explicitly by the callers and has to match the
// accessor's parameter type, because the reflective path passes an untyped address.
template <class T>
void SetProperty(TouchControl* control, PropertySlot slot, void (TouchControl::*own)(T), T value)
{
    ScriptClass* base = ScriptClassOf<TouchControl*>();
    if (Dispatch().RunsDeclared(base, control, slot))
    {
        (control->*own)(value);
        return;
    }
    // The argument array holds the address of the local copy, which stays alive until the call
    // returns.
    void* args[] = {&value};
    Dispatch().Call(base, control, slot, args);
}

}  // namespace

// The public wrappers pair a slot with the accessor of the same name. A mismatched pair would
// behave differently for controls with and without an override.
bool TouchControl::Pressed() { return GetProperty<bool>(this, kGetPressed, &TouchControl::get_Pressed); }
void TouchControl::SetPressed(bool value) { SetProperty<bool>(this, kSetPressed, &TouchControl::set_Pressed, value); }
bool TouchControl::Toggled() { return GetProperty<bool>(this, kGetToggled, &TouchControl::get_Toggled); }
void TouchControl::SetToggled(bool value) { SetProperty<bool>(this, kSetToggled, &TouchControl::set_Toggled, value); }
float TouchControl::WheelAngle() { return GetProperty<float>(this, kGetWheelAngle, &TouchControl::get_WheelAngle); }
void TouchControl::SetWheelAngle(float value)
{
    SetProperty<float>(this, kSetWheelAngle, &TouchControl::set_WheelAngle, value);
}

float TouchControl::WheelValue() { return GetProperty<float>(this, kGetWheelValue, &TouchControl::get_WheelValue); }
void TouchControl::SetWheelValue(float value)
{
    SetProperty<float>(this, kSetWheelValue, &TouchControl::set_WheelValue, value);
}

int32_t TouchControl::WheelDirection()
{
    return GetProperty<int32_t>(this, kGetWheelDirection, &TouchControl::get_WheelDirection);
}

void TouchControl::SetWheelDirection(int32_t value)
{
    SetProperty<int32_t>(this, kSetWheelDirection, &TouchControl::set_WheelDirection, value);
}

void TouchControl::ApplyAlpha(OrvaneEngine::GUITexture* texture, bool pressed)
{
    OrvaneEngine::Color colour = texture->get_color();
    // With the default settings a released control gets 0.25 and a pressed one 1. With
    // dimWhenReleased off, both states get 1.
    const float alpha = (dimWhenReleased && !pressed) ? releasedAlpha : 1.0f;
    if (colour.a == alpha)
        return;  // a held button would otherwise rebuild the texture's material every frame
    colour.a = alpha;
    texture->set_color(colour);
}

// These bodies must use the fields directly. Calling Pressed() from get_Pressed would dispatch to
// the accessor again and recurse without end.
bool TouchControl::get_Pressed() { return m_Pressed; }
void TouchControl::set_Pressed(bool value) { m_Pressed = value; }
bool TouchControl::get_Toggled() { return m_Toggled; }
void TouchControl::set_Toggled(bool value) { m_Toggled = value; }
float TouchControl::get_WheelAngle() { return m_WheelAngle; }
void TouchControl::set_WheelAngle(float value) { m_WheelAngle = value; }
float TouchControl::get_WheelValue() { return m_WheelValue; }
void TouchControl::set_WheelValue(float value) { m_WheelValue = value; }
int32_t TouchControl::get_WheelDirection() { return m_WheelDirection; }
void TouchControl::set_WheelDirection(int32_t value) { m_WheelDirection = value; }

}  // namespace Racing

// The accessors are registered as virtual under the names listed in kPropertyNames, so renaming
// one means changing both places.
ORVANE_SCRIPT_CLASS(Racing::TouchControl, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(m_Pressed),
                    PRIVATE_FIELD(m_Toggled), PRIVATE_FIELD(m_WheelAngle), PRIVATE_FIELD(m_WheelValue),
                    PRIVATE_FIELD(m_WheelDirection), FIELD(dimWhenReleased), FIELD(releasedAlpha),
                    VIRTUAL_METHOD(get_Pressed), VIRTUAL_METHOD(set_Pressed), VIRTUAL_METHOD(get_Toggled),
                    VIRTUAL_METHOD(set_Toggled), VIRTUAL_METHOD(get_WheelAngle), VIRTUAL_METHOD(set_WheelAngle),
                    VIRTUAL_METHOD(get_WheelValue), VIRTUAL_METHOD(set_WheelValue),
                    VIRTUAL_METHOD(get_WheelDirection), VIRTUAL_METHOD(set_WheelDirection), METHOD(ApplyAlpha));
