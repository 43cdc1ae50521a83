#pragma once

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// The base of script data objects that live outside game objects (settings,
// tables) and are saved as assets.
class ScriptableObject : public Object {};

}  // namespace OrvaneEngine
