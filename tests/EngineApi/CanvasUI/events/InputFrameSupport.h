#pragma once

// The world the input module tests and benchmark run in: a screen of
// 400 × 300 pixels, the 3D and 2D physics, the input manager, a clock read
// from a settable monotonic source, and frames run as the player does:
// clock, touches, axes, the event system, the end of the frame's input.

#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace InputFrameSupport {

constexpr float kWidth = 400.0f;
constexpr float kHeight = 300.0f;

inline double& ClockNow()
{
    static double now = 0.0;
    return now;
}
inline double ReadClock() { return ClockNow(); }

inline OrvaneEngine::GameObject* Node(const char* name, OrvaneEngine::GameObject* parent = nullptr)
{
    OrvaneEngine::GameObject* go = Script<OrvaneEngine::GameObject>(CreateGameObjectWithTransform(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}
inline ::GameObject* NativeOf(OrvaneEngine::GameObject* go)
{
    return static_cast<::GameObject*>(ScriptApi::WrapperCachedPointer(go));
}

// A camera at the point looking along the rotation; orthographic ones show
// one world unit a pixel.
inline OrvaneEngine::Camera* CameraAt(const char* name, OrvaneEngine::Vector3 position, bool orthographic,
                                      OrvaneEngine::Quaternion rotation = OrvaneEngine::Quaternion(0, 0, 0, 1))
{
    OrvaneEngine::GameObject* eye = Node(name);
    eye->get_transform()->set_position(position);
    eye->get_transform()->set_rotation(rotation);
    auto* camera = eye->AddComponent<OrvaneEngine::Camera>();
    camera->set_orthographic(orthographic);
    camera->set_orthographicSize(kHeight / 2);
    camera->set_nearClipPlane(0.3f);
    camera->set_farClipPlane(1000.0f);
    return camera;
}

struct InputWorld {
    // The script runtime and the managers, the clock at 0, no touches.
    void Start()
    {
        ClockNow() = 0.0;
        SetMonotonicClockSource(&ReadClock);
        StartScriptBindings(true);
        OrvaneEngine::CanvasUI::EventSystem::set_activeSystem(nullptr);
        auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        auto* settings2D = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
        SetManagerSlot(kPhysics2DSettingsSlot, settings2D);
        settings2D->OnAwake(0);
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        clock = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, clock);
        clock->ResetTime();
        CreateScreenManager();
        dynamic_cast<ScreenManagerIPhone&>(ScreenManagerInstance())
            .SetCurrentScreenSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        ClearTouchTables();
    }
    void Stop()
    {
        OrvaneEngine::CanvasUI::EventSystem::set_activeSystem(nullptr);
        ClearTouchTables();
        SetMonotonicClockSource(nullptr);
    }

    // One frame `seconds` after the last with the touches given (none: no
    // finger on the screen); without device touches the touch table and the
    // mouse it drives are left alone.
    void Frame(OrvaneEngine::CanvasUI::EventSystem* system, const std::vector<HeadlessInputSource::Touch>& touches,
               double seconds)
    {
        ClockNow() += seconds;
        clock->AdvanceFrame();
        if (deviceTouches)
        {
            source.SetTouches(touches);
            source.SendTouchEvents(&mainView, ClockNow());
            SnapshotTouchesAtFrameStart();
        }
        input->ProcessInput();
        system->Update();
        input->InputEndFrame();
    }

    InputManager* input = nullptr;
    TimeManager* clock = nullptr;
    HeadlessInputSource source;
    const int mainView = 0;
    bool deviceTouches = true;
};

}  // namespace InputFrameSupport
