/*
 * Builds an outline by running the inherited shadow step four times over a growing vertex list,
 * once for each sign combination of the offset.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/Outline.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace OrvaneEngine::CanvasUI {

void Outline::ModifyVertices(VertexList* vertices)
{
    if (!IsEnabledInHierarchy())
        return;
    // Read once before the list grows: with 4 vertices the passes cover 0 to 4, 4 to 8, 8 to 12
    // and 12 to 16.
    const int32_t n = vertices->get_Count();
    const float x = m_ShadowOffset.x;
    const float y = m_ShadowOffset.y;
    // Each pass turns the originals the last one appended into a shadow.
    const float directions[4][2] = {{x, y}, {x, -y}, {-x, y}, {-x, -y}};
    for (int32_t pass = 0; pass < 4; ++pass)
        AddShadowCopies(vertices, m_ShadowColour, pass * n, (pass + 1) * n, directions[pass][0], directions[pass][1]);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::Outline, OrvaneEngine::CanvasUI::Shadow,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Effects/Outline"), METHOD(ModifyVertices));
