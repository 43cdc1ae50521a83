#pragma once

// The event camera's scene: a 400 × 300 screen, an orthographic camera that
// shows one world unit per pixel (screen (x, y) is world (x - 200, y - 150)),
// an event camera on it, the physics scene, the input manager, and buttons
// that are box colliders with a recorder noting every UI event message.
// Frames run with a clock the test moves (the unscaled time starts at 0 and
// follows it); touches come in through the headless input source as the
// device's touch events, keys through the input manager.

#include <sstream>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "PelkTestScene.h"
#include "Platform/System/MonotonicClock.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/ScreenManagerIPhone.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "scene/GameObjectTestSupport.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace UICameraTestScene {

namespace OE = OrvaneEngine;
using Pelk::UICamera;

// Every UI event message any recorder heard, as "OnPress(true) Button".
inline std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Notes each UI event message its object receives.
struct EventRecorder : OE::ScriptBehaviour {
    void Note(const char* message, const std::string& argument)
    {
        Heard().push_back(std::string(message) + "(" + argument + ") " + Name(get_gameObject()));
    }
    static std::string Name(OE::GameObject* go)
    {
        return OE::Object::op_Implicit(go) ? ScriptStringToUtf8(go->get_name()) : std::string("null");
    }
    static std::string Flag(bool value) { return value ? "true" : "false"; }

    void OnHover(bool on) { Note("OnHover", Flag(on)); }
    void OnPress(bool on) { Note("OnPress", Flag(on)); }
    void OnSelect(bool on) { Note("OnSelect", Flag(on)); }
    void OnClick() { Note("OnClick", ""); }
    void OnDoubleClick() { Note("OnDoubleClick", ""); }
    void OnDragStart() { Note("OnDragStart", ""); }
    void OnDrag(OE::Vector2 delta)
    {
        std::ostringstream text;
        text << delta.x << "," << delta.y;
        Note("OnDrag", text.str());
    }
    void OnDragOver(OE::GameObject* dragged) { Note("OnDragOver", Name(dragged)); }
    void OnDragOut(OE::GameObject* dragged) { Note("OnDragOut", Name(dragged)); }
    void OnDragEnd() { Note("OnDragEnd", ""); }
    void OnDrop(OE::GameObject* dragged) { Note("OnDrop", Name(dragged)); }
    void OnKey(OE::KeyCode key) { Note("OnKey", std::to_string(static_cast<int>(key))); }
    void OnTooltip(bool show) { Note("OnTooltip", Flag(show)); }
    void OnScroll(float amount) { Note("OnScroll", std::to_string(amount)); }
    void OnScreenSizeChanged() { Note("OnScreenSizeChanged", ""); }
};

// The unscaled clock the frames read, in seconds.
inline double& ClockNow()
{
    static double now = 0.0;
    return now;
}
inline double ReadClock() { return ClockNow(); }

class Scene : public PelkTestScene::Scene {
protected:
    static constexpr float kWidth = 400.0f;
    static constexpr float kHeight = 300.0f;

    void SetUp() override
    {
        ClockNow() = 0.0;
        SetMonotonicClockSource(&ReadClock);
        PelkTestScene::Scene::SetUp();
        SetScreenSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        ClearTouchTables();
        Heard().clear();
        ResetEventState();
        eye = Root("Eye");
        eye->get_transform()->set_position(OE::Vector3(0, 0, -100));
        camera = eye->AddComponent<OE::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(kHeight / 2);
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(1000.0f);
        events = static_cast<UICamera*>(eye->AddComponent(TypeOf<UICamera>()));
        // The set-up follows the platform; the tests choose the inputs.
        events->touchInput = true;
        events->mouseInput = false;
        events->keyboardInput = true;
        events->controllerInput = true;
        // Starts the components and passes the first touch-free frame. The
        // clock's first two frames after a reset keep the unscaled time at 0;
        // from the next one on it follows the clock, a second into the run
        // (a click at time 0 would double a click at 0).
        Frame(0.5);
        Frame(0.5);
        Heard().clear();
    }
    void TearDown() override
    {
        ResetEventState();
        ClearTouchTables();
        PelkTestScene::Scene::TearDown();
        SetMonotonicClockSource(nullptr);
    }

    // The screen scripts see and the cameras' window, in pixels.
    static void SetScreenSize(int width, int height)
    {
        auto& screen = dynamic_cast<ScreenManagerIPhone&>(ScreenManagerInstance());
        screen.SetCurrentScreenSize(width, height);
    }

