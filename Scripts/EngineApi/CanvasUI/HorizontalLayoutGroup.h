#pragma once

#include "Scripts/EngineApi/CanvasUI/LinearLayoutGroup.h"

namespace OrvaneEngine::CanvasUI {

// Places its children side by side, left to right.
class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    void MeasureWidth();
    void MeasureHeight() { ComputeAxisSizes(1, false); }
    void ArrangeWidth() { PlaceChildrenOnAxis(0, false); }
    void ArrangeHeight() { PlaceChildrenOnAxis(1, false); }
};

}  // namespace OrvaneEngine::CanvasUI
