#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Pelk {

// Re-sends the chosen UI event messages its game object receives to another
// object, with the same name and argument, not requiring a receiver.
// Nothing is sent without a live target. Main thread only.
class PelkForwardEvents : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using Vector2 = OrvaneEngine::Vector2;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Forward Events (Legacy)";

    // ---- Fields, in scene-data order ----
    GameObject* target = nullptr;
    bool onHover = false;
    bool onPress = false;
    bool onClick = false;
    bool onDoubleClick = false;
    bool onSelect = false;
    bool onDrag = false;
    bool onDrop = false;
    bool onSubmit = false;
    bool onScroll = false;

    // ---- UI event messages ----
    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool selected);
    void OnDrag(Vector2 delta);
    void OnDrop(GameObject* go);
    void OnSubmit();
    void OnScroll(float delta);

private:
    ORVANE_SCRIPT_ACCESS;

    void Forward(bool flag, const char* message, ScriptObject* argument);
};

}  // namespace Pelk
