#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Marks an object as a container of widgets (a drop target adopts what is
// dropped on its children); it has no fields and no behaviour of its own.
class PelkWidgetContainer : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Widget Container";
};

}  // namespace Pelk
