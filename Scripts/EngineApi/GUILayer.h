#pragma once

#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/GUI/GUIElement.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// The layer of a camera that draws its screen-space text and texture
// elements on top of the camera's image.
class GUILayer : public Behaviour {
public:
    // The element of this layer under the screen point (pixels, origin at the
    // lower left), or null.
    GUIElement* HitTest(Vector3 screenPosition);

    GUIElement* INTERNAL_CALL_HitTest(Vector3* screenPosition);
};

}  // namespace OrvaneEngine
