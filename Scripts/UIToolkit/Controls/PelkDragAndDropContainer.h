#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Pelk {

// Marks a drop surface; dropped items go under dropParent (its own
// transform by default).
class PelkDragAndDropContainer : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Drag and Drop Container";

    OrvaneEngine::Transform* dropParent = nullptr;

    void Start();
};

}  // namespace Pelk
