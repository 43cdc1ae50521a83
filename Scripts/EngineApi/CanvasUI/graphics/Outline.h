#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/Shadow.h"

namespace OrvaneEngine::CanvasUI {

// Four shadows of the graphic, one towards each diagonal of the offset
// ("UI/Effects/Outline"): a list of n vertices ends with 5n, the four
// shadows first and the unchanged geometry last.
class Outline : public Shadow {
public:
    // IVertexListModifier: nothing while the effect is disabled.
    void ModifyVertices(VertexList* vertices);

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace OrvaneEngine::CanvasUI
