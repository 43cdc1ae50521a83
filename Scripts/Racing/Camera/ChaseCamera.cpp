/*
 * Places the race camera through CameraStep, once in each LateUpdate with a target and at once on
 * a view request: it reads the buttons, follows and shakes, then lets a fixed view override the
 * result. Update handles only the field of view and the race-running number. Two pointers steer
 * the work: target is what Follow tracks and is cleared when a fixed view is chosen, while
 * currentTarget is the car last adopted and supplies the speed and the views. SetupViews must run
 * whenever currentTarget changes, because viewIndex counts into the list it builds.
 */
#include "Scripts/Racing/Camera/ChaseCamera.h"

#include <cmath>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/Racing/Race/IRaceCamera.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

using OrvaneEngine::Mathf;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

// The input buttons the camera reads.
constexpr const char* kLookBackButton = "LookBack";
constexpr const char* kLookLeftButton = "LookLeft";
constexpr const char* kLookRightButton = "LookRight";
constexpr const char* kSwitchTargetButton = "SwitchTarget";
constexpr const char* kChangeViewButton = "ChangeView";

constexpr float kMetresPerSecondToKmh = 3.6f;
// Degrees. Follow replaces the height this pitch gives, so it only shortens the level distance: 6
// m becomes 6 × cos 10°, about 5.9 m.
constexpr float kPitch = 10.0f;
// Multiplied by the frame time to weight the blend of the lean: 0.24 at 0.02 s.
constexpr float kLeanRate = 12.0f;
// Below this speed in km/h the car counts as standing for the pull-away shake.
constexpr float kPullAwaySpeed = 3.0f;

// Asks the engine object's own conversion to bool instead of comparing the pointer with null.
bool Exists(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }

bool ButtonDown(const char* name) { return OrvaneEngine::Input::GetButtonDown(ScriptString::NewUtf8(name)); }
bool ButtonUp(const char* name) { return OrvaneEngine::Input::GetButtonUp(ScriptString::NewUtf8(name)); }

// Pressing sets the flag, releasing clears it.
void Track(bool& flag, const char* button)
{
    // Press and release are single events, so the flag carries the held state between steps. With
    // both in one frame the release, tested last, wins.
    if (ButtonDown(button))
        flag = true;
    if (ButtonUp(button))
        flag = false;
}

}  // namespace

void ChaseCamera::Awake()
{
    FrontEnd::RaceSceneController* scene = FrontEnd::RaceSceneController::get_Instance();
    if (Exists(scene) && Exists(scene->raceRoot))
        get_transform()->set_parent(scene->raceRoot->get_transform());
    // Shake values set on the component are lost here; shakeMultiplier is a separate field and
    // keeps its value.
    shake = ChaseShakeSettings{};
    shake.startShake = true;
    shake.startShakeAmount = 2.5f;
    shake.startShakeTime = 10.0f;
    shake.speedShake = true;
    shake.maxShake = 0.75f;
    shake.shakeMinSpeed = 15.0f;
    shake.shakeSpeedRange = 350.0f;
}

void ChaseCamera::Start()
{
    if (targetFrameRate > 0)
        OrvaneEngine::Application::set_targetFrameRate(targetFrameRate);
    camera = GetComponent<OrvaneEngine::Camera>();
    // Not final: LateUpdate adopts a target set later and sets up its views then.
    if (!Exists(target))
    {
        LogWarning("ChaseCamera: no target to follow; the camera waits until one is set");
        return;
    }
    currentTarget = target;
    SetupViews();
}

