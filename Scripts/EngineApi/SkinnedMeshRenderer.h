#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/Renderer.h"

namespace OrvaneEngine {

class Transform;

// Draws a mesh deformed by bone transforms and blend-shape weights.
class SkinnedMeshRenderer : public Renderer {
public:
    // One bone per bind pose of the mesh (a null element stands for none).
    void set_bones(Array<Transform*>* value);
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);
};

}  // namespace OrvaneEngine
