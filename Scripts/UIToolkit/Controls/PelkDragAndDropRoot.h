#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Pelk {

// Publishes the transform under which items travel while dragged; the one
// enabled last wins.
class PelkDragAndDropRoot : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Drag and Drop Root";

    // Null while no root is enabled.
    static OrvaneEngine::Transform* root;

    void OnEnable();
    // Clears root only while it is still this one's.
    void OnDisable();
};

}  // namespace Pelk
