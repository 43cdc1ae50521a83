// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/TagManager.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/Camera/ChaseCamera.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "scripthost/bindings/BindingTestSupport.h"

// One race frame of 8 racers on a path of 100 points: the race manager's
// update (ranking by distance, the clock) and each racer's register update,
// every racer due to aim at a further point so that each runs its
// nearest-point search; beside a plain loop over an array of positions doing
// the same 8 nearest-point searches.

namespace {

namespace OE = OrvaneEngine;

// Bounded by the path: racer r is placed at point 5 + 11 * r, so a tenth racer would need point
// 104 of a path of 100.
constexpr int kRacers = 8;
constexpr int kWaypoints = 12;
constexpr float kRadius = 60.0f;

// The scene both benchmarks share. The pointers refer to engine objects that are never destroyed
// here, and aimed[r] is the index of the path point racer r stands on.
struct Race {
    TimeManager* clock = nullptr;
    Racing::RaceManager* manager = nullptr;
    Racing::RacerRegister* racers[kRacers] = {};
    int32_t aimed[kRacers] = {};
};

OE::GameObject* NewObject(const std::string& name, OE::GameObject* parent = nullptr, OE::Vector3 at = {})
{
    OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8(name.c_str()));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    go->get_transform()->set_position(at);
    return go;
}

// Builds the scene on the first call and returns the same one afterwards, with a set manager
// pointer as the sign that it exists. The bindings and the physics, input and tag managers come
// first, then the camera and race manager, then the path, and the racers last because they are
// placed on path points.
Race& RaceOnce()
{
    static Race race;
    if (race.manager != nullptr)
        return race;
    StartScriptBindings(true);
    auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
    SetManagerSlot(kTagManagerSlot, CreateSceneObject<TagManager>(ClassIDs::TagManager));
    RegisterDefaultTagsAndLayers();
    race.clock = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));

    OE::GameObject* cameraObject = NewObject(Racing::RaceNames::CameraObjectName);
    cameraObject->AddComponent(TypeOf<OE::Camera>());
    cameraObject->AddComponent(TypeOf<Racing::ChaseCamera>());
    OE::GameObject* host = NewObject(Racing::RaceNames::RaceManagerObjectName);
    host->AddComponent(TypeOf<Racing::SplineInterpolator>());
    auto* manager = static_cast<Racing::RaceManager*>(host->AddComponent(TypeOf<Racing::RaceManager>()));
    manager->raceCameraHost = cameraObject;
    manager->spawnPointContainer = NewObject("Grid");
    manager->waypointContainer = NewObject("Waypoints");
    // Most of a circle; the finish line at the last waypoint.
    for (int i = 0; i < kWaypoints; ++i)
    {
        // Runs from 0 at the first waypoint to 5.5 radians, about 315 degrees, at the twelfth.
        // Waypoint 0 lies at (0, 0, 60) and waypoint 11 near (-42.3, 0, 42.5), which leaves a gap
        // in the circle.
        const float angle = 5.5f * static_cast<float>(i) / static_cast<float>(kWaypoints - 1);
        NewObject(std::to_string(i), manager->waypointContainer,
                  {kRadius * std::sin(angle), 0, kRadius * std::cos(angle)});
    }
    manager->finishPoint = NewObject("Finish", nullptr, (*Racing::RaceManager::GetSortedChildren(
                                                            manager->waypointContainer->get_transform()))[kWaypoints - 1]
                                                            ->get_position());
    manager->startPoint = manager->finishPoint;
    manager->pathResolution = 99;  // 99 samples and the finish: 100 points
    manager->raceMode = Racing::RaceMode::Standard;
    // The component was added before its fields were set, so it is switched off and on again now
    // that they are filled in. The racer loop below reads pathPoints, which nothing in this
    // function fills directly.
    manager->set_enabled(false);
    manager->set_enabled(true);
    race.manager = manager;

    for (int r = 0; r < kRacers; ++r)
    {
        // Gives 5, 16, 27 and so on up to 82 for the eighth racer, so the racers are spread out
        // and all stay within the 100 points.
        race.aimed[r] = 5 + 11 * r;
        OE::Transform* point = (*manager->pathPoints)[static_cast<uintptr_t>(race.aimed[r])];
        OE::GameObject* car = NewObject("Car " + std::to_string(r), nullptr, point->get_position());
        car->get_transform()->set_rotation(point->get_rotation());
        NewObject(Racing::RaceNames::CentreChildName, car);
        auto* racer = static_cast<Racing::RacerRegister*>(car->AddComponent(TypeOf<Racing::RacerRegister>()));
        // Called by hand because no behaviour pass runs in this benchmark; RaceFrame calls the
        // Update methods directly too.
        racer->Start();
        racer->started = true;
        race.racers[r] = racer;
    }
    return race;
}

// Moves the clock on by 0.02 s, then updates the manager before the racers. The cars never move,
// so each call repeats the same work.
void RaceFrame(Race& race)
{
    race.clock->SetTime(race.clock->GetCurTime() + 0.02);
    race.manager->Update();
    for (int r = 0; r < kRacers; ++r)
    {
        // Each racer stands on the point it aims at: it aims further this frame.
        race.racers[r]->currentWaypoint = race.aimed[r];
        // Undoes the aim chosen in the previous frame. Without resetting both fields the standing
        // cars would keep a point further on, and later frames would not repeat the search.
        race.racers[r]->lastWaypoint = race.aimed[r];
        race.racers[r]->Update();
    }
}

void BM_RaceFrame(benchmark::State& state)
{
    Race& race = RaceOnce();
    // One untimed frame, so that first-time work stays out of the measurement.
    RaceFrame(race);
    for (auto _ : state)
        RaceFrame(race);
    state.counters["path points"] = race.racers[0]->waypointCount;
}
BENCHMARK(BM_RaceFrame);

// Bare coordinates copied out of the transforms, so the timed loop makes no engine calls.
struct Point {
    float x, y, z;
};

void BM_PlainNearestPointSearches(benchmark::State& state)
{
    Race& race = RaceOnce();
    std::vector<Point> points;
    for (int32_t i = 0; i < race.manager->pathPoints->Count(); ++i)
    {
        const OE::Vector3 at = (*race.manager->pathPoints)[static_cast<uintptr_t>(i)]->get_position();
        points.push_back({at.x, at.y, at.z});
    }
    Point cars[kRacers];
    // Each car sits exactly on a path point, as in the real scene, so its nearest distance is 0.
    // The loop still visits every point: 8 cars by 100 points is 800 distances per iteration.
    for (int r = 0; r < kRacers; ++r)
        cars[r] = points[static_cast<size_t>(race.aimed[r])];
    for (auto _ : state)
    {
        for (const Point& car : cars)
        {
            size_t nearest = 0;
            float best = 0.0f;
            for (size_t i = 0; i < points.size(); ++i)
            {
                const float dx = points[i].x - car.x, dy = points[i].y - car.y, dz = points[i].z - car.z;
                const float squared = dx * dx + dy * dy + dz * dz;
                // The first point always sets the best distance, so the initial 0 is never
                // compared against. On a tie the earlier point stays.
                if (i == 0 || squared < best)
                {
                    best = squared;
                    nearest = i;
                }
            }
            // Keeps the search from being removed as unused.
            benchmark::DoNotOptimize(nearest);
        }
    }
}
BENCHMARK(BM_PlainNearestPointSearches);

}  // namespace

BENCHMARK_MAIN();
