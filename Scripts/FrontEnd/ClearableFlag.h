#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// One public flag that other objects read; ClearFlag lowers it.
class ClearableFlag : public OrvaneEngine::ScriptBehaviour {
public:
    bool flag = false;

    void ClearFlag();
};

}  // namespace FrontEnd
