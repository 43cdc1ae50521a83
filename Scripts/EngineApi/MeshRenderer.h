#pragma once

#include "Scripts/EngineApi/Renderer.h"

namespace OrvaneEngine {

// Draws the mesh of the game object's mesh filter with its materials.
class MeshRenderer : public Renderer {
};

}  // namespace OrvaneEngine
