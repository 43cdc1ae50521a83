/*
 * Gathers a car's parts once, then gives a keyboard controller built on it the per-frame steps for
 * steering, pedal ramps and lights. StartCar has to run first, because the other steps read the
 * engine, wheels, set-up and light arrays it stores. Steering keeps its state in steer, while the
 * pedal helpers only return step sizes and leave the adding and clamping to the caller.
 * UpdateLights reads brake, so it belongs after the frame's brake ramp.
 */
#include "Scripts/Racing/Car/LegacyCarController.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Car/SteeringRamp.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Vector3;

namespace {

// These controllers sweep at the base rate.
constexpr float kLegacySteerSpeed = 1.0f;

}  // namespace

LegacyCarController::LegacyCarController() : lightsButton(ScriptString::NewUtf8(kLightsButton)) {}

void LegacyCarController::StartCar()
{
    carSetup = ScriptCasts::StrictCast<CarSetup>(GetComponent(ScriptCasts::TypeOf<CarSetup>()));
    engine = ScriptCasts::StrictCast<CarEngine>(GetComponent(ScriptCasts::TypeOf<CarEngine>()));
    wheels = Required(carSetup)->wheels;
    // Comes after the check on carSetup above, since SetUpBody reads inertiaFactor from it
    // unchecked.
    SetUpBody();
    CarLightSettings* lights = Required(carSetup->lights);
    brakeLightRenderers = lights->brakeLightRenderers;
    headlightRenderers = lights->headlightRenderers;
    headlightLights = lights->headlightLights;
    brakeLights = lights->brakeLights;
    headlightsOn = lights->headlightsOn;
}

void LegacyCarController::SetUpBody()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    if (Exists(centreOfMass))
        body->set_centerOfMass(centreOfMass->get_localPosition());
    // Scales the tensor the body has now, so a second call would compound: a factor of 1.5 would
    // end up as 2.25.
    body->set_inertiaTensor(body->get_inertiaTensor() * carSetup->inertiaFactor);
}

void LegacyCarController::SteerToward(float target)
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    const Vector3 velocity = body->get_velocity();
    // Wheel 0's limit stands for the whole car, so the array needs at least one wheel, with a
    // steered one first.
    const float maxSteering = Required(At(Required(wheels), 0))->maxSteeringAngle * SteeringRamp::kRadiansPerDegree;
    const float counterSteer =
        SteeringRamp::CounterSteer(velocity, get_transform()->get_forwardDirection(), maxSteering);
    const SteeringRamp::Settings settings{steerTime,         steerReturnTime,  steerTimePerSpeed,
                                          steerReturnTimePerSpeed, counterSteerGain, kLegacySteerSpeed};
    // The last steer is fed back in and moved by one frame's time, so this must run once per
    // frame.
    steer = SteeringRamp::Step(steer, target, velocity.get_length(), counterSteer, settings,
                               OrvaneEngine::Time::get_deltaTime());
}

bool LegacyCarController::WheelsGrip() { return Required(engine)->averageSlipRatio < kGripSlipRatio; }

// Share of full pedal travel to take off this frame. With the default times and dt 0.02 that is
// 0.02 / 0.5 = 0.04 with grip and 0.02 / 0.1 = 0.2 while slipping.
float LegacyCarController::ReleaseStep(float dt) { return dt / (WheelsGrip() ? releaseTime : releaseTimeSlipping); }

float LegacyCarController::BrakeStep(float dt) { return dt / (WheelsGrip() ? pressTime : pressTimeSlipping); }

void LegacyCarController::UpdateLights()
{
    const bool braking = brake > 0.0f;
    // Uses the tailLevel worked out at the end of the previous call, so a headlight toggle reaches
    // the unlit brake lights one frame later.
    CarLightSettings::ShowBrakeLights(brakeLightRenderers, brakeLights, braking, tailLevel);
    CarLightSettings* lights = Required(Required(carSetup)->lights);
    if (OrvaneEngine::Input::GetButtonDown(lightsButton))
    {
        headlightsOn = !headlightsOn;
        // StartCar takes its starting state from this record, so the two are kept equal.
        lights->headlightsOn = headlightsOn;
    }
    CarLightSettings::ShowLights(headlightRenderers, headlightLights, headlightsOn);
    tailLevel = headlightsOn ? lights->tailGlow : 0.0f;
}

}  // namespace Racing

// Settings are registered plainly; found parts and outputs are marked non-serialized because they
// are rebuilt at run time.
ORVANE_SCRIPT_CLASS(Racing::LegacyCarController, OrvaneEngine::ScriptBehaviour, FIELD(pressTime),
                    FIELD(pressTimeSlipping), FIELD(releaseTime), FIELD(releaseTimeSlipping), FIELD(steerTime),
                    FIELD(steerTimePerSpeed), FIELD(steerReturnTime), FIELD(steerReturnTimePerSpeed),
                    FIELD(counterSteerGain), FIELD(centreOfMass), FIELD(lightsButton),
                    FIELD(carSetup, System::NonSerializedAttribute), FIELD(engine, System::NonSerializedAttribute),
                    FIELD(wheels, System::NonSerializedAttribute),
                    FIELD(brakeLightRenderers, System::NonSerializedAttribute),
                    FIELD(headlightRenderers, System::NonSerializedAttribute),
                    FIELD(headlightLights, System::NonSerializedAttribute),
                    FIELD(brakeLights, System::NonSerializedAttribute), FIELD(tailLevel, System::NonSerializedAttribute),
                    FIELD(headlightsOn, System::NonSerializedAttribute), FIELD(throttle, System::NonSerializedAttribute),
                    FIELD(brake, System::NonSerializedAttribute), FIELD(steer, System::NonSerializedAttribute),
                    FIELD(handbrake, System::NonSerializedAttribute));
