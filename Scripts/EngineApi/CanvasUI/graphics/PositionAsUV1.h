#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/VertexEffect.h"

namespace OrvaneEngine::CanvasUI {

// Copies each vertex's position (x, y) into its second texture coordinate,
// for shaders that need it ("UI/Effects/Position As UV1").
class PositionAsUV1 : public VertexEffect {
public:
    // IVertexListModifier: nothing while the effect is disabled.
    void ModifyVertices(VertexList* vertices);

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace OrvaneEngine::CanvasUI
