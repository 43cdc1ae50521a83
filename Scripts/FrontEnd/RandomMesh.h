#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// At start, the mesh filter of its object gets one of the meshes, uniformly
// at random.
class RandomMesh : public OrvaneEngine::ScriptBehaviour {
public:
    Array<OrvaneEngine::Mesh*>* meshes = nullptr;

    void Start();
};

}  // namespace FrontEnd
