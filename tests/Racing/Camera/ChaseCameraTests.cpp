// orvane-test: game-scripts
// The chase camera on a physics scene: lean, shake, presets, look offsets,
// fixed views, and calls through the race camera interface.
#include <gtest/gtest.h>

#include <cmath>

#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Keyframe.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/SaveData.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/Racing/Camera/ChaseCamera.h"
#include "Scripts/Racing/Race/IRaceCamera.h"
#include "Scripts/Racing/Race/RaceNames.h"

using namespace RaceTests;
using Racing::CameraPosition;
using Racing::ChaseCamera;
using Racing::IRaceCamera;

namespace {

// Steps the chase camera by hand and checks its public state after each change. SetUp builds a car
// with a rigid body, an anchor child for the camera to follow, and the camera itself. A test then
// changes the saved steering, the speed or the buttons and calls Frame, which moves the clock and
// runs Update before LateUpdate. Frame steps no physics, so the car stays at the origin whatever
// speed Drive sets, and expected camera positions can be plain constants.
class Chase : public RaceScriptTest {
protected:
    // The managers go into their slots before the car, its body and the camera are created. The
    // camera gets its target before Start is called by hand, so the first Frame already has
    // something to follow.
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));

        scene = Add<FrontEnd::RaceSceneController>(NewObject("Scene"));
        car = NewObject("Car", nullptr, {0, 0, 0});
        body = Add<OE::Rigidbody>(car);
        body->set_useGravity(false);
        // The chase height is measured from this point, 1 m above the car. With 2.5 m on top the
        // goal is 3.5 m; from the starting 3 m, a fifth of the remaining 0.5 m gives the 3.1 m
        // expected after one frame.
        anchor = NewObject("Anchor", car, {0, 1, 0});
        OE::GameObject* cameraObject = NewObject(Racing::RaceNames::CameraObjectName, nullptr, {0, 3, -6});
        cameraObject->AddComponent(TypeOf<OE::Camera>());
        camera = Add<ChaseCamera>(cameraObject);
        camera->target = anchor->get_transform();
        camera->Start();
    }
    // One frame of the given length: the camera's update, then its late step.
    void Frame(float seconds = 0.1f)
    {
        // The new time is added to the current one, so frames accumulate and the camera sees
        // exactly the requested step.
        auto& clock = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        clock.SetTime(clock.GetCurTime() + seconds);
        camera->Update();
        camera->LateUpdate();
    }
    // Takes km/h and sets m/s along +z: 100 km/h becomes about 27.8 m/s.
    void Drive(float kmh) { body->set_velocity({0, 0, kmh / 3.6f}); }
    IRaceCamera* Interface() { return reinterpret_cast<IRaceCamera*>(camera); }

    FrontEnd::RaceSceneController* scene = nullptr;
    OE::GameObject* car = nullptr;
    OE::Rigidbody* body = nullptr;
    OE::GameObject* anchor = nullptr;
    ChaseCamera* camera = nullptr;
    // The saved steering options come from the preferences.
    FrontEndTestSupport::TemporaryDocuments documents{"chase-camera"};
};

}  // namespace

TEST_F(Chase, TheCameraLeansWithTheTiltSteering)
{
    EXPECT_EQ(camera->shake.startShakeAmount, 2.5f) << "set on wake";
    EXPECT_EQ(camera->shake.shakeSpeedRange, 350.0f);
    FrontEnd::SaveData* saved = FrontEnd::ProgressStore::GetSaveData();
    saved->steerWithButtons = false;
    // The lean is (sensitivity / 10 + 0.2) × -90 × steer, here (0.05 + 0.2) × -90 = -22.5 degrees.
    saved->tiltSensitivity = 0.5f;
    Add<FrontEnd::TouchTiltInput>(NewObject("Input"))->steer = 1;
    Frame();  // 12 × 0.1 s reaches the lean target at once
    EXPECT_FLOAT_EQ(camera->lean, -22.5f);
    // Height damped a fifth of the way up to 2.5 m over the anchor, 6 m back at a 10 degree pitch.
    ExpectNear(camera->get_transform()->get_position(), {0, 3.1f, -6 * std::cos(10 * 3.1415927f / 180)}, 1e-3f);
}

