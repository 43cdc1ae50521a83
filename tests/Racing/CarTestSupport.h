#pragma once

// A physics scene for the car scripts: the script bindings with the game's
// scripts, the physics settings, a static ground of boxes whose top is at y = 0 (x from -100 to 100 m, z
// from -140 to 900 m),
// and helpers to build car bodies with wheels and to run physics steps the
// way the player loop runs them (scripts' FixedUpdate, then the simulation).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/FixedBehaviourManager.h"
#include "Runtime/scene/TagManager.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/CarWheel.h"
#include "physics/ColliderTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace OE = OrvaneEngine;

class CarScene : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr float kTile = 40.0f;

    void SetUp() override
    {
        StartScriptBindings(true, engineMeshFilter);
        physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        SetManagerSlot(kTagManagerSlot, CreateSceneObject<TagManager>(ClassIDs::TagManager));
        LoggedExceptions() = 0;
        SetScriptLogCallback(&NoteLog, true);
        RegisterDefaultTagsAndLayers();
        ground = Node("Ground");
        // Tiles of 40 m: the kit's ray casts lose precision against far larger boxes.
        for (int x = -2; x <= 2; ++x)
            for (int z = -3; z <= 22; ++z)
            {
                GameObject* tile = Node("Tile", ground);
                tile->GetTransform()->SetLocalPosition({x * kTile, -0.5f, z * kTile});
                AddTo<BoxCollider>(tile, "BoxCollider")->SetSize({kTile, 1, kTile});
            }
    }

    // A script component of class T on the game object, and its script object.
    template <class T>
    static T* AddScript(GameObject* go)
    {
        return static_cast<T*>(Script<OE::GameObject>(go)->AddComponent(TypeOf<T>()));
    }

    // A car body of `mass` kg at `position`: a rigid body with a 1.6 × 0.3 × 4 m box.
    static GameObject* Body(const char* name, Vector3f position, float mass)
    {
        GameObject* car = Node(name);
        car->GetTransform()->SetLocalPosition(position);
        AddTo<Rigidbody>(car, "Rigidbody")->SetMass(mass);
        AddTo<BoxCollider>(car, "BoxCollider")->SetSize({1.6f, 0.3f, 4.0f});
        return car;
    }

    // A wheel at `local` under `parent`, with a wheel model child.
    static Racing::CarWheel* Wheel(GameObject* parent, const char* name, Vector3f local)
    {
        GameObject* go = Node(name, parent);
        go->GetTransform()->SetLocalPosition(local);
        GameObject* model = Node((std::string(name) + " model").c_str(), go);
        auto* wheel = AddScript<Racing::CarWheel>(go);
        wheel->wheelModel = Script<OE::GameObject>(model);
        return wheel;
    }

    // The four wheels of a body built by Body: front left, front right, rear
    // left, rear right, 0.2 m below the body's centre (outside its box).
    static void FourWheels(GameObject* car, Racing::CarWheel* (&wheels)[4])
    {
        const Vector3f at[4] = {{-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i)
        {
            wheels[i] = Wheel(car, names[i], at[i]);
            wheels[i]->axle = i < 2 ? 0 : 1;
        }
    }

    void TearDown() override { SetScriptLogCallback(nullptr, false); }

    // How many script exceptions were logged (by the invocations that caught them).
    static int& LoggedExceptions()
    {
        static int count = 0;
        return count;
    }

    // A car of the given mass: body, four wheels, a set-up holding them (with
    // its defaults) and an engine, started by one step.
    struct Car {
        GameObject* body = nullptr;
        Racing::CarWheel* wheels[4] = {};
        Racing::CarSetup* setup = nullptr;
        Racing::CarEngine* engine = nullptr;
    };
    Car BuildCar(const char* name, Vector3f position, float mass = 1500)
    {
        Car car;
        car.body = Body(name, position, mass);
        FourWheels(car.body, car.wheels);
        car.setup = AddScript<Racing::CarSetup>(car.body);
        car.setup->wheels = Array<Racing::CarWheel*>::New(4);
        for (int i = 0; i < 4; ++i)
            (*car.setup->wheels)[static_cast<uintptr_t>(i)] = car.wheels[i];
        car.engine = AddScript<Racing::CarEngine>(car.body);
        return car;
    }

    // One physics step of the player loop.
    void Step()
    {
        ++m_Steps;
        time->SetTime(m_Steps * static_cast<double>(kStep) + 1e-7);
        // The fixed clock trails the frame clock by one step: one fixed step per call.
        if (time->NextFixedStep())
        {
            FixedBehaviourManagerInstance().Update();
            physics->FixedStep();
        }
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }

    static Rigidbody* BodyOf(GameObject* go)
    {
        return static_cast<Rigidbody*>(go->QueryComponentDerived(ClassIDs::Rigidbody));
    }

    PhysicsManager* physics = nullptr;
    TimeManager* time = nullptr;
    GameObject* ground = nullptr;
    // Set before SetUp: the engine's own mesh filter instead of the scene
    // runtime's recording component under its class id.
    bool engineMeshFilter = false;

private:
    static void NoteLog(const char*, const char*, LogType type)
    {
        if (type == LogType::Exception)
            ++LoggedExceptions();
    }

    int m_Steps = 0;
};
