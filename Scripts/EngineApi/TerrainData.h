#pragma once

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// A terrain's height field and layers, as an asset scripts hand to a terrain
// collider.
class TerrainData : public Object {};

}  // namespace OrvaneEngine
