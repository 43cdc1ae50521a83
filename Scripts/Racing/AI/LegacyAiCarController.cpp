/*
 * Turns an AI driver's wishes into engine inputs, subject to the state of the race. Start must run
 * first, since it finds the components the other steps rely on. Drive writes throttle and gear to
 * the engine at once, after GateByRace has had the chance to replace them, while steering, brake
 * and handbrake wait in fields until Update copies them over. With brakePassThrough set, Drive
 * hands the brake to the engine directly as well.
 */
#include "Scripts/Racing/AI/LegacyAiCarController.h"

#include <algorithm>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/AI/AiCarControl.h"
#include "Scripts/Racing/Car/CarLightSettings.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

// Each renderer's material list becomes one material of its own, copied
// from its first shared material.
void GiveOwnMaterial(Array<OrvaneEngine::Renderer*>* renderers)
{
    for (int32_t i = 0; i < CountOf(renderers); ++i)
    {
        OrvaneEngine::Renderer* renderer = (*renderers)[i];
        if (!Exists(renderer))
            continue;
        // A one-entry list replaces the renderer's whole set, so a renderer with three materials
        // is left with one.
        auto* single = Array<OrvaneEngine::Material*>::New(1);
        (*single)[0] = renderer->get_material();
        renderer->set_materials(single);
    }
}

}  // namespace

void LegacyAiCarController::Start()
{
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Required(host)->GetComponent<RaceManager>();
    racer = GetComponent<RacerRegister>();
    carSetup = GetComponent<CarSetup>();
    engine = GetComponent<CarEngine>();
    // Fails here when the set-up or its light settings are missing, which is why carSetup is used
    // unchecked just below and in SetUpBody. The engine is not checked until its first use.
    CarLightSettings* lights = Required(Required(carSetup)->lights);
    wheels = carSetup->wheels;
    brakeLightRenderers = lights->brakeLightRenderers;
    headlightRenderers = lights->headlightRenderers;
    headlightLights = lights->headlightLights;
    brakeLights = lights->brakeLights;
    GiveOwnMaterial(brakeLightRenderers);
    GiveOwnMaterial(headlightRenderers);
    SetUpBody();
}

void LegacyAiCarController::SetUpBody()
{
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    if (Exists(centreOfMass))
        body->set_centerOfMass(centreOfMass->get_localPosition());
    // Scales the tensor the body has at this moment, so this may run only once per body: a factor
    // of 1.5 applied twice would give 2.25.
    body->set_inertiaTensor(body->get_inertiaTensor() * carSetup->inertiaFactor);
}

void LegacyAiCarController::Update()
{
    CarLightSettings* lights = Required(Required(carSetup)->lights);
    headlightsOn = lights->headlightsOn;
    // Drive stores the brake as given, so it is limited here before the lights and the engine read
    // it: 1.4 becomes 1, and -0.2 becomes 0, which counts as not braking.
    brake = std::clamp(brake, 0.0f, 1.0f);
    CarLightSettings::ShowBrakeLights(brakeLightRenderers, brakeLights, brake > 0.0f, tailLevel);
    CarLightSettings::ShowLights(headlightRenderers, headlightLights, headlightsOn);
    tailLevel = headlightsOn ? lights->tailGlow : 0.0f;
    CarEngine* target = Required(engine);
    target->steering = steer;
    target->brake = brake;
    target->handbrake = handbrake;
}

float LegacyAiCarController::GetSpeed() { return Required(engine)->speedKmh; }

float LegacyAiCarController::GetEngineRpm() { return Required(engine)->rpm; }

int32_t LegacyAiCarController::GetGear() { return Required(engine)->gear; }

void LegacyAiCarController::SetGear(int32_t gear) { Required(engine)->gear = gear; }

