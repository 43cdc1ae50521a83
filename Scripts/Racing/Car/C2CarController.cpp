#include "Scripts/Racing/Car/C2CarController.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Vector3;

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// Below this speed (m/s) there is no counter-steer.
constexpr float kCounterSteerSpeed = 1.0f;

// Sets the glow of every material of every live renderer.
void SetGlow(Array<OrvaneEngine::Renderer*>* renderers, float glow)
{
    static const int32_t glowId =
        OrvaneEngine::Shader::PropertyToID(ScriptString::NewUtf8(C2CarController::kGlowProperty));
    for (int32_t i = 0; i < CountOf(renderers); ++i)
    {
        OrvaneEngine::Renderer* renderer = (*renderers)[i];
        if (!Exists(renderer))
            continue;
        Array<OrvaneEngine::Material*>* materials = renderer->get_materials();
        for (int32_t m = 0; m < CountOf(materials); ++m)
            if (Exists((*materials)[m]))
                (*materials)[m]->SetFloat(glowId, glow);
    }
}

// Enables or disables every live light.
void SetLights(Array<OrvaneEngine::Light*>* lights, bool on)
{
    for (int32_t i = 0; i < CountOf(lights); ++i)
        if (Exists((*lights)[i]))
            (*lights)[i]->set_enabled(on);
}

}  // namespace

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
    headlightsApplied = lights->headlightsOn;
    // Headlights that start on keep the tail glow from the start.
    tailLevel = headlightsApplied ? lights->tailGlow : 0.0f;
}

void C2CarController::Update() { DriveStep(); }

bool C2CarController::WheelsGrip() { return Required(engine)->averageSlipRatio < kGripSlipRatio; }

void C2CarController::DriveStep()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    const Vector3 velocity = body->get_velocity();
    const float speed = velocity.get_length();
    const float maxSteering = Required(At(Required(wheels), 0))->maxSteeringAngle * kRadiansPerDegree;
    float counterSteer = 0.0f;
    if (!(speed < kCounterSteerSpeed))
    {
        const Vector3 direction = velocity * (1.0f / speed);
        const float cross = Vector3::CrossProduct(direction, get_transform()->get_forwardDirection()).y;
        const float slip = std::asin(std::clamp(cross, -1.0f, 1.0f));
        counterSteer = -slip / maxSteering;
    }
    if (smoothSteering)
        SteerToward(speed, counterSteer);
    else
        steer = targetSteer;
    RampPedals();
    PushToEngine();
    UpdateLights();
}

void C2CarController::SteerToward(float speed, float counterSteer)
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    const float s = steer;
    const float t = targetSteer;
    if (t == s)
        return;
    // Toward the centre: the return times; away from it: the steering times.
    const bool returning = t < s ? s > 0.0f : s < 0.0f;
    const float baseTime = returning ? steerReturnTime : steerTime;
    const float perSpeed = returning ? steerReturnTimePerSpeed : steerTimePerSpeed;
    float rate = steerSpeed / (baseTime + speed * perSpeed);
    if (t < s)
    {
        if (s > counterSteer)
            rate *= (s - counterSteer) * counterSteerGain + 1.0f;
        steer = std::max(s - rate * dt, t);
    }
    else
    {
        if (s < counterSteer)
            rate *= (counterSteer - s) * counterSteerGain + 1.0f;
        steer = std::min(s + rate * dt, t);
    }
}

void C2CarController::RampPedals()
{
    if (!digitalInputs)
    {
        throttle = driveAxis > 0.0f ? driveAxis : 0.0f;
        brake = driveAxis < 0.0f ? -driveAxis : 0.0f;
        return;
    }
    const float dt = OrvaneEngine::Time::get_deltaTime();
    const bool grip = WheelsGrip();
    const float release = grip ? releaseTime : releaseTimeSlipping;
    if (throttlePressed)
    {
        throttle = rampThrottle ? throttle + dt / pressTime : 1.0f;
        brake = 0.0f;
    }
    else
        throttle -= dt / release;
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    if (brakePressed)
    {
        brake += dt / (grip ? pressTime : brakeTimeSlipping);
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
        SetGlow(brakeLightRenderers, braking ? kLitGlow : tailLevel);
        SetLights(brakeLights, braking);
        brakeLightsApplied = braking;
    }
    lights->headlightsOn = headlightsOn;
    if (headlightsOn != headlightsApplied)
    {
        SetLights(headlightLights, headlightsOn);
        SetGlow(headlightRenderers, headlightsOn ? kLitGlow : 0.0f);
        tailLevel = headlightsOn ? lights->tailGlow : 0.0f;
        headlightsApplied = headlightsOn;
    }
    reversing = Required(engine)->gearNumber == -1;
    if (reversing != reverseLightsApplied)
    {
        SetLights(reverseLights, reversing);
        SetGlow(reverseLightRenderers, reversing ? kLitGlow : 0.0f);
        reverseLightsApplied = reversing;
    }
}

}  // namespace Racing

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
