#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Sets the scene's ambient light colour when it wakes and when it starts;
// while editing (the application not playing) also every frame, so a
// changed colour shows at once.
class AmbientLightSetter : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Color color{0.5f, 0.5f, 0.5f, 1.0f};

    void Awake();
    void Start();
    void Update();
};

}  // namespace FrontEnd