// The handbrake wish is ignored, because GateByRace decides the handbrake from the race state.
void LegacyAiCarController::Drive(bool, float throttleIn, float brakeIn)
{
    throttle = std::clamp(throttleIn, -1.0f, kMaxThrottle);
    brake = brakeIn;
    // Has to come before the engine is written, since the gate may replace the throttle just
    // stored.
    GateByRace();
    CarEngine* carEngine = Required(engine);
    carEngine->throttle = throttle;
    if (reverseRequested)
    {
        // In reverse the brake input acts as the throttle and the brake is released, so that the
        // two do not work against each other: a brakeIn of 0.6 gives engine throttle 0.6 and brake
        // 0. This also replaces the gear and throttle chosen by the gate.
        reversing = true;
        carEngine->gear = AiCarControl::kReverseGear;
        carEngine->throttle = brakeIn;
        brake = 0.0f;
    }
    else if (reversing)
    {
        // Runs once when reverse ends, because reversing is cleared with it; later forward calls
        // leave the gear alone here.
        carEngine->gear = AiCarControl::kFirstGear;
        reversing = false;
    }
    if (brakePassThrough)
        carEngine->brake = brake;
}

// The first matching case wins. A finished car that may drive on while the race is still running
// matches none of them, so it keeps the inputs given to Drive and its last handbrake value. No
// case changes the brake.
void LegacyAiCarController::GateByRace()
{
    RaceManager* race = Required(raceManager);
    RacerRegister* own = Required(racer);
    CarEngineSettings* gearbox = Required(Required(carSetup)->engineSettings);
    CarEngine* carEngine = Required(engine);
    if (race->racing && !own->finished && !own->eliminated)
    {
        handbrake = 0.0f;
        gearbox->automatic = true;
    }
    else if (own->finished && !race->aiDrivesAfterFinish && !race->autopilotAfterFinish && !own->eliminated)
    {
        steer = 0.0f;
        throttle = 0.0f;
        handbrake = 0.5f;
        gearbox->automatic = true;
        carEngine->gear = AiCarControl::kNeutral;
    }
    else if (!race->racing)
    {
        // Neutral with a full handbrake lets the engine rev at 0.8 while the car stands. An
        // eliminated car also lands here once the race is not running, as this test comes before
        // the one for elimination.
        throttle = 0.8f;
        steer = 0.0f;
        gearbox->automatic = false;
        carEngine->gear = AiCarControl::kNeutral;
        handbrake = 1.0f;
    }
    else if (own->eliminated)
    {
        // Drawn anew on each Drive call, so the steering keeps jumping between full left and full
        // right.
        steer = OrvaneEngine::Random::Range(-1.0f, 1.0f);
        throttle = 0.0f;
        handbrake = 1.0f;
        gearbox->automatic = false;
        carEngine->gear = AiCarControl::kNeutral;
    }
}

}  // namespace Racing

// The fields marked NonSerializedAttribute are those that Start fills.
ORVANE_SCRIPT_CLASS(Racing::LegacyAiCarController, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Racing::AiCarControl),
                    FIELD(carSetup, System::NonSerializedAttribute), FIELD(engine, System::NonSerializedAttribute),
                    FIELD(raceManager, System::NonSerializedAttribute), FIELD(racer, System::NonSerializedAttribute),
                    FIELD(wheels, System::NonSerializedAttribute),
                    FIELD(brakeLightRenderers, System::NonSerializedAttribute),
                    FIELD(headlightRenderers, System::NonSerializedAttribute),
                    FIELD(headlightLights, System::NonSerializedAttribute),
                    FIELD(brakeLights, System::NonSerializedAttribute), FIELD(tailLevel), FIELD(headlightsOn),
                    FIELD(centreOfMass), FIELD(throttle), FIELD(brake), FIELD(steer), FIELD(handbrake),
                    FIELD(reverseRequested), FIELD(brakePassThrough), FIELD(reversing), METHOD(Start),
                    METHOD(Update), METHOD(GetSpeed), METHOD(GetEngineRpm), METHOD(GetGear), METHOD(SetGear),
                    METHOD(SetReverse), METHOD(SetReversing), METHOD(SetBrakePassThrough),
                    METHOD(GetControlFactor), METHOD(Drive), METHOD(SetSteer), METHOD(Tick));
