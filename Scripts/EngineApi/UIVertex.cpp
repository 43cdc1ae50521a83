/*
 * Defines the shared default vertex values and registers them with the vertex fields.
 */
#include "Scripts/EngineApi/UIVertex.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Color32 UIVertex::defaultColor(255, 255, 255, 255);
Vector4 UIVertex::defaultTangent(1.0f, 0.0f, 0.0f, -1.0f);
// Copies the two defaults above, so it must stay below them: statics in one file are initialised
// in order of definition.
UIVertex UIVertex::defaultVertex{Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f), defaultColor,
                                 Vector2(0.0f, 0.0f),       Vector2(0.0f, 0.0f),        defaultTangent};

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::UIVertex, FIELD(position), FIELD(normal), FIELD(color), FIELD(uv0), FIELD(uv1),
                     FIELD(tangent), STATIC_FIELD(defaultColor), STATIC_FIELD(defaultTangent),
                     STATIC_FIELD(defaultVertex));
