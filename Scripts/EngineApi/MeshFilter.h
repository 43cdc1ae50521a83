#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Mesh.h"

namespace OrvaneEngine {

// Hands a mesh to the renderers of its game object.
class MeshFilter : public Component {
public:
    // The filter's own copy of its mesh, made on first access.
    Mesh* get_mesh();
    void set_mesh(Mesh* value);
    // The shared mesh itself.
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);
};

}  // namespace OrvaneEngine