void ChaseCamera::SetupViews()
{
    if (!Exists(currentTarget))
    {
        viewIndex = -1;
        return;
    }
    Transform* root = currentTarget->get_parent();
    Transform* holder = Exists(root) ? root->Find(ScriptString::NewUtf8(RaceNames::CameraViewsChildName)) : nullptr;
    if (!Exists(holder))
        return;
    // A new list for each car, so the former car's views drop out of the cycle.
    views = NewScriptObject<ViewList>();
    Array<CameraPosition*>* found = holder->GetComponentsInSubtree<CameraPosition>(false);
    for (intptr_t i = 0; i < found->Count(); ++i)
    {
        CameraPosition* view = (*found)[i];
        // Rear views stay out of the cycle; with several, the last one found is used.
        if (view->isRearView)
            rearView = view;
        else
            views->Add(view);
    }
}

void ChaseCamera::Update()
{
    if (Exists(currentTarget))
    {
        try
        {
            UpdateFieldOfView();
        }
        catch (const ScriptException&)
        {
            // One failure turns the widening off, so a missing body, curve or camera does not
            // raise the same error every frame.
            fovSettings.enabled = false;
        }
    }
    FrontEnd::RaceSceneController* scene = FrontEnd::RaceSceneController::get_Instance();
    // A number because Shake multiplies by it: 0 removes the speed shake outside a running race.
    raceRunning = Exists(scene) && scene->mode == FrontEnd::RaceSceneController::kRunning ? 1 : 0;
}

void ChaseCamera::UpdateFieldOfView()
{
    if (!fovSettings.enabled)
        return;
    if (fovSettings.minSpeed < 1.0f)
        fovSettings.minSpeed = 1.0f;
    Transform* root = currentTarget->get_parent();
    if (root == nullptr)
        RaiseScriptError("NullReferenceException", "The camera target has no car root");
    auto* body = root->GetComponent<OrvaneEngine::Rigidbody>();
    if (body == nullptr)
        RaiseScriptError("NullReferenceException", "The camera target's car has no rigid body");
    speedKmh = Vector3::LengthOf(body->get_velocity()) * kMetresPerSecondToKmh;
    fovRange = fovSettings.maxFov - fovSettings.minFov;
    // Speed and range are refreshed in every view, but the lens is left alone in a fixed view,
    // where PlaceAt sets it, and below minSpeed.
    if (viewIndex != -1 || speedKmh < fovSettings.minSpeed)
        return;
    if (fovSettings.curve == nullptr || camera == nullptr)
        RaiseScriptError("NullReferenceException", "The field of view has no curve or no camera");
    // With the defaults, 101 km/h reads the curve at (101 - 1) / 200 = 0.5; a curve value of 0.5
    // then gives 60 + 0.5 × 15 = 67.5 degrees.
    fovCurveValue = fovSettings.curve->Evaluate((speedKmh - fovSettings.minSpeed) / fovSettings.speedRange);
    fov = fovSettings.minFov + fovCurveValue * fovRange;
    camera->set_fieldOfView(fov);
}

void ChaseCamera::LateUpdate()
{
    // A null target, as ChangeView leaves it, is no change: currentTarget still names the car.
    if (Exists(target) && target != currentTarget)
    {
        currentTarget = target;
        SetupViews();
    }
    if (Exists(currentTarget))
        CameraStep();
}

void ChaseCamera::RequestViewChange()
{
    changeViewRequested = true;
    CameraStep();
}

void ChaseCamera::CameraStep()
{
    const float deltaTime = OrvaneEngine::Time::get_deltaTime();
    ReadButtons();
    const float speed = TargetSpeed();
    if (Exists(target))
    {
        // Follow sets an absolute position, so the shake's offsets have to come after it or they
        // would be overwritten.
        Follow(deltaTime);
        Shake(deltaTime, speed);
    }
    SwitchTarget();
    if (viewIndex != -1)
        PlaceAt(lookBack && Exists(rearView) ? rearView : (*views)[viewIndex]);
    else
    {
        // Coming back from a fixed view the target is null; restoring it here lets Follow start
        // again in the next step.
        if (!Exists(target) && Exists(currentTarget))
            target = currentTarget;
        // Runs after Follow, so the offset chosen now turns the camera from the next step on.
        ChooseYawOffset();
    }
    if (ButtonDown(kChangeViewButton) || changeViewRequested)
        ChangeView();
    lookBackOnce = false;
}

