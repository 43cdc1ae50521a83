#include "Scripts/Racing/Input/TouchControl.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUITexture.h"
#include "Scripts/Racing/AI/InterfaceDispatch.h"

namespace Racing {

namespace {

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

ScriptObject* CallProperty(TouchControl* control, PropertySlot slot, void** args = nullptr)
{
    static InterfaceDispatch dispatch("touch control", kPropertyNames, kPropertySlotCount);
    return dispatch.Call(ScriptClassOf<TouchControl*>(), control, slot, args);
}

template <class T>
T GetProperty(TouchControl* control, PropertySlot slot)
{
    return InterfaceDispatch::ValueOf<T>(CallProperty(control, slot));
}

template <class T>
void SetProperty(TouchControl* control, PropertySlot slot, T value)
{
    void* args[] = {&value};
    CallProperty(control, slot, args);
}

}  // namespace

bool TouchControl::Pressed() { return GetProperty<bool>(this, kGetPressed); }
void TouchControl::SetPressed(bool value) { SetProperty(this, kSetPressed, value); }
bool TouchControl::Toggled() { return GetProperty<bool>(this, kGetToggled); }
void TouchControl::SetToggled(bool value) { SetProperty(this, kSetToggled, value); }
float TouchControl::WheelAngle() { return GetProperty<float>(this, kGetWheelAngle); }
void TouchControl::SetWheelAngle(float value) { SetProperty(this, kSetWheelAngle, value); }
float TouchControl::WheelValue() { return GetProperty<float>(this, kGetWheelValue); }
void TouchControl::SetWheelValue(float value) { SetProperty(this, kSetWheelValue, value); }
int32_t TouchControl::WheelDirection() { return GetProperty<int32_t>(this, kGetWheelDirection); }
void TouchControl::SetWheelDirection(int32_t value) { SetProperty(this, kSetWheelDirection, value); }

void TouchControl::ApplyAlpha(OrvaneEngine::GUITexture* texture, bool pressed)
{
    OrvaneEngine::Color colour = texture->get_color();
    colour.a = (dimWhenReleased && !pressed) ? releasedAlpha : 1.0f;
    texture->set_color(colour);
}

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

ORVANE_SCRIPT_CLASS(Racing::TouchControl, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(m_Pressed),
                    PRIVATE_FIELD(m_Toggled), PRIVATE_FIELD(m_WheelAngle), PRIVATE_FIELD(m_WheelValue),
                    PRIVATE_FIELD(m_WheelDirection), FIELD(dimWhenReleased), FIELD(releasedAlpha),
                    VIRTUAL_METHOD(get_Pressed), VIRTUAL_METHOD(set_Pressed), VIRTUAL_METHOD(get_Toggled),
                    VIRTUAL_METHOD(set_Toggled), VIRTUAL_METHOD(get_WheelAngle), VIRTUAL_METHOD(set_WheelAngle),
                    VIRTUAL_METHOD(get_WheelValue), VIRTUAL_METHOD(set_WheelValue),
                    VIRTUAL_METHOD(get_WheelDirection), VIRTUAL_METHOD(set_WheelDirection), METHOD(ApplyAlpha));
