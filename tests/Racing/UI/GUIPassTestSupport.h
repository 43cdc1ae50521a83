#pragma once

// One GUI event through a display's GUI method, as the player's GUI manager
// runs it: the event made current, the clip state framed, the windows the
// method declares begun and ended around it, the skin set.

#include <cstdint>
#include <functional>
#include <optional>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/Vector2.h"

namespace RaceTests {

// The event of the type (and, when given, the mouse position) through onGUI.
inline void RunGUIEvent(OwnerGUIState& owner, OrvaneEngine::GUISkin* skin, int64_t type,
                        std::optional<OrvaneEngine::Vector2> mouse, const std::function<void()>& onGUI)
{
    GUIState& state = GetGUIState();
    OrvaneEngine::Event* event = NewScriptObject<OrvaneEngine::Event>();
    event->Init();
    event->set_type(static_cast<int32_t>(type));
    if (mouse)
        event->set_mousePosition(*mouse);
    OrvaneEngine::Event::set_current(event);
    state.clipState.BeginFrame(*state.currentEvent);
    if (state.windows != nullptr)
        state.windows->BeginWindows(state, false, false);
    state.StartGUICall(owner);
    OrvaneEngine::GUI::s_Skin = skin;
    OrvaneEngine::GUISkin::s_CurrentSkin = skin;
    onGUI();
    state.EndGUICall();
    if (state.windows != nullptr)
        state.windows->EndWindows(state, false);
    state.clipState.EndFrame(*state.currentEvent);
}

}  // namespace RaceTests
