#pragma once

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// Base of the texture assets.
class Texture : public Object {};

}  // namespace OrvaneEngine
