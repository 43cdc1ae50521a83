#pragma once

#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Material.h"

namespace OrvaneEngine {

// The skybox one camera draws instead of the scene's.
class Skybox : public Behaviour {
public:
    // Null leaves the camera with the scene's skybox.
    void set_material(Material* value);
};

}  // namespace OrvaneEngine
