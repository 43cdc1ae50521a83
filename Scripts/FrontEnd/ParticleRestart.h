#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/ParticleSystem.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Starts the particle systems under it afresh: emission off as it starts,
// then one frame later on again and every system played with its children.
class ParticleRestart : public OrvaneEngine::ScriptBehaviour {
public:
    Array<OrvaneEngine::ParticleSystem*>* systems = nullptr;

    void Start();
    OrvaneEngine::IEnumerator RestartNextFrame();
};

}  // namespace FrontEnd
