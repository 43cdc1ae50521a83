/*
 * Turns an AI driver's commands into engine, steering and brake state, subject to the state of the
 * race. The setters mostly store requests, and Drive does the work: it limits the throttle, lets
 * GateByRace override the commands, settles forward or reverse, then pushes the result to the
 * engine and updates the lights. SetSteer should come before Drive in a frame, since the gate may
 * replace the stored steering and the push follows it.
 */
#include "Scripts/Racing/AI/C2AiController.h"

#include <algorithm>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/Racing/AI/AiCarControl.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void C2AiController::Start()
{
    OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    raceManager = Alive(host) ? host->GetComponent<RaceManager>() : nullptr;
    racer = GetComponent<RacerRegister>();
    steerSpeed = 1.0f;
    FindComponents();
}

float C2AiController::GetSpeed() { return Required(engine)->speedKmh; }

float C2AiController::GetEngineRpm() { return Required(engine)->rpm; }

int32_t C2AiController::GetGear() { return Required(engine)->gear; }

void C2AiController::SetGear(int32_t gear) { Required(engine)->gear = gear; }

void C2AiController::SetReverse(bool reverse) { reverseRequested = reverse; }

void C2AiController::SetReversing(bool value) { reversing = value; }

void C2AiController::SetBrakePassThrough(bool value) { brakePassThrough = value; }

void C2AiController::SetSteer(float value) { steer = steerFactor * value; }

void C2AiController::Drive(bool, float throttleIn, float brakeIn)
{
    if (!Alive(raceManager))
        return;
    // A throttle of 2 becomes 1.5 and one of -3 becomes -1; the brake is taken as given.
    throttle = std::clamp(throttleIn, -1.0f, kMaxThrottle);
    brake = brakeIn;
    GateByRace();
    CarEngine* carEngine = Required(engine);
    // Comes after the gate, so the reverse gear and pedals replace what the gate chose. In reverse
    // the brake command acts as the throttle: a brakeIn of 0.6 gives throttle 0.6 and brake 0.
    if (reverseRequested)
    {
        reversing = true;
        carEngine->gear = AiCarControl::kReverseGear;
        throttle = brakeIn;
        brake = 0.0f;
    }
    else if (reversing)
    {
        // Happens once when reversing ends; clearing the latch leaves the gear alone on later
        // calls.
        carEngine->gear = AiCarControl::kFirstGear;
        reversing = false;
    }
    if (brakePassThrough)
        carEngine->brake = brake;
    PushToEngine();
    // The base's light step keeps its own reverse-light flag under the same
    // name; the latch must survive it.
    const bool latch = reversing;
    UpdateLights();
    reversing = latch;
}

// The first matching branch wins. A car that has finished while the race still runs, with either
// after-finish flag set and not eliminated, matches none and keeps its commands unchanged. Drive
// has already checked raceManager, which is used here without a test.
void C2AiController::GateByRace()
{
    RacerRegister* own = Required(racer);
    CarEngineSettings* gearbox = Required(Required(carSetup)->engineSettings);
    CarEngine* carEngine = Required(engine);
    if (raceManager->racing && !own->finished && !own->eliminated)
    {
        handbrake = 0.0f;
        gearbox->automatic = true;
        // First gear is engaged only on the first racing call; without the latch each Drive would
        // force the car back into it.
        if (!raceStartLatched)
        {
            raceStartLatched = true;
            carEngine->gear = AiCarControl::kFirstGear;
        }
    }
    else if (own->finished && !raceManager->aiDrivesAfterFinish && !raceManager->autopilotAfterFinish &&
             !own->eliminated)
    {
        steer = 0.0f;
        throttle = 0.0f;
        handbrake = 0.5f;
        gearbox->automatic = true;
        carEngine->gear = AiCarControl::kNeutral;
        brake = 0.5f;
    }
    else if (!raceManager->racing)
    {
        // Before the start the engine gets throttle 0.8 in neutral, with the handbrake fully on.
        throttle = 0.8f;
        steer = 0.0f;
        gearbox->automatic = false;
        carEngine->gear = AiCarControl::kNeutral;
        handbrake = 1.0f;
    }
    else if (own->eliminated)
    {
        // A new random value is drawn on each Drive, so the steering keeps jumping while the car
        // is out.
        steer = OrvaneEngine::Random::Range(-1.0f, 1.0f);
        throttle = 0.0f;
        handbrake = 1.0f;
        gearbox->automatic = false;
        carEngine->gear = AiCarControl::kNeutral;
    }
}

}  // namespace Racing

// The AiCarControl methods are listed here because calls through the interface look them up by
// name.
ORVANE_SCRIPT_CLASS(Racing::C2AiController, Racing::C2CarController, IMPLEMENTS(Racing::AiCarControl),
                    FIELD(raceManager, System::NonSerializedAttribute), FIELD(racer, System::NonSerializedAttribute),
                    FIELD(reverseRequested), FIELD(brakePassThrough), FIELD(reversing), FIELD(raceStartLatched),
                    FIELD(steerFactor), METHOD(Start), METHOD(Update), METHOD(GetSpeed), METHOD(GetEngineRpm),
                    METHOD(GetGear), METHOD(SetGear), METHOD(SetReverse), METHOD(SetReversing),
                    METHOD(SetBrakePassThrough), METHOD(GetControlFactor), METHOD(Drive), METHOD(SetSteer),
                    METHOD(Tick));
