/*
 * Forwards each member of the touch-drive interface to the method of the same name on the
 * implementing component. The members choose a slot, pack their arguments and go through CallSet,
 * whose single dispatcher does the lookup. No state of the set is kept here; the values live in
 * the implementing object.
 */
#include "Scripts/Racing/Input/TouchControlSet.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/AI/InterfaceDispatch.h"
#include "Scripts/Racing/Input/TouchControl.h"

namespace Racing {

namespace {

// Each value is the index of its name in kSetSlotNames, so a new member goes at the same position
// in both lists. For example, kGetTiltOnXAxis is 9 and kGetControl is 15.
enum SetSlot {
    kGetControls,
    kSetControls,
    kGetReportsActive,
    kGetAutoAccelerate,
    kGetThrottleOnly,
    kGetPedalsShown,
    kGetSteerByTilt,
    kGetSteerByWheel,
    kGetSteerByButtons,
    kGetTiltOnXAxis,
    kSetTiltOnXAxis,
    kGetInvertTilt,
    kSetInvertTilt,
    kGetTiltSensitivity,
    kSetTiltSensitivity,
    kGetControl,
    kSetSlotCount
};
constexpr const char* kSetSlotNames[kSetSlotCount] = {
    "get_controls",      "set_controls",        "get_reportsActive",   "get_autoAccelerate",
    "get_throttleOnly",  "get_pedalsShown",     "get_steerByTilt",     "get_steerByWheel",
    "get_steerByButtons", "get_tiltOnXAxis",    "set_tiltOnXAxis",     "get_invertTilt",
    "set_invertTilt",    "get_tiltSensitivity", "set_tiltSensitivity", "GetControl"};

// The returned object is null or a result the caller must interpret: the flag and sensitivity
// getters extract a plain value with ValueOf, while the list and control getters cast the pointer.
ScriptObject* CallSet(TouchControlSet* set, SetSlot slot, void** args = nullptr)
{
    static InterfaceDispatch dispatch("touch control set", kSetSlotNames, kSetSlotCount);
    return dispatch.Call(ScriptClassOf<TouchControlSet*>(), set, slot, args);
}

bool GetFlag(TouchControlSet* set, SetSlot slot) { return InterfaceDispatch::ValueOf<bool>(CallSet(set, slot)); }

void SetFlag(TouchControlSet* set, SetSlot slot, bool value)
{
    void* args[] = {&value};
    CallSet(set, slot, args);
}

}  // namespace

TouchControlSet::ControlList* TouchControlSet::get_controls()
{
    // The cast is unchecked and relies on the implementing method returning the list type declared
    // in the interface registration.
    return static_cast<ControlList*>(CallSet(this, kGetControls));
}

void TouchControlSet::set_controls(ControlList* value)
{
    // A script object is passed as the pointer itself, whereas bool, float and int32_t arguments
    // are passed by address. Writing &value here would hand over the address of the local pointer
    // instead of the list.
    void* args[] = {value};
    CallSet(this, kSetControls, args);
}

bool TouchControlSet::get_reportsActive() { return GetFlag(this, kGetReportsActive); }
bool TouchControlSet::get_autoAccelerate() { return GetFlag(this, kGetAutoAccelerate); }
bool TouchControlSet::get_throttleOnly() { return GetFlag(this, kGetThrottleOnly); }
bool TouchControlSet::get_pedalsShown() { return GetFlag(this, kGetPedalsShown); }
bool TouchControlSet::get_steerByTilt() { return GetFlag(this, kGetSteerByTilt); }
bool TouchControlSet::get_steerByWheel() { return GetFlag(this, kGetSteerByWheel); }
bool TouchControlSet::get_steerByButtons() { return GetFlag(this, kGetSteerByButtons); }
bool TouchControlSet::get_tiltOnXAxis() { return GetFlag(this, kGetTiltOnXAxis); }
void TouchControlSet::set_tiltOnXAxis(bool value) { SetFlag(this, kSetTiltOnXAxis, value); }
bool TouchControlSet::get_invertTilt() { return GetFlag(this, kGetInvertTilt); }
void TouchControlSet::set_invertTilt(bool value) { SetFlag(this, kSetInvertTilt, value); }

float TouchControlSet::get_tiltSensitivity()
{
    return InterfaceDispatch::ValueOf<float>(CallSet(this, kGetTiltSensitivity));
}

void TouchControlSet::set_tiltSensitivity(float value)
{
    void* args[] = {&value};
    CallSet(this, kSetTiltSensitivity, args);
}

TouchControl* TouchControlSet::GetControl(int32_t kind)
{
    void* args[] = {&kind};
    // This cast does not check the type either, so an implementation has to verify the entry
    // itself, as TouchDriveManager does with StrictCast.
    return static_cast<TouchControl*>(CallSet(this, kGetControl, args));
}

}  // namespace Racing

// The signatures must agree with the argument packing and result casts above, which the C++
// compiler cannot check across the untyped call.
ORVANE_SCRIPT_INTERFACE(Racing::TouchControlSet, ABSTRACT_METHOD(get_controls, Racing::TouchControlSet::ControlList*()),
                        ABSTRACT_METHOD(set_controls, void(Racing::TouchControlSet::ControlList*)),
                        ABSTRACT_METHOD(get_reportsActive, bool()), ABSTRACT_METHOD(get_autoAccelerate, bool()),
                        ABSTRACT_METHOD(get_throttleOnly, bool()), ABSTRACT_METHOD(get_pedalsShown, bool()),
                        ABSTRACT_METHOD(get_steerByTilt, bool()), ABSTRACT_METHOD(get_steerByWheel, bool()),
                        ABSTRACT_METHOD(get_steerByButtons, bool()), ABSTRACT_METHOD(get_tiltOnXAxis, bool()),
                        ABSTRACT_METHOD(set_tiltOnXAxis, void(bool)), ABSTRACT_METHOD(get_invertTilt, bool()),
                        ABSTRACT_METHOD(set_invertTilt, void(bool)), ABSTRACT_METHOD(get_tiltSensitivity, float()),
                        ABSTRACT_METHOD(set_tiltSensitivity, void(float)),
                        ABSTRACT_METHOD(GetControl, Racing::TouchControl*(int32_t)));

// Declares no methods of its own: calls through a pro pointer use the inherited members, which
// look up the methods of TouchControlSet.
ORVANE_SCRIPT_INTERFACE(Racing::TouchControlSetPro);
