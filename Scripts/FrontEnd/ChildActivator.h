#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// At start, activates every direct child of its object, in child order.
class ChildActivator : public OrvaneEngine::ScriptBehaviour {
public:
    void Start();
};

}  // namespace FrontEnd
