#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// At start, deactivates every object of the list that is set.
class ObjectListHider : public OrvaneEngine::ScriptBehaviour {
public:
    Array<OrvaneEngine::GameObject*>* objects = nullptr;

    void Start();
};

}  // namespace FrontEnd
