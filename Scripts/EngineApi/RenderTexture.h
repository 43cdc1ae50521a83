#pragma once

#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

// A texture that cameras render into.
class RenderTexture : public Texture {};

}  // namespace OrvaneEngine
