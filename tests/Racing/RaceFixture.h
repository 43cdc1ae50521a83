#pragma once

// The race fixture as a live scene, for the race programs and the race
// benchmark, as Tools/DataBuilder/RaceData writes the race: the track of
// RaceTrack (ground tiles, walls, waypoints with speed zones in the bends,
// the start/finish line, three checkpoints), the race manager with its
// camera, the AI names and presets as resources, and AI cars on the grid:
// even slots basic AI racers,
// odd slots advanced ones (their presets in turn), each with an AI
// controller, a register and its sensor children; the first car carries the
// player tag and is the race manager's player car. Frames are exactly 1/60 s
// on the frame clock (TimeManager::SetTime), run as the player loop runs
// them; every random draw comes from the engine's generator, seeded at build.
// Each race starts on a fresh physics scene, as after a level unload.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/FixedBehaviourManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/AI/AINames.h"
#include "Scripts/Racing/AI/AIPresets.h"
#include "Scripts/Racing/AI/C2AiController.h"
#include "Scripts/Racing/AI/RacerBasicAI.h"
#include "Scripts/Racing/AI/RacerProAI.h"
#include "Scripts/Racing/Camera/ChaseCamera.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/CarWheel.h"
#include "Scripts/Racing/Paths/SplineInterpolator.h"
#include "Scripts/Racing/Paths/WaypointItem.h"
#include "Scripts/Racing/Race/CheckPointItem.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Tools/DataBuilder/RaceAudioData.h"
#include "Tools/DataBuilder/RaceData.h"
#include "Tools/DataBuilder/RaceTrack.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace RaceFixture {

namespace OE = OrvaneEngine;

constexpr uint32_t kCarLayer = 8;
constexpr uint32_t kEliminatedLayer = 9;
constexpr double kFrame = 1.0 / 60.0;
// The tag named Racing::RaceNames::PlayerTag among the default tags.
constexpr uint16_t kPlayerTag = 6;

struct Options {
    int cars = 8;
    int laps = 3;
    uint32_t seed = 7;
    // Off: the racing scripts (AI, controllers, registers, race manager)
    // are disabled and only physics and the car model run.
    bool racingScripts = true;
};

struct Racer {
    GameObject* body = nullptr;
    Racing::CarSetup* setup = nullptr;
    Racing::CarEngine* engine = nullptr;
    Racing::C2AiController* controller = nullptr;
    OE::Behaviour* ai = nullptr;
    Racing::RacerRegister* register_ = nullptr;
};

inline GameObject* MakeNode(const char* name, GameObject* parent = nullptr)
{
    GameObject* go = CreateGameObjectWithTransform(name);
    if (parent != nullptr)
        SetParentOf(go, parent);
    return go;
}

template <class T>
T* AttachTo(GameObject* go, const char* className)
{
    return dynamic_cast<T*>(AddComponentByName(*go, className));
}

template <class T>
T* AttachScript(GameObject* go)
{
    return static_cast<T*>(Script<OE::GameObject>(go)->AddComponent(TypeOf<T>()));
}

inline void Place(GameObject* go, Vector3f position, float yawDegrees = 0.0f)
{
    OE::Transform* transform = Script<OE::GameObject>(go)->get_transform();
    transform->set_position({position.x, position.y, position.z});
    transform->set_eulerAngles({0, yawDegrees, 0});
}

class Race {
public:
    // Starts the engine services the race needs (once per process).
    static void StartServices()
    {
        StartScriptBindings(true);
        RegisterDefaultTagsAndLayers();
        RegisterLayer(kCarLayer, "Cars");
        RegisterLayer(kEliminatedLayer, Racing::RaceNames::EliminatedLayerName);
    }

