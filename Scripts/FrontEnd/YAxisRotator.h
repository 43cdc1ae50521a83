#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Turns its object about its own y axis at speed degrees a second of game
// time.
class YAxisRotator : public OrvaneEngine::ScriptBehaviour {
public:
    float speed = 5.0f;

    void Update();
};

}  // namespace FrontEnd
