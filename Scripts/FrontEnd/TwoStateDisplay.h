#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Shows one of two objects, its own object made visible and fully opaque
// (through the MaterialFader it requires).
class TwoStateDisplay : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* first = nullptr;
    OrvaneEngine::GameObject* second = nullptr;

    void Show(bool showFirst);
};

}  // namespace FrontEnd
