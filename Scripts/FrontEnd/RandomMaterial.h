#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// At start, the renderer of its object gets one of the materials, uniformly
// at random.
class RandomMaterial : public OrvaneEngine::ScriptBehaviour {
public:
    Array<OrvaneEngine::Material*>* materials = nullptr;

    void Start();
};

}  // namespace FrontEnd
