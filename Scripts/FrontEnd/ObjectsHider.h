#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Deactivates its objects, in order, when its object starts. A null entry
// raises a null-reference error there (the ones before it stay hidden).
class ObjectsHider : public OrvaneEngine::ScriptBehaviour {
public:
    Array<OrvaneEngine::GameObject*>* objects = nullptr;

    void Start() { Hide(); }
    void Hide();
};

}  // namespace FrontEnd
