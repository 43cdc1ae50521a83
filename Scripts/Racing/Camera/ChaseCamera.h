#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Camera/CameraPosition.h"
#include "Scripts/Racing/Camera/ChaseCameraSettings.h"

namespace Racing {

// The race camera: follows the player's car from behind with damped height
// and heading, leans with the tilt steering (by the saved tilt sensitivity;
// never under button steering), shakes with speed and when the
// car pulls away, widens its field of view with speed, and switches between
// the chase view and the fixed views the car model carries as CameraPosition
// markers (a child of the car root at a fixed name). Look buttons turn the
// chase view; a switch button cycles through the followed targets.
// Implements IRaceCamera.
//
// The speed is read from the rigid body of the target's parent (the car
// root); without one the car counts as standing still. Without the race
// scene's controller the race counts as not running, and without the driving
// input there is no tilt.
class ChaseCamera : public OrvaneEngine::ScriptBehaviour {
public:
    using TargetList = System::Collections::Generic::List<OrvaneEngine::Transform*>;
    using ViewList = System::Collections::Generic::List<CameraPosition*>;

    // Settings.
    // The followed transform (the car's camera anchor).
    OrvaneEngine::Transform* target = nullptr;
    // Candidates for target switching.
    TargetList* targets = nullptr;
    bool lockTarget = false;
    // Given to the application at start when above 0.
    int32_t targetFrameRate = 60;
    // Follow settings come from modePresets by mode.
    bool useModes = false;
    int32_t mode = 0;
    ChaseFollowSettings follow;
    // Overwritten on wake.
    ChaseShakeSettings shake;
    ChaseFovSettings fovSettings;
    ChaseModePresets modePresets;
    float shakeMultiplier = 1.0f;

    // State.
    OrvaneEngine::Transform* currentTarget = nullptr;
    OrvaneEngine::Camera* camera = nullptr;
    int32_t targetIndex = 0;
    ViewList* views = nullptr;
    CameraPosition* rearView = nullptr;
    // -1 is the chase view.
    int32_t viewIndex = -1;
    bool placingView = false;
    bool lookBack = false;
    bool lookBackOnce = false;
    bool lookLeft = false;
    bool lookRight = false;
    // Degrees.
    float lean = 0.0f;
    float shakeAmount = 0.0f;
    float startShakeTimer = 0.0f;
    // 1 while the race scene runs, else 0.
    int32_t raceRunning = 0;
    float speedKmh = 0.0f;
    float fovCurveValue = 0.0f;
    float fovRange = 0.0f;
    float fov = 0.0f;
    bool changeViewRequested = false;

    void Awake();
    void Start();
    // Field of view and race state.
    void Update();
    // Follows a newly set target, then runs the camera step.
    void LateUpdate();

    // IRaceCamera.
    void SetTarget(OrvaneEngine::Transform* value) { target = value; }
    TargetList* GetTargets() { return targets; }
    void SetTargets(TargetList* value) { targets = value; }
    void SetUseModes(bool value) { useModes = value; }
    void SetMode(int32_t value) { mode = value; }

    // Asks for the next view and runs the camera step at once.
    void RequestViewChange();
    // Looks back for one camera step.
    void RequestLookBack() { lookBackOnce = true; }

    // The preset that serves a mode.
    const ChaseModePreset& PresetFor(int32_t value) const;

private:
    void SetupViews();
    void UpdateFieldOfView();
    void CameraStep();
    void ReadButtons();
    void Follow(float deltaTime);
    void Shake(float deltaTime, float speed);
    void SwitchTarget();
    void ChooseYawOffset();
    void ChangeView();
    void PlaceAt(CameraPosition* view);
    // km/h of the rigid body of the current target's parent; 0 without one.
    float TargetSpeed();
};

}  // namespace Racing
