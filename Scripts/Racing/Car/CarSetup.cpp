/*
 * Carries a car's settings over to its rigid body and its wheels. Awake fetches the body, Start
 * resolves the scene objects and then runs ApplySetup, and FixedUpdate repeats ApplySetup while
 * live updating is on. ApplySetup sets mass and inertia first, then writes the axle values into
 * each wheel, and last adds the aerodynamic forces. The wheels only receive values here; their own
 * physics step uses them.
 */
#include "Scripts/Racing/Car/CarSetup.h"

#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Vector3;

// Each settings group starts as an object of its own, so ApplySetup finds default values to read
// even when nothing has been assigned.
CarSetup::CarSetup()
    : wheels(Array<CarWheel*>::New(0)),
      axles(NewConstructed<CarAxleSettings>()),
      engineSettings(NewConstructed<CarEngineSettings>()),
      lights(NewConstructed<CarLightSettings>()),
      aero(NewConstructed<CarAeroSettings>()),
      effects(NewConstructed<CarEffectSettings>()),
      skidmarksHolderName(ScriptString::NewUtf8(""))
{
}

void CarSetup::Awake()
{
    // Fetched in Awake because Start and ApplySetup already depend on it; a missing body makes
    // their Required checks fail.
    body = ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody());
    if (sleepOnStart)
        Required(body)->Sleep();
}

void CarSetup::Start()
{
    // Without a marker the body keeps its own centre of mass. The position used is relative to the
    // marker's parent.
    if (Exists(centerOfMass))
        Required(body)->set_centerOfMass(centerOfMass->get_localPosition());
    if (Exists(Required(axles)->bodyModel))
        axles->bodyModel->set_localPosition(Vector3(0.0f, axles->bodyHeight, 0.0f));
    // The branch below, which looks up the skid mark holder, runs only when this search does not:
    // the surface effects are already assigned, or they are switched off.
    if (!Exists(surfaceEffects) && useSurfaceEffects)
    {
        OrvaneEngine::GameObject* holder = OrvaneEngine::GameObject::Find(ScriptString::NewUtf8(kSurfaceEffectsObjectName));
        surfaceEffects = Exists(holder) ? ScriptCasts::StrictCast<SurfaceEffectsManager>(
                                              holder->GetComponent(ScriptCasts::TypeOf<SurfaceEffectsManager>()))
                                        : nullptr;
    }
    else if (skidmarksHolderName != nullptr && skidmarksHolderName->Length() > 0)
        skidmarksHolder = OrvaneEngine::GameObject::Find(skidmarksHolderName);
    // Must follow the lookups above, because SetUpWheel copies the surface effects and the skid
    // mark holder into every wheel.
    ApplySetup();
    // Nothing else notices: the engine drives no wheel and the car stands.
    if (CountOf(wheels) == 0)
        LogWarning(Utf8(get_gameObject()->get_name()) + " has no wheels: the car cannot drive");
}

void CarSetup::FixedUpdate()
{
    if (liveUpdate)
        ApplySetup();
}

void CarSetup::ApplySetup()
{
    // The limits are written back to the fields, so what the fields show is what the body got.
    if (mass < kMinimumMass)
        mass = kMinimumMass;
    Required(body)->set_mass(mass);
    if (inertiaFactor < kMinimumInertiaFactor)
        inertiaFactor = kMinimumInertiaFactor;
    // With a base of 1000 about one axis and a factor of 1.5, every application sets 1500; reading
    // the tensor back each time would give 2250 on the second. A later change of mass does not
    // renew the base.
    if (!m_HasBaseInertiaTensor)
    {
        m_BaseInertiaTensor = body->get_inertiaTensor();
        m_HasBaseInertiaTensor = true;
    }
    body->set_inertiaTensor(m_BaseInertiaTensor * inertiaFactor);
    // Checked once here because SetUpWheel reads the axle settings without a check of its own.
    Required(axles);
    for (int32_t i = 0; i < CountOf(Required(wheels)); ++i)
        SetUpWheel(Required(At(wheels, i)));
    ApplyDownforce();
    ApplyDrag();
}

