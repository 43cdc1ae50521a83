#pragma once

#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Looks up the renderer of its object once, as it wakes, for scripts that
// read it every frame; null when the object has none.
class ComponentCache : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Renderer* cachedRenderer = nullptr;

    void Awake();
};

}  // namespace FrontEnd