void ChaseCamera::ReadButtons()
{
    Track(lookBack, kLookBackButton);
    Track(lookLeft, kLookLeftButton);
    Track(lookRight, kLookRightButton);
}

float ChaseCamera::TargetSpeed()
{
    Transform* root = Exists(currentTarget) ? currentTarget->get_parent() : nullptr;
    auto* body = Exists(root) ? root->GetComponent<OrvaneEngine::Rigidbody>() : nullptr;
    return Exists(body) ? Vector3::LengthOf(body->get_velocity()) * kMetresPerSecondToKmh : 0.0f;
}

void ChaseCamera::Follow(float deltaTime)
{
    Transform* own = get_transform();
    const Vector3 targetPosition = target->get_position();
    const float wantedAngle = target->get_eulerAngles().y + follow.yawOffset;
    const float wantedHeight = targetPosition.y + follow.height;
    // Both blends start from where the camera stands now, last step's shake included. At 0.02 s
    // the default damping gives weights of 0.06 for the heading and 0.04 for the height.
    const float angle = Mathf::InterpolateAngle(own->get_eulerAngles().y, wantedAngle, follow.rotationDamping * deltaTime);
    const float height = Mathf::Interpolate(own->get_position().y, wantedHeight, follow.heightDamping * deltaTime);

    const Quaternion rotation = Quaternion::FromEulerDegrees(kPitch, angle, 0.0f);
    Vector3 position = targetPosition - rotation * Vector3(0.0f, 0.0f, 1.0f) * follow.distance;
    position.y = height;
    const Vector3 toward = Vector3::UnitOf(targetPosition - position);
    // The double cross product leaves the part of world up that is square to the view direction,
    // so turning it about that direction gives a pure roll.
    const Vector3 up = -Vector3::CrossProduct(toward, Vector3::CrossProduct(toward, Vector3(0.0f, 1.0f, 0.0f)));

    // The view rolls only under tilt steering, by the saved sensitivity.
    const FrontEnd::SaveData* saved = FrontEnd::ProgressStore::GetSaveData();
    if (saved->steerWithButtons)
        lean = 0.0f;
    else
    {
        FrontEnd::TouchTiltInput* input = FrontEnd::TouchTiltInput::get_Instance();
        const float tilt = Exists(input) ? input->steer : 0.0f;
        // A tilt of 0.5 at a saved sensitivity of 5 gives 0.5 × (0.5 + 0.2) × -90 = -31.5 degrees.
        const float roll = tilt * (saved->tiltSensitivity / 10.0f + 0.2f) * -90.0f;
        lean = Mathf::Interpolate(lean, roll, kLeanRate * deltaTime);
    }
    own->set_position(position);
    own->LookAt(target, Quaternion::AngleAxis(lean, toward) * up);
}

void ChaseCamera::Shake(float deltaTime, float speed)
{
    Transform* own = get_transform();
    if (shake.speedShake)
    {
        if (speed > shake.shakeMinSpeed)
        {
            // At 185 km/h in a running race, with a multiplier of 1, this is 175 / 350 × 0.75 =
            // 0.375, and the camera moves by half of that in a random direction.
            shakeAmount = Mathf::Minimum(shake.maxShake, std::fabs(speed - 10.0f) / shake.shakeSpeedRange *
                                                             shake.maxShake * shakeMultiplier *
                                                             static_cast<float>(raceRunning));
            own->Translate(OrvaneEngine::Random::get_onUnitSphere() * (shakeAmount * 0.5f));
        }
        else
            shakeAmount = 0.0f;
    }
    if (!shake.startShake)
        return;
    // Standing arms the timer at 2.5 / 10 = 0.25. Once moving it loses 0.1 a second, so the shake
    // fades over about 2.5 s; below zero it stays off until the car is down to 3 km/h again.
    if (speed > kPullAwaySpeed && startShakeTimer >= 0.0f)
    {
        // Keeps the division below from dividing by zero.
        if (shake.startShakeTime == 0.0f)
            shake.startShakeTime = 1.0f;
        startShakeTimer = Mathf::Minimum(startShakeTimer - deltaTime / shake.startShakeTime, shake.startShakeAmount / 10.0f);
        own->Translate(OrvaneEngine::Random::get_onUnitSphere() * (startShakeTimer * 0.5f));
    }
    else if (speed <= kPullAwaySpeed)
        startShakeTimer = shake.startShakeAmount / 10.0f;
}

