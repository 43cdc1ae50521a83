#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// A clip an animator layer plays, by the clip's instance id (0 for none),
// and its blend weight.
struct AnimationInfo {
    int32_t m_ClipInstanceID;
    float m_Weight;

    // Null for id 0 without asking the engine; else the clip's script object.
    Object* get_clipObject() const;
    float get_blendWeight() const { return m_Weight; }

    // ---- Engine call ----
    static Object* ClipInstanceToScriptingObject(int32_t instanceID);
};

}  // namespace OrvaneEngine
