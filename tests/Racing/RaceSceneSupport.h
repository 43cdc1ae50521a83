#pragma once

// A race scene for the race manager and racer register tests: the physics
// and input managers, tags and layers, the race camera, the race manager
// with its grid, waypoints and finish line, and a clock moved frame by frame.

#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/TagManager.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/Racing/Camera/ChaseCamera.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"

namespace RaceTests {

class RaceScene : public RaceScriptTest {
protected:
    static constexpr uint32_t kEliminatedLayer = 9;

    void SetUp() override
    {
        RaceScriptTest::SetUp();
        auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
        SetManagerSlot(kTagManagerSlot, CreateSceneObject<TagManager>(ClassIDs::TagManager));
        RegisterDefaultTagsAndLayers();
        RegisterLayer(kEliminatedLayer, Racing::RaceNames::EliminatedLayerName);
        clock = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));

        OE::GameObject* cameraObject = NewObject(Racing::RaceNames::CameraObjectName);
        cameraObject->AddComponent(TypeOf<OE::Camera>());
        camera = Add<Racing::ChaseCamera>(cameraObject);
        OE::GameObject* host = NewObject(Racing::RaceNames::RaceManagerObjectName);
        Add<Racing::SplineInterpolator>(host);
        race = Add<Racing::RaceManager>(host);
        race->raceCameraHost = cameraObject;
        grid = NewObject("Grid");
        race->spawnPointContainer = grid;
        finish = NewObject("FinishLine");
        race->startPoint = finish;
        race->finishPoint = finish;
    }

    // Spawn points 1..count, 10 m apart behind the line.
    void Slots(int count)
    {
        for (int i = 1; i <= count; ++i)
            NewObject(std::to_string(i), grid, {0, 0, -10.0f * i});
    }
    // Waypoints 0..count-1 on a straight along +z, `spacing` apart; the
    // finish line stands at the last one.
    void Waypoints(int count, float spacing = 10.0f)
    {
        race->waypointContainer = NewObject("Waypoints");
        for (int i = 0; i < count; ++i)
            NewObject(std::to_string(i), race->waypointContainer, {0, 0, spacing * i});
        finish->get_transform()->set_position({0, 0, spacing * (count - 1)});
    }
    // A car prefab with its centre and camera target children.
    OE::GameObject* CarPrefab(const char* name)
    {
        OE::GameObject* car = NewObject(name, nullptr, {500, 0, 500});
        NewObject(Racing::RaceNames::CentreChildName, car);
        NewObject(Racing::RaceNames::CameraTargetChildName, car, {0, 1, 0});
        return car;
    }
    // Enables the race manager again: a race is set up.
    void Enable()
    {
        race->set_enabled(false);
        race->set_enabled(true);
    }
    // One frame of the given length through the race manager's update.
    void Frame(float seconds)
    {
        clock->SetTime(clock->GetCurTime() + seconds);
        race->Update();
    }
    std::vector<std::string> Names(Array<OE::Transform*>* points)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < points->Count(); ++i)
            names.push_back(ScriptStringToUtf8((*points)[static_cast<uintptr_t>(i)]->get_name()));
        return names;
    }
    int SpawnedAICars() { return race->racerContainer->get_transform()->get_childCount(); }

    TimeManager* clock = nullptr;
    Racing::ChaseCamera* camera = nullptr;
    Racing::RaceManager* race = nullptr;
    OE::GameObject* grid = nullptr;
    OE::GameObject* finish = nullptr;
};

}  // namespace RaceTests
