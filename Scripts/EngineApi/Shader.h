#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// A shader asset, here as the replacement shader of a camera render and as
// the keeper of the shader property ids.
class Shader : public Object {
public:
    // One fixed number per property name for the life of the process.
    static int32_t PropertyToID(ScriptString* name);
};

}  // namespace OrvaneEngine
