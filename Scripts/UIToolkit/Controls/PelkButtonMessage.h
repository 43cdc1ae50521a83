#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Older data's message sender: on its trigger it sends messageName to the
// target (the own object by default), or to every active object of the
// target's subtree with includeChildren, with the own object as the
// argument; no receiver is required. No message name: nothing. Main thread
// only.
class PelkButtonMessage : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;

    enum class Trigger : int32_t { Click = 0, HoverIn = 1, HoverOut = 2, Press = 3, Release = 4, DoubleClick = 5 };

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Message (Legacy)";

    // ---- Fields, in scene-data order ----
    GameObject* target = nullptr;
    ScriptString* messageName = nullptr;
    Trigger trigger = Trigger::Click;
    bool includeChildren = false;

    // ---- Engine and event-camera messages ----
    void Start();
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();
    void OnDoubleClick();

private:
    ORVANE_SCRIPT_ACCESS;

    void Send();

    bool started = false;
};

}  // namespace Pelk
