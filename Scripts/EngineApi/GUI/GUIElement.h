#pragma once

#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

class Camera;

// A text or texture placed in screen space and drawn by the GUI layer of
// each camera; the touch controls use textures as on-screen buttons.
class GUIElement : public Behaviour {
public:
    // Whether the screen point (pixels, origin at the lower left; z unused)
    // lies on the element, over the whole screen.
    bool HitTest(Vector3 screenPosition);

    bool INTERNAL_CALL_HitTest(Vector3* screenPosition, Camera* camera);
};

}  // namespace OrvaneEngine
