/*
 * Drives the sample car from the keyboard on physics steps and rights it on frames. Start looks up
 * the race manager, the racer and the car; FixedUpdate then either holds the car or hands the axes
 * to it. Update needs none of these three: it times how long the car lies over and resets it
 * through its transform and rigid body.
 */
#include "Scripts/Racing/Car/BasicRacer.h"

#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::Input;
using OrvaneEngine::Vector3;

// Local z angles strictly between these (degrees) count as lying over.
constexpr float kOverFrom = 80.0f;
constexpr float kOverTo = 280.0f;
// The angle read back from the rotation carries the conversion's rounding
// (80° set reads back a few millionths above): compared to a thousandth of
// a degree, so that a car at 80° is not taken as lying over.
constexpr float kAngleSteps = 1000.0f;
// An offset along the world's axes, so the 0.5 m shift does not depend on the car's heading.
const Vector3 kResetLift{0.5f, 0.3f, 0.0f};

OrvaneEngine::Rigidbody* BasicRacerBody(OrvaneEngine::Component* component)
{
    return Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(component->get_rigidbody()));
}

}  // namespace

void BasicRacer::Start()
{
    // With no such object raceManager keeps its value, null by default, and FixedUpdate then lets
    // the car drive freely.
    if (OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName)))
        raceManager = host->GetComponent<RaceManager>();
    racer = GetComponent<RacerRegister>();
    car = GetComponent<BasicCar>();
}

void BasicRacer::FixedUpdate()
{
    OrvaneEngine::Rigidbody* body = BasicRacerBody(this);
    // Set before the race check, so it applies to a held car too. At 25 m/s the drag is 25 / 250 =
    // 0.1.
    body->set_drag(body->get_velocity().get_length() * kDragPerSpeed);
    BasicCar* driven = Required(car);
    // A finished racer is held even while the race still runs for others.
    if (Alive(raceManager) && Alive(racer) && (!raceManager->racing || racer->finished))
    {
        driven->Drive(true, 0.0f, 0.0f);
        return;
    }
    DriveByKeys();
}

// Uses car unchecked, because FixedUpdate has just passed it through Required.
void BasicRacer::DriveByKeys()
{
    const float v = Input::GetAxis(Text(kThrottleAxis));
    car->ChooseGear();
    car->Steer(car->get_maxSteerAngle() * Input::GetAxis(Text(kSteerAxis)));
    const bool handbrake = Input::GetKey(OrvaneEngine::KeyCode::Space);
    // One axis serves both pedals: -0.4 gives throttle 0 and brake 0.4.
    if (v >= 0.0f)
        car->Drive(handbrake, v, 0.0f);
    else
        car->Drive(handbrake, 0.0f, -v);
}

void BasicRacer::Update()
{
    const float z = std::round(get_transform()->get_localEulerAngles().z * kAngleSteps) / kAngleSteps;
    // One frame outside the range clears the time, so only an unbroken spell counts.
    if (z > kOverFrom && z < kOverTo)
        upsideDownTime += OrvaneEngine::Time::get_deltaTime();
    else
        upsideDownTime = 0.0f;
    if (upsideDownTime > resetDelay)
        ResetUpright();
}

void BasicRacer::ResetUpright()
{
    OrvaneEngine::Transform* transform = get_transform();
    // Keeps the forward direction and takes out the roll, so the car goes on facing the way it
    // did.
    transform->set_rotation(
        OrvaneEngine::Quaternion::LookRotation(transform->get_forwardDirection(), Vector3::get_axisY()));
    transform->set_position(transform->get_position() + kResetLift);
    OrvaneEngine::Rigidbody* body = BasicRacerBody(this);
    // Without this the righted car would carry on with the speed and tumble it had.
    body->set_velocity(Vector3());
    body->set_angularVelocity(Vector3());
    upsideDownTime = 0.0f;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::BasicRacer, OrvaneEngine::ScriptBehaviour, FIELD(raceManager), FIELD(racer), FIELD(car),
                    FIELD(upsideDownTime), FIELD(resetDelay), METHOD(Start), METHOD(FixedUpdate), METHOD(Update));
