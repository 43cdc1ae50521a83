#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

class C2CarController;
class RaceManager;
class RacerRegister;

// What the keyboard and gamepad race controllers keep of their race, and
// the steps they share: finding the race, the race's gating of the car, and
// the respawn with the period the car's parts spend on the eliminated layer.
class RaceLink : public ScriptObject {
public:
    RaceManager* raceManager = nullptr;
    RacerRegister* racer = nullptr;
    OrvaneEngine::GameObject* waypointRoot = nullptr;
    Array<OrvaneEngine::Transform*>* waypoints = nullptr;
    bool raceStartLatched = false;
    ScriptString* savedLayerName = nullptr;
    float respawnLayerTimer = 0.0f;
    bool respawnLayerActive = false;

    static constexpr float kHeldHandbrake = 1.0f;
    static constexpr float kCoastingHandbrake = 0.5f;
    static constexpr const char* kRespawnMessage = "The car is put back on the track";

    // The RaceManager on the object named RaceNames::RaceManagerObjectName
    // and the car's racer; a missing object or manager raises a
    // null-reference error.
    void FindRace(C2CarController& car);
    // The route under the race manager's waypointContainer.
    void FindRoute();
    // The race manager's racing set and the racer not finished.
    bool Racing();
    // While racing: the automatic gearbox, and first gear on the first
    // racing frame only.
    void StartRacing(C2CarController& car);
    // Outside racing: after the finish throttle 0, handbrake 0.5, automatic
    // gearbox, neutral; before the start manual gearbox, neutral, handbrake 1.
    void HoldOutsideRace(C2CarController& car);
    // The respawn button went down this frame and the racer is in the race
    // (started, neither finished nor knocked out): a respawn, logged. Then
    // one frame of the layer period, if it runs.
    void CheckRespawn(OrvaneEngine::Transform* car, ScriptString* respawnButton, float layerTime);
    // Puts the car on the projection point on the line through the nearest
    // waypoint and its neighbour (TrackRespawn::ProjectionPoint), facing
    // along the nearest one; an empty route raises a null-reference error
    // before the car moves. A debug line joins the car and the point.
    void Respawn(OrvaneEngine::Transform* car, float layerTime);
    // Puts the car at the target, facing along it.
    void RespawnAt(OrvaneEngine::Transform* car, OrvaneEngine::Transform* target, float layerTime);

private:
    ORVANE_SCRIPT_ACCESS;

    void PlaceAt(OrvaneEngine::Transform* car, OrvaneEngine::Transform* facing, OrvaneEngine::Vector3 point,
                 float layerTime);
};

}  // namespace Racing