// Axle 0 takes the front values and axle 1 the rear ones. A wheel with any other axle number gets
// only the shared values at the end and keeps its own grip, radius and brakes.
void CarSetup::SetUpWheel(CarWheel* wheel)
{
    if (wheel->axle == 0)
    {
        if (driveType == 0 || driveType == 2)
            wheel->driven = true;
        wheel->maxSteeringAngle = axles->maxSteeringAngle;
        wheel->suspensionTravel = axles->suspensionTravel;
        wheel->damping = axles->damping;
        wheel->brakeFrictionTorque = axles->frontBrakeTorque;
        // The front wheels get a tenth of the handbrake: a torque of 3000 becomes 300 here and
        // stays 3000 at the rear.
        wheel->handbrakeFrictionTorque = axles->handbrakeTorque / 10.0f;
        wheel->grip = axles->frontGrip;
        wheel->sideGrip = axles->frontSideGrip;
        wheel->radius = axles->frontRadius;
    }
    else if (wheel->axle == 1)
    {
        if (driveType == 1 || driveType == 2)
            wheel->driven = true;
        // A zero limit keeps the rear wheels straight, since the wheel multiplies its steering
        // input by this angle.
        wheel->maxSteeringAngle = 0.0f;
        wheel->suspensionTravel = axles->suspensionTravel;
        wheel->damping = axles->damping;
        wheel->brakeFrictionTorque = axles->rearBrakeTorque;
        wheel->handbrakeFrictionTorque = axles->handbrakeTorque;
        wheel->grip = axles->rearGrip;
        wheel->sideGrip = axles->rearSideGrip;
        wheel->radius = axles->rearRadius;
    }
    wheel->springStepRate = axles->springStepRate;
    wheel->showForceLine = axles->showForceLines;
    wheel->inertia = axles->wheelInertia;
    wheel->frictionTorque = axles->frictionTorque;
    wheel->massFraction = axles->massFraction;
    wheel->blurSpeed = axles->blurSpeed;
    wheel->surfaceEffects = surfaceEffects;
    wheel->useSurfaceEffects = useSurfaceEffects;
    wheel->skidmarksHolder = skidmarksHolder;
}

void CarSetup::ApplyDownforce()
{
    if (!Exists(body) || !Required(aero)->downforce)
        return;
    OrvaneEngine::Transform* car = get_transform();
    const float speedSquared = body->get_velocity().get_lengthSquared();
    // Grows with the square of the speed, so twice the speed gives four times the force. It acts
    // along the car's up direction: a negative coefficient presses the car down, a positive one
    // lifts it.
    body->AddForceAtPosition(aero->downforceCoefficient * speedSquared * car->get_upDirection(), car->get_position());
}

void CarSetup::ApplyDrag()
{
    if (!Exists(body) || !Required(aero)->drag)
        return;
    OrvaneEngine::Transform* car = get_transform();
    const Vector3 v = car->InverseTransformDirection(body->get_velocity());
    const Vector3 speed(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
    // Multiplying v by |v| squares each component but keeps its sign, so the force opposes the
    // motion on every axis. With a coefficient of 0.5 and v.z = -20 the result is -2 × 0.5 × -20 ×
    // 20 = +400.
    const Vector3 force = -2.0f * Vector3::ComponentProduct(Vector3::ComponentProduct(aero->dragCoefficients, v), speed);
    body->AddForce(car->TransformDirection(force));
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CarSetup, OrvaneEngine::ScriptBehaviour, FIELD(body, System::NonSerializedAttribute),
                    FIELD(liveUpdate), FIELD(sleepOnStart), FIELD(mass), FIELD(inertiaFactor), FIELD(centerOfMass),
                    FIELD(driveType), FIELD(wheels), FIELD(axles), FIELD(engineSettings), FIELD(lights), FIELD(aero),
                    FIELD(effects), FIELD(surfaceEffects), FIELD(useSurfaceEffects), FIELD(skidmarksHolderName),
                    FIELD(skidmarksHolder), METHOD(Awake), METHOD(Start), METHOD(FixedUpdate), METHOD(ApplySetup));
