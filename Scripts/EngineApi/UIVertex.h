#pragma once

#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {

// One vertex of a canvas element or laid-out text, field for field as the
// engine keeps it.
struct UIVertex {
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // Opaque white.
    static Color32 defaultColor;
    static Vector4 defaultTangent;
    // At the origin, facing -z, in the default colour and tangent, uvs 0.
    static UIVertex defaultVertex;
};

}  // namespace OrvaneEngine
