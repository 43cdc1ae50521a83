#pragma once

// A physics scene for the AI drivers: the car scene with the eliminated
// layer and a race manager object, cars with a register and an AI
// controller, and a frame clock moved by hand.

#include <string>

#include "Racing/CarTestSupport.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/TagManager.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/Racing/AI/C2AiController.h"
#include "Scripts/Racing/Paths/WaypointItem.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/Racing/Race/RacerStanding.h"

class AIScene : public CarScene {
protected:
    static constexpr uint32_t kEliminatedLayer = 9;
    static constexpr uint32_t kCarLayer = 8;

    void SetUp() override
    {
        CarScene::SetUp();
        RegisterLayer(kEliminatedLayer, Racing::RaceNames::EliminatedLayerName);
        RegisterLayer(kCarLayer, "Cars");
        GameObject* host = Node(Racing::RaceNames::RaceManagerObjectName);
        race = AddScript<Racing::RaceManager>(host);
        race->set_enabled(false);
    }

    // A car with a centre child, a register (its frame update off) and a
    // started AI controller, at rest.
    Car AICar(const char* name, Vector3f position)
    {
        Car car = BuildCar(name, position);
        Node(Racing::RaceNames::CentreChildName, car.body);
        auto* racer = AddScript<Racing::RacerRegister>(car.body);
        racer->set_enabled(false);
        racer->standing = Racing::RacerStanding::New();
        return car;
    }

    static Racing::RacerRegister* RacerOf(const Car& car)
    {
        return Script<OE::GameObject>(car.body)->GetComponent<Racing::RacerRegister>();
    }

    // One frame of `seconds` on the frame clock (no physics).
    void Frame(float seconds = 1.0f / 60.0f) { time->SetTime(time->GetCurTime() + seconds); }

    // A waypoint container of points at the positions, each with a
    // WaypointItem; the race manager's route.
    OE::GameObject* Route(const std::vector<Vector3f>& points)
    {
        GameObject* container = Node("Waypoints");
        for (size_t i = 0; i < points.size(); ++i)
        {
            GameObject* point = Node(std::to_string(i).c_str(), container);
            point->GetTransform()->SetLocalPosition(points[i]);
            AddScript<Racing::WaypointItem>(point)->set_enabled(false);
        }
        race->waypointContainer = Script<OE::GameObject>(container);
        return race->waypointContainer;
    }

    Racing::RaceManager* race = nullptr;
};
