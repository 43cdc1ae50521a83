#pragma once

#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

class Camera;

// Interaction and raycast flags shared by the canvas elements below it.
class CanvasGroup : public Behaviour {
public:
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // The canvas raycasters' check: whether the group takes raycasts, wherever
    // the point is.
    bool IsRaycastTarget(Vector2 screenPoint, Camera* eventCamera);
};

}  // namespace OrvaneEngine
