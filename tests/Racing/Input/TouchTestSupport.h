#pragma once

// Touch control tests: a manager object with controls under it, GUI textures
// placed in screen pixels, and the frame's fingers as the engine reports
// them to scripts.

#include <functional>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/text/GUITexture.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUITexture.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/Racing/Input/TouchDriveManager.h"
#include "Scripts/Racing/Input/TrackedTouch.h"

namespace TouchTests {

using namespace RaceTests;

struct Finger {
    int32_t id = 0;
    OE::Vector2 position;
    int32_t phase = Racing::TrackedTouch::kStationary;
};

// The fingers as this frame's touches.
inline void SetFingers(const std::vector<Finger>& fingers)
{
    constexpr uint32_t kFrame = 1;
    static int identity = 0;
    std::vector<TouchSlot> slots(fingers.size());
    for (size_t i = 0; i < fingers.size(); ++i) {
        slots[i].id = fingers[i].id;
        slots[i].position = Vector2f(fingers[i].position.x, fingers[i].position.y);
        slots[i].phase = fingers[i].phase;
        slots[i].touch = &identity;
        slots[i].frame = kFrame;
    }
    GetTouchSnapshot().Take(slots.data(), static_cast<int32_t>(slots.size()), kFrame);
}

class TouchScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        GetHeadlessScreen().SetSurfaceSize(kScreenWidth, kScreenHeight);
        CreateScreenManager();
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        clock = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, clock);
        SetFingers({});
        CreateGUIState();
        skin = OE::ScriptableObject::CreateInstance<OE::GUISkin>();
        managerObject = NewObject("Touch drive");
    }
    void TearDown() override
    {
        SetFingers({});
        OE::Event::s_Current = nullptr;
        OE::GUI::s_Skin = nullptr;
        OE::GUISkin::s_CurrentSkin = nullptr;
        DestroyGUIState();
        ReleaseScreenManager();
    }

    // One GUI event of the type at the mouse position (GUI coordinates)
    // through the GUI method, as the player's GUI manager runs it.
    void Pass(const std::function<void()>& onGUI, int64_t type, OE::Vector2 mouse = {-1, -1})
    {
        GUIState& state = GetGUIState();
        OE::Event* event = NewScriptObject<OE::Event>();
        event->Init();
        event->set_type(static_cast<int32_t>(type));
        event->set_mousePosition(mouse);
        OE::Event::set_current(event);
        state.clipState.BeginFrame(*state.currentEvent);
        state.StartGUICall(owner);
        OE::GUI::s_Skin = skin;
        OE::GUISkin::s_CurrentSkin = skin;
        onGUI();
        state.EndGUICall();
        state.clipState.EndFrame(*state.currentEvent);
    }

    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    // A child of the manager's object with a GUI texture covering the pixel
    // rectangle (from the bottom left).
    OE::GameObject* Textured(const char* name, OE::Vector2 at, OE::Vector2 size)
    {
        OE::GameObject* go = NewObject(name, managerObject);
        go->get_transform()->set_localScale({0, 0, 0});
        ConsoleCapture console;  // the GUI texture shader is not in the test resources
        auto* texture = static_cast<OE::GUITexture*>(go->AddComponent(TypeOf<OE::GUITexture>()));
        NativeOf(texture)->SetPixelInset(Rectf(at.x, at.y, size.x, size.y));
        return go;
    }
    static ::GUITexture* NativeOf(OE::GUITexture* texture)
    {
        return static_cast<::GUITexture*>(texture->nativeObject);
    }

    OwnerGUIState owner;
    OE::GUISkin* skin = nullptr;
    InputManager* input = nullptr;
    TimeManager* clock = nullptr;
    OE::GameObject* managerObject = nullptr;
};

}  // namespace TouchTests
