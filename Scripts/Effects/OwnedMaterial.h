#pragma once

#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Shader.h"

namespace Effects::OwnedMaterial {

// The first set's material pattern: `material` made from the shader with hide
// flags 13 when it is missing or destroyed, then returned.
OrvaneEngine::Material* Ensure(OrvaneEngine::Material*& material, OrvaneEngine::Shader* shader);
// Destroys the material at once when it is alive (the field keeps the dead
// reference, which compares equal to null).
void Destroy(OrvaneEngine::Material* material);

}  // namespace Effects::OwnedMaterial
