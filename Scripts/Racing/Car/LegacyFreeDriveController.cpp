/*
 * Turns key states into ramped steering, throttle and brake each frame, then hands them to the
 * engine and updates the lights. Start must have found the car's parts before the first Update.
 * Both pedal ramps write throttle and brake, so their order matters.
 */
#include "Scripts/Racing/Car/LegacyFreeDriveController.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::Input;
using OrvaneEngine::KeyCode;

}  // namespace

void LegacyFreeDriveController::Start() { StartCar(); }

void LegacyFreeDriveController::Update()
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    // Right wins when both arrows are held.
    const float target = Input::GetKey(KeyCode::RightArrow) ? 1.0f : (Input::GetKey(KeyCode::LeftArrow) ? -1.0f : 0.0f);
    SteerToward(target);
    CarEngine* drivetrain = Required(engine);
    // With an automatic gearbox in gear 0 the pedal keys trade places, so the down arrow drives
    // and the up arrow brakes.
    const bool swapped = Required(Required(carSetup)->engineSettings)->automatic && drivetrain->gear == 0;
    const bool up = Input::GetKey(KeyCode::UpArrow);
    const bool down = Input::GetKey(KeyCode::DownArrow);
    RampThrottle(swapped ? down : up, dt);
    // Runs second so that braking wins: with both pedal keys held, throttle ends at 0.
    RampBrake(swapped ? up : down, dt);
    handbrake = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
    drivetrain->throttle = throttle;
    drivetrain->brake = brake;
    if (Input::GetKeyDown(KeyCode::A))
        drivetrain->ShiftUp();
    if (Input::GetKeyDown(KeyCode::Z))
        drivetrain->ShiftDown();
    drivetrain->brake = brake;
    drivetrain->steering = steer;
    drivetrain->handbrake = handbrake;
    UpdateLights();
}

void LegacyFreeDriveController::RampThrottle(bool throttleKey, float dt)
{
    // LeftShift ramps at the full-grip rate whatever the slip, and leaves the brake alone.
    if (Input::GetKey(KeyCode::LeftShift))
        throttle += dt / pressTime;
    else if (throttleKey)
    {
        // With the default times and dt 0.02, throttle gains 0.02 with grip but 0.002 while
        // slipping, or drops to 0 under traction control.
        if (Required(engine)->averageSlipRatio < kThrottleGripSlipRatio)
            throttle += dt / pressTime;
        else if (tractionControl)
            throttle = 0.0f;
        else
            throttle += dt / pressTimeSlipping;
        brake = 0.0f;
    }
    else
        throttle -= ReleaseStep(dt);
    throttle = std::clamp(throttle, 0.0f, 1.0f);
}

void LegacyFreeDriveController::RampBrake(bool brakeKey, float dt)
{
    if (brakeKey)
    {
        brake += BrakeStep(dt);
        throttle = 0.0f;
    }
    else
        brake -= ReleaseStep(dt);
    brake = std::clamp(brake, 0.0f, 1.0f);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::LegacyFreeDriveController, Racing::LegacyCarController, FIELD(tractionControl),
                    METHOD(Start), METHOD(Update));