void ChaseCamera::SwitchTarget()
{
    if (lockTarget || !ButtonDown(kSwitchTargetButton) || targets == nullptr || targets->get_Count() == 0)
        return;
    // Both pointers change together, so LateUpdate sees no new target and SetupViews has to be
    // called here. With three targets the presses take 0, 1, 2, then 0 again.
    target = currentTarget = (*targets)[targetIndex];
    targetIndex = targetIndex + 1 < targets->get_Count() ? targetIndex + 1 : 0;
    viewIndex = -1;
    SetupViews();
}

const ChaseModePreset& ChaseCamera::PresetFor(int32_t value) const
{
    switch (value)
    {
    case 0:
        return modePresets.fourth;
    case 1:
        return modePresets.third;
    case 2:
        return modePresets.second;
    default:
        return modePresets.first;
    }
}

void ChaseCamera::ChooseYawOffset()
{
    if (useModes)
    {
        const ChaseModePreset& preset = PresetFor(mode);
        follow.yawOffset = preset.yawOffset;
        follow.height = preset.height;
        follow.distance = preset.distance;
        return;
    }
    // Later tests win: back over right, right over left. With no look flag set the camera returns
    // behind the car.
    follow.yawOffset = 0.0f;
    if (lookLeft)
        follow.yawOffset = -90.0f;
    if (lookRight)
        follow.yawOffset = 90.0f;
    if (lookBack || lookBackOnce)
        follow.yawOffset = 180.0f;
}

void ChaseCamera::ChangeView()
{
    // Cleared before the early returns, so a request made without views is dropped instead of
    // repeating.
    changeViewRequested = false;
    if (views == nullptr)
        return;
    // With two views the cycle runs -1, 0, 1, -1. An empty list matches at once (-1 equals 0 - 1)
    // and stays in the chase view.
    if (viewIndex == views->get_Count() - 1)
    {
        viewIndex = -1;
        return;
    }
    ++viewIndex;
    PlaceAt((*views)[viewIndex]);
    // Stops Follow and Shake from the next step on; currentTarget is kept for the speed and for
    // the return to the chase view.
    target = nullptr;
}

void ChaseCamera::PlaceAt(CameraPosition* view)
{
    placingView = true;
    Transform* own = get_transform();
    Transform* marker = view->get_transform();
    own->set_position(marker->get_position());
    own->set_rotation(marker->get_rotation());
    if (camera != nullptr)
        camera->set_fieldOfView(view->fieldOfView);
    placingView = false;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::ChaseCamera, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Racing::IRaceCamera),
                    FIELD(target), FIELD(targets), FIELD(lockTarget), FIELD(targetFrameRate), FIELD(useModes),
                    FIELD(mode), FIELD(follow), FIELD(shake), FIELD(fovSettings), FIELD(modePresets),
                    FIELD(shakeMultiplier), PRIVATE_FIELD(currentTarget), PRIVATE_FIELD(camera),
                    PRIVATE_FIELD(views), PRIVATE_FIELD(rearView), METHOD(Awake), METHOD(Start), METHOD(Update),
                    METHOD(LateUpdate), METHOD(SetTarget), METHOD(GetTargets), METHOD(SetTargets),
                    METHOD(SetUseModes), METHOD(SetMode), METHOD(RequestViewChange), METHOD(RequestLookBack));
