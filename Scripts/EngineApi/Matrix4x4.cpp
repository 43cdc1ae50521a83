#include "Scripts/EngineApi/Matrix4x4.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Matrix4x4, FIELD(m00), FIELD(m10), FIELD(m20), FIELD(m30), FIELD(m01), FIELD(m11),
                     FIELD(m21), FIELD(m31), FIELD(m02), FIELD(m12), FIELD(m22), FIELD(m32), FIELD(m03), FIELD(m13),
                     FIELD(m23), FIELD(m33));
