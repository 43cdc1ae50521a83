/*
 * Forwards each car command to the controller object behind the interface pointer. A method packs
 * the addresses of its arguments into an array, names its slot and goes through CallControl, which
 * hands both to one shared InterfaceDispatch. Results come back as script objects, and ValueOf
 * turns them into plain numbers. The slot enum, the name table and the registration at the end
 * have to agree.
 */
#include "Scripts/Racing/AI/AiCarControl.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/AI/InterfaceDispatch.h"

namespace Racing {

namespace {

// The values index kCarSlotNames, so both lists need the same order: a swapped pair would run the
// wrong method. A slot added without a name would leave a null entry at the end of the table.
enum CarSlot {
    kCarGetSpeed,
    kCarGetEngineRpm,
    kCarGetGear,
    kCarSetGear,
    kCarSetReverse,
    kCarSetReversing,
    kCarSetBrakePassThrough,
    kCarGetControlFactor,
    kCarDrive,
    kCarSetSteer,
    kCarTick,
    kCarSlotCount
};
constexpr const char* kCarSlotNames[kCarSlotCount] = {"GetSpeed",    "GetEngineRpm",        "GetGear",
                                                "SetGear",     "SetReverse",          "SetReversing",
                                                "SetBrakePassThrough", "GetControlFactor", "Drive",
                                                "SetSteer",    "Tick"};

// The dispatcher is built on the first call and then shared by all controllers, whatever their
// class. Methods without parameters leave args null.
ScriptObject* CallControl(AiCarControl* control, CarSlot slot, void** args = nullptr)
{
    static InterfaceDispatch dispatch("AI car control", kCarSlotNames, kCarSlotCount);
    return dispatch.Call(ScriptClassOf<AiCarControl*>(), control, slot, args);
}

}  // namespace


float AiCarControl::GetSpeed() { return InterfaceDispatch::ValueOf<float>(CallControl(this, kCarGetSpeed)); }

float AiCarControl::GetEngineRpm() { return InterfaceDispatch::ValueOf<float>(CallControl(this, kCarGetEngineRpm)); }

int32_t AiCarControl::GetGear() { return InterfaceDispatch::ValueOf<int32_t>(CallControl(this, kCarGetGear)); }

void AiCarControl::SetGear(int32_t gear)
{
    void* args[] = {&gear};
    CallControl(this, kCarSetGear, args);
}

void AiCarControl::SetReverse(bool reverse)
{
    void* args[] = {&reverse};
    CallControl(this, kCarSetReverse, args);
}

void AiCarControl::SetReversing(bool reversing)
{
    void* args[] = {&reversing};
    CallControl(this, kCarSetReversing, args);
}

void AiCarControl::SetBrakePassThrough(bool passThrough)
{
    void* args[] = {&passThrough};
    CallControl(this, kCarSetBrakePassThrough, args);
}

float AiCarControl::GetControlFactor() { return InterfaceDispatch::ValueOf<float>(CallControl(this, kCarGetControlFactor)); }

// The array follows the registered parameter order of bool, float, float. It holds addresses of
// the local parameters, so it is valid only until the call returns.
void AiCarControl::Drive(bool handbrakeWish, float throttleIn, float brakeIn)
{
    void* args[] = {&handbrakeWish, &throttleIn, &brakeIn};
    CallControl(this, kCarDrive, args);
}

void AiCarControl::SetSteer(float steer)
{
    void* args[] = {&steer};
    CallControl(this, kCarSetSteer, args);
}

void AiCarControl::Tick() { CallControl(this, kCarTick); }

}  // namespace Racing

ORVANE_SCRIPT_INTERFACE(Racing::AiCarControl, ABSTRACT_METHOD(GetSpeed, float()),
                        ABSTRACT_METHOD(GetEngineRpm, float()), ABSTRACT_METHOD(GetGear, int32_t()),
                        ABSTRACT_METHOD(SetGear, void(int32_t)), ABSTRACT_METHOD(SetReverse, void(bool)),
                        ABSTRACT_METHOD(SetReversing, void(bool)), ABSTRACT_METHOD(SetBrakePassThrough, void(bool)),
                        ABSTRACT_METHOD(GetControlFactor, float()), ABSTRACT_METHOD(Drive, void(bool, float, float)),
                        ABSTRACT_METHOD(SetSteer, void(float)), ABSTRACT_METHOD(Tick, void()));
