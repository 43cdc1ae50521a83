#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Pelk {

class PelkDraggableCamera;

// Forwards its object's press, drag and wheel events to the draggable
// camera set in it, or found on the object or above it.
class PelkDragCamera : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Drag Camera";

    PelkDraggableCamera* draggableCamera = nullptr;

    void Awake();
    void OnPress(bool isPressed);
    void OnDrag(OrvaneEngine::Vector2 delta);
    void OnScroll(float delta);

private:
    bool Forwards();
};

}  // namespace Pelk
