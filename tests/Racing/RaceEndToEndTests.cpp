// orvane-test: game-scripts
// A whole race: four physics cars, each steered by a test driver toward the
// race path point ahead of the one its register aims at, race two laps of
// the fixture's ~330 m stadium loop from the countdown to the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/CarTestSupport.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/Racing/Camera/ChaseCamera.h"
#include "Scripts/Racing/Car/C2CarController.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Tools/DataBuilder/RaceTrack.h"

namespace EndToEnd {

// Finds the car's parts at start; the test writes its commands.
class TestDriver : public Racing::C2CarController {
public:
    // Called by hand from PlaceCars, because the driver component is kept disabled.
    void Start() { FindComponents(); }
};

}  // namespace EndToEnd

ORVANE_SCRIPT_CLASS(EndToEnd::TestDriver, Racing::C2CarController, METHOD(Start));

namespace {

// Sets the grid size, the manager's racerCount and the standings count that the test waits for.
// The expected position set in the test is written out as 1 to 4, so it has to change along with
// this.
constexpr int kCars = 4;

// A test calls BuildTrack, then PlaceCars, then switches the race manager off and on. After that,
// Command runs for each car before every step.
class RaceEndToEnd : public CarScene {
protected:
    void SetUp() override
    {
        CarScene::SetUp();
        SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
        // A fixed seed gives the engine's random generator the same starting state on each run.
        EngineRandomGenerator().Seed(5);
    }

    // The race manager with its camera, the fixture track's waypoints and
    // its line: a trigger across the track.
    void BuildTrack()
    {
        OE::GameObject* cameraObject = OE::GameObject::New(ScriptString::NewUtf8(Racing::RaceNames::CameraObjectName));
        cameraObject->AddComponent(TypeOf<OE::Camera>());
        cameraObject->AddComponent(TypeOf<Racing::ChaseCamera>());
        OE::GameObject* host = Script<OE::GameObject>(Node(Racing::RaceNames::RaceManagerObjectName));
        host->AddComponent(TypeOf<Racing::SplineInterpolator>());
        race = static_cast<Racing::RaceManager*>(host->AddComponent(TypeOf<Racing::RaceManager>()));
        race->raceCameraHost = cameraObject;
        race->raceMode = Racing::RaceMode::Standard;
        race->laps = 2;
        race->racerCount = kCars;
        race->AINamingMode = 2;
        race->spawnPointContainer = Script<OE::GameObject>(Node("Grid"));
        GameObject* waypoints = Node("Waypoints");
        const std::vector<Vector3f> points = RaceTrack::Waypoints();
        // Nodes are added in path order, each named by its index.
        for (size_t i = 0; i < points.size(); ++i)
            Node(std::to_string(i).c_str(), waypoints)->GetTransform()->SetLocalPosition(points[i]);
        race->waypointContainer = Script<OE::GameObject>(waypoints);
        GameObject* line = Node("Line");
        // Raised by 1 with a height of 3, the box reaches from 0.5 below the centre line to 2.5
        // above it, so a car body placed at 0.62 passes through it.
        line->GetTransform()->SetLocalPosition(RaceTrack::CentreLine(0) + Vector3f(0, 1, 0));
        auto* trigger = AddTo<BoxCollider>(line, "BoxCollider");
        trigger->SetSize({2 * RaceTrack::kHalfWidth, 3, 1});
        trigger->SetIsTrigger(true);
        // One trigger serves as both start and finish, so a lap ends where it began.
        race->startPoint = race->finishPoint = Script<OE::GameObject>(line);
    }

    struct Racer {
        Car car;
        EndToEnd::TestDriver* driver = nullptr;
        Racing::RacerRegister* racer = nullptr;
    };

    // Cars in single file behind the line, all wheels driven.
    void PlaceCars()
    {
        for (int i = 0; i < kCars; ++i)
        {
            Racer& r = racers[i];
            // Car 0 stands 6 behind the line and each further car 9 more, which puts car 3 at 33.
            r.car = BuildCar(("Car " + std::to_string(i)).c_str(),
                             RaceTrack::CentreLine(0) + Vector3f(0, 0.62f, -6.0f - 9.0f * i));
            r.car.setup->driveType = 2;
            Node(Racing::RaceNames::CentreChildName, r.car.body);
            r.driver = AddScript<EndToEnd::TestDriver>(r.car.body);
            r.driver->set_enabled(false);
            r.racer = AddScript<Racing::RacerRegister>(r.car.body);
            r.racer->drivingController = r.driver;
        }
        Step();
        for (Racer& r : racers)
            r.driver->Start();
    }

