/*
 * Runs one control step per frame: steering first, then the pedals, then the copy into the engine,
 * then the lights. FindComponents has to come before the first step, as it fills in the set-up,
 * wheels and engine that the step uses. The steering and the digital pedals ramp from their last
 * values, so steer, throttle and brake carry state from frame to frame. Lights are switched only
 * when the wanted state differs from the one last applied.
 */
#include "Scripts/Racing/Car/C2CarController.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/SteeringRamp.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Vector3;

// Copies the array references out of the lights record once; arrays put into the record later are
// not used until this runs again.
void C2CarController::FindComponents()
{
    carSetup = ScriptCasts::StrictCast<CarSetup>(GetComponent(ScriptCasts::TypeOf<CarSetup>()));
    engine = ScriptCasts::StrictCast<CarEngine>(GetComponent(ScriptCasts::TypeOf<CarEngine>()));
    CarLightSettings* lights = Required(Required(carSetup)->lights);
    wheels = carSetup->wheels;
    headlightRenderers = lights->headlightRenderers;
    headlightLights = lights->headlightLights;
    brakeLightRenderers = lights->brakeLightRenderers;
    brakeLights = lights->brakeLights;
    reverseLightRenderers = lights->reverseLightRenderers;
    reverseLights = lights->reverseLights;
    headlightsOn = lights->headlightsOn;
    // Taking the starting state as already applied means UpdateLights does not switch the
    // headlights until headlightsOn changes.
    headlightsApplied = lights->headlightsOn;
    // Headlights that start on keep the tail glow from the start.
    tailLevel = headlightsApplied ? lights->tailGlow : 0.0f;
}

void C2CarController::Update() { DriveStep(); }

// A ratio of exactly kGripSlipRatio already counts as slipping.
bool C2CarController::WheelsGrip() { return Required(engine)->averageSlipRatio < kGripSlipRatio; }

void C2CarController::DriveStep()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    const Vector3 velocity = body->get_velocity();
    const float speed = velocity.get_length();
    // The first wheel's limit stands for the whole car, turned from degrees into radians.
    const float maxSteering = Required(At(Required(wheels), 0))->maxSteeringAngle * SteeringRamp::kRadiansPerDegree;
    const float counterSteer =
        SteeringRamp::CounterSteer(velocity, get_transform()->get_forwardDirection(), maxSteering);
    if (smoothSteering)
        SteerToward(speed, counterSteer);
    else
        steer = targetSteer;
    // The pedals must move before the push and the lights, which both read them; otherwise the
    // engine would get the last frame's values.
    RampPedals();
    PushToEngine();
    UpdateLights();
}

void C2CarController::SteerToward(float speed, float counterSteer)
{
    // Filled by position from six floats, so a changed order would compile and quietly alter the
    // steering.
    const SteeringRamp::Settings settings{steerTime,         steerReturnTime,  steerTimePerSpeed,
                                          steerReturnTimePerSpeed, counterSteerGain, steerSpeed};
    steer = SteeringRamp::Step(steer, targetSteer, speed, counterSteer, settings, OrvaneEngine::Time::get_deltaTime());
}

void C2CarController::RampPedals()
{
    // The analog axis sets the pedals at once, with no ramp: -0.4 gives brake 0.4 and throttle 0.
    if (!digitalInputs)
    {
        throttle = driveAxis > 0.0f ? driveAxis : 0.0f;
        brake = driveAxis < 0.0f ? -driveAxis : 0.0f;
        return;
    }
    const float dt = OrvaneEngine::Time::get_deltaTime();
    const bool grip = WheelsGrip();
    // Shared by both pedals. At a 0.02 s frame and the default times a released pedal drops 0.04
    // per frame with grip and 0.2 while slipping.
    const float release = grip ? releaseTime : releaseTimeSlipping;
    if (throttlePressed)
    {
        // With pressTime 0.5 and a 0.02 s frame the throttle gains 0.04, so it takes 25 frames to
        // go from 0 to 1.
        throttle = rampThrottle ? throttle + dt / pressTime : 1.0f;
        brake = 0.0f;
    }
    else
        throttle -= dt / release;
    // The ramps above add or subtract without looking at the ends, so the range 0 to 1 is kept
    // here.
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    if (brakePressed)
    {
        // Slipping wheels slow the build-up: by default a 0.02 s frame adds 0.004 instead of 0.04.
        brake += dt / (grip ? pressTime : brakeTimeSlipping);
        // Comes after the throttle's own ramp, so a pressed brake leaves the throttle at 0
        // whatever that ramp gave.
        throttle = 0.0f;
    }
    else
        brake -= dt / release;
    brake = std::clamp(brake, 0.0f, 1.0f);
}

void C2CarController::PushToEngine()
{
    CarEngine* target = Required(engine);
    target->throttle = throttle;
    target->brake = brake;
    target->steering = steer;
    target->handbrake = handbrake;
}

void C2CarController::UpdateLights()
{
    CarLightSettings* lights = Required(Required(carSetup)->lights);
    braking = brake > 0.0f;
    if (braking != brakeLightsApplied)
    {
        CarLightSettings::ShowBrakeLights(brakeLightRenderers, brakeLights, braking, tailLevel);
        brakeLightsApplied = braking;
    }
    // Writes the state back, so the shared record shows what this controller asks for.
    lights->headlightsOn = headlightsOn;
    if (headlightsOn != headlightsApplied)
    {
        CarLightSettings::ShowLights(headlightRenderers, headlightLights, headlightsOn);
        tailLevel = headlightsOn ? lights->tailGlow : 0.0f;
        headlightsApplied = headlightsOn;
    }
    // The engine's gearNumber is -1 in reverse, whereas its gear field, which the free-drive
    // controllers test, is 0 there.
    reversing = Required(engine)->gearNumber == -1;
    if (reversing != reverseLightsApplied)
    {
        CarLightSettings::ShowLights(reverseLightRenderers, reverseLights, reversing);
        reverseLightsApplied = reversing;
    }
}

}  // namespace Racing

// The references that FindComponents looks up are kept out of the saved data; the times, rates and
// switches are saved.
ORVANE_SCRIPT_CLASS(Racing::C2CarController, OrvaneEngine::ScriptBehaviour,
                    FIELD(carSetup, System::NonSerializedAttribute), FIELD(wheels, System::NonSerializedAttribute),
                    FIELD(engine, System::NonSerializedAttribute), FIELD(pressTime), FIELD(releaseTime),
                    FIELD(brakeTimeSlipping), FIELD(releaseTimeSlipping), FIELD(steerTime), FIELD(steerReturnTime),
                    FIELD(steerTimePerSpeed), FIELD(steerReturnTimePerSpeed), FIELD(counterSteerGain),
                    FIELD(rampThrottle), FIELD(digitalInputs), FIELD(smoothSteering), FIELD(steerSpeed),
                    FIELD(headlightRenderers, System::NonSerializedAttribute),
                    FIELD(headlightLights, System::NonSerializedAttribute),
                    FIELD(brakeLightRenderers, System::NonSerializedAttribute),
                    FIELD(brakeLights, System::NonSerializedAttribute),
                    FIELD(reverseLightRenderers, System::NonSerializedAttribute),
                    FIELD(reverseLights, System::NonSerializedAttribute), METHOD(FindComponents), METHOD(Update),
                    METHOD(DriveStep), METHOD(PushToEngine), METHOD(UpdateLights));
