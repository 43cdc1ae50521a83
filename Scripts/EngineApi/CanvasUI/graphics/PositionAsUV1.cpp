/*
 * Copies each vertex's x and y position into its second UV set, leaving z out, while the effect is
 * enabled.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/PositionAsUV1.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace OrvaneEngine::CanvasUI {

void PositionAsUV1::ModifyVertices(VertexList* vertices)
{
    if (!IsEnabledInHierarchy())
        return;
    for (int32_t i = 0; i < vertices->get_Count(); ++i)
    {
        // Bound by reference so that the write lands in the list itself and not in a copy.
        UIVertex& vertex = (*vertices)[i];
        vertex.uv1 = Vector2(vertex.position.x, vertex.position.y);
    }
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::PositionAsUV1, OrvaneEngine::CanvasUI::VertexEffect,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Effects/Position As UV1"),
                    METHOD(ModifyVertices));
