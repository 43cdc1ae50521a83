#pragma once

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// A shader asset, here as the replacement shader of a camera render.
class Shader : public Object {};

}  // namespace OrvaneEngine