    explicit Race(const Options& options) : m_Options(options)
    {
        m_Physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, m_Physics);
        // As the race's data sets it: eliminated and respawned cars pass
        // through cars and each other.
        m_Physics->SetLayersCollide(kEliminatedLayer, kCarLayer, false);
        m_Physics->SetLayersCollide(kEliminatedLayer, kEliminatedLayer, false);
        m_Physics->OnAwake(0);
        SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
        SetManagerSlot(kTagManagerSlot, CreateSceneObject<TagManager>(ClassIDs::TagManager));
        RegisterDefaultTagsAndLayers();
        RegisterLayer(kCarLayer, "Cars");
        RegisterLayer(kEliminatedLayer, Racing::RaceNames::EliminatedLayerName);
        m_Time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        m_Time->ResetTime();
        m_Time->SetTime(0.0);
        EngineRandomGenerator().Seed(options.seed);
        AddResources();
        BuildTrack();
        BuildRaceManager();
        for (int i = 0; i < options.cars; ++i)
            m_Racers.push_back(BuildCar(i));
        // The scripts start on the first frame; the race manager's first
        // enabling is skipped by design, the second sets the race up.
        m_Manager->set_enabled(false);
        m_Manager->set_enabled(true);
        // The player-tagged car is the race's player car (set after the set-up,
        // whose teardown would destroy it).
        m_Manager->playerCar = Script<OE::GameObject>(m_Racers[0].body);
        if (!options.racingScripts)
            DisableRacingScripts();
    }

    ~Race()
    {
        for (GameObject* root : m_Roots)
            DestroyGameObject(root);
        // As after a level unload: the next race starts on a fresh scene.
        PhysicsManager::ResetSceneIfEmpty();
        SetManagerSlot(kPhysicsManagerSlot, nullptr);
        SetManagerSlot(kResourceManagerSlot, nullptr);
        for (Object* object : m_Assets)
            DestroyObjectAndFree(object);
    }

    // One frame of exactly 1/60 s, as the player loop runs it.
    void Frame()
    {
        ++m_Frames;
        m_Time->SetTime(static_cast<double>(m_Frames) * kFrame);
        while (m_Time->NextFixedStep())
        {
            FixedBehaviourManagerInstance().Update();
            m_Physics->FixedStep();
        }
        BehaviourManagerInstance().Update();
        LateBehaviourManagerInstance().Update();
    }

    double SimulatedSeconds() const { return static_cast<double>(m_Frames) * kFrame; }
    Racing::RaceManager* Manager() const { return m_Manager; }
    std::vector<Racer>& Racers() { return m_Racers; }
    Rigidbody* BodyOf(const Racer& racer) const
    {
        return static_cast<Rigidbody*>(racer.body->QueryComponentDerived(ClassIDs::Rigidbody));
    }

