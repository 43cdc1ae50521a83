#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// A shader asset: found by name, the replacement shader of a camera render
// and the keeper of the shader property ids.
class Shader : public Object {
public:
    // The shader of that name (an old name finds the shader's current name),
    // or null when the engine knows none.
    static Shader* Find(ScriptString* name);
    // Whether the shader runs on this device.
    bool get_isSupported();
    // One fixed number per property name for the life of the process; -1
    // for a null name.
    static int32_t PropertyToID(ScriptString* name);
};

}  // namespace OrvaneEngine
