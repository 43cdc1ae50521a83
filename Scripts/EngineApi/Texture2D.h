#pragma once

#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

// A two-dimensional texture asset.
class Texture2D : public Texture {};

}  // namespace OrvaneEngine