private:
    GameObject* Root(const char* name)
    {
        GameObject* go = MakeNode(name);
        m_Roots.push_back(go);
        return go;
    }

    // The AI drivers' names and the driving-style presets as text assets of
    // the resources, as the race's data holds them.
    void AddResources()
    {
        auto* resources = CreateSceneObject<ResourceManager>(ClassIDs::ResourceManager);
        m_Assets.push_back(resources);
        auto add = [&](const char* path, const std::string& text) {
            auto* asset = CreateSceneObject<TextAsset>(ClassIDs::TextAsset);
            asset->SetScriptText(text.c_str());
            resources->AddResource(path, PPtr<Object>(asset));
            m_Assets.push_back(asset);
        };
        add(Racing::RaceNames::AINamesResource, RaceData::AINamesText());
        for (int i = 0; i < Racing::AIPresets::kCount; ++i)
            add(Racing::AINames::PresetResources[i], Racing::AIPresets::Text(i));
        SetManagerSlot(kResourceManagerSlot, resources);
    }

    void BuildTrack()
    {
        GameObject* ground = Root("Ground");
        // Tiles of 40 m: far larger boxes lose the kit's ray-cast precision.
        constexpr float kTile = 40.0f;
        for (int x = -1; x <= 2; ++x)
            for (int z = -2; z <= 4; ++z)
            {
                GameObject* tile = MakeNode("Tile", ground);
                tile->GetTransform()->SetLocalPosition({x * kTile, -0.5f, z * kTile});
                AttachTo<BoxCollider>(tile, "BoxCollider")->SetSize({kTile, 1, kTile});
            }
        GameObject* walls = Root("Walls");
        for (const RaceTrack::Wall& wall : RaceTrack::Walls())
        {
            GameObject* piece = MakeNode("Wall", walls);
            Place(piece, wall.centre, wall.yawDegrees);
            AttachTo<BoxCollider>(piece, "BoxCollider")->SetSize(wall.size);
        }
    }

    void BuildRaceManager()
    {
        GameObject* cameraObject = Root(Racing::RaceNames::CameraObjectName);
        Script<OE::GameObject>(cameraObject)->AddComponent(TypeOf<OE::Camera>());
        AttachScript<Racing::ChaseCamera>(cameraObject);
        GameObject* host = Root(Racing::RaceNames::RaceManagerObjectName);
        AttachScript<Racing::SplineInterpolator>(host);
        m_Manager = AttachScript<Racing::RaceManager>(host);
        m_Manager->raceCameraHost = Script<OE::GameObject>(cameraObject);
        m_Manager->raceMode = Racing::RaceMode::Standard;
        m_Manager->laps = m_Options.laps;
        m_Manager->racerCount = m_Options.cars;
        m_Manager->AINamingMode = 2;
        m_Manager->aiDrivesAfterFinish = true;
        m_Manager->spawnPointContainer = Script<OE::GameObject>(Root("Grid"));
        GameObject* waypoints = Root("Waypoints");
        const std::vector<Vector3f> points = RaceTrack::Waypoints();
        for (size_t i = 0; i < points.size(); ++i)
        {
            GameObject* point = MakeNode(std::to_string(i).c_str(), waypoints);
            const float along = RaceTrack::kWaypointSpacing / 2 + RaceTrack::kWaypointSpacing * static_cast<float>(i);
            const Vector3f heading = RaceTrack::Heading(along);
            Place(point, points[i], std::atan2(heading.x, heading.z) * 57.29578f);
            auto* item = AttachScript<Racing::WaypointItem>(point);
            item->set_enabled(false);
            // Bends: a window of 35 to 50 km/h.
            if (RaceTrack::InBend(along))
            {
                item->lowerBound = 35.0f;
                item->upperBound = 50.0f;
            }
            item->leftWidth = item->rightWidth = 2.0f;
        }
        m_Manager->waypointContainer = Script<OE::GameObject>(waypoints);
        GameObject* line = Root("Line");
        line->GetTransform()->SetLocalPosition(RaceTrack::CentreLine(0) + Vector3f(0, 1, 0));
        auto* trigger = AttachTo<BoxCollider>(line, "BoxCollider");
        trigger->SetSize({2 * RaceTrack::kHalfWidth, 3, 1});
        trigger->SetIsTrigger(true);
        m_Manager->startPoint = m_Manager->finishPoint = Script<OE::GameObject>(line);
        BuildCheckpoints();
    }

    // The race data's checkpoints: triggers across the road on the "Ignore
    // Raycast" layer, the first granting the start time.
    void BuildCheckpoints()
    {
        GameObject* container = Root("Checkpoints");
        for (int i = 0; i < RaceAudioData::kCheckpoints; ++i)
        {
            const float along = RaceAudioData::CheckpointDistance(i);
            GameObject* gate = MakeNode(std::to_string(i + 1).c_str(), container);
            gate->SetLayer(2);
            const Vector3f heading = RaceTrack::Heading(along);
            Place(gate, RaceTrack::CentreLine(along) + Vector3f(0, 1, 0),
                  std::atan2(heading.x, heading.z) * 57.29578f);
            auto* trigger = AttachTo<BoxCollider>(gate, "BoxCollider");
            trigger->SetSize({2 * RaceTrack::kHalfWidth, 3, 1});
            trigger->SetIsTrigger(true);
            auto* item = AttachScript<Racing::CheckPointItem>(gate);
            item->startTime = i == 0 ? RaceAudioData::kCheckpointStartTime : 0.0f;
            item->bonusTime = RaceAudioData::kCheckpointBonus;
        }
        m_Manager->checkpointContainer = Script<OE::GameObject>(container);
    }

    Racer BuildCar(int index)
    {
        const Vector3f slot = RaceTrack::GridSlots(m_Options.cars)[static_cast<size_t>(index)];
        Racer racer;
        racer.body = Root(("Car " + std::to_string(index)).c_str());
        Script<OE::GameObject>(racer.body)->set_layer(kCarLayer);
        // The first car stands for the player's catalogue car, driven by an AI racer.
        if (index == 0)
            racer.body->SetTag(kPlayerTag);
        Place(racer.body, slot + Vector3f(0, 0.62f, 0));
        AttachTo<Rigidbody>(racer.body, "Rigidbody")->SetMass(1500);
        AttachTo<BoxCollider>(racer.body, "BoxCollider")->SetSize({1.6f, 0.3f, 4.0f});
        const Vector3f at[4] = {{-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        racer.setup = AttachScript<Racing::CarSetup>(racer.body);
        racer.setup->wheels = Array<Racing::CarWheel*>::New(4);
        racer.setup->driveType = 2;
        for (int w = 0; w < 4; ++w)
        {
            GameObject* go = MakeNode(names[w], racer.body);
            go->GetTransform()->SetLocalPosition(at[w]);
            GameObject* model = MakeNode((std::string(names[w]) + " model").c_str(), go);
            auto* wheel = AttachScript<Racing::CarWheel>(go);
            wheel->wheelModel = Script<OE::GameObject>(model);
            wheel->axle = w < 2 ? 0 : 1;
            (*racer.setup->wheels)[static_cast<uintptr_t>(w)] = wheel;
        }
        racer.engine = AttachScript<Racing::CarEngine>(racer.body);
        MakeNode(Racing::RaceNames::CentreChildName, racer.body);
        MakeNode(Racing::AINames::FrontSensorChildName, racer.body)->GetTransform()->SetLocalPosition({0, 0, 2.2f});
        MakeNode(Racing::AINames::RearSensorChildName, racer.body)->GetTransform()->SetLocalPosition({0, 0, -2.2f});
        racer.controller = AttachScript<Racing::C2AiController>(racer.body);
        const int32_t cars = 1 << kCarLayer;
        if (index % 2 == 0)
        {
            auto* ai = AttachScript<Racing::RacerBasicAI>(racer.body);
            ai->drawDebugLines = false;
            ai->drawGizmos = false;
            ai->scanLayers.value = cars;
            ai->probeLayers.value = cars | 1;
            racer.ai = ai;
        }
        else
        {
            auto* ai = AttachScript<Racing::RacerProAI>(racer.body);
            ai->drawDebugLines = false;
            ai->drawGizmos = false;
            ai->presetIndex = index / 2 % Racing::AIPresets::kCount;
            ai->frontLayers.value = cars;
            ai->sideLayers.value = cars;
            racer.ai = ai;
        }
        racer.register_ = AttachScript<Racing::RacerRegister>(racer.body);
        racer.register_->drivingController = racer.controller;
        racer.register_->autopilotController = racer.controller;
        racer.register_->aiDriver = racer.ai;
        racer.register_->autopilotDriver = racer.ai;
        return racer;
    }

    void DisableRacingScripts()
    {
        m_Manager->set_enabled(false);
        for (Racer& racer : m_Racers)
        {
            racer.controller->set_enabled(false);
            racer.ai->set_enabled(false);
            racer.register_->set_enabled(false);
            // The car still rolls: a steady throttle straight ahead.
            racer.engine->throttle = 0.6f;
        }
    }

    Options m_Options;
    PhysicsManager* m_Physics = nullptr;
    TimeManager* m_Time = nullptr;
    Racing::RaceManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Roots;
    std::vector<Object*> m_Assets;
    std::vector<Racer> m_Racers;
    int64_t m_Frames = 0;
};

}  // namespace RaceFixture
