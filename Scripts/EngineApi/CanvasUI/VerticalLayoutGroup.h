#pragma once

#include "Scripts/EngineApi/CanvasUI/LinearLayoutGroup.h"

namespace OrvaneEngine::CanvasUI {

// Stacks its children top to bottom.
class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    void MeasureWidth();
    void MeasureHeight() { ComputeAxisSizes(1, true); }
    void ArrangeWidth() { PlaceChildrenOnAxis(0, true); }
    void ArrangeHeight() { PlaceChildrenOnAxis(1, true); }
};

}  // namespace OrvaneEngine::CanvasUI