TEST_F(Chase, TheSavedSteeringChoosesWhetherAndHowFarTheViewRolls)
{
    auto* input = Add<FrontEnd::TouchTiltInput>(NewObject("Input"));
    FrontEnd::SaveData* saved = FrontEnd::ProgressStore::GetSaveData();
    struct Case {
        bool buttons;
        float sensitivity;
        float tilt;
        float lean;
    };
    // Full sensitivity gives 0.3 × -90 = -27 degrees. Zero sensitivity still rolls the view by 18
    // degrees, and the tilt's sign picks the side.
    const Case cases[] = {{false, 1.0f, 1.0f, (1.0f / 10 + 0.2f) * -90.0f},
                          {false, 0.0f, -1.0f, 0.2f * 90.0f},
                          {true, 1.0f, 1.0f, 0.0f},
                          {true, 0.5f, -1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        saved->steerWithButtons = c.buttons;
        saved->tiltSensitivity = c.sensitivity;
        input->steer = c.tilt;
        // The lean carries over from the case before, so five frames give it time to settle. For
        // buttons the check runs in each frame, which shows that the earlier 18 degrees vanish at
        // once instead of easing out.
        for (int frame = 0; frame < 5; ++frame)
        {
            Frame();
            if (c.buttons)
                EXPECT_EQ(camera->lean, 0.0f) << "buttons never roll the view, frame " << frame;
        }
        EXPECT_NEAR(camera->lean, c.lean, 1e-4f) << "buttons " << c.buttons << ", sensitivity " << c.sensitivity;
    }
}

TEST_F(Chase, SpeedShakesTheCameraOnlyAboveTheMinimumSpeedWhileTheRaceRuns)
{
    struct Case {
        float kmh;
        int32_t sceneMode;
        float shake;
    };
    // 100 km/h gives 90 / 350 × 0.75, about 0.193, and 2000 km/h is capped at 0.75. Carried down
    // to 14.9 km/h, the same line would give about 0.01, ten times the tolerance, so the zero
    // there proves a real cut-off.
    const Case cases[] = {{100, 2, 90.0f / 350 * 0.75f}, {14.9f, 2, 0}, {100, 0, 0}, {2000, 2, 0.75f}};
    // Both zero cases come after the shaking one, so they also show that the amount drops within a
    // single frame.
    for (const Case& c : cases)
    {
        scene->mode = c.sceneMode;
        Drive(c.kmh);
        Frame(0.02f);
        EXPECT_NEAR(camera->shakeAmount, c.shake, 1e-3f) << c.kmh << " km/h in mode " << c.sceneMode;
    }
}

TEST_F(Chase, TheFieldOfViewWidensWithSpeedAndAFailingUpdateTurnsItOff)
{
    // The curve starts at 0.25 rather than 0, so its start gives 60 + 0.25 × 20 = 65 degrees and
    // cannot be mistaken for the lower limit of 60.
    auto* keys = Array<OE::Keyframe>::New(2);
    (*keys)[0] = OE::Keyframe(0, 0.25f, 0, 0);
    (*keys)[1] = OE::Keyframe(1, 1, 0, 0);
    camera->fovSettings = {true, 0.5f, 100, 60, 80, OE::AnimationCurve::New(keys)};
    Drive(1);  // exactly the minimum speed, raised to 1: the curve's start
    Frame();
    EXPECT_EQ(camera->fovSettings.minSpeed, 1.0f);
    EXPECT_NEAR(camera->fov, 65.0f, 1e-3f);
    EXPECT_NEAR(camera->camera->get_fieldOfView(), 65.0f, 1e-3f);
    Drive(0.5f);
    Frame();
    EXPECT_NEAR(camera->fov, 65.0f, 1e-3f) << "below the minimum speed the field of view stays";

    // 50 km/h is above the minimum speed, so the update gets as far as the missing curve and fails
    // there.
    camera->fovSettings.curve = nullptr;
    Drive(50);
    Frame();
    EXPECT_FALSE(camera->fovSettings.enabled) << "switched off for good";
}

TEST_F(Chase, PresetsServeModesAndLookButtonsTurnTheChaseView)
{
    Interface()->SetUseModes(true);
    // Mode numbers are not preset positions: 7 selects the first preset and 0 the fourth.
    Interface()->SetMode(7);
    Frame();
    EXPECT_EQ(camera->follow.distance, camera->modePresets.first.distance) << "mode 7 uses the first preset";
    EXPECT_EQ(camera->follow.yawOffset, camera->modePresets.first.yawOffset);
    Interface()->SetMode(0);
    Frame();
    EXPECT_EQ(camera->follow.yawOffset, camera->modePresets.fourth.yawOffset);

    // The presets set the yaw too, so they are turned off before the look buttons are tested.
    Interface()->SetUseModes(false);
    // Both buttons held do not cancel out; the view turns to 90 degrees. A look-back request then
    // overrides them with 180.
    camera->lookLeft = camera->lookRight = true;
    Frame();
    EXPECT_EQ(camera->follow.yawOffset, 90.0f);
    camera->RequestLookBack();
    Frame();
    EXPECT_EQ(camera->follow.yawOffset, 180.0f);
    camera->lookLeft = camera->lookRight = false;
    Frame();
    EXPECT_EQ(camera->follow.yawOffset, 0.0f) << "looking back lasts one step";
}

TEST_F(Chase, ViewChangesCycleThroughTheCarsViewsAndBackToTheChase)
{
    OE::GameObject* holder = NewObject(Racing::RaceNames::CameraViewsChildName, car);
    auto* bonnet = Add<CameraPosition>(NewObject("Bonnet", holder, {0, 1.2f, 1}));
    bonnet->fieldOfView = 70;
    auto* rear = Add<CameraPosition>(NewObject("Rear", holder, {0, 1.2f, -2}));
    rear->isRearView = true;
    Add<CameraPosition>(NewObject("Bumper", holder, {0, 0.5f, 2.2f}));
    // The views were added after Start, so the known target is cleared to make the next frame
    // collect them. The rear view is kept apart, which leaves two of the three in the cycle.
    camera->currentTarget = nullptr;
    Frame();  // a new target: its views are set up
    ASSERT_NE(camera->views, nullptr);
    EXPECT_EQ(camera->views->get_Count(), 2);
    EXPECT_EQ(camera->rearView, rear);

    // A request takes effect at once, without a frame. The index runs -1, 0, 1 and back to -1,
    // which stands for the chase view; the chase target itself returns only with the next frame.
    camera->RequestViewChange();
    EXPECT_EQ(camera->viewIndex, 0);
    EXPECT_EQ(camera->target, nullptr) << "chase following stops";
    ExpectNear(camera->get_transform()->get_position(), {0, 1.2f, 1});
    EXPECT_EQ(camera->camera->get_fieldOfView(), 70.0f);
    camera->lookBack = true;
    Frame();
    ExpectNear(camera->get_transform()->get_position(), {0, 1.2f, -2});
    camera->lookBack = false;
    camera->RequestViewChange();
    EXPECT_EQ(camera->viewIndex, 1);
    camera->RequestViewChange();
    EXPECT_EQ(camera->viewIndex, -1);
    Frame();
    EXPECT_EQ(camera->target, anchor->get_transform()) << "the chase view follows again";
}

TEST_F(Chase, CallsThroughTheRaceCameraInterfaceReachTheCamera)
{
    auto* list = NewScriptObject<IRaceCamera::TargetList>();
    list->Add(anchor->get_transform());
    Interface()->SetTargets(list);
    // The same list object comes back, not a copy.
    EXPECT_EQ(Interface()->GetTargets(), list);
    Interface()->SetTarget(nullptr);
    EXPECT_EQ(camera->target, nullptr);
    OE::Component* found = camera->get_gameObject()->GetComponent(TypeOf<IRaceCamera>());
    EXPECT_EQ(found, static_cast<OE::Component*>(camera)) << "found by its interface";
}