    // The process-wide state back at its start values between tests.
    static void ResetEventState()
    {
        UICamera::selectedObject = nullptr;
        UICamera::hoverTarget = nullptr;
        UICamera::fallbackTarget = nullptr;
        UICamera::eventObserver = nullptr;
        UICamera::rayHitObject = nullptr;
        UICamera::touchCountQuery = nullptr;
        UICamera::touchQuery = nullptr;
        UICamera::keyDownQuery = &OE::Input::GetKeyDown;
        UICamera::keyUpQuery = &OE::Input::GetKeyUp;
        UICamera::keyHeldQuery = &OE::Input::GetKey;
        UICamera::axisQuery = &OE::Input::GetAxis;
        UICamera::onScreenSizeChanged = nullptr;
        UICamera::onExtraInput = nullptr;
        UICamera::onClick = nullptr;
        UICamera::onPress = nullptr;
        UICamera::onSelect = nullptr;
        UICamera::onHover = nullptr;
        UICamera::onKey = nullptr;
        UICamera::onDrag = nullptr;
        UICamera::onTooltip = nullptr;
        UICamera::nextAxisTime = 0.0f;
        UICamera::touchesSeenLastFrame = true;
        UICamera::inputFieldFocused = false;
        UICamera::notifyDepth = 0;
        if (UICamera::touchIds != nullptr) {
            UICamera::touchIds->Clear();
            UICamera::touchPointers->Clear();
        }
        for (int32_t b = 0; b < 3; ++b) {
            UICamera::PointerState* p = UICamera::GetMousePointer(b);
            p->pressedObject = p->draggedObject = p->overObject = p->prevOverObject = nullptr;
            p->dragging = p->held = false;
            p->lastClickTime = 0.0f;
        }
    }

    // A button: a box collider of w × h pixels centred on the screen point,
    // with a recorder.
    OE::GameObject* Button(const char* name, float x, float y, float w = 100, float h = 40, float z = 0,
                           OE::GameObject* parent = nullptr)
    {
        ::GameObject* native = CreateGameObjectWithTransform(name);
        auto* box = dynamic_cast<BoxCollider*>(AddComponentByName(*native, "BoxCollider"));
        box->SetSize(Vector3f(w, h, 1));
        OE::GameObject* go = Script<OE::GameObject>(native);
        if (parent != nullptr)
            go->get_transform()->SetParent(parent->get_transform(), false);
        else
            roots.push_back(go);
        go->get_transform()->set_position(OE::Vector3(x - kWidth / 2, y - kHeight / 2, z));
        go->AddComponent(TypeOf<EventRecorder>());
        return go;
    }

    // One frame `seconds` after the last one, with the touches set before it.
    void Frame(double seconds = 1.0 / 60.0)
    {
        ClockNow() += seconds;
        if (deviceTouches) {
            source.SendTouchEvents(&mainView, ClockNow());
            SnapshotTouchesAtFrameStart();
        }
        PelkTestScene::Scene::Frame();
        input->InputEndFrame();
    }
    // A frame with one finger (finger 0) at the point, down or lifted.
    void Touch(float x, float y, bool down, double seconds = 1.0 / 60.0)
    {
        source.SetTouches({{Vector2f(x, y), down, 0}});
        Frame(seconds);
    }
    // Touch down at a, up at b (moved there while down first when they differ).
    void Tap(float x, float y) { Touch(x, y, true), Touch(x, y, false); }
    void Key(OE::KeyCode key, bool down) { input->SetKeyState(static_cast<int32_t>(key), down); }
    // The mouse at the point for the coming frame, its left button as given.
    void Mouse(float x, float y, bool leftDown, double seconds = 1.0 / 60.0)
    {
        input->SetMousePosition(Vector2f(x, y));
        if (leftDown != input->GetKey(static_cast<int32_t>(OE::KeyCode::Mouse0)))
            Key(OE::KeyCode::Mouse0, leftDown);
        Frame(seconds);
    }
    // The mouse as the only input: no touch processing, no touches that
    // would move the mouse.
    void MouseOnly()
    {
        deviceTouches = false;
        events->touchInput = false;
        events->mouseInput = true;
    }

    std::string HeardText() const
    {
        std::string text;
        for (const std::string& line : Heard())
            text += line + "\n";
        return text;
    }

    PhysicsManager* physics = nullptr;
    InputManager* input = nullptr;
    OE::GameObject* eye = nullptr;
    OE::Camera* camera = nullptr;
    UICamera* events = nullptr;
    HeadlessInputSource source;
    const int mainView = 0;
    // Whether frames take the device's touches (which also drive the mouse).
    bool deviceTouches = true;
};

}  // namespace UICameraTestScene

ORVANE_SCRIPT_CLASS(UICameraTestScene::EventRecorder, OrvaneEngine::ScriptBehaviour, METHOD(OnHover), METHOD(OnPress),
                    METHOD(OnSelect), METHOD(OnClick), METHOD(OnDoubleClick), METHOD(OnDragStart), METHOD(OnDrag),
                    METHOD(OnDragOver), METHOD(OnDragOut), METHOD(OnDragEnd), METHOD(OnDrop), METHOD(OnKey),
                    METHOD(OnTooltip), METHOD(OnScroll), METHOD(OnScreenSizeChanged));
