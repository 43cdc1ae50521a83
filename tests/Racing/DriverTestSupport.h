#pragma once

// A car scene for the drivers' controllers: the input manager with the axes
// and buttons the controllers read on keys of their own, the eliminated
// layer, a race manager whose route runs along +z with a waypoint every
// 10 m, and a car carrying a racer register.

#include <string>

#include "Racing/CarTestSupport.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"

class DriverScene : public CarScene {
protected:
    static constexpr uint32_t kEliminatedLayer = 9;
    static constexpr uint32_t kOtherLayer = 4;
    static constexpr int kWaypoints = 6;
    static constexpr float kSpacing = 10.0f;

    void SetUp() override
    {
        CarScene::SetUp();
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        const char* buttons[][2] = {{"Throttle", "t"}, {"Brake", "b"},       {"Handbrake", "h"}, {"Respawn", "r"},
                                    {"Lights", "l"},   {"ShiftUp", "u"},     {"ShiftDown", "j"}};
        for (const auto& [name, key] : buttons)
        {
            InputAxis axis(name);
            axis.MakeButton(KeyNameToCode(key), 0);
            input->GetAxes().push_back(axis);
        }
        RegisterLayer(kEliminatedLayer, Racing::RaceNames::EliminatedLayerName);
        GameObject* host = Node(Racing::RaceNames::RaceManagerObjectName);
        race = AddScript<Racing::RaceManager>(host);
        GameObject* route = Node("Waypoints");
        for (int i = 0; i < kWaypoints; ++i)
            Node(std::to_string(i).c_str(), route)->GetTransform()->SetLocalPosition({0, 0, kSpacing * i});
        race->waypointContainer = Script<OE::GameObject>(route);
    }

    // A car at rest at `position` with a racer register (not started), its
    // wheels on the ground.
    Car RacingCar(Vector3f position)
    {
        Car car = BuildCar("Car", position);
        Node(Racing::RaceNames::CentreChildName, car.body);
        racer = AddScript<Racing::RacerRegister>(car.body);
        return car;
    }

    // One frame: a physics step, the input for the frame, `update`, the
    // frame's end.
    template <class Update>
    void Frame(Update&& update)
    {
        Step();
        input->ProcessInput();
        update();
        input->InputEndFrame();
    }
    void Press(const char* key) { input->SetKeyState(KeyNameToCode(key), true); }
    void Release(const char* key) { input->SetKeyState(KeyNameToCode(key), false); }

    static OE::Transform* Waypoint(Racing::RaceManager* manager, int index)
    {
        return manager->waypointContainer->get_transform()->GetChild(index);
    }
    // The layers of every descendant of the object.
    static std::vector<uint32_t> DescendantLayers(GameObject* root)
    {
        std::vector<uint32_t> layers;
        Collect(Script<OE::GameObject>(root)->get_transform(), layers);
        return layers;
    }
    static void Collect(OE::Transform* parent, std::vector<uint32_t>& layers)
    {
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
        {
            OE::Transform* child = parent->GetChild(i);
            layers.push_back(static_cast<uint32_t>(child->get_gameObject()->get_layer()));
            Collect(child, layers);
        }
    }

    InputManager* input = nullptr;
    Racing::RaceManager* race = nullptr;
    Racing::RacerRegister* racer = nullptr;
};
