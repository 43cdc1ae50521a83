#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// Drawing aids for editing scenes. The player draws no gizmos: every member
// may be called and has no effect. All static.
class Gizmos {
public:
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawIcon(Vector3 center, ScriptString* name, bool allowScaling = true);
    static void set_color(Color value);

private:
    static void INTERNAL_CALL_DrawLine(Vector3* from, Vector3* to);
    static void INTERNAL_CALL_DrawWireSphere(Vector3* center, float radius);
    static void INTERNAL_CALL_DrawIcon(Vector3* center, ScriptString* name, bool allowScaling);
    static void INTERNAL_set_color(Color* value);
};

}  // namespace OrvaneEngine
