#pragma once

// A GUI call of one owner around each test, and the events its controls see.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/IMGUI/GUIState.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/Vector2.h"
#include "scripthost/bindings/BindingTestSupport.h"

class GuiPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        CreateGUIState();
        GetGUIState().StartGUICall(m_Owner);
        GetGUIControlState().hotControl = 0;
    }
    void TearDown() override
    {
        GetGUIControlState().hotControl = 0;
        OrvaneEngine::Event::s_Current = nullptr;
        GetGUIState().EndGUICall();
        DestroyGUIState();
    }

    // Makes an event of the type at the mouse position current, in a fresh
    // clip frame.
    OrvaneEngine::Event* Current(int64_t type, OrvaneEngine::Vector2 mouse)
    {
        if (m_Framed)
            GetGUIState().clipState.EndFrame(*GetGUIState().currentEvent);
        OrvaneEngine::Event* event = NewScriptObject<OrvaneEngine::Event>();
        event->Init();
        event->set_type(static_cast<int32_t>(type));
        event->set_mousePosition(mouse);
        OrvaneEngine::Event::set_current(event);
        GetGUIState().clipState.BeginFrame(*GetGUIState().currentEvent);
        m_Framed = true;
        m_Owner.ResetForGUICall();
        return event;
    }

    OwnerGUIState m_Owner;
    bool m_Framed = false;
};