    // Aims at the path point two beyond the register's, holding about
    // 12 m/s on the straights and less in the bends; waits for the start
    // and stops once finished.
    void Command(Racer& r)
    {
        const Vector3f velocity = BodyOf(r.car.body)->GetVelocity();
        const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        EndToEnd::TestDriver* d = r.driver;
        // The waypoint tests also protect the index below: with a count of 0, aim would be -1 and
        // the cast would turn it into a huge index.
        if (!race->racing || r.racer->finished || r.racer->waypoints == nullptr || r.racer->waypointCount == 0)
        {
            // Held on the handbrake (the brake at a standstill backs up).
            d->throttlePressed = false;
            d->brakePressed = false;
            d->handbrake = 1;
            d->targetSteer = 0;
            return;
        }
        const int32_t count = r.racer->waypointCount;
        // Clamped to the last point, not wrapped: with 40 points and currentWaypoint at 39, aim
        // stays 39 until the register moves on.
        const int32_t aim = std::min(r.racer->currentWaypoint + 2, count - 1);
        const OE::Vector3 target = (*r.racer->waypoints)[static_cast<uintptr_t>(aim)]->get_position();
        const Vector3f local =
            r.car.body->GetTransform()->InverseTransformPointToLocal(Vector3f(target.x, target.y, target.z));
        // In the car's own frame z points ahead and x to the side, so a target dead ahead gives 0
        // and the sign follows x.
        const float angle = std::atan2(local.x, local.z);
        // Full lock from 0.4 rad on. An angle of 0.2 gives a steer of 0.5 and a wanted speed of
        // 9.5; at full lock the wanted speed is 7.
        d->targetSteer = std::clamp(angle / 0.4f, -1.0f, 1.0f);
        const float wanted = 12.0f - 5.0f * std::fabs(d->targetSteer);
        d->handbrake = 0;
        d->throttlePressed = speed < wanted;
        // Between wanted and wanted + 3 the car coasts, so throttle and brake are never pressed
        // together.
        d->brakePressed = speed > wanted + 3.0f;
    }

    Racing::RaceManager* race = nullptr;
    Racer racers[kCars];
};

}  // namespace

TEST_F(RaceEndToEnd, FourCarsRaceTwoLapsFromTheCountdownToTheFinish)
{
    BuildTrack();
    PlaceCars();
    ConsoleCapture console;
    // The manager component was added before its fields, track and cars were in place, so it is
    // enabled afresh now that they are. It must be ready at once, with no step in between.
    race->set_enabled(false);
    race->set_enabled(true);
    ASSERT_TRUE(race->ready);
    ASSERT_GT(race->trackLength, 300.0f);

    int framesChecked = 0;
    // Gives up after 6000 steps, so a race that never ends fails the raceOver assertion instead of
    // hanging.
    for (int frame = 0; frame < 120 * 50 && !race->raceOver; ++frame)
    {
        for (Racer& r : racers)
        {
            // Commands are written first so that DriveStep uses this frame's input. The positions
            // are read only after both the step and the behaviour update.
            Command(r);
            r.driver->DriveStep();
        }
        Step();
        BehaviourManagerInstance().Update();
        if (race->racing && race->standings->get_Count() == kCars)
        {
            std::set<int> positions;
            for (Racer& r : racers)
                positions.insert(r.racer->position);
            // A shared position would shrink the set, so equality proves that each place is held
            // by exactly one car.
            ASSERT_EQ(positions, (std::set<int>{1, 2, 3, 4})) << "frame " << frame;
            ++framesChecked;
        }
    }
    ASSERT_TRUE(race->raceOver) << "race time " << race->raceTime;
    // Without this, the test could pass with the position check hardly ever reached.
    EXPECT_GT(framesChecked, 1000);
    std::vector<std::pair<float, int>> finishes;
    for (Racer& r : racers)
    {
        // The counter ends one past the two laps raced, while lapTimes holds just those two.
        EXPECT_EQ(r.racer->lap, 3);
        EXPECT_TRUE(r.racer->standing->finished);
        EXPECT_EQ(r.racer->standing->lapTimes->get_Count(), 2);
        finishes.emplace_back(r.racer->standing->finishTime, r.racer->position);
    }
    // Pairs sort by finish time first and by position on a tie, so equal times cannot fail the
    // check below.
    std::sort(finishes.begin(), finishes.end());
    for (int i = 0; i < kCars; ++i)
        EXPECT_EQ(finishes[static_cast<size_t>(i)].second, i + 1) << "positions follow the finishing order";
    EXPECT_EQ(ConsoleCapture::Count("Race over"), 1u);
}
